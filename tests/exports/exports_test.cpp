// The export surface in a running script VM: the scripts reach the framework's classes
// through it, and each class table holds exactly the members the scripts are written
// against (a missing member and an extra one both fail). One VM per process, so the cases
// share it and run in file order.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <typeinfo>

#include <fmt/format.h>
#include <glm/vec2.hpp>

#include "assets/AssetConfig.h"
#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "assets/EffectDesc.h"
#include "assets/ModelDesc.h"
#include "assets/ShaderDesc.h"
#include "base/AppInterface.h"
#include "config/GameConfig.h"
#include "config/GameConstants.h"
#include "core/AppDelegate.h"
#include "core/FPSMonitor.h"
#include "core/GameClient.h"
#include "core/GameStateMachine.h"
#include "core/InitModule.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/WebRequest.h"
#include "exports/ExportSurface.h"
#include "files/FileUtils.h"
#include "files/JsonConverter.h"
#include "files/ZipUtility.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventCollider.h"
#include "input/EventTriggerListener.h"
#include "luabind/Luabind.h"
#include "net/AoiManager.h"
#include "net/NetManager.h"
#include "scene/PostEffector.h"
#include "script/LuaProfile.h"
#include "script/ScriptManager.h"
#include "sdk/SdkHelper.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"
#include "tools/GameTool.h"
#include "tween/Tween.h"
#include "ui/UIManager.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "update/AssetPathCache.h"
#include "update/HttpRequest.h"
#include "update/ResDownloadMgr.h"
#include "update/SqliteTool.h"
#include "update/UserRecord.h"
#include "voice/VoiceManager.h"

using namespace client;

namespace {

// Fixture for a script VM that is started once and then shared. Suite setup writes main.lua,
// builds an engine, registers the surface and starts the script manager; the cases then talk to
// the VM as text, through Eval for an expression, Run for a chunk and Results for the count and
// values a call returns. Since the VM, the configuration and the singletons outlive a case, what
// one case writes is there for the next: cases restore the C++ statics they replace and use their
// own key names. Frames drives the engine for work that needs several frames.
class ExportSurface : public ::testing::Test {
 protected:
  // Runs once, before the first case, and the order matters: the script file and the configuration
  // must be in place before the manager starts, and the bindings must be registered before
  // main.lua runs. Nothing is asserted here. If initialisation fails, the load is never requested,
  // and the cases report it through their opening ASSERT on InitSuccess or IsLoadFinish.
  static void SetUpTestSuite() {
    // main.lua stores what it read in the table it returns, and the first case examines those
    // fields later through require('main'). Calls that are meant to fail sit inside pcall, since
    // an uncaught error would end the load before the remaining fields were filled.
    dir = new testsupport::TempDir();
    // main reads the surface while it loads, so a missing registration fails the load
    // itself rather than only a later call.
    dir->Write("Data/lua/main.lua", R"(
      local M = {}
      M.rawPath = GameConfig.GetClientConfig("ScriptRawPath", "none")
      M.missing = GameConfig.GetClientConfig("NoSuchKey", "fallback")
      M.sameMachine = rawequal(GameStateMachine.GetInstance(), GameStateMachine.GetInstance())
      M.stateIds = GameStateID
      M.changeOk, M.changeErr = pcall(function() GameStateMachine.GetInstance():ChangeState(7) end)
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
      function __G__TRACEBACK__(msg) traceCount = (traceCount or 0) + 1; lastTrace = msg end
      return M)");
    // The script lies at Data/lua/main.lua: dataPath supplies the Data part and the ScriptRawPath
    // setting below supplies lua, so these two and the Write above have to be changed together.
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    // The StartCoroutine lambda below captures nothing and reads the static eng when it is called,
    // so the engine has to exist before anything starts a routine.
    eng = new engine::Engine(o);
    // The framework's routines (HTTP requests, the update manager's phases) run on the
    // engine itself here, with no entry component.
    AppInterface::StartCoroutine = [](engine::Routine r) { return eng->StartRoutineOwnedBy(0, std::move(r)); };
    // Set before Start so the manager takes its scripts from the directory written above. main.lua
    // also reads ScriptRawPath back through the surface, and the first case expects exactly "lua".
    GameConfig::SetClientConfig("ScriptRawMode", "true");
    GameConfig::SetClientConfig("ScriptRawPath", "lua");
    RegisterExportSurface();
    auto& sm = ScriptManager::Instance();
    sm.Start();
    // Initialisation may need frames to complete. The loop tests the flag before each frame, so it
    // runs none when the manager is ready at once and gives up after 20.
    for (int i = 0; i < 20 && !sm.InitSuccess(); ++i) eng->RunFrame();
    if (sm.InitSuccess()) sm.StartLoadScript();
  }

  // Takes a Lua expression, not statements, and gives its value as text, so expectations compare
  // with "true", "nil" or "3". Statements must be wrapped in a function that is called on the
  // spot, which is what Run does.
  static std::string Eval(const std::string& expr) {
    auto& sm = ScriptManager::Instance();
    return testsupport::EvalText(sm.GetMainState(), sm.GetLuaState(), expr);
  }
  // The field is pasted after a dot, so a whole path works: "json.list[1]" becomes
  // require('main').json.list[1]. The module is already loaded by then, so this reads the recorded
  // values and does not repeat main's calls.
  static std::string Main(const std::string& field) { return Eval("require('main')." + field); }
  // Runs a chunk and gives its first result as text ("<error>" when it failed).
  static std::string Run(const std::string& chunk) { return Eval("(function() " + chunk + " end)()"); }
  // Height of the Lua stack as seen from C++. Cases compare it before and after a group of calls,
  // or with 0, because a binding or callback that leaves a value behind gives the right answer and
  // still makes the stack grow.
  static int Top() { return lua_gettop(ScriptManager::Instance().GetLuaState()); }
  // What a call gives back: the number of its results, then each one's text, joined by
  // commas ("2,127.0.0.1,nil"). Fails(f, ...) inside the call is true when f raises.
  static std::string Results(const std::string& call) {
    return Run(
        "local function Fails(f, ...) return (pcall(f, ...)) == false end "
        "local t = table.pack(" +
        call +
        ") local out = { tostring(t.n) } "
        "for i = 1, t.n do out[#out + 1] = tostring(t[i]) end return table.concat(out, ',')");
  }

