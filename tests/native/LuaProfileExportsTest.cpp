// LuaProfile as the scripts see it, registered on a fresh Lua state: its members, a save
// from Lua, and a missing export reaching the script as an error that names it.
#include <gtest/gtest.h>

#include <string>

#include "ProfileExports.h"
#include "assets/AssetConfig.h"
#include "engine/Engine.h"
#include "luabind/Luabind.h"
#include "script/LuaProfile.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"

using namespace client;

namespace {

// The order of the members matters: dir is built before eng, whose options are made from its path,
// and is destroyed after both eng and state.
class LuaProfileExports : public ::testing::Test {
 protected:
  LuaProfileExports() : eng(Options(dir)) { RegisterLuaProfile(state.GetState()); }
  // The resolver is set through a static call and would outlast the test, so the one that finds
  // nothing is taken out again here.
  ~LuaProfileExports() override { LuaProfileDll::SetResolver({}); }

  static engine::EngineOptions Options(const testsupport::TempDir& d) {
    engine::EngineOptions o;
    o.persistentDataPath = (d.Path() / "w").string();
    return o;
  }
  // Gives "<error>" both for a chunk that fails and for one that returns nothing. lua_tostring
  // accepts only strings and numbers, so other values come back as "<nil>" and the chunks call
  // tostring themselves.
  std::string Eval(const std::string& chunk) {
    std::optional<lua::Ref> r = state.DoString(chunk, "=test");
    if (!r || !r->IsValid()) return "<error>";
    lua_State* L = state.GetState();
    r->Push(L);
    const char* s = lua_tostring(L, -1);
    // Copied before the pop, because Lua guarantees the characters only while the value is on the
    // stack.
    std::string out = s != nullptr ? s : "<nil>";
    lua_pop(L, 1);
    return out;
  }

  testsupport::TempDir dir;
  engine::Engine eng;
  lua::MainState state;
};

TEST_F(LuaProfileExports, TheMembersTheScriptsUse) {
  using testsupport::Expect;
  // The comparison is for equality, so a member added to the binding or dropped from it fails here
  // until the list is changed as well.
  EXPECT_EQ(testsupport::MembersOf<LuaProfile>(state.GetState()),
            Expect({{"s", {"New", "GetInstance"}},
                    {"i", {"Start", "Stop", "Save", "AddUserData", "GetProfileTime"}}}));
}

TEST_F(LuaProfileExports, ASaveFromLuaAndAMissingExport) {
  EXPECT_EQ(Eval("local p = LuaProfile.GetInstance() p:AddUserData('from', 'lua') p:Save() "
                 "return tostring(p:GetProfileTime())"),
            "0");
  const std::string text = testsupport::ReadFile(LuaProfile::SavePath());
  EXPECT_NE(text.find("user\tfrom\tlua\n"), std::string::npos) << text;

  LuaProfileDll::SetResolver([](const char*) -> void* { return nullptr; });  // a library without the group
  // pcall catches the error inside the script, so the chunk still succeeds and returns "false"
  // followed by the message. Without it, Eval would give only "<error>" and the name of the export
  // could not be checked.
  const std::string message =
      Eval("local ok, err = pcall(function() return LuaProfile.GetInstance():GetProfileTime() end) "
           "return tostring(ok) .. ' ' .. tostring(err)");
  // Searching backwards from position 0 can only match at the very start, so this tests for the
  // prefix.
  EXPECT_EQ(message.rfind("false ", 0), 0u) << message;
  EXPECT_NE(message.find("LuaProfile_GetProfileTime"), std::string::npos) << message;
}

}  // namespace
