// The registrations of the model and effect descriptors, called on a fresh Lua state.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>

#include "ModelExports.h"
#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "engine/Engine.h"
#include "luabind/Luabind.h"

using namespace client;

namespace {

class ModelExportsTest : public ::testing::Test {
 protected:
  // engine.Object is registered first because the descriptors are engine objects and their
  // registrations build on that base class.
  ModelExportsTest() {
    L = state.GetState();
    lua::Class<engine::Object>(L, "engine.Object").Property("name", &engine::Object::GetName, &engine::Object::SetName);
    RegisterModelDesc(L);
    RegisterEffectDesc(L);
  }
  // Runs a chunk; its one result as text, or the error.
  std::string Run(const char* code) {
    // The stack is cleared before and after each chunk, so index -1 is the chunk's last result.
    lua_settop(L, 0);
    if (luaL_dostring(L, code) != 0) return std::string("error: ") + lua_tostring(L, -1);
    // luaL_tolstring pushes the text it makes, and Lua owns those bytes, so they are copied into s
    // before the stack is cleared. It also turns numbers and booleans into text.
    std::string s = luaL_tolstring(L, -1, nullptr);
    lua_settop(L, 0);
    return s;
  }

  lua::MainState state;
  lua_State* L = nullptr;
};

TEST_F(ModelExportsTest, DependentBundlesComeBackAsAnArrayFromOne) {
  ModelDesc::Fields mf;
  mf.depBundleList = {"a.ab", "b.ab"};
  mf.meshObjPath = "Root/Body";
  mf.animationClipList = {std::make_shared<engine::AnimationClip>("run", 0.75f, 30.0f, true)};
  auto model = std::make_shared<ModelDesc>("hero", mf);
  EffectDesc::Fields ef;
  ef.isLoop = true;
  ef.lifeTime = 1.5f;
  auto effect = std::make_shared<EffectDesc>("fx", ef);
  lua::Push(L, model);
  lua_setglobal(L, "model");
  lua::Push(L, effect);
  lua_setglobal(L, "effect");

  // The getter gives two results, a boolean and a table. The expected text is "true", the count 2,
  // then t[1] and t[2] joined without a separator.
  EXPECT_EQ(Run("local ok, t = model:GetDependentBundleList(); return tostring(ok) .. #t .. t[1] .. t[2]"),
            "true2a.abb.ab");
  EXPECT_EQ(Run("local ok, t = effect:GetDependentBundleList(); return tostring(ok) .. #t"), "true0");
  EXPECT_EQ(Run("return model:GetMeshObjPath()"), "Root/Body");
  EXPECT_EQ(Run("return model:GetModelObj() == nil and model:CreateModelObj() == nil"), "true");
  // The hash is written into the chunk as a decimal number, as a script would pass it.
  const std::string run = std::to_string(ModelDesc::GetAnimHash("run"));
  EXPECT_EQ(Run(("return model:GetAnimTime(" + run + ")").c_str()), "0.75");
  EXPECT_EQ(Run("return tostring(effect:IsLoop()) .. effect:GetLifeTime()"), "true1.5");
  // The getter stands last in the argument list, so both its results go to tostring, which uses
  // the first.
  EXPECT_EQ(Run("return tostring(ModelDesc.New():GetDependentBundleList())"), "true");

  // Called with a dot, the method gets 5 as its self, which must end in a Lua error naming the
  // expected class.
  const std::string wrong = Run("return ModelDesc.GetDependentBundleList(5)");
  EXPECT_NE(wrong.find("ModelDesc expected"), std::string::npos) << wrong;
}

}  // namespace
