// The post effects drawn: the shipped blur and colour grade chained with the scripts' own
// hook on a camera, on the OpenGL backend offscreen; the same effects on the pixels under
// None agreeing with the GPU; HDR images keeping what an effect pushes above 1; MSAA
// cameras smoothing edges.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/QualitySettings.h"
#include "engine/RenderTexture.h"
#include "render/Renderer.h"
#include "scene/ImageEffects.h"
#include "scene/PostEffector.h"
#include "testsupport/Golden.h"

using namespace client;
using engine::Graphics;
using engine::RenderTexture;

namespace {

using Px = std::array<std::uint8_t, 4>;

// Quads of colours in screen pixels (top left origin).
class Quads : public engine::DrawSource {
 public:
  struct Q {
    glm::vec2 p[4];
    glm::vec4 color;
  };
  void BuildDrawList(render::DrawList& list, const engine::Camera&, int, int) override {
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const Q& q : quads) list.AddQuad({}, q.p, uv, render::PackColor(q.color));
  }
  void Rect(float x0, float y0, float x1, float y1, glm::vec4 c) {
    quads.push_back({{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, c});
  }
  std::vector<Q> quads;
};

class PostEffectsDraw : public ::testing::Test {
 protected:
  static constexpr int kW = 64, kH = 48;
  void SetUp() override {
    engine::EngineOptions o;
    o.screenWidth = kW;
    o.screenHeight = kH;
    eng = std::make_unique<engine::Engine>(o);
    render::RendererOptions ro;
    ro.backend = render::Backend::OpenGL;
    ro.width = kW;
    ro.height = kH;
    std::string error;
    auto gl = render::CreateRenderer(ro, &error);
    // Offscreen drawing needs no display: a missing context fails, it is never skipped.
    ASSERT_TRUE(gl) << error;
    eng->SetRenderer(std::move(gl));
    auto go = engine::GameObject::Create("camera");
    camera = go->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0.1f, 0.1f, 0.3f, 1});
    scene = std::make_shared<Quads>();
    camera->AddDrawSource(scene);
  }
  void TearDown() override { eng.reset(); }

  testsupport::Image Screen() {
    testsupport::Image img{kW, kH, {}};
    EXPECT_TRUE(eng->renderer().ReadPixels(render::kScreen, 0, 0, kW, kH, img.rgba));
    return img;
  }
  static Px At(const testsupport::Image& img, int x, int y) {
    const std::uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2], p[3]};
  }

  std::unique_ptr<engine::Engine> eng;
  std::shared_ptr<engine::Camera> camera;
  std::shared_ptr<Quads> scene;
};

TEST_F(PostEffectsDraw, BlurAndGradeChainWithTheScriptsHookAndSwitchOff) {
  scene->Rect(8, 8, 28, 40, {1, 0.2f, 0.1f, 1});
  scene->Rect(36, 8, 56, 40, {0.2f, 0.9f, 0.3f, 1});
  engine::GameObject& go = *camera->GetGameObject();
  // The scripts' hook first: it blurs through the engine's effect; then the shipped
  // grade takes what it left and takes the colour out.
  auto effector = go.AddComponent<PostEffector>();
  effector->SetRenderImageCallback([](std::shared_ptr<RenderTexture> src, std::shared_ptr<RenderTexture> dst) {
    Graphics::Blur(src.get(), dst.get(), 6.0f);
    return dst;
  });
  auto grade = go.AddComponent<ColorGradeEffect>();
  grade->SetSaturation(0.0f);
  grade->SetContrast(1.2f);
  eng->RunFrame();
  const testsupport::Image img = Screen();
  const Px inside = At(img, 18, 24), edge = At(img, 8, 24), outside = At(img, 4, 24);
  EXPECT_EQ(inside[0], inside[1]) << "grey";
  EXPECT_EQ(inside[1], inside[2]);
  // The red rectangle's edge blurred: between its inside and the ground.
  EXPECT_GT(edge[0], outside[0] + 10);
  EXPECT_LT(edge[0] + 10, inside[0]);
  EXPECT_EQ(testsupport::MatchGolden("scene", "post_blur_grade", img), "");

  // Switched off, the image is what the camera drew.
  effector->SetEnabled(false);
  grade->SetEnabled(false);
  eng->RunFrame();
  const testsupport::Image plain = Screen();
  EXPECT_EQ(At(plain, 18, 24), (Px{255, 51, 26, 255}));
  EXPECT_EQ(At(plain, 8, 24), (Px{255, 51, 26, 255}));
  EXPECT_EQ(At(plain, 7, 24), (Px{26, 26, 76, 255}));

  // The blur alone, as a script switches it on by name.
  RegisterImageEffects();
  auto blur =
      std::dynamic_pointer_cast<BlurEffect>(engine::ComponentRegistry::Find(BlurEffect::kTypeName)
                                                ? (*engine::ComponentRegistry::Find(BlurEffect::kTypeName))(go, {})
                                                : nullptr);
  ASSERT_TRUE(blur) << "RegisterImageEffects names BlurEffect";
  eng->RunFrame();
  const Px blurred = At(Screen(), 8, 24);
  EXPECT_LT(blurred[0], 230);
  EXPECT_GT(blurred[0], 60);
}

