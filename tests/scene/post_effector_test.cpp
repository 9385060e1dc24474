// The post effector on a camera: the callbacks the render phase runs, the plain copy when
// none is set, and the scripts' side: the registrations of the shader descriptor and the
// post effector, with Lua functions standing for the two delegates.
#include <gtest/gtest.h>

#include <string>

#include "SceneExports.h"
#include "scene_fixture.h"
#include "assets/AssetManager.h"
#include "assets/ShaderDesc.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "luabind/Luabind.h"
#include "scene/ImageEffects.h"
#include "scene/PostEffector.h"

using namespace client;

namespace {

using Px = std::array<std::uint8_t, 4>;

class PostEffectorTest : public scenetest::SceneWorld {
 protected:
  PostEffectorTest() {
    auto go = engine::GameObject::Create("main camera");
    camera = go->AddComponent<engine::Camera>();
    camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor({0, 1, 0, 1});
    effector = go->AddComponent<PostEffector>();
  }
  Px Out(int x, int y) const { return effector->lastImage()->GetPixel(x, y); }

  std::shared_ptr<engine::Camera> camera;
  std::shared_ptr<PostEffector> effector;
};

// A Lua state with what the scene registrations stand on: the engine's base class.
class LuaPostEffector : public PostEffectorTest {
 protected:
  LuaPostEffector() {
    L = state.GetState();
    lua::Class<engine::Object>(L, "engine.Object").Property("name", &engine::Object::GetName, &engine::Object::SetName);
    lua::Class<engine::Component, engine::Object>(L, "engine.Component");
    RegisterShaderDesc(L);
    RegisterPostEffector(L);
    state.SetErrorDelegate([this](std::string_view text) { errors += std::string(text) + "\n"; });
    lua::Push(L, effector);
    lua_setglobal(L, "effector");
  }
  bool Run(const char* code) { return state.DoString(code).has_value(); }
  std::string Global(const char* name) {
    lua_getglobal(L, name);
    std::string s = lua_isnil(L, -1) ? "nil" : luaL_tolstring(L, -1, nullptr);
    lua_settop(L, 0);
    return s;
  }

  lua::MainState state;
  lua_State* L = nullptr;
  std::string errors;
};

}  // namespace

TEST_F(PostEffectorTest, WithoutCallbacksTheImagePassesUnchanged) {
  engine.RunFrame();
  ASSERT_TRUE(effector->lastImage());
  EXPECT_EQ(Out(0, 0), (Px{0, 255, 0, 255}));
  EXPECT_EQ(Out(3, 1), (Px{0, 255, 0, 255}));
}

TEST_F(PostEffectorTest, TheCallbacksRunEachFrameAndNoneRestoresTheCopy) {
  int pre = 0;
  std::string order;
  effector->SetPreRenderCallback([&] {
    ++pre;
    order += "pre ";
  });
  effector->SetRenderImageCallback(
      [&](std::shared_ptr<engine::RenderTexture> src, std::shared_ptr<engine::RenderTexture> dst) {
        order += "image ";
        EXPECT_EQ(src->GetPixel(0, 0), (Px{0, 255, 0, 255}));
        dst->Fill({1, 0, 0, 1});
        return dst;
      });
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(pre, 2);
  EXPECT_EQ(order, "pre image pre image ");
  EXPECT_EQ(Out(1, 1), (Px{255, 0, 0, 255}));

  effector->SetRenderImageCallback(nullptr);
  effector->SetPreRenderCallback(nullptr);
  engine.RunFrame();
  EXPECT_EQ(pre, 2);
  EXPECT_EQ(Out(1, 1), (Px{0, 255, 0, 255}));
}

