// The export surface in a running script VM: the scripts reach the framework's classes
// through it, and each class table holds exactly the members the scripts are written
// against (a missing member and an extra one both fail). One VM per process, so the cases
// share it and run in file order.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>

#include "assets/AssetConfig.h"
#include "assets/AssetManager.h"
#include "core/AppDelegate.h"
#include "core/GameConfig.h"
#include "core/GameConstants.h"
#include "core/GameStateMachine.h"
#include "engine/Engine.h"
#include "luabind/Luabind.h"
#include "native/AoiManager.h"
#include "native/GameTool.h"
#include "native/NetManager.h"
#include "native/SdkHelper.h"
#include "script/ExportSurface.h"
#include "script/ScriptManager.h"
#include "testsupport/TestSupport.h"
#include "update/AssetPathCache.h"
#include "update/FileUtils.h"
#include "update/JsonConverter.h"
#include "update/UserRecord.h"

using namespace client;

namespace {

// Shares one engine and one script VM between all cases of the suite. SetUpTestSuite loads a main
// module that stores what it read from the framework in its own table, and the cases then read
// that table back through Main, or evaluate fresh expressions through Eval.
class ExportSurface : public ::testing::Test {
 protected:
  // Runs once before the first case. The order matters: main.lua must be on disk, the config keys
  // set and the surface registered before StartLoadScript, because main calls the framework's
  // classes while it loads.
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    // main reads the surface while it loads, so a missing registration fails the load
    // itself rather than only a later call.
    dir->Write("Data/lua/main.lua", R"(
      local M = {}
      M.rawPath = GameConfig.GetClientConfig("ScriptRawPath", "none")
      M.missing = GameConfig.GetClientConfig("NoSuchKey", "fallback")
      M.sameMachine = rawequal(GameStateMachine.GetInstance(), GameStateMachine.GetInstance())
      M.playing = GameStateID.Playing
      M.changeOk, M.changeErr = pcall(function() GameStateMachine.GetInstance():ChangeState(GameStateID.Loading) end)
      local am = AssetManager.GetInstance()
      M.bundles = am:GetBundleNum()
      M.finishCount = select("#", am:GetFinishRequest())
      M.finishId, M.finishOk = am:GetFinishRequest()
      M.depOk = am:InitDependency("a.ab", { "b.ab", "c.ab" })
      M.bundlesAfter = am:GetBundleNum()
      local ok, t = JsonConverter.ParseJsonToLua('{"n": 3, "list": [true, "x"], "o": {"k": "v"}}')
      M.jsonOk, M.json = ok, t
      M.badJson = pcall(JsonConverter.ParseJsonToLua, "{ not json")
      M.modeKey = GameConstants.GameModeKey
      M.words = #GameConstants.LoadingWords
      M.combined = FileUtils.CombinePath("a", "b")
      M.unknown = GameConfig.NoSuchMember
      return M)");
    engine::EngineOptions o;
    // The raw script folder lies under the data path: Data plus the ScriptRawPath value "lua" set
    // below gives Data/lua, where main.lua was written.
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    GameConfig::SetClientConfig("ScriptRawMode", "true");
    GameConfig::SetClientConfig("ScriptRawPath", "lua");
    RegisterExportSurface();
    auto& sm = ScriptManager::Instance();
    sm.Start();
    // The script manager becomes ready over several frames, so up to 20 are run. If it is still
    // not ready the load is skipped, and the cases that open with an assertion on InitSuccess or
    // IsLoadFinish stop there.
    for (int i = 0; i < 20 && !sm.InitSuccess(); ++i) eng->RunFrame();
    if (sm.InitSuccess()) sm.StartLoadScript();
  }

  // Evaluates one Lua expression and returns it as text, so values of any type compare as strings.
  // The text goes inside a tostring call, so it must be an expression, not a statement, and only
  // the first of several results counts: a failing pcall gives "false" and its message is dropped.
  // A chunk that fails gives "<error>".
  static std::string Eval(const std::string& expr) {
    auto r = ScriptManager::Instance().GetMainState().DoString("return tostring(" + expr + ")");
    lua_State* L = ScriptManager::Instance().GetLuaState();
    if (!r) return "<error>";
    r->Push(L);
    // The string is copied before the pop, since Lua guarantees the pointer only while the value
    // is on the stack. The fallback keeps a null pointer out of std::string.
    std::string s = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<nil>";
    // Leaves the stack as it was found, which matters because every case uses this same state.
    lua_pop(L, 1);
    return s;
  }
  // The field is pasted after the module, so it may be a whole path: "json.list[1]" is evaluated
  // as require('main').json.list[1]. As require returns the module already loaded, the values are
  // those main stored during the load.
  static std::string Main(const std::string& field) { return Eval("require('main')." + field); }