  // Frames until done() (web requests and timed waits take a few), at most about 5 s.
  static bool Frames(const std::function<bool()>& done) {
    // The condition is tested before a frame runs, so something already true costs no frame. The
    // one millisecond sleep lets real time pass for timed waits and work outside the frame loop;
    // without it 5000 frames could be over before an answer came.
    for (int i = 0; i < 5000; ++i) {
      if (done()) return true;
      eng->RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more test after the loop, because the condition may have become true during the last
    // frame.
    return done();
  }

  // Static, since gtest builds a new fixture object for each test while the directory and the
  // engine must last for the whole suite. Both are null until SetUpTestSuite has run.
  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
};

// Checks the values main.lua recorded while it loaded, so it covers the surface as it stood during
// the load. The later cases call into the VM afresh.
TEST_F(ExportSurface, MainLoadsAndReadsTheFrameworkThroughTheSurface) {
  auto& sm = ScriptManager::Instance();
  // Fatal checks: without a loaded main each field read below would fail as well and hide the real
  // cause.
  ASSERT_TRUE(sm.InitSuccess());
  ASSERT_TRUE(sm.IsLoadFinish());
  EXPECT_FALSE(sm.HasLoadFailed());

  EXPECT_EQ(Main("rawPath"), "lua");
  EXPECT_EQ(Main("missing"), "fallback");
  EXPECT_EQ(Main("sameMachine"), "true");  // the singleton, not a new machine per call
  EXPECT_EQ(Main("stateIds"), "nil");      // the states' enumeration is not part of the surface
  // No state was added, so the machine refuses the change and the script sees the error.
  EXPECT_EQ(Main("changeOk"), "false");
  EXPECT_NE(Main("changeErr").find("Loading"), std::string::npos) << Main("changeErr");

  // The out-parameter comes back after the result: nothing finished, so 0 and false.
  EXPECT_EQ(Main("finishCount"), "2");
  EXPECT_EQ(Main("finishId"), "0");
  EXPECT_EQ(Main("finishOk"), "false");

  // InitDependency is a raw member: it reached the C++ manager with self, name and list.
  EXPECT_EQ(Main("depOk"), "true");
  // Asks the C++ singleton directly, which shows that the Lua table arrived as a list in its order
  // and that scripts and C++ share one manager.
  const auto* deps = AssetManager::Instance().GetDependency("a.ab");
  ASSERT_NE(deps, nullptr);
  EXPECT_EQ(*deps, (std::vector<std::string>{"b.ab", "c.ab"}));
  // Compared with the manager's present count, not with a fixed number, so the check does not
  // depend on how many bundles it starts with.
  EXPECT_EQ(Main("bundlesAfter"), std::to_string(AssetManager::Instance().GetBundleNum()));

  EXPECT_EQ(Main("jsonOk"), "true");
  EXPECT_EQ(Main("json.n"), "3");
  // The text alone is weak evidence of the type. math.type separates Lua's integer and float
  // subtypes, so a JSON number that came through as a double would be caught here.
  EXPECT_EQ(Eval("math.type(require('main').json.n)"), "integer");
  EXPECT_EQ(Main("json.list[1]"), "true");
  EXPECT_EQ(Main("json.list[2]"), "x");
  EXPECT_EQ(Main("json.o.k"), "v");
  // main kept just the first result of pcall, so "false" means that malformed JSON raises a Lua
  // error; a nil or a false flag returned by the parser would have left "true" here.
  EXPECT_EQ(Main("badJson"), "false");

  EXPECT_EQ(Main("modeKey"), std::string(GameConstants::GameModeKey));
  EXPECT_EQ(Main("words"), std::to_string(GameConstants::LoadingWords.size()));
  EXPECT_EQ(Main("combined"), FileUtils::CombinePath("a", "b"));
  // Reading a member a class does not have gives nil and raises nothing. A misspelt name in a
  // script therefore goes unnoticed until the value is used.
  EXPECT_EQ(Main("unknown"), "nil");
}

// Covers arguments left out at the end of a call, and writes to members that are read only. Here a
// refused write has to raise an error, because an assignment that was silently dropped would look
// to the script as if it had worked.
TEST_F(ExportSurface, OptionalArgumentsAndReadOnlyPropertiesBehaveAsInCpp) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // The C++ defaults apply when the script leaves the last argument out.
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetString('export-test-none')"), "");
  // Left out, the default is 0; given as 9 on the next line, it is the value returned. The key is
  // one no case stores, since a stored number would win over either default.
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetInt('export-test-none')"), "0");
  EXPECT_EQ(Eval("UserRecord.GetInstance():GetInt('export-test-none', 9)"), "9");
  // Eval takes a single expression, so the two steps are wrapped in a function called in place.
  // The value makes a round trip: written by one binding and read by another with the default left
  // out.
  EXPECT_EQ(Eval("(function() local u = UserRecord.GetInstance(); u:SetBool('export-test-b', true) "
                 "return u:GetBool('export-test-b') end)()"),
            "true");
  EXPECT_EQ(Eval("AssetConfig.PersistentDataPath"), AssetConfig::PersistentDataPath());
  // Constants stay constant.
  EXPECT_EQ(Eval("pcall(function() GameConstants.GameModeKey = 'x' end)"), "false");
  // The key is readable from Lua but has no setter, in line with its place among the static reads,
  // and not the static writes, in the member table further down.
  EXPECT_EQ(Eval("pcall(function() GameConfig.HttpSecretKey = 'x' end)"), "false");
}

// A database written from C++ is read and extended from Lua, then opened again from C++. That way
// a fault in either direction of the bindings shows, and the values cross a real file between two
// connections.
TEST_F(ExportSurface, ScriptsWalkTheRowsOfARealDatabaseFile) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  const auto path = (dir->Path() / "rows.db").string();
  {
    // This scope keeps the C++ connection apart from the one the script opens. It is closed
    // explicitly before the script touches the same file.
    SqliteTool db;
    ASSERT_TRUE(db.OpenDB("URI=file:" + path));
    ASSERT_TRUE(db.ExecuteCmd("CREATE TABLE items (id INTEGER, name TEXT, score REAL, note TEXT)"));
    // The parameters keep their types: a 64-bit integer, a string, a double and another string.
    // The integer is cast so that the parameter list picks the integer kind whatever int is on the
    // platform.
    ASSERT_TRUE(db.ExecuteCmd("INSERT INTO items VALUES (?, ?, ?, ?)", {std::int64_t{1}, "one", 1.5, "first"}));
    // nullptr stores a real NULL in note, which the script must detect with IsDBNull before it
    // calls GetString. The apostrophe in the name would end a quoted literal if the value were
    // pasted into the SQL text; as a bound parameter it needs no escaping.
    ASSERT_TRUE(db.ExecuteCmd("INSERT INTO items VALUES (?, ?, ?, ?)", {std::int64_t{2}, "it's", 2.25, nullptr}));
    // The id is 2^53 + 1, the first whole number a double cannot hold. If it went through a Lua
    // float anywhere it would come back as 9007199254740992, so this row proves the integer path
    // from end to end.
    ASSERT_TRUE(
        db.ExecuteCmd("INSERT INTO items VALUES (?, ?, ?, ?)", {std::int64_t{9007199254740993}, "big", -0.5, "last"}));
    db.CloseDB();
  }
  lua_State* L = ScriptManager::Instance().GetLuaState();
  const int top = lua_gettop(L);
  // The script reads every kind of column, walks to the end, and writes a row of its own
  // with parameters (an apostrophe and all).
  const std::string walked = Run(R"lua(
    local db = SqliteTool.New()
    assert(db:OpenDB("URI=file:)lua" +
                                 path + R"lua("))
    local r = db:ExecuteQuery("SELECT id, name, score, note FROM items WHERE id >= ? ORDER BY id", {1})
    local out = { r:FieldCount(), r:GetName(1) }
    while r:Read() do
      local note = r:IsDBNull(3) and "NULL" or r:GetString(3)
      out[#out + 1] = string.format("%d/%s/%s/%s/%s", r:GetInt64(0), r:GetString(1), r:GetDouble(2), note,
                                    math.type(r:GetValue(0)))
    end
    out[#out + 1] = tostring(r:IsClosed())
    out[#out + 1] = tostring(r:Read())
    out[#out + 1] = tostring(db:ExecuteQuery("SELECT nope FROM nowhere"))
    out[#out + 1] = tostring(db:ExecuteCmd("INSERT INTO items (id, name) VALUES (?, ?)", {4, "O'Brien"}))
    db:CloseDB()
    return table.concat(out, " ")
  )lua");
  // Read from left to right: 4 columns, column 1 is called name (indexes start at 0), then three
  // rows of id/name/score/note/type. After the last row IsClosed is true, because the reader
  // closes itself at the end, and another Read is false, not an error. The query on an unknown
  // table gives nil, and the insert gives true.
  EXPECT_EQ(walked,
            "4 name 1/one/1.5/first/integer 2/it's/2.25/NULL/integer 9007199254740993/big/-0.5/last/integer "
            "true false nil true");
  EXPECT_EQ(lua_gettop(L), top);
  // The row went into the file.
  SqliteTool db;
  // A new connection, opened after the script closed its own, so the row found must have come from
  // the file and not from the script's session.
  ASSERT_TRUE(db.OpenDB("URI=file:" + path));
  auto r = db.ExecuteQuery("SELECT name FROM items WHERE id = 4");
  // A query that fails gives no reader, which the script above saw as nil, so the pointer is
  // tested before Read. Read must also run once before a column can be fetched.
  ASSERT_TRUE(r && r->Read());
  EXPECT_EQ(r->GetString(0), "O'Brien");
  // A parameter that is neither a number, a string nor nil is refused before SQLite sees it.
  EXPECT_NE(Run("local db = SqliteTool.New(); db:OpenDB('URI=file::memory:') "
                "return select(2, pcall(db.ExecuteCmd, db, 'SELECT ?', {{}}))")
                .find("bad argument #2 to 'SqliteTool.ExecuteCmd'"),
            std::string::npos);
}

// Three requests go out together: one succeeds, one fails, and one succeeds but its callback
// raises. The error must not disturb the other two, must reach the scripts' traceback hook, and
// must leave the Lua stack as high as it was.
TEST_F(ExportSurface, HttpCallbacksReachLuaAndALuaErrorIsReportedWithTheStackReset) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // The requests use plain file paths as their addresses, so no server is needed. The second path
  // is never written, which is how the failure callback is made to run.
  const auto body = dir->Write("served/answer.txt", "forty-two");
  const auto missing = (dir->Path() / "served" / "missing.txt").string();
  lua_State* L = ScriptManager::Instance().GetLuaState();
  const int top = lua_gettop(L);
  // got, traceCount and lastTrace are globals on purpose: the callbacks run in later frames, long
  // after this chunk has returned, and the C++ side reads their outcome with separate Evals. The
  // counter is set to 0 here so that errors from earlier cases cannot be counted.
  ASSERT_EQ(Run("traceCount = 0; got = {}\n"
                "HttpRequest.CreateGetRequest('" +
                body.string() +
                "', "
                "  function(text) got.ok = text end, function(msg) got.okFail = msg end)\n"
                "HttpRequest.CreateGetRequest('" +
                missing +
                "', "
                "  function(text) got.missing = text end, function(msg) got.fail = msg end)\n"
                "HttpRequest.CreateGetRequest('" +
                body.string() +
                "', "
                "  function(text) error('callback broke on ' .. text) end, function() end)\n"
                "return 'sent'"),
            "sent");
  // Waits for all three outcomes, one condition for each request, because nothing here fixes the
  // order in which they finish.
  ASSERT_TRUE(Frames([&] { return Eval("got.ok ~= nil and got.fail ~= nil and traceCount > 0") == "true"; }));
  // Callbacks are entered from C++ in later frames, so arguments or an error message left on the
  // stack would pile up here. This holds for the callback that raised as well.
  EXPECT_EQ(lua_gettop(L), top);
  EXPECT_EQ(Eval("got.ok"), "forty-two");
  // A request runs one of its two callbacks and not the other: the good one never touched okFail,
  // and the missing file never touched got.missing.
  EXPECT_EQ(Eval("got.okFail"), "nil");
  EXPECT_EQ(Eval("got.missing"), "nil");
  EXPECT_NE(Eval("got.fail"), "nil");
  // The error in the third callback went through the script manager to the scripts' hook,
  // with its stack trace, once.
  EXPECT_EQ(Eval("traceCount"), "1");
  EXPECT_NE(Eval("lastTrace").find("callback broke on forty-two"), std::string::npos) << Eval("lastTrace");
  // The trace has to be taken while the failing function is still on the call stack; once the
  // error has unwound, only the message would be left.
  EXPECT_NE(Eval("lastTrace").find("stack traceback"), std::string::npos);
  // The VM goes on: a bridge made afterwards still works.
  ASSERT_EQ(Run("HttpRequest.CreateGetRequest('" + body.string() +
                "', function(t) got.again = t end, nil) "
                "return 'sent'"),
            "sent");
  // This request was made with nil as its failure callback, so a script may leave that one out. It
  // also shows that the bridge keeps working after an error has been reported.
  ASSERT_TRUE(Frames([&] { return Eval("got.again") != "nil"; }));
  EXPECT_EQ(Eval("got.again"), "forty-two");
  EXPECT_EQ(lua_gettop(L), top);
}

// A coroutine that ends without waiting for anything. The co_return is what makes the function a
// coroutine, so calling it yields a Routine that can be handed to Start.
engine::Routine NoSteps() { co_return; }

// The entry services are C++ function objects that scripts may assign. The case replaces them with
// Lua functions and calls them from C++, so arguments and results cross the border in the opposite
// direction to the other cases.
TEST_F(ExportSurface, ScriptsMayReplaceTheEntryServicesWithLuaFunctions) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // Copies of the current services. The HTTP and update manager routines run through
  // StartCoroutine in this process, so the cases that follow need the original put back.
  const auto keepStart = AppInterface::StartCoroutine;
  const auto keepStop = AppInterface::StopCoroutine;
  const auto keepAdd = AppInterface::AddComponent;
  // The Lua functions leave their arguments in globals, where Eval can find them. The final read
  // gives nil although a function was assigned a line earlier, because these members have a setter
  // and no getter.
  ASSERT_EQ(Run(R"(
    AppInterface.StopCoroutine = function(h) stopped = h; stoppedId = h.id end
    AppInterface.StartCoroutine = function(r) startedValid = r:IsValid(); return stopped end
    AppInterface.AddComponent = function(t) addedName = t.name; return nil end
    return tostring(AppInterface.StartCoroutine))"),
            "nil");  // write only
  // Must come before Start below: the Lua StopCoroutine keeps this handle in the global named
  // stopped, and the Lua StartCoroutine returns that same global. With the calls swapped Start
  // would get nil and no handle 42.
  AppInterface::StopCoroutine(engine::RoutineHandle{42});
  EXPECT_EQ(Eval("stoppedId"), "42");
  // The routine reaches Lua as a proxy; the handle the script returns reaches C++.
  EXPECT_EQ(AppInterface::Start(NoSteps()).id, 42u);
  EXPECT_EQ(Eval("startedValid"), "true");
  // The component type reaches Lua as an object with a name, and the nil returned by the script
  // becomes a null pointer in C++.
  EXPECT_EQ(AppInterface::AddComponent(engine::ComponentType::Of<FPSMonitor>("FPSMonitor")), nullptr);
  EXPECT_EQ(Eval("addedName"), "FPSMonitor");
  // nil unbinds a service, which the framework then reports rather than calls.
  ASSERT_EQ(Run("AppInterface.StartCoroutine = nil return 'ok'"), "ok");
  // Assigning nil leaves the function object empty and does not wrap a nil value in it. Start can
  // therefore see that no service is set, and gives back a handle that is not valid.
  EXPECT_FALSE(static_cast<bool>(AppInterface::StartCoroutine));
  EXPECT_FALSE(AppInterface::Start(NoSteps()).IsValid());
  // Undoes the replacements. Without this the next case could not fetch its file list, since the
  // script had just set StartCoroutine to nothing.
  AppInterface::StartCoroutine = keepStart;
  AppInterface::StopCoroutine = keepStop;
  AppInterface::AddComponent = keepAdd;
}

// First the fields of an SDK event as Lua sees them, then one whole run of the update manager:
// fetch the list, compare, list the downloads, start a batch. The steps build on each other
// through the manager's state, so they cannot be reordered.
TEST_F(ExportSurface, SdkEventFieldsAndTheUpdateManagersDownloadList) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // A new event has an empty name and nil parameters, hence "[|nil]". The parameters are a map of
  // strings, so the numeric key 3 is read back as "3". A nested table has no such form, so the
  // last assignment raises and ok is false.
  EXPECT_EQ(Run(R"(
    local e = SdkHelper.SdkEvent.New()
    local fresh = string.format("[%s|%s]", e._event, tostring(e._params))
    e._event = "login"
    e._params = { uid = "7", [3] = "three" }
    local ok = pcall(function() e._params = { uid = {} } end)
    return fresh .. " " .. e._event .. " " .. e._params.uid .. " " .. e._params["3"] .. " " .. tostring(ok))"),
            "[|nil] login 7 three false");

  // A file list of three lines under a content root that is a plain directory: the
  // compare makes a task of each (nothing is installed), in the list's order.
  const std::string list = "ui/b.ab|ui/b.ab|10|1|0\na.ab|a.ab|20|2|5\nc.ab|c.ab|30|3|1\n";
  // The manager expects the list compressed, so the text is packed before it is written. The third
  // field of a line is the file's length, and the totals below rest on it: 10 + 20 + 30 = 60.
  const auto zipped = ZipUtility::ZipData(std::vector<std::uint8_t>(list.begin(), list.end()));
  dir->Write("content/android/filelist_0.db", std::string(zipped.begin(), zipped.end()));
  // The trailing slash belongs to the setting: the list was stored as android/filelist_0.db
  // beneath this directory, and that part follows the configured root directly.
  GameConfig::SetServerConfig("res_url", (dir->Path() / "content").string() + "/");
  // Before any comparison the call still succeeds, with true and an empty table, so scripts can
  // take the length of the second result without testing it for nil.
  EXPECT_EQ(Run("local ok, names = ResDownloadMgr.GetInstance():GetDownloadList() return tostring(ok) .. #names"),
            "true0");
  // The comparison needs the fetched list, so each phase is started and then driven by frames
  // until its finish flag is set. Finish says only that the phase is over, which is why success is
  // checked separately through the surface.
  ASSERT_EQ(Run("ResDownloadMgr.GetInstance():StartGetFileList() return 'started'"), "started");
  ASSERT_TRUE(Frames([&] { return ResDownloadMgr::Instance().IsGetFileListFinish(); }));
  ASSERT_EQ(Eval("ResDownloadMgr.GetInstance().IsGetFileListSuccess"), "true");
  ASSERT_EQ(Run("ResDownloadMgr.GetInstance():StartCompareFileList() return 'started'"), "started");
  ASSERT_TRUE(Frames([&] { return ResDownloadMgr::Instance().IsCompareFileListFinish(); }));
  // GetDownloadList gives two results, the flag and the names. The names keep the order of the
  // file list, with ui/b.ab before a.ab, so a version that sorted them by path would fail.
  EXPECT_EQ(Run(R"(
    local m = ResDownloadMgr.GetInstance()
    local count = select("#", m:GetDownloadList())
    local ok, names = m:GetDownloadList()
    return count .. " " .. tostring(ok) .. " " .. table.concat(names, ",") .. " " .. m:GetTotalDownloadLength())"),
            "2 true ui/b.ab,a.ab,c.ab 60");
  // The retry count is the scripts' to change; the progress is theirs to read only.
  EXPECT_EQ(Run("local m = ResDownloadMgr.GetInstance(); m._getFileListRetryCount = 2 "
                "return m._getFileListRetryCount .. tostring(pcall(function() m.NewVersion = 1 end))"),
            "2false");
  // Read through the C++ singleton, to show that the assignment changed the manager's own field
  // and not an entry in some Lua table.
  EXPECT_EQ(ResDownloadMgr::Instance()._getFileListRetryCount, 2);
  EXPECT_NE(Run("return select(2, pcall(ResDownloadMgr.GetDownloadList, 5))").find("ResDownloadMgr"),
            std::string::npos);  // a bad self is a Lua error

  // The batch's figures: a batch of the three (60 bytes) that cannot fit beside a margin
  // larger than any disk is refused, and the scripts see the bytes needed and free as the
  // manager has them; no rate is known for it, so the seconds left say so.
  auto& mgr = ResDownloadMgr::Instance();
  // The margin is a static shared with later batches. It is put back straight after StartDownload,
  // which works because the space check takes place inside that call.
  const std::int64_t keepMargin = ResDownloadMgr::FreeSpaceMargin;
  ResDownloadMgr::FreeSpaceMargin = std::int64_t{1} << 60;
  // Setup gives the engine this path but does not make the directory. It is created before the
  // space check runs, and the call does nothing if it already exists.
  std::filesystem::create_directories(engine::Application::persistentDataPath());
  mgr.StartDownload(0);
  ResDownloadMgr::FreeSpaceMargin = keepMargin;
  // Bytes needed are the batch plus the margin: 2^60 + 60 = 1152921504606847036. No frame runs
  // between the call and this line, so the refusal must be recorded at once.
  ASSERT_EQ(mgr.LastSpaceNeeded(), (std::int64_t{1} << 60) + 60);
  ASSERT_GT(mgr.LastSpaceFree(), 0);
  // Kept as one chunk because it is run twice, once after the refused batch and once after an
  // accepted one.
  const std::string figures = R"(
    local m = ResDownloadMgr.GetInstance()
    return string.format("%s %s %s %s %s", math.type(m.LastSpaceNeeded), m.LastSpaceNeeded, m.LastSpaceFree,
                         m.DownloadRate, m.DownloadSecondsLeft))";
  // At this size neighbouring doubles lie 256 apart, so the extra 60 bytes would vanish if the
  // figure passed through a float. That is why the type is checked along with the digits. The rate
  // prints as 0.0, and -1.0 stands for seconds left that are not known.
  EXPECT_EQ(Run(figures), fmt::format("integer {} {} 0.0 -1.0", mgr.LastSpaceNeeded(), mgr.LastSpaceFree()));
  EXPECT_EQ(Eval("pcall(function() ResDownloadMgr.GetInstance().DownloadRate = 1 end)"), "false");
  // A batch that fits (here, one of no files) puts them back to 0.
  mgr.StartDownload(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Run(figures), "integer 0 0 0.0 -1.0");
}

