// A small world for the scene suites: an engine on the virtual clock with a tiny screen,
// the model shader of the material states and a material description that the material
// manager is started with.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/MaterialDesc.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "scene/MaterialManager.h"

namespace scenetest {

inline engine::EngineOptions SmallEngine() {
  engine::EngineOptions o;
  o.clock = engine::ClockKind::Virtual;
  o.screenWidth = 4;
  o.screenHeight = 2;
  return o;
}

// Tests pass another name to get a shader with the same properties and keywords, so that whatever
// differs between the two shaders comes from the name alone.
inline std::shared_ptr<engine::Shader> ModelShader(std::string name = "Model/Standard") {
  using T = engine::ShaderPropertyType;
  std::vector<engine::ShaderProperty> props;
  for (const auto& [n, t] : std::vector<std::pair<std::string, T>>{{"_MainTex", T::Texture},
                                                                   {"_RimColor", T::Color},
                                                                   {"_RimPower", T::Float},
                                                                   {"_ZWrite", T::Int},
                                                                   {"_ColorSrc", T::Int},
                                                                   {"_ColorDst", T::Int},
                                                                   {"_AlphaSrc", T::Int},
                                                                   {"_AlphaDst", T::Int},
                                                                   {"_Offset", T::Vector}}) {
    engine::ShaderProperty p;
    p.name = n;
    p.type = t;
    props.push_back(p);
  }
  // The keyword strings are matched by spelling, so a test that asks for GRAY_ON needs exactly
  // that entry here.
  return std::make_shared<engine::Shader>(std::move(name), std::move(props),
                                          std::vector<std::string>{"OCCLUSSION_ON", "RIM_LIGHT_ON", "TRANSPARENT_ON",
                                                                   "GRAY_ON"});
}

class SceneWorld : public ::testing::Test {
 protected:
  // The manager is a singleton that outlives each test, so it is reset on both sides: before,
  // against what an earlier suite left, and after, while the engine and the materials below still
  // exist.
  SceneWorld() { client::MaterialManager::Instance().Reset(); }
  ~SceneWorld() override { client::MaterialManager::Instance().Reset(); }

  // A description with "body" (copied) and "shadow" (shared or not), started.
  std::shared_ptr<client::MaterialDesc> StartMaterials(bool sharedShadow) {
    // Both materials stay in the fixture as well as in the description, so a test can compare what
    // the manager hands out with the originals by pointer.
    body = std::make_shared<engine::Material>("body", shader);
    shadow = std::make_shared<engine::Material>("shadow", shader);
    desc = std::make_shared<client::MaterialDesc>(
        std::vector<client::MaterialItem>{{body, false}, {shadow, sharedShadow}});
    // Calling this a second time in one test replaces the three members and starts the manager
    // again with the new description.
    client::MaterialManager::Instance().Start(desc);
    return desc;
  }

  // Declared first, so the engine is built before the shader and materials and destroyed after
  // them.
  engine::Engine engine{SmallEngine()};
  std::shared_ptr<engine::Shader> shader = ModelShader();
  std::shared_ptr<engine::Material> body;
  std::shared_ptr<engine::Material> shadow;
  std::shared_ptr<client::MaterialDesc> desc;
};

}  // namespace scenetest