  // Static because SetUpTestSuite is static and the objects must outlive each single case.
  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

TEST_F(ExportSurface, MainLoadsAndReadsTheFrameworkThroughTheSurface) {
  auto& sm = ScriptManager::Instance();
  ASSERT_TRUE(sm.InitSuccess());
  ASSERT_TRUE(sm.IsLoadFinish());
  EXPECT_FALSE(sm.HasLoadFailed());

  EXPECT_EQ(Main("rawPath"), "lua");
  EXPECT_EQ(Main("missing"), "fallback");
  EXPECT_EQ(Main("sameMachine"), "true");  // the singleton, not a new machine per call
  // Compared with the C++ enumerator as an integer in decimal; a float in Lua would print with a
  // trailing ".0" and not match.
  EXPECT_EQ(Main("playing"), std::to_string(static_cast<int>(GameStateID::Playing)));
  // No state was added, so the machine refuses the change and the script sees the error.
  EXPECT_EQ(Main("changeOk"), "false");
  // The second result of pcall is the error message, which has to name the refused state.
  EXPECT_NE(Main("changeErr").find("Loading"), std::string::npos) << Main("changeErr");

  // The out-parameter comes back after the result: nothing finished, so 0 and false.
  EXPECT_EQ(Main("finishCount"), "2");
  EXPECT_EQ(Main("finishId"), "0");
  EXPECT_EQ(Main("finishOk"), "false");

  // InitDependency is a raw member: it reached the C++ manager with self, name and list.
  EXPECT_EQ(Main("depOk"), "true");
  // Asks the C++ singleton directly, which shows that the script's GetInstance reached the same
  // object and that the list kept its order.
  const auto* deps = AssetManager::Instance().GetDependency("a.ab");
  ASSERT_NE(deps, nullptr);
  EXPECT_EQ(*deps, (std::vector<std::string>{"b.ab", "c.ab"}));
  // The left side was counted during the load and the right side is counted now, so they agree
  // only while nothing in between adds or drops a bundle record.
  EXPECT_EQ(Main("bundlesAfter"), std::to_string(AssetManager::Instance().GetBundleNum()));

  EXPECT_EQ(Main("jsonOk"), "true");
  EXPECT_EQ(Main("json.n"), "3");
  // Checks the number's subtype explicitly: JSON 3 must arrive as a Lua integer, not as the float
  // 3.0.
  EXPECT_EQ(Eval("math.type(require('main').json.n)"), "integer");
  // The JSON array's first element is at index 1, as in any Lua sequence.
  EXPECT_EQ(Main("json.list[1]"), "true");
  EXPECT_EQ(Main("json.list[2]"), "x");
  EXPECT_EQ(Main("json.o.k"), "v");
  EXPECT_EQ(Main("badJson"), "false");

  EXPECT_EQ(Main("modeKey"), std::string(GameConstants::GameModeKey));
  EXPECT_EQ(Main("words"), std::to_string(GameConstants::LoadingWords.size()));
  EXPECT_EQ(Main("combined"), FileUtils::CombinePath("a", "b"));
  // Reading an undeclared member gives nil instead of raising; an error there would have failed
  // the load of main.
  EXPECT_EQ(Main("unknown"), "nil");
}

TEST_F(ExportSurface, OptionalArgumentsAndReadOnlyPropertiesBehaveAsInCpp) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // The C++ defaults apply when the script leaves the last argument out.
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetString('export-test-none')"), "");
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetInt('export-test-none')"), "0");
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetInt('export-test-none', 9)"), "9");
  // Eval takes only an expression, so the statements are wrapped in a function that is called on
  // the spot.
  EXPECT_EQ(Eval("(function() local u = UserRecord.GetInstance(); u:SetBool('export-test-b', true) "
                 "return u:GetBool('export-test-b') end)()"),
            "true");
  EXPECT_EQ(Eval("AssetConfig.PersistentDataPath"), AssetConfig::PersistentDataPath());
  // Constants stay constant.
  EXPECT_EQ(Eval("pcall(function() GameConstants.GameModeKey = 'x' end)"), "false");
  // HttpSecretKey has a static getter but no setter, as the member table in the next case shows,
  // so the assignment raises and pcall returns false.
  EXPECT_EQ(Eval("pcall(function() GameConfig.HttpSecretKey = 'x' end)"), "false");
  // The machine's enumeration is a plain table of integers.
  EXPECT_EQ(Eval("GameStateID.Init"), "0");
  // The literal pins the number itself, so inserting a state before this one fails here even if
  // C++ and Lua still agree.
  EXPECT_EQ(Eval("GameStateID.CompareFileList"), "5");
}