TEST_F(PostEffectsDraw, EffectsOnThePixelsAgreeWithTheGpu) {
  // One picture through the GPU and through the None backend's pixel path.
  auto picture = [](RenderTexture& t) {
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) {
        const bool box = x >= 6 && x < 18 && y >= 4 && y < 12;
        t.SetPixel(x, y, box ? Px{250, 200, 40, 255} : Px{20, 40, 160, 255});
      }
  };
  struct Case {
    const char* name;
    std::function<void(RenderTexture&, RenderTexture&)> run;
  };
  Graphics::ColorGradeSettings g;
  g.exposure = 0.5f;
  g.saturation = 0.3f;
  g.colorFilter = {1.0f, 0.9f, 0.8f};
  const Case cases[] = {
      {"blur 3", [](RenderTexture& s, RenderTexture& d) { Graphics::Blur(&s, &d, 3.0f); }},
      {"blur 9 in place", [](RenderTexture& s, RenderTexture&) { Graphics::Blur(&s, &s, 9.0f); }},
      {"grade", [g](RenderTexture& s, RenderTexture& d) { Graphics::ColorGrade(&s, &d, g); }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> results[2];
    for (int pass = 0; pass < 2; ++pass) {
      if (pass == 1) eng->SetRenderer(nullptr);  // the None backend
      auto src = std::make_shared<RenderTexture>("src", 24, 16);
      auto dst = std::make_shared<RenderTexture>("dst", 24, 16);
      picture(*src);
      c.run(*src, *dst);
      const bool inPlace = std::string(c.name).find("in place") != std::string::npos;
      results[pass] = (inPlace ? src : dst)->pixels();
    }
    int worst = 0;
    for (std::size_t i = 0; i < results[0].size(); ++i)
      worst = std::max(worst, std::abs(results[0][i] - results[1][i]));
    EXPECT_LE(worst, 3) << c.name;
    EXPECT_NE(results[0], std::vector<std::uint8_t>(results[0].size(), 0)) << c.name;
    render::RendererOptions ro;
    ro.backend = render::Backend::OpenGL;
    ro.width = kW;
    ro.height = kH;
    eng->SetRenderer(render::CreateRenderer(ro));
  }
  // Sizes that differ, and missing textures, are refused.
  RenderTexture a("a", 4, 4), b("b", 5, 4);
  EXPECT_FALSE(Graphics::Blur(&a, &b, 2.0f));
  EXPECT_FALSE(Graphics::ColorGrade(&a, nullptr, g));
}

TEST_F(PostEffectsDraw, HdrImagesKeepWhatAnEffectPushesAboveOne) {
  scene->Rect(0, 0, kW, kH, {0.8f, 0.4f, 0.2f, 1});
  engine::GameObject& go = *camera->GetGameObject();
  auto up = go.AddComponent<ColorGradeEffect>();
  up->SetExposure(1.0f);  // 0.8 becomes 1.6
  auto down = go.AddComponent<ColorGradeEffect>();
  down->SetExposure(-1.0f);
  camera->SetAllowHDR(true);
  eng->RunFrame();
  EXPECT_EQ(At(Screen(), 10, 10), (Px{204, 102, 51, 255}));
  camera->SetAllowHDR(false);  // eight bits clamp 1.6 to 1 between the two
  eng->RunFrame();
  EXPECT_EQ(At(Screen(), 10, 10), (Px{128, 102, 51, 255}));
}

TEST_F(PostEffectsDraw, MsaaCamerasSmoothEdgesWithAndWithoutHooks) {
  // A thin turned quad: without MSAA every pixel is either covered or not.
  scene->quads.push_back({{{10, 4}, {54, 20}, {50, 44}, {6, 28}}, {1, 1, 1, 1}});
  camera->SetBackgroundColor({0, 0, 0, 1});
  auto partial = [&] {
    const testsupport::Image img = Screen();
    int n = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x)
        if (img.at(x, y)[0] > 20 && img.at(x, y)[0] < 235) ++n;
    return n;
  };
  eng->RunFrame();
  EXPECT_EQ(partial(), 0);
  engine::QualitySettings::SetAntiAliasing(4);
  EXPECT_EQ(camera->AntiAliasingSamples(), 4);
  eng->RunFrame();
  const int smooth = partial();
  EXPECT_GT(smooth, 40);
  EXPECT_EQ(testsupport::MatchGolden("scene", "msaa_camera", Screen()), "");
  // Through the render hooks' images too.
  camera->GetGameObject()->AddComponent<engine::CameraRenderHook>();
  eng->RunFrame();
  EXPECT_GT(partial(), 40);
  camera->SetAllowMSAA(false);
  EXPECT_EQ(camera->AntiAliasingSamples(), 1);
  eng->RunFrame();
  EXPECT_EQ(partial(), 0);
}

}  // namespace