// Covers static properties of the engine and UI classes: enumerations that arrive as plain
// numbers, vectors that are copied, and objects that scripts may hold without being able to look
// inside them.
TEST_F(ExportSurface, EngineValuesAndTheUIManagersSizes) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  EXPECT_EQ(Eval("engine.Application.platform == engine.RuntimePlatform.Android"), "true");
  // The expected text is built from the C++ value at run time, so the check does not depend on the
  // network state of the machine running it.
  EXPECT_EQ(Eval("engine.Application.internetReachability"),
            std::to_string(static_cast<int>(engine::Application::internetReachability())));
  EXPECT_EQ(Eval("engine.Application.targetFrameRate"), std::to_string(engine::Application::targetFrameRate()));
  // The frame rate has a getter and no setter in Lua, so the assignment has to raise.
  EXPECT_EQ(Eval("pcall(function() engine.Application.targetFrameRate = 10 end)"), "false");

  // ResolutionSize is a static of the UI manager that the script overwrites below, so the starting
  // value is kept and restored at the end of these checks.
  const glm::vec2 keep = UIManager::ResolutionSize;
  // The components are floats, and Lua prints a whole float with a decimal part, which is why
  // 720.0 is expected and not 720.
  EXPECT_EQ(Run("local s = UIManager.ResolutionSize return s.x .. 'x' .. s.y"), "720.0x1280.0");
  ASSERT_EQ(Run("UIManager.ResolutionSize = engine.Vector2.New(1080, 1920) return 'set'"), "set");
  EXPECT_EQ(UIManager::ResolutionSize, glm::vec2(1080.0f, 1920.0f));
  // A value: changing the copy a script read leaves the manager's alone.
  EXPECT_EQ(Run("local s = UIManager.ResolutionSize; s.x = 1 return UIManager.ResolutionSize.x"), "1080.0");
  // UISize can be written, unlike the frame rate above, but it wants a vector. This shows that the
  // type of the value is checked and that a number raises an error.
  EXPECT_EQ(Eval("pcall(function() UIManager.UISize = 3 end)"), "false");
  UIManager::ResolutionSize = keep;

  // The boot screens' objects come as proxies the scripts hold but cannot open up.
  EXPECT_EQ(Run("local v = InitModule.GetInstance().InitLoadingView "
                "return tostring(v):match('^%a+') .. tostring(v.SetLoadingText)"),
            "InitLoadingViewnil");
  // Reading the property twice must give the very same Lua object, not two proxies for one box, so
  // scripts can compare such objects or use them as table keys.
  EXPECT_EQ(Eval("rawequal(InitModule.GetInstance().InitMsgBox, InitModule.GetInstance().InitMsgBox)"), "true");
}