// Every member the class declares, by where the scripts find it: "i" instance lookup
// (methods and property reads), "set" property writes, "s" statics, "sg"/"ss" static
// property reads and writes.
template <class T>
std::set<std::string> MembersOf() {
  lua_State* L = ScriptManager::Instance().GetLuaState();
  // The record is found by C++ type, not by script name, so T has to be registered in this VM
  // before the call.
  const lua::detail::ClassRecord* rec = lua::detail::ReopenClass(L, typeid(T));
  // Indexed by the binding layer's namespace number: the order must match that of the record's own
  // tables, and there must be an entry for each of the kNsCount namespaces.
  static const char* kNs[] = {"i", "set", "s", "sg", "ss"};
  std::set<std::string> out;
  for (int ns = 0; ns < lua::detail::kNsCount; ++ns)
    for (const auto& [name, member] : rec->own[ns]) out.insert(std::string(kNs[ns]) + ":" + name);
  // The prefix keeps the reading and writing of one property apart: DefaultAssetDesc gives both
  // "sg:DefaultAssetDesc" and "ss:DefaultAssetDesc".
  return out;
}

// Builds the expected set in the form MembersOf returns: {"s", {"New"}} becomes "s:New". Since the
// result is a set, the order in which names are listed has no effect.
std::set<std::string> Expect(std::initializer_list<std::pair<const char*, std::vector<const char*>>> groups) {
  std::set<std::string> out;
  for (const auto& [ns, names] : groups)
    for (const char* n : names) out.insert(std::string(ns) + ":" + n);
  return out;
}

