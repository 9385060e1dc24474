// What the UI and boot-screen suites share: one engine over fresh directories whose
// packaged directory holds the sample game's boot UI bundle (built by gcpack ui from
// examples/sample), its background picture, and small shader and default bundles; the
// asset and UI managers started on it; frames that wait for the loader, not spin.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "assets/AssetManager.h"
#include "engine/AssetBundle.h"
#include "engine/BundleWriter.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "ui/UIManager.h"
#include "uitk/Stage.h"

namespace uitest {

inline std::filesystem::path SampleUi() { return testsupport::SourceDir() / "examples/sample/content/ui"; }

class UiWorld : public ::testing::Test {
 protected:
  explicit UiWorld(engine::RuntimePlatform platform = engine::RuntimePlatform::Android)
      : _engine(engine::EngineOptions{.platform = platform,
                                      .streamingAssetsPath = (_app.Path() / "StreamingAssets").string(),
                                      .persistentDataPath = _data.Str()}) {
    const auto packaged = _app.Path() / "StreamingAssets" / "android";
    std::filesystem::create_directories(packaged / "ui");
    // Streaming files sit in the engine's own streaming-assets directory, not "android/".
    std::filesystem::create_directories(_app.Path() / "StreamingAssets" / "ui_initial");
    std::string out;
    EXPECT_EQ(testsupport::RunCommand(std::string(GCPACK) + " ui " + (SampleUi() / "ui_initial2").string() + " " +
                                          (packaged / "ui/ui_initial2.ab").string(),
                                      &out),
              0)
        << out;
    std::filesystem::copy_file(SampleUi() / "ui_initial/bg.png", _app.Path() / "StreamingAssets" / "ui_initial/bg.png");
    engine::BundleWriter shader("shader.ab");
    shader.AddInlineAsset("uitk/Image", "Shader", R"({"name": "uitk/Image"})");
    shader.AddInlineAsset("shader_desc", "ShaderDesc", "{}", {{"", "uitk/Image"}});
    Put(shader, packaged);
    engine::BundleWriter def("default.ab");
    def.AddAsset("font", "Font", testsupport::ReadFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), {}, ".ttf");
    def.AddInlineAsset("asset_desc", "AssetDesc", "{}", {{"", "font"}});
    Put(def, packaged);
    engine::BackgroundLoading::SetPriority(engine::ThreadPriority::High);
    client::AssetManager::Instance().Start();
    client::UIManager::Instance().Start();
  }
  ~UiWorld() override {
    // The managers live for the process, longer than this engine: the UI manager stops
    // and the asset manager starts over (unloading this engine's bundles while it still
    // runs), so the next test finds nothing of this one.
    client::UIManager::Instance().Stop();
    client::AssetManager::Instance().Reset();
    EXPECT_EQ(client::AssetManager::Instance().GetBundleNum(), 0);
    _engine.Shutdown();
  }

  static void Put(const engine::BundleWriter& w, const std::filesystem::path& dir) {
    std::string error;
    EXPECT_TRUE(w.WriteFile((dir / w.bundleName()).string(), error)) << error;
  }

  void Frame() {
    EXPECT_TRUE(_engine.WaitForLoads(10.0));
    _engine.RunFrame();
    client::AssetManager::Instance().Update();
  }
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 100) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  // Loads a bundle's asset and waits for its request.
  std::int32_t Load(const std::string& bundle, const std::string& asset) {
    const auto id = client::AssetManager::Instance().LoadAssetAsync(bundle, asset, false);
    bool ok = false;
    EXPECT_TRUE(RunUntil([&] {
      bool s = false;
      for (std::int32_t got; (got = client::AssetManager::Instance().GetFinishRequest(s)) != 0;)
        if (got == id) ok = true;
      return ok;
    }));
    return id;
  }
  // A press and a release at a stage point, as the runner's --tap gives them.
  void Tap(float x, float y) {
    uitk::Stage::InjectTouch(0, x, y, uitk::TouchPhase::Down);
    uitk::Stage::InjectTouch(0, x, y, uitk::TouchPhase::Up);
    Frame();
  }

  testsupport::TempDir _app;
  testsupport::TempDir _data;
  engine::Engine _engine;
};

}  // namespace uitest
