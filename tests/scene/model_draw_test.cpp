// A model from outside the project drawn: the walker glTF that a script writes (the
// sample's generator, run by the test into a scratch folder) imported as gcpack imports it,
// loaded from a bundle, posed a quarter into its walk by its own clip, deformed on the CPU
// and drawn with the lit program offscreen on llvmpipe, against tests/goldens/scene.
#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/gtc/quaternion.hpp>

#include "draw_fixture.h"
#include "engine/AssetBundle.h"
#include "engine/BundleWriter.h"
#include "engine/SkinnedMeshRenderer.h"
#include "modelimport/ModelImport.h"
#include "testsupport/TestSupport.h"

using namespace drawtest;

TEST_F(SceneDraw, AnImportedWalkerIsDrawnInThePoseOfItsClip) {
  testsupport::TempDir dir;
  const std::string gltf = (dir.Path() / "walker.gltf").string();
  const std::string cmd = std::string("python3 ") + MAKE_WALKER + " " + gltf + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  modelimport::ImportOptions options;
  options.name = "walker";
  engine::BundleWriter writer("walker.ab");
  modelimport::AddToBundle(modelimport::ImportModelFile(gltf, options), writer);
  std::string error;
  const std::string path = (dir.Path() / "walker.ab").string();
  ASSERT_TRUE(writer.WriteFile(path, error)) << error;
  auto bundle = engine::AssetBundle::LoadFromFile(path, 0, engine::AssetBundle::kPrefix.size(), &error);
  ASSERT_NE(bundle, nullptr) << error;

  auto walker = engine::Instantiate(bundle->LoadAsset<engine::GameObjectTemplate>("walker"));
  ASSERT_NE(walker, nullptr);
  // Turned three quarters towards the camera, which looks along +z at its middle.
  walker->GetTransform()->SetRotation(glm::quat(glm::radians(glm::vec3(0, 150, 0))));
  auto camera = CameraAt({0, 0.8f, -3.0f}, 0, {0.1f, 0.1f, 0.15f, 1});
  camera->SetFieldOfView(40);

  // A quarter of the stride: the left leg forward, the right one back.
  float played = 0.0f;
  while (played < 0.25f - 1e-6f) {
    engine->RunFrame();
    played += engine::Time::deltaTime();
  }
  auto skin =
      walker->GetTransform()->Find("body/walker_body")->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
  ASSERT_NE(skin, nullptr);
  ASSERT_NE(skin->deformedMesh(), nullptr) << "the skin deformed the mesh";
  EXPECT_EQ(testsupport::MatchGolden("scene", "walker", Screen()), "");
}