// Every member the class declares, by where the scripts find it: "i" instance lookup
// (methods and property reads), "set" property writes, "s" statics, "sg"/"ss" static
// property reads and writes.
TEST_F(ExportSurface, ScriptsEncipherBytesAndGetTheChangedBytesBack) {
  // The C++ function changes its buffer in place, but Lua strings cannot be changed. The binding
  // therefore returns the new bytes as a string, and the case compares that string with what C++
  // does to an equal buffer.
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  std::vector<std::uint8_t> expected = {'a', 'b', 'c', 'd', 'e'};
  ASSERT_TRUE(GameTool::EncryptData(std::span<std::uint8_t>(expected), 3, 77));
  // The first three bytes change as in C++, the rest stay; deciphering gives the text back.
  std::string hex;
  // Both sides are compared as hexadecimal text, since enciphered bytes may be unprintable or
  // zero. Two digits per byte are needed to keep positions fixed for the substr check below.
  for (auto b : expected) hex += fmt::format("{:02x}", b);
  // The extra parentheses around gsub drop its second result, the number of replacements, so the
  // string alone is returned.
  EXPECT_EQ(Run("local e = GameTool.EncryptData('abcde', 3, 77) "
                "return (e:gsub('.', function(c) return string.format('%02x', c:byte()) end))"),
            hex);
  // Three enciphered bytes take six digits, so position 6 starts the untouched rest: 64 and 65 are
  // the codes of d and e. A length that was ignored would change them too.
  EXPECT_EQ(hex.substr(6), "6465");
  EXPECT_EQ(Run("return GameTool.DecryptData(GameTool.EncryptData('abcde', 5, 9), 5, 9)"), "abcde");
  // A length past the end changes nothing.
  EXPECT_EQ(Run("return GameTool.EncryptData('abc', 4, 9)"), "abc");
}

