// UIManager.SetTexture drawn: a sprite of a UI package on a flat quad in the scene, seen
// from above by a game camera, with the UI's stage camera (an overlay at depth 100) over
// it. Drawn offscreen on llvmpipe and compared with tests/goldens/ui.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Transform.h"
#include "render/Renderer.h"
#include "testsupport/Golden.h"
#include "ui_world.h"

namespace {

class SetTextureDraw : public uitest::UiWorld {};

TEST_F(SetTextureDraw, TheSpriteShowsOnTheQuadUnderTheStageCamera) {
  render::RendererOptions ro;
  ro.backend = render::Backend::OpenGL;
  ro.width = 80;
  ro.height = 48;
  std::string error;
  auto gl = render::CreateRenderer(ro, &error);
  ASSERT_TRUE(gl) << error;
  _engine.SetRenderer(std::move(gl));

  Load("ui/ui_initial2.ab", "asset_desc");
  client::UIManager::Instance().AddUIPackage("ui_initial2");
  auto board = engine::GameObject::Create("board");
  board->AddComponent<engine::MeshFilter>();
  auto material = std::make_shared<engine::Material>("board");
  material->SetShaderName("Unlit/Transparent");
  board->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  float w = 0, h = 0;
  client::UIManager::Instance().SetTexture(board, "uitk://ui_initial2/btn_up", w, h);  // 200 x 80
  ASSERT_FLOAT_EQ(w, 2.0f);

  // Above the quad's middle, looking down with +z up the picture.
  auto camObj = engine::GameObject::Create("game camera");
  camObj->GetTransform()->SetPosition({1.0f, 3.0f, 0.4f});
  camObj->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));
  auto cam = camObj->AddComponent<engine::Camera>();
  cam->SetClearFlags(engine::CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0.1f, 0.1f, 0.3f, 1});
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(0.75f);

  Frame();
  testsupport::Image img;
  img.width = 80;
  img.height = 48;
  ASSERT_TRUE(_engine.renderer().ReadPixels(render::kScreen, 0, 0, 80, 48, img.rgba));
  EXPECT_EQ(testsupport::MatchGolden("ui", "settexture_quad", img), "");
  // The stage camera cleared to black before, and now lets the scene show.
  const std::uint8_t* corner = img.at(0, 0);
  EXPECT_NEAR(corner[2], 77, 1);
  // The sprite fills the middle: not the background.
  const std::uint8_t* middle = img.at(40, 24);
  EXPECT_GT(middle[2], 150);
}

}  // namespace