TEST_F(PostEffectorTest, ACallbackMayReplaceItselfWhileItRuns) {
  int calls = 0;
  effector->SetPreRenderCallback([&] {
    ++calls;
    effector->SetPreRenderCallback(nullptr);
  });
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(LuaPostEffector, LuaFunctionsStandForTheTwoDelegates) {
  ASSERT_TRUE(Run(R"(
    pre = 0
    effector:SetPreRenderCallback(function() pre = pre + 1 end)
    effector:SetRenderImageCallback(function(src, dst)
      seen = tostring(src.name) .. "," .. tostring(dst.name)
      return src
    end)
  )")) << errors;
  engine.RunFrame();
  EXPECT_EQ(Global("pre"), "1");
  EXPECT_EQ(Global("seen"), "CameraImage,CameraImage");
  // The script's callback wrote nothing to dst: the image is what the callback left.
  EXPECT_NE(Out(0, 0), (Px{0, 255, 0, 255}));
  EXPECT_TRUE(errors.empty()) << errors;

  // The members are callable from the scripts too, and nil clears a callback.
  ASSERT_TRUE(Run("effector:OnPreRender(); effector:SetRenderImageCallback(nil)")) << errors;
  EXPECT_EQ(Global("pre"), "2");
  engine.RunFrame();
  EXPECT_EQ(Out(0, 0), (Px{0, 255, 0, 255}));

  // A Lua error in a callback is reported and the frame goes on.
  ASSERT_TRUE(Run("effector:SetPreRenderCallback(function() error('boom') end)"));
  engine.RunFrame();
  EXPECT_NE(errors.find("boom"), std::string::npos);
  EXPECT_EQ(Out(0, 0), (Px{0, 255, 0, 255}));

  EXPECT_FALSE(Run("PostEffector.New()")) << "scripts do not construct a camera component";
}

TEST_F(LuaPostEffector, ScriptsSetTheShippedEffectsAfterTheirHook) {
  // The scripts' hook passes the image on; the grade after it darkens by a stop, as the
  // script set it. Under None the effects run on the pixels.
  auto grade = camera->GetGameObject()->AddComponent<ColorGradeEffect>();
  auto blur = camera->GetGameObject()->AddComponent<BlurEffect>();
  lua::Push(L, grade);
  lua_setglobal(L, "grade");
  lua::Push(L, blur);
  lua_setglobal(L, "blur");
  ASSERT_TRUE(Run(R"(
    grade.exposure = -1
    grade:SetColorFilter(1, 1, 0.5)
    blur.radius = -3
    radius = blur.radius
    contrast = grade.contrast
  )")) << errors;
  EXPECT_EQ(Global("radius"), "0.0") << "a negative radius is none";
  EXPECT_EQ(Global("contrast"), "1.0");
  engine.RunFrame();
  EXPECT_EQ(Out(0, 0), (Px{0, 128, 0, 255}));
  EXPECT_TRUE(errors.empty()) << errors;
}

TEST_F(LuaPostEffector, ScriptsMakeShaderDescriptorsAndLookShadersUp) {
  auto desc = std::make_shared<ShaderDesc>(std::vector<std::shared_ptr<engine::Shader>>{shader});
  lua::Push(L, desc);
  lua_setglobal(L, "desc");
  ASSERT_TRUE(Run(R"(
    found = desc:GetShader("Model/Standard").name
    missing = desc:GetShader("none")
    empty = ShaderDesc.New():GetShader("Model/Standard")
  )")) << errors;
  EXPECT_EQ(Global("found"), "Model/Standard");
  EXPECT_EQ(Global("missing"), "nil");
  EXPECT_EQ(Global("empty"), "nil");
}

// The getter the asset manager's registration adds, in the form the export surface binds it.
TEST_F(LuaPostEffector, TheAssetManagersShaderDescriptorGetterAnswersNoneForWhatIsNotLoaded) {
  lua::Class<AssetManager>(L, "AssetManager")
      .Static("GetInstance", &AssetManager::GetInstance)
      .Method("GetShaderDesc", &AssetManager::GetShaderDesc<ShaderDesc>);
  ASSERT_TRUE(Run(R"(got = AssetManager.GetInstance():GetShaderDesc("not_loaded.ab", "shader_desc"))")) << errors;
  EXPECT_EQ(Global("got"), "nil");
}