// GameTool's exports called from Lua as the scripts call them: each row is a call with its
// argument list, and what comes back is the number of results and each one's text, so a
// missing or extra argument or result (a leading flag, say) shows.
TEST_F(ExportSurface, GameToolTakesItsArgumentListsAndGivesItsResults) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // Works out an expected checksum with the C++ function, so a row can test a partial length or
  // another starting value without a literal. For instance, 'abc' with length 2 must equal the
  // checksum of "ab" from the same start.
  const auto crc = [](std::string_view bytes, std::uint64_t start) {
    return std::to_string(GameTool::GetCRC32(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             static_cast<std::int32_t>(bytes.size()), start));
  };
  // The call is Lua source that Results places inside table.pack, and the expected text begins
  // with the number of results. It is a std::string because some rows compute it when the table is
  // built.
  struct Case {
    const char* call;
    std::string expected;
  };
  // Double backslashes leave the escape for Lua to read, so '\\1' is a single byte of value 1. The
  // two MD5 rows differ on purpose: for the two bytes C3 A9, which encode one character, GetMD5
  // gives the hash of a single question mark, while GetMD5FromUtf8 hashes the bytes as they are.
  // Rows whose value changes from run to run check just its type or length.
  const Case cases[] = {
      // GetCRC32(bytes, len, crc): the first len bytes from the running value.
      {"GameTool.GetCRC32('\\1', 1, 0)", "1,79764919"},  // CrcTable[1]
      {"GameTool.GetCRC32('abc', 3, 4294967295)", "1,640302372"},
      {"GameTool.GetCRC32('abc', 2, 4294967295)", "1," + crc("ab", GameTool::CrcStart)},
      {"GameTool.GetCRC32('abc', 0, 5)", "1,5"},
      {"GameTool.GetCRC32('abc', 99, 4294967295)", "1,640302372"},  // stops at the end of the bytes
      {"Fails(GameTool.GetCRC32, 'abc', 4294967295)", "1,true"},    // the old (bytes, crc) form is gone
      {"GameTool.ToU64String(-1)", "1,18446744073709551615"},
      {"GameTool.ToU64String(5)", "1,5"},
      {"GameTool.GetMD5('abc')", "1,900150983cd24fb0d6963f7d28e17f72"},
      {"GameTool.GetMD5('\\xC3\\xA9')", "1," + GameTool::GetMD5(std::string_view("?"))},
      {"GameTool.GetMD5FromUtf8('\\xC3\\xA9')", "1," + GameTool::GetMD5FromUtf8("\xC3\xA9")},
      {"GameTool.DecryptData(GameTool.EncryptData('abc', 3, 9), 3, 9)", "1,abc"},
      // GetIpAddress(hostName): the two addresses, nil for a family without one.
      {"GameTool.GetIpAddress('127.0.0.1')", "2,127.0.0.1,nil"},
      {"GameTool.GetIpAddress('::1')", "2,nil,::1"},
      {"GameTool.CompareString('a', 'b') < 0, GameTool.CompareString('b', 'b')", "2,true,0"},
      {"math.type(GameTool.GetTimeStamp())", "1,integer"},
      {"GameTool.StartWatch()", "0"},
      {"GameTool.StopWatch()", "0"},
      {"math.type(GameTool.GetTimeMs())", "1,integer"},
      {"GameTool.RunGC()", "0"},
      {"GameTool.GetDevicePerformanceLevel()", "1,3"},
      {"#GameTool.GetDeviceID()", "1,32"},
      // A raw host call with three arguments calls nothing: the flag, then false or "".
      {"GameTool.CallAndroidFuncBool('M', {}, 3)", "2,true,false"},
      {"GameTool.CallAndroidFuncString('M', {}, 3)", "2,true,"},
      {"GameTool.CallAndroidFunc('M', {}, 3)", "1,true"},
      {"type(GameTool.New())", "1,userdata"},
  };
  for (const auto& c : cases) EXPECT_EQ(Results(c.call), c.expected) << c.call;
  // These calls start from C++ with nothing else running in the VM, so the stack should be empty
  // again. The check covers the whole table of calls at once.
  EXPECT_EQ(Top(), 0);
}

// The same for the configuration, the user record and a few others: argument lists with
// their defaults left out, and the results' number and values.
TEST_F(ExportSurface, ConfigurationAndRecordsTakeTheirArgumentListsAndGiveTheirResults) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  struct Case {
    const char* call;
    std::string expected;
  };
  // The rows run from top to bottom and some depend on earlier ones: sig-k must be set before it
  // is read and before adding it again can fail. SetBool and SetInt share one numeric store, so
  // true reads as 1 through GetInt and 5 reads as true through GetBool. A missing server setting
  // gives nil, whereas a missing record string gives an empty string.
  const Case cases[] = {
      {"GameConfig.GetClientConfig('sig-none', 'd')", "1,d"},
      {"GameConfig.GetClientConfigInt('sig-none', 45)", "1,45"},
      {"GameConfig.GetClientConfigBool('sig-none', true)", "1,true"},
      {"GameConfig.SetServerConfig('sig-k', 'v')", "0"},
      {"GameConfig.GetServerConfig('sig-k')", "1,v"},
      {"GameConfig.GetServerConfig('sig-absent')", "1,nil"},  // no value, not ""
      {"Fails(GameConfig.AddServerConfig, 'sig-k', 'again')", "1,true"},
      {"GameConfig.AddServerConfig('sig-new', 'n')", "0"},
      {"UserRecord.GetInstance():InitDB()", "0"},
      {"UserRecord.GetInstance():GetString('sig-absent')", "1,"},
      {"UserRecord.GetInstance():GetString('sig-absent', 'x')", "1,x"},
      {"UserRecord.GetInstance():GetInt('sig-absent')", "1,0"},
      {"UserRecord.GetInstance():GetInt('sig-absent', 7)", "1,7"},
      {"UserRecord.GetInstance():GetBool('sig-absent')", "1,false"},
      {"UserRecord.GetInstance():SetBool('sig-b', true)", "0"},
      {"UserRecord.GetInstance():GetInt('sig-b')", "1,1"},
      {"UserRecord.GetInstance():SetInt('sig-i', 5)", "0"},
      {"UserRecord.GetInstance():GetBool('sig-i')", "1,true"},
      {"AssetManager.GetInstance():GetFinishRequest()", "2,0,false"},
      {"FileUtils.CombinePath('a', 'b')", "1," + FileUtils::CombinePath("a", "b")},
      {"type(GameStateMachine.GetInstance())", "1,userdata"},
  };
  for (const auto& c : cases) EXPECT_EQ(Results(c.call), c.expected) << c.call;
  EXPECT_EQ(Top(), 0);
}

// The members of a class table in the script manager's state.
template <class T>
std::set<std::string> MembersOf() {
  // Takes no argument, so its address fits the function pointer column of the table below. The
  // state is fetched when the function is called, and that must be after the manager has started.
  return testsupport::MembersOf<T>(ScriptManager::Instance().GetLuaState());
}
using testsupport::Expect;