// Adding, removing or renaming an exported member, or moving it between instance and static, needs
// the same change in this table.
TEST_F(ExportSurface, ClassTablesHoldExactlyTheExportedMembers) {
  ASSERT_TRUE(ScriptManager::Instance().InitSuccess());
  struct Case {
    const char* name;
    // Each MembersOf<T> is a separate function with the same signature, so a plain pointer lets
    // one table cover all the classes.
    std::set<std::string> (*actual)();
    std::set<std::string> expected;
  };
  // A namespace left out of a case must be empty. AssetConfig lists "sg" but no "ss", so its two
  // paths have to be read-only.
  const Case cases[] = {
      {"AoiManager", &MembersOf<AoiManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"Update", "RegisterLuaHandler", "InitAoiInfo", "Clear", "AddObj", "UpdateObj", "DelObj",
                      "AddWatcher", "UpdateWatcher", "DelWatcher", "GetAoiZoneObjs", "GetWatcherListInfo"}}})},
      {"AppDelegate", &MembersOf<AppDelegate>,
       Expect({{"s", {"New"}}, {"i", {"Start", "Update", "Destroy", "OnPause", "OnFocus", "OnQuit", "IsFirstEnterGame"}}})},
      {"AssetConfig", &MembersOf<AssetConfig>, Expect({{"sg", {"StreamingAssetsPath", "PersistentDataPath"}}})},
      {"AssetPathCache", &MembersOf<AssetPathCache>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"InitFileList", "InitDB", "CreateDB", "DropDB", "CloseDB", "GetFileListPath", "GetBundlePath",
                      "GetFileCrc", "UpdateDBCache", "ClearPathCache"}}})},
      {"AssetManager", &MembersOf<AssetManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"GetTaskNum", "SetMaxTaskNum", "LoadAssetAsync", "LoadSceneAsync", "LoadStreamingAssetAsync",
                      "Unload", "UnloadUnusedAsset", "GetFinishRequest", "GetBundleNum", "GetBundleInfo",
                      "GetAssetObj", "GetTexture2D", "GetMaterial", "GetGameObject", "GetFont", "GetMesh",
                      "GetTextAsset", "GetNavMeshData", "GetAudioClip", "GetAnimatorController", "GetAssetDesc",
                      "GetSAssetText", "GetSAssetTexture", "InitDependency"}}})},
      {"GameConfig", &MembersOf<GameConfig>,
       Expect({{"s", {"New", "GetClientConfig", "GetClientConfigInt", "GetClientConfigBool", "SetServerConfig",
                      "AddServerConfig", "GetServerConfig", "ClearServerConfig", "GetRootUrl"}},
               {"sg", {"HttpSecretKey", "DefaultAnimatorController", "DefaultAssetDesc"}},
               {"ss", {"DefaultAnimatorController", "DefaultAssetDesc"}}})},
      {"GameStateMachine", &MembersOf<GameStateMachine>,
       Expect({{"s", {"New", "GetInstance"}}, {"i", {"Update", "AddState", "ChangeState"}}})},
      {"NetManager", &MembersOf<NetManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"Start", "Update", "Stop", "Connect", "ConnectAsyn", "Disconnect", "SetHeartBeatEnable",
                      "SetHeartBeatInfo", "RegisterLuaHandler", "NetPtr", "RegisterLuaProtocal", "SendProtocal"}}})},
      {"SdkHelper", &MembersOf<SdkHelper>,
       Expect({{"s", {"New", "GetInstance"}}, {"i", {"GetSdkTag", "GetDitchId", "DoSdkEvent"}}})},
      {"UserRecord", &MembersOf<UserRecord>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"InitDB", "CloseDB", "SetString", "GetString", "SetInt", "GetInt", "SetBool", "GetBool"}}})},
      {"GameConstants", &MembersOf<GameConstants>,
       Expect({{"sg", {"GameModeKey", "GameModeDev", "DitchIdKey", "LoadingWords"}}})},
      {"FileUtils", &MembersOf<FileUtils>,
       Expect({{"s", {"GetFileDataAsync", "GetFileData", "GetFileRawData", "GetStringFromFile", "WriteStringToFile",
                      "CombinePath"}}})},
      {"GameTool", &MembersOf<GameTool>,
       Expect({{"s", {"New", "ToU64String", "GetMD5", "GetMD5FromUtf8", "GetDeviceID", "RunGC", "GetTimeStamp",
                      "GetIpAddress", "CompareString", "GetCRC32", "StartWatch", "StopWatch", "GetTimeMs",
                      "ShowQuitAlert", "SetScreenBrightValue", "GetScreenBrightValue", "GetDevicePerformanceLevel",
                      "CaptureScreenshot", "GetNotchHeight", "CopyToClipboard"}},
               {"i", {"CallAndroidFunc", "CallAndroidFuncBool", "CallAndroidFuncString"}}})},
      {"JsonConverter", &MembersOf<JsonConverter>, Expect({{"s", {"ParseJsonToLua"}}})},
  };
  // A mismatch does not stop the loop, so one run reports every class that differs, by name.
  for (const auto& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.name;
}

// Needs no running VM: it reads the keys straight from the binding list.
TEST_F(ExportSurface, BindingsRunInTheSurfaceOrder) {
  std::vector<std::string> keys;
  for (const auto& b : ExportSurfaceBindings()) keys.push_back(b.key);
  // The class names are not alphabetical (GameConstants follows UserRecord), so the part of the
  // key before the name must carry the order for the sorted check at the end to hold.
  const std::vector<std::string> expected = {
      "AoiManager", "AppDelegate", "AssetConfig", "AssetManager",  "AssetPathCache", "GameConfig", "GameStateMachine",
      "NetManager", "SdkHelper",   "UserRecord",  "GameConstants", "FileUtils",      "GameTool",   "JsonConverter"};
  // Must stop the case on a mismatch, because the loop below indexes expected by the position in
  // keys.
  ASSERT_EQ(keys.size(), expected.size());
  // The dot makes the whole last part of the key match; without it a longer name with the same
  // ending would also pass.
  for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(keys[i].ends_with("." + expected[i])) << keys[i];
  // Sorting (as a registry list would) must not reorder them.
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
}

}  // namespace
