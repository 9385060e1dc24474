// What the toolkit's suites share: an engine with a virtual clock at ten frames a second
// (0.1 s of game time per frame), touch helpers and loaders that give packages from
// files or from text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "uitk/GComponent.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/UIPackage.h"

namespace uitktest {

// A texture as far as the toolkit cares: an engine object it keeps.
class FakeTexture final : public engine::Object {
 public:
  using engine::Object::Object;
  const char* TypeName() const override { return "Texture"; }
};

struct LoaderCall {
  std::string name;
  std::string extension;
  uitk::ResourceType type;
};

// Descriptions from text, atlases made on demand; records what it was asked for.
struct TextLoader {
  std::map<std::string, std::string> descriptions;  // package name -> JSON
  std::map<std::string, std::shared_ptr<engine::Object>> textures;
  std::vector<LoaderCall> calls;
  uitk::ReleaseMode releaseMode = uitk::ReleaseMode::Destroy;
  bool giveTextures = true;

  uitk::ResourceLoader Fn() {
    return [this](const std::string& name, const std::string& ext, uitk::ResourceType type) -> std::optional<uitk::PackageResource> {
      calls.push_back({name, ext, type});
      uitk::PackageResource r;
      r.releaseMode = releaseMode;
      if (type == uitk::ResourceType::Description) {
        const std::string pkg = name.substr(0, name.size() - 4);  // drop "_fui"
        auto it = descriptions.find(pkg);
        if (it == descriptions.end()) return std::nullopt;
        r.bytes = it->second;
        return r;
      }
      if (type == uitk::ResourceType::Texture && giveTextures) {
        auto& t = textures[name];
        if (!t) t = std::make_shared<FakeTexture>(name);
        r.object = t;
        return r;
      }
      return std::nullopt;
    };
  }
};

inline std::string ReadData(const std::string& file) { return testsupport::ReadFile(std::string(UITK_TEST_DATA) + "/" + file); }

class UitkTest : public ::testing::Test {
 protected:
  explicit UitkTest(int screenWidth = 1280, int screenHeight = 720) : engine(Options(screenWidth, screenHeight)) {
    engine::Application::SetTargetFrameRate(10);
  }
  ~UitkTest() override { uitk::Stage::Reset(); }

  static engine::EngineOptions Options(int w, int h) {
    engine::EngineOptions o;
    o.screenWidth = w;
    o.screenHeight = h;
    return o;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  // A press and a release at a stage point, handled in the next frame.
  void Tap(float x, float y, int id = 0) {
    uitk::Stage::InjectTouch(id, x, y, uitk::TouchPhase::Down);
    uitk::Stage::InjectTouch(id, x, y, uitk::TouchPhase::Up);
    Frames(1);
  }
  void Down(float x, float y, int id = 0) {
    uitk::Stage::InjectTouch(id, x, y, uitk::TouchPhase::Down);
    Frames(1);
  }
  void Move(float x, float y, int id = 0) {
    uitk::Stage::InjectTouch(id, x, y, uitk::TouchPhase::Move);
    Frames(1);
  }
  void Up(float x, float y, int id = 0) {
    uitk::Stage::InjectTouch(id, x, y, uitk::TouchPhase::Up);
    Frames(1);
  }

  // Adds the boot package of the fixture files.
  std::shared_ptr<uitk::UIPackage> AddBootPackage() {
    loader.descriptions["ui_initial2"] = ReadData("ui_initial2_fui.json");
    return uitk::UIPackage::AddPackage("ui_initial2", loader.Fn());
  }

  // A component put on the root view.
  template <class T = uitk::GComponent>
  std::shared_ptr<T> OnRoot(std::shared_ptr<T> obj) {
    uitk::RootView::inst().AddChild(obj);
    return obj;
  }

  engine::Engine engine;
  TextLoader loader;
};

}  // namespace uitktest