// Compares whole sets, so an export that is added, dropped or renamed fails until its row is
// changed as well. It needs a started VM but no loaded main, hence the weaker condition than in
// the other cases.
TEST_F(ExportSurface, ClassTablesHoldExactlyTheExportedMembers) {
  ASSERT_TRUE(ScriptManager::Instance().InitSuccess());
  // actual is a function pointer, called later in the loop, so building the table does not touch
  // the VM. name serves the failure message alone; the "(hidden)" rows are not names a script
  // could use.
  struct Case {
    const char* name;
    std::set<std::string> (*actual)();
    std::set<std::string> expected;
  };
  // A property that can be read and written stands in two groups: opaque is under "i" and under
  // "set". One that is only in "i", such as NewVersion, cannot be assigned, and one that is only
  // in "set", such as _onClick, cannot be read back. The same holds for statics with "sg" and
  // "ss". An empty Expect means the class is known to the binding layer but offers no members of
  // its own.
  const Case cases[] = {
      {"AoiManager", &MembersOf<AoiManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"Update", "RegisterLuaHandler", "InitAoiInfo", "Clear", "AddObj", "UpdateObj", "DelObj", "AddWatcher",
                 "UpdateWatcher", "DelWatcher", "GetAoiZoneObjs", "GetWatcherListInfo"}}})},
      {"AppDelegate", &MembersOf<AppDelegate>,
       Expect({{"s", {"New"}},
               {"i", {"Start", "Update", "Destroy", "OnPause", "OnFocus", "OnQuit", "IsFirstEnterGame"}}})},
      {"AssetConfig", &MembersOf<AssetConfig>, Expect({{"sg", {"StreamingAssetsPath", "PersistentDataPath"}}})},
      {"AssetPathCache", &MembersOf<AssetPathCache>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"InitFileList", "InitDB", "CreateDB", "DropDB", "CloseDB", "GetFileListPath", "GetBundlePath",
                 "GetFileCrc", "UpdateDBCache", "ClearPathCache"}}})},
      {"AssetManager", &MembersOf<AssetManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"GetTaskNum",    "SetMaxTaskNum",     "LoadAssetAsync",   "LoadSceneAsync", "LoadStreamingAssetAsync",
                 "Unload",        "UnloadUnusedAsset", "GetFinishRequest", "GetBundleNum",   "GetBundleInfo",
                 "GetAssetObj",   "GetTexture2D",      "GetMaterial",      "GetGameObject",  "GetFont",
                 "GetMesh",       "GetTextAsset",      "GetNavMeshData",   "GetAudioClip",   "GetAnimatorController",
                 "GetAssetDesc",  "GetSAssetText",     "GetSAssetTexture", "GetModelDesc",   "GetParticleDesc",
                 "GetShaderDesc", "InitDependency"}}})},
      {"GameConfig", &MembersOf<GameConfig>,
       Expect({{"s",
                {"New", "GetClientConfig", "GetClientConfigInt", "GetClientConfigBool", "SetServerConfig",
                 "AddServerConfig", "GetServerConfig", "ClearServerConfig", "GetRootUrl"}},
               {"sg", {"HttpSecretKey", "DefaultAnimatorController", "DefaultAssetDesc"}},
               {"ss", {"DefaultAnimatorController", "DefaultAssetDesc"}}})},
      {"GameStateMachine", &MembersOf<GameStateMachine>,
       Expect({{"s", {"New", "GetInstance"}}, {"i", {"Update", "AddState", "ChangeState"}}})},
      {"NetManager", &MembersOf<NetManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"Start", "Update", "Stop", "Connect", "ConnectAsyn", "Disconnect", "SetHeartBeatEnable",
                 "SetHeartBeatInfo", "RegisterLuaHandler", "NetPtr", "RegisterLuaProtocal", "SendProtocal"}}})},
      {"SdkHelper", &MembersOf<SdkHelper>,
       Expect({{"s", {"New", "GetInstance"}}, {"i", {"GetSdkTag", "GetDitchId", "DoSdkEvent"}}})},
      {"LuaProfile", &MembersOf<LuaProfile>,
       Expect({{"s", {"New", "GetInstance"}}, {"i", {"Start", "Stop", "Save", "AddUserData", "GetProfileTime"}}})},
      {"VoiceManager", &MembersOf<VoiceManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"IsInitSuccess", "IsLoginSuccess", "Init", "Login", "Logout", "StartRecord", "StopRecord",
                 "PlayFromUrl", "StopPlay"}}})},
      {"UserRecord", &MembersOf<UserRecord>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"InitDB", "CloseDB", "SetString", "GetString", "SetInt", "GetInt", "SetBool", "GetBool"}}})},
      {"GameConstants", &MembersOf<GameConstants>,
       Expect({{"sg", {"GameModeKey", "GameModeDev", "DitchIdKey", "LoadingWords"}}})},
      {"FileUtils", &MembersOf<FileUtils>,
       Expect({{"s",
                {"GetFileDataAsync", "GetFileData", "GetFileRawData", "GetStringFromFile", "WriteStringToFile",
                 "CombinePath"}}})},
      {"GameTool", &MembersOf<GameTool>,
       Expect({{"s",
                {"New",
                 "ToU64String",
                 "GetMD5",
                 "GetMD5FromUtf8",
                 "EncryptData",
                 "DecryptData",
                 "GetDeviceID",
                 "RunGC",
                 "GetTimeStamp",
                 "GetIpAddress",
                 "CompareString",
                 "GetCRC32",
                 "StartWatch",
                 "StopWatch",
                 "GetTimeMs",
                 "ShowQuitAlert",
                 "SetScreenBrightValue",
                 "GetScreenBrightValue",
                 "GetDevicePerformanceLevel",
                 "CaptureScreenshot",
                 "GetNotchHeight",
                 "CopyToClipboard"}},
               {"i", {"CallAndroidFunc", "CallAndroidFuncBool", "CallAndroidFuncString"}}})},
      {"JsonConverter", &MembersOf<JsonConverter>, Expect({{"s", {"ParseJsonToLua"}}})},
      {"AssetDesc", &MembersOf<AssetDesc>,
       Expect({{"s", {"New"}},
               {"i",
                {"Init", "GetObj", "GetObject", "GetGameObject", "GetMaterial", "GetTexture", "GetMesh", "GetAudioClip",
                 "GetFont", "GetTextAsset"}},
               {"sg", {"Name", "AssetName"}}})},
      {"FPSMonitor", &MembersOf<FPSMonitor>, Expect({})},
      {"ModelDesc", &MembersOf<ModelDesc>,
       Expect({{"s", {"New"}},
               {"i",
                {"CheckInit", "CreateModelObj", "ChangeAvatar", "CreateMaterial", "GetUIMaterial", "GetModelObj",
                 "GetMeshObjPath", "GetAnimTime", "GetDependentBundleList"}}})},
      {"EffectDesc", &MembersOf<EffectDesc>,
       Expect({{"s", {"New"}}, {"i", {"CreateEffectObj", "IsLoop", "GetLifeTime", "GetDependentBundleList"}}})},
      {"ShaderDesc", &MembersOf<ShaderDesc>, Expect({{"s", {"New"}}, {"i", {"GetShader"}}})},
      {"PostEffector", &MembersOf<PostEffector>,
       Expect({{"i", {"SetPreRenderCallback", "SetRenderImageCallback", "OnPreRender", "OnRenderImage"}}})},
      {"GameClient", &MembersOf<GameClient>, Expect({})},
      {"AppInterface", &MembersOf<AppInterface>,
       Expect({{"s", {"New"}}, {"ss", {"StartCoroutine", "StopCoroutine", "AddComponent"}}})},
      {"ResDownloadMgr", &MembersOf<ResDownloadMgr>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"GetTotalDownloadLength",
                 "GetDownloadLengthByPriority",
                 "SetCurVersion",
                 "StartGetVersion",
                 "StartGetFileList",
                 "StartCompareFileList",
                 "StartDownload",
                 "SetCoroutineNum",
                 "AddPriority",
                 "AddPriorityByPath",
                 "NeedDownload",
                 "InsertDownloadTask",
                 "GetDownloadList",
                 "_getFileListRetryCount",
                 "NewVersion",
                 "IsGetVersionFinish",
                 "IsGetVersionSuccess",
                 "IsGetFileListFinish",
                 "IsGetFileListSuccess",
                 "IsCompareFileListFinish",
                 "IsCompareFileListSuccess",
                 "HasNewFileNeedDownload",
                 "DataCurLength",
                 "DownloadCurLength",
                 "DownloadTotalLength",
                 "DownloadCurNum",
                 "DownloadTotalNum",
                 "DownloadRate",
                 "DownloadSecondsLeft",
                 "LastSpaceNeeded",
                 "LastSpaceFree"}},
               {"set", {"_getFileListRetryCount"}}})},
      {"SdkHelper.SdkEvent", &MembersOf<SdkEvent>,
       Expect({{"s", {"New"}}, {"i", {"_event", "_params"}}, {"set", {"_event", "_params"}}})},
      {"UIManager", &MembersOf<UIManager>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i",
                {"GetCamera", "CreateUIPanel", "CloseUIPanel", "CreateUIComponent", "CloseUIComponent", "AddToUIRoot",
                 "AddUIPackage", "RemoveUIPackage", "SetTexture", "PlayUIAudio"}},
               {"sg", {"ResolutionSize", "UISize"}},
               {"ss", {"ResolutionSize", "UISize"}}})},
      {"InitModule", &MembersOf<InitModule>,
       Expect({{"s", {"New", "GetInstance"}},
               {"i", {"ShowMsgBox", "CloseLoadingView", "UnloadInitRes", "InitLoadingView", "InitMsgBox"}}})},
      {"InitLoadingView (hidden)", &MembersOf<InitLoadingView>, Expect({})},
      {"InitMsgBox (hidden)", &MembersOf<InitMsgBox>, Expect({})},
      {"HttpRequest", &MembersOf<HttpRequest>,
       Expect({{"s", {"CreateGetRequest", "CreatePostRequest", "OpenUrlOnDefaultBrowser"}}})},
      {"SqliteTool", &MembersOf<SqliteTool>,
       Expect({{"s", {"New"}}, {"i", {"OpenDB", "CloseDB", "ExecuteQuery", "ExecuteCmd"}}})},
      {"SqliteRowReader (hidden)", &MembersOf<SqliteRowReader>,
       Expect({{"i",
                {"Read", "Close", "IsClosed", "FieldCount", "GetName", "IsDBNull", "GetInt32", "GetInt64", "GetDouble",
                 "GetString", "GetValue"}}})},
      // The UI objects: the extension operations as their members (ui-extensions.md).
      {"uitk.GObject", &MembersOf<uitk::GObject>,
       Expect(
           {{"i",
             {"SetPivotX", "SetPivotY", "SetPivotAsAnchor", "GetPivot", "GetSize", "SetPositionX", "SetPositionY",
              "SetPositionZ", "GetPosition", "SetRotation", "SetRotationX", "SetRotationY", "GetRotation", "SetScaleX",
              "SetScaleY", "GetScale", "SetEnabled", "IsEnabled", "SetVisible", "IsVisible", "SetTouchable",
              "IsTouchable", "SetSortingOrder", "GetSortingOrder", "SetAlpha", "GetAlpha", "SetGray", "IsGray",
              "SetText", "GetText", "SetSelected", "IsSelected", "SetColor", "SetUIUrl", "AddChild", "AddChildAt",
              "LocalToGlobal", "GlobalToLocal", "TransformRect", "SetProgress", "GetProgress", "GetSelectedIndex",
              "SetSelectedIndex", "SetSelectedPage", "GetSelectedPage", "GetPrevisousIndex", "GetPrevisousPage",
              "GetPageCount", "AddChangeListener", "PlayTransition", "PlayTransitionReverse", "SetTransitionAutoPlay",
              "StopTransition", "SetTransitionPause", "IsTransitionPlaying", "SetTransitionTimeScale",
              "GetTransitionTimeScale", "SetTransitionValue", "SetTransitionHook", "SetTransitionTarget",
              // the listener operations
              "AddClickListener", "RemoveClickListener", "AddClickLinkListener", "AddTouchListener",
              "RemoveTouchListener", "SetDragable", "SetDragBounds", "AddDragStartListener", "AddDragMoveListener",
              "AddDragEndListener", "AddLongPressListener", "RemoveLongPressListener",
              // the toolkit's own
              "x", "y", "z", "width", "height", "pivotX", "pivotY", "rotation", "rotationX", "rotationY", "scaleX",
              "scaleY", "alpha", "visible", "touchable", "grayed", "enabled", "sortingOrder", "text", "draggable",
              "resourceURL", "displayObject", "parent", "onStage", "isDisposed", "SetXY", "SetSize", "SetPivot",
              "SetScale", "Center", "MakeFullScreen", "RemoveFromParent", "StartDrag", "StopDrag", "Dispose",
              // event listeners by kind, and the filter
              "On", "Off", "filter"}},
            {"set",
             {"x", "y", "z", "width", "height", "rotation", "rotationX", "rotationY", "scaleX", "scaleY", "alpha",
              "visible", "touchable", "grayed", "enabled", "sortingOrder", "text", "draggable", "filter"}}})},
      {"ClickEventTriggerListener", &MembersOf<ClickEventTriggerListener>,
       Expect({{"s", {"Get"}},
               {"i",
                {"SetTouchEnabled", "PassEventEnabled", "OnPointerClick", "OnPointerDown", "OnPointerUp", "OnMove",
                 "InvokeClick", "PassEvent", "_touchEnabled", "_passEvent"}},
               {"set",
                {"_touchEnabled", "_passEvent", "_onClick", "_onTouchDown", "_onMove", "_onTouchUp", "_onLongPress",
                 "_onLongPressEnd"}}})},
      {"DragEventTriggerListener", &MembersOf<DragEventTriggerListener>,
       Expect({{"s", {"Get"}},
               {"i", {"SetTouchEnabled", "OnBeginDrag", "OnEndDrag", "OnDrag", "_touchEnabled"}},
               {"set", {"_touchEnabled", "_onDragBegin", "_onDragEnd", "_onDrag"}}})},
      {"EventTriggerListener", &MembersOf<EventTriggerListener>,
       Expect({{"s", {"Get"}},
               {"i",
                {"SetTouchEnabled", "OnPointerClick", "InvokeClick", "OnPointerDown", "OnPointerUp", "OnMove",
                 "OnBeginDrag", "OnEndDrag", "OnDrag", "_touchEnabled"}},
               {"set",
                {"_touchEnabled", "_onClick", "_onTouchDown", "_onMove", "_onTouchUp", "_onDragBegin", "_onDrag",
                 "_onDragEnd"}}})},
      {"EventCamera", &MembersOf<EventCamera>, Expect({{"i", {"CheckEventIdle", "SetLayerMask", "LayerMask"}}})},
      {"uitk.GComponent", &MembersOf<uitk::GComponent>,
       Expect({{"i",
                {"GetChild",
                 "GetSelectedIndex",
                 "SetSelectedIndex",
                 "SetSelectedPage",
                 "GetSelectedPage",
                 "GetPrevisousIndex",
                 "GetPrevisousPage",
                 "GetPageCount",
                 "AddChangeListener",
                 "PlayTransition",
                 "PlayTransitionReverse",
                 "SetTransitionAutoPlay",
                 "StopTransition",
                 "SetTransitionPause",
                 "IsTransitionPlaying",
                 "SetTransitionTimeScale",
                 "GetTransitionTimeScale",
                 "SetTransitionValue",
                 "SetTransitionHook",
                 "SetTransitionTarget",
                 "AddDropListener",
                 "AddScrollListener",
                 "AddScrollEndListener",
                 "GetScrollPos",
                 "GetScrollPercent",
                 "SetScrollPosX",
                 "SetScrollPosY",
                 "SetScrollPercentX",
                 "SetScrollPercentY",
                 "IsScrollBottomMost",
                 "IsScrollRightMost",
                 "GetScrollCurPage",
                 "SetScrollCurPageX",
                 "SetScrollCurPageY",
                 "ScrollTop",
                 "ScrollBottom",
                 "GetChildAt",
                 "GetChildIndex",
                 "SetChildIndex",
                 "RemoveChild",
                 "RemoveChildAt",
                 "RemoveChildren",
                 "numChildren",
                 "numControllers",
                 "numTransitions",
                 "opaque",
                 "GetController",
                 "GetControllerAt",
                 "GetTransition",
                 "GetTransitionAt",
                 "scrollPane"}},
               {"set", {"opaque"}}})},
      {"uitk.GImage", &MembersOf<uitk::GImage>,
       Expect({{"i",
                {"SetFlipType", "SetFillMethod", "SetFillOrigin", "SetFillClockwise", "SetFillAmount", "SetTexture",
                 "SetBlendMode", "SetShader", "SetSAssetSprite", "SetBlur", "SetUrl", "fillAmount", "fillOrigin",
                 "fillClockwise", "SetNativeSize", "texture"}},
               {"set", {"texture"}}})},
      {"uitk.GTextInput", &MembersOf<uitk::GTextInput>,
       Expect({{"i",
                {"AddChangeListener", "AddFocusInListener", "AddFocusOutListener", "promptText", "maxLength",
                 "editable", "displayAsPassword", "focused"}},
               {"set", {"promptText", "maxLength", "editable", "displayAsPassword"}}})},
      {"uitk.GComboBox", &MembersOf<uitk::GComboBox>,
       Expect({{"i",
                {"SetItems", "SetValues", "SetSelectedIndex", "GetSelectedIndex", "AddChangeListener", "items",
                 "values", "selectedIndex", "value", "visibleItemCount"}},
               {"set", {"selectedIndex", "value", "visibleItemCount"}}})},
      {"uitk.GSlider", &MembersOf<uitk::GSlider>,
       Expect({{"i", {"SetValue", "SetMaxValue", "AddChangeListener", "wholeNumbers", "changeOnClick"}},
               {"set", {"wholeNumbers", "changeOnClick"}}})},
      {"uitk.GTextField", &MembersOf<uitk::GTextField>,
       Expect({{"i", {"font", "fontSize", "singleLine"}}, {"set", {"font", "fontSize", "singleLine"}}})},
      {"uitk.GLoader", &MembersOf<uitk::GLoader>,
       Expect({{"i", {"url", "autoSize", "texture"}}, {"set", {"url", "autoSize", "texture"}}})},
      {"uitk.GButton", &MembersOf<uitk::GButton>,
       Expect({{"i", {"selected", "title", "icon", "changeStateOnClick", "down"}},
               {"set", {"selected", "title", "icon", "changeStateOnClick"}}})},
      {"uitk.GProgressBar", &MembersOf<uitk::GProgressBar>,
       Expect({{"i", {"value", "min", "max", "percent"}}, {"set", {"value", "min", "max"}}})},
      // The tweening list: the handle the scripts hold and the facade that makes tweens.
      {"tween.Tweener", &MembersOf<tween::TweenHandle>,
       Expect({{"i", {"SetDelay", "SetEase",  "SetRepeat",  "SetTimeScale", "SetTarget",      "Pause",
                      "Play",     "OnUpdate", "OnComplete", "OnRepeat",     "IsActive",       "IsPlaying",
                      "GetValue", "Duration", "Delay",      "Elapsed",      "NormalizedTime", "CompletedCycles",
                      "Kill",     "SetLoops", "SetAs",      "Loops",        "LoopType"}}})},
      {"tween.Tween", &MembersOf<tween::Tween>,
       Expect({{"s", {"To", "DelayedCall", "Kill", "IsTweening", "KillAll", "ActiveCount"}}})},
      // The engine list so far.
      {"engine.Object", &MembersOf<engine::Object>,
       Expect({{"i", {"name", "GetInstanceID"}},
               {"set", {"name"}},
               {"s", {"Instantiate", "DontDestroyOnLoad", "Destroy"}}})},
      {"engine.Application", &MembersOf<engine::Application>,
       Expect({{"s", {"Quit"}}, {"sg", {"platform", "internetReachability", "targetFrameRate"}}})},
      {"engine.Vector2", &MembersOf<glm::vec2>, Expect({{"s", {"New"}}, {"i", {"x", "y"}}, {"set", {"x", "y"}}})},
      {"engine.WebForm", &MembersOf<engine::WebForm>, Expect({{"s", {"New"}}, {"i", {"AddField"}}})},
      {"engine.Routine", &MembersOf<engine::Routine>, Expect({{"i", {"IsValid"}}})},
      {"engine.RoutineHandle", &MembersOf<engine::RoutineHandle>, Expect({{"s", {"New"}}, {"i", {"id", "IsValid"}}})},
      {"engine.ComponentType", &MembersOf<engine::ComponentType>, Expect({{"i", {"name"}}})},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual(), c.expected) << c.name;
  // Where the scripts find them: classes of the surface by their names, the boot screens'
  // and the row reader's classes nowhere (their objects still reach the scripts).
  EXPECT_EQ(Eval("SdkHelper.SdkEvent ~= nil and SdkHelper.GetInstance ~= nil and engine.Application ~= nil"), "true");
  // These classes do have tables in the VM, as their rows above show, so objects of them work in
  // scripts. What is missing is a global name through which a script could make one.
  EXPECT_EQ(Eval("InitLoadingView == nil and InitMsgBox == nil and SqliteRowReader == nil"), "true");
  // Nor the framework's classes outside the surface.
  EXPECT_EQ(Eval("GameStateID == nil and ScriptManager == nil and MaterialManager == nil and ZipUtility == nil"),
            "true");
  // The singletons' New gives the one instance: a second manager would be unsound.
  for (const char* cls : {"ResDownloadMgr", "UIManager", "InitModule", "VoiceManager"})
    EXPECT_EQ(Eval(std::string("rawequal(") + cls + ".New(), " + cls + ".GetInstance())"), "true") << cls;
}

