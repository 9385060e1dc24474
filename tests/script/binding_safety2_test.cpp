// What a script can do wrong with the framework's raw functions and borrowed objects: each
// misuse is a clean Lua error or a defined result, never a read past an argument, a Lua
// error over a C++ frame that owns memory, or a touch of a freed object (the suite runs
// under the sanitizers).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/AssetManager.h"
#include "engine/Engine.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"
#include "LuaStateFixture.h"

namespace {

using ::testing::HasSubstr;

class BindingSafety : public scripttest::LuaStateFixture {
 protected:
  BindingSafety() : LuaStateFixture(&client::ExportSurfaceBindings) {}
};

// Each misuse ends in a Lua error that names the member and what was wrong, raised only
// after the C++ side has let go of what it made (the sanitizers see any leak or stray read).
TEST_F(BindingSafety, RawFunctionsCheckTheirSelfAndArguments) {
  const struct {
    const char* chunk;
    const char* error;
  } cases[] = {
      {"ResDownloadMgr.GetDownloadList(5)", "bad self to 'ResDownloadMgr.GetDownloadList'"},
      {"ResDownloadMgr.GetDownloadList(SqliteTool.New())", "(ResDownloadMgr expected, got SqliteTool)"},
      {"NetManager.SendProtocal(5)", "bad self to 'NetManager.SendProtocal'"},
      {"NetManager.RegisterLuaProtocal(SqliteTool.New(), {})", "(NetManager expected, got SqliteTool)"},
      {"NetManager.New():SendProtocal(1, 2, {})", "NetManager.SendProtocal: the network is not started"},
      {"GameTool.CallAndroidFunc(5)", "the first argument must be the method name"},
      {"GameTool.CallAndroidFunc('m', {a = {}})", "the table's keys and values must be strings"},
      {"GameTool.CallAndroidFuncBool('m', 5)", "the second argument must be a table of strings"},
      {"JsonConverter.ParseJsonToLua({})", "bad argument #1 to 'ParseJsonToLua' (string expected, got table)"},
      {"JsonConverter.ParseJsonToLua(string.rep('[', 100000) .. string.rep(']', 100000))",
       "the JSON nests deeper than 200 levels"},
      {"JsonConverter.ParseJsonToLua('{\"a\": [1, 2,')", "malformed JSON at offset"},
      {"GameTool.EncryptData('abc', -1, 1)", "bad argument #2 to 'GameTool.EncryptData' (integer out of range)"},
      {"local db = SqliteTool.New(); db:OpenDB('URI=file::memory:'); db:ExecuteQuery('select ?', {{}})",
       "bad argument #2 to 'SqliteTool.ExecuteQuery' (element 1:"},
  };
  for (const auto& c : cases) EXPECT_THAT(ErrorOf(c.chunk), HasSubstr(c.error)) << c.chunk;
  // Odd arguments that the raw functions answer rather than refuse.
  EXPECT_EQ(Run("return tostring(AssetManager.InitDependency())"), "false");
  EXPECT_EQ(Run("return tostring(AssetManager.GetInstance():InitDependency({}, {}))"), "false");
  EXPECT_EQ(Run("local ok, t = ResDownloadMgr.GetInstance():GetDownloadList(); return tostring(ok) .. #t"), "true0");
}

// A reader shares the connection it reads: closing the database, or the tool going to the
// collector, finishes the reader instead of leaving it on a freed statement.
TEST_F(BindingSafety, ARowReaderOutlivesItsDatabase) {
  const std::string open =
      "local db = SqliteTool.New(); db:OpenDB('URI=file::memory:'); db:ExecuteCmd('create table t(a)');"
      " db:ExecuteCmd('insert into t values (7)'); local r = db:ExecuteQuery('select a from t');";
  EXPECT_EQ(Run(open + " db:CloseDB(); return tostring(r:Read()) .. r:GetInt32(0) .. tostring(r:IsClosed())"),
            "false0true");
  EXPECT_EQ(Run(open + " db = nil; collectgarbage(); collectgarbage();"
                       " return tostring(r:Read()) .. r:GetInt32(0) .. r:FieldCount()"),
            "false01");
  EXPECT_EQ(Run(open + " r:Read(); db:CloseDB(); return r:GetString(0) .. tostring(r:IsDBNull(0))"), "true");
}

// The record reaches the script as an opaque handle (it has no members of its own there):
// found or created by name, the same handle for the same record.
TEST_F(BindingSafety, GetBundleInfoGivesTheRecord) {
  EXPECT_EQ(Run("local m = AssetManager.GetInstance(); local a = m:GetBundleInfo('x.ab');"
                " return tostring(a ~= nil) .. tostring(rawequal(a, m:GetBundleInfo('x.ab')))"
                " .. tostring(rawequal(a, m:GetBundleInfo('y.ab')))"),
            "truetruefalse");
  // After the manager's Reset has freed the record, the handle is still only a name.
  Run("held = AssetManager.GetInstance():GetBundleInfo('z.ab')");
  client::AssetManager::Instance().Reset();
  EXPECT_THAT(Run("return tostring(held)"), HasSubstr("AssetBundleInfo"));
  EXPECT_EQ(Run("return tostring(held.Anything)"), "nil");
}

}  // namespace