// Pins the order in which the bindings run, because a class must be registered after those it
// builds on. A new binding has to be added to this list at its exact place.
TEST_F(ExportSurface, BindingsRunInTheSurfaceOrder) {
  std::vector<std::string> keys;
  for (const auto& b : ExportSurfaceBindings()) keys.push_back(b.key);
  // Numbers in the keys are padded so that text order equals run order: 09 comes before 10. A
  // later insertion takes a key that sorts between its neighbours, as 08b does after 08 and before
  // 09, or goes deeper, as custom.00.9.0.1 does before custom.00.9.1. The groups themselves are
  // not alphabetical, since custom follows engine and tween.
  const std::vector<std::string> expected = {
      // The engine list first: the framework's components take its Object as their base.
      "engine.01.Object", "engine.02.Application", "engine.03.Vector2", "engine.04.WebForm", "engine.05.Routines",
      "engine.06.Vector3", "engine.07.Vector4", "engine.08.Quaternion", "engine.08b.Matrix4x4",
      "engine.09.RectAndColor", "engine.10.Ray", "engine.11.Component", "engine.12.Transform", "engine.13.GameObject",
      "engine.14.Scene", "engine.15.Time", "engine.16.Screen", "engine.17.Input", "engine.18.Colliders",
      "engine.19.Physics", "engine.20.Camera", "engine.21.Textures", "engine.22.Shader", "engine.23.Material",
      "engine.24.Mesh", "engine.25.MeshComponents", "engine.26.Assets", "engine.27.Animator",
      "engine.28.ParticleSystem", "engine.29.AudioSource", "engine.30.PlayerPrefs", "engine.31.Debug",
      "engine.32.LayerMask", "engine.33.AsyncOperations", "engine.34.SceneManager", "engine.35.Resources",
      "engine.36.EventSystem", "engine.37.UIRectangles", "engine.38.GUI", "engine.39.Waits",
      "engine.40.ObjectExtension", "engine.41.NavMesh", "engine.42.EngineExtension",
      // The tweening list: the transform tweens of the custom list hand out its handles.
      "tween.01.Ease", "tween.02.Tweener", "tween.03.Tween", "tween.04.LoopType", "tween.05.Settings",
      "tween.06.Sequence",
      // The UI objects' classes and the UI extension operations on them, before the
      // framework's classes that hand UI objects out.
      "custom.00.1.UiObjects", "custom.00.2.GObjectExtension", "custom.00.3.GComponentExtension",
      "custom.00.4.GImageExtension", "custom.00.5.GTextExtension", "custom.00.6.GComboBoxExtension",
      "custom.00.7.GSliderExtension", "custom.00.8.GObjectListeners",
      // The toolkit's other types: enumerations, packages, settings, the stage and root,
      // and the controller and transition handles (members of uitk.GComponent).
      "custom.00.9.0.1.UitkEnums", "custom.00.9.0.2.UIPackage", "custom.00.9.0.3.UISettings", "custom.00.9.0.4.Stage",
      "custom.00.9.0.5.Controllers", "custom.00.9.0.6.UitkTypes",
      // The scene extension operations on the engine's classes.
      "custom.00.9.1.TransformExtension", "custom.00.9.2.GameObjectExtension", "custom.00.9.3.CameraExtension",
      "custom.00.9.4.Texture2DExtension", "custom.00.9.5.PhysicsRaycasterExtension",
      // Then the framework's classes in the surface's order (the numbers are their places).
      "custom.01.AssetDesc", "custom.02.ClickEventTriggerListener", "custom.03.DragEventTriggerListener",
      "custom.04.EffectDesc", "custom.05.EventTriggerListener", "custom.06.FPSMonitor", "custom.07.ShaderDesc",
      "custom.08.ModelDesc", "custom.09.PostEffector", "custom.10.AoiManager", "custom.11.AppDelegate",
      "custom.12.AppInterface", "custom.13.AssetConfig", "custom.14.AssetManager", "custom.15.AssetPathCache",
      "custom.16.GameConfig", "custom.17.GameStateMachine", "custom.18.LuaProfile", "custom.19.NetManager",
      "custom.20.ResDownloadMgr", "custom.21.SdkHelper", "custom.22.SdkHelper.SdkEvent", "custom.23.UIManager",
      "custom.24.UserRecord", "custom.25.VoiceManager", "custom.26.GameClient", "custom.27.GameConstants",
      "custom.28.InitModule", "custom.29.FileUtils", "custom.30.GameTool", "custom.31.HttpRequest",
      "custom.32.JsonConverter", "custom.33.SqliteTool", "custom.34.EventCamera"};
  // Compared position by position, so one binding that is missing or out of place also shifts
  // those after it. The first difference is the one to look at.
  EXPECT_EQ(keys, expected);
  // Each list stays in order when sorted, as a registry list would be.
  for (const auto& list : {EngineListBindings(), CustomListBindings()})
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.key < b.key; }));
}

}  // namespace
