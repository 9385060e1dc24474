// The profiler through the C exports of the shared library, as the client calls them, on
// a real Lua state. The call trees sleep in a C function so that the times have a floor
// that the checks can rely on.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ravelin/ravelin.h"
#include "testsupport/AllocationCounter.h"
#include "testsupport/TestSupport.h"

namespace {

struct Row {
  long long calls = -1;
  double inclusiveMs = 0;
  double exclusiveMs = 0;
  std::string where;
};

struct Report {
  std::string text;
  std::map<std::string, std::string> header;  // first column -> the rest of the line
  std::vector<std::string> userLines;
  std::map<std::string, Row> byName;   // rows whose function has a name
  std::map<std::string, Row> byWhere;  // every row

  const Row& Named(const std::string& name) const {
    static const Row none;
    auto it = byName.find(name);
    EXPECT_NE(it, byName.end()) << "no row for " << name << " in\n" << text;
    return it == byName.end() ? none : it->second;
  }
  const Row& At(const std::string& where) const {
    static const Row none;
    auto it = byWhere.find(where);
    EXPECT_NE(it, byWhere.end()) << "no row at " << where << " in\n" << text;
    return it == byWhere.end() ? none : it->second;
  }
};

Report Parse(const std::string& text) {
  Report r;
  r.text = text;
  std::istringstream in(text);
  std::string line;
  bool table = false;
  std::getline(in, line);
  EXPECT_EQ(line, "ravelin lua profile 1");
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (!table) {
      if (line == "calls\tinclusive_ms\texclusive_ms\tname\twhere") {
        table = true;
        continue;
      }
      const auto tab = line.find('\t');
      EXPECT_NE(tab, std::string::npos) << line;
      if (line.rfind("user\t", 0) == 0)
        r.userLines.push_back(line.substr(5));
      else
        r.header[line.substr(0, tab)] = line.substr(tab + 1);
      continue;
    }
    std::istringstream row(line);
    Row v;
    std::string name;
    std::string cell;
    std::getline(row, cell, '\t');
    v.calls = std::stoll(cell);
    std::getline(row, cell, '\t');
    v.inclusiveMs = std::stod(cell);
    std::getline(row, cell, '\t');
    v.exclusiveMs = std::stod(cell);
    std::getline(row, name, '\t');
    std::getline(row, v.where, '\t');
    if (name != "?") r.byName[name] = v;
    r.byWhere[v.where] = v;
  }
  EXPECT_TRUE(table) << text;
  return r;
}

int SleepMs(lua_State* L) {
  std::this_thread::sleep_for(std::chrono::milliseconds(luaL_checkinteger(L, 1)));
  return 0;
}

std::mutex g_logMutex;
std::vector<std::string> g_log;
void Logger(const char* text) {
  std::lock_guard lock(g_logMutex);
  g_log.emplace_back(text);
}

class ProfilerTest : public ::testing::Test {
 protected:
  ProfilerTest() : L(luaL_newstate()), profile(LuaProfile_Create()) {
    luaL_openlibs(L);
    lua_register(L, "sleep_ms", &SleepMs);
    {
      std::lock_guard lock(g_logMutex);
      g_log.clear();
    }
    GameTool_SetLoggerFunc(&Logger);
  }
  ~ProfilerTest() override {
    LuaProfile_Stop(profile);
    GameTool_SetLoggerFunc(nullptr);
    lua_close(L);
  }

  void Run(const std::string& chunk) {
    ASSERT_EQ(luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test"), LUA_OK) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
  }
  Report SaveAndParse() {
    const std::string path = (dir.Path() / "profile.txt").string();
    LuaProfile_Save(profile, path.c_str());
    return Parse(testsupport::ReadFile(path));
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(g_logMutex);
    return g_log;
  }

  lua_State* L;
  RavelinProfile* profile;
  testsupport::TempDir dir;
};

TEST_F(ProfilerTest, CountsAndTimesOfAKnownCallTree) {
  LuaProfile_Start(profile, L);
  Run(R"(
local function leaf() sleep_ms(2) end
local function mid() leaf() leaf() sleep_ms(1) end
local function top() for i = 1, 3 do mid() end end
top()
local function fib(n) if n < 2 then return n end return fib(n - 1) + fib(n - 2) end
fib(10)
)");
  LuaProfile_Stop(profile);
  const Report r = SaveAndParse();

  const Row& top = r.Named("top");
  const Row& mid = r.Named("mid");
  const Row& leaf = r.Named("leaf");
  const Row& sleep = r.Named("sleep_ms");
  EXPECT_EQ(top.calls, 1);
  EXPECT_EQ(mid.calls, 3);
  EXPECT_EQ(leaf.calls, 6);
  EXPECT_EQ(sleep.calls, 9);
  EXPECT_EQ(sleep.where, "[C]");
  EXPECT_EQ(top.where, "test:4");

  // The sleeps are 15 ms in all; each parent includes its children, and what a function
  // spent in its children is not its own time.
  EXPECT_GE(sleep.exclusiveMs, 15.0);
  EXPECT_GE(leaf.inclusiveMs, 12.0);
  EXPECT_GE(mid.inclusiveMs, leaf.inclusiveMs + 3.0);
  EXPECT_GE(top.inclusiveMs, mid.inclusiveMs);
  for (const Row* row : {&top, &mid, &leaf}) {
    EXPECT_LE(row->exclusiveMs, row->inclusiveMs);
    EXPECT_LT(row->exclusiveMs, 8.0) << row->where;  // they only call and loop
  }
  // Under top, every moment belongs to exactly one function.
  EXPECT_NEAR(top.exclusiveMs + mid.exclusiveMs + leaf.exclusiveMs + sleep.exclusiveMs, top.inclusiveMs, 0.005);

  // Recursion: 177 calls, and the time counted once however deep it went.
  const Row& fib = r.Named("fib");
  EXPECT_EQ(fib.calls, 177);
  EXPECT_NEAR(fib.exclusiveMs, fib.inclusiveMs, 0.005);

  const long long profileMs = std::stoll(r.header.at("profile_time_ms"));
  EXPECT_GE(profileMs, 15);
  EXPECT_GE(static_cast<double>(profileMs) + 1.0, top.inclusiveMs);
  EXPECT_EQ(r.header.at("functions"), std::to_string(r.byWhere.size()));
}

TEST_F(ProfilerTest, ErrorsAndTailCallsCloseTheirFrames) {
  LuaProfile_Start(profile, L);
  // boom is defined on line 2 and raised through; the frames it leaves must not stay open
  // until Stop (they would take the 30 ms that follow). t1 hands its frame to t2 by a tail
  // call, so it must not stay open either (it would take outer's 5 ms sleeps).
  Run(R"(
local function boom() error("x") end
local function after() end
local function t2() sleep_ms(1) end
local function t1() return t2() end
local function outer() for i = 1, 5 do pcall(boom) after() t1() sleep_ms(5) end end
outer()
sleep_ms(30)
)");
  LuaProfile_Stop(profile);
  const Report r = SaveAndParse();
  const Row& boom = r.At("test:2");
  EXPECT_EQ(boom.calls, 5);
  EXPECT_LT(boom.inclusiveMs, 10.0);
  EXPECT_LT(r.Named("error").inclusiveMs, 10.0);
  EXPECT_EQ(r.Named("after").calls, 5);
  EXPECT_EQ(r.Named("t1").calls, 5);
  EXPECT_EQ(r.At("test:4").calls, 5);  // t2, reached by a tail call
  // t1 ends at its tail call; the sleep is t2's.
  EXPECT_LT(r.Named("t1").inclusiveMs, 4.0);
  EXPECT_GE(r.At("test:4").inclusiveMs, 5.0);
  const Row& outer = r.Named("outer");
  EXPECT_GE(outer.inclusiveMs, 30.0);
}

// A C function that catches an error and calls on: Lua reports no return for the frames
// the error unwound, and they must not stay open below what comes next.
int CatchThenCall(lua_State* L) {
  lua_pushvalue(L, 1);
  EXPECT_NE(lua_pcall(L, 0, 0, 0), LUA_OK);
  lua_pop(L, 1);
  lua_pushvalue(L, 2);
  lua_call(L, 0, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return 0;
}

TEST_F(ProfilerTest, FramesUnwoundBelowACFunctionCloseAtTheNextCall) {
  lua_register(L, "catch_then_call", &CatchThenCall);
  LuaProfile_Start(profile, L);
  Run(R"(
local function bad() error("x") end
local function good() end
catch_then_call(bad, good)
)");
  LuaProfile_Stop(profile);
  const Report r = SaveAndParse();
  EXPECT_EQ(r.At("test:2").calls, 1);
  EXPECT_LT(r.At("test:2").inclusiveMs, 10.0);
  EXPECT_LT(r.At("test:3").inclusiveMs, 10.0);
  EXPECT_GE(r.Named("catch_then_call").exclusiveMs, 20.0);
}

TEST_F(ProfilerTest, AWarmProfilerAllocatesNothingPerCall) {
  Run(R"(
local function leaf(i) return i + 1 end
local function rec(n) if n > 0 then return 1 + rec(n - 1) end return 0 end
function loop() for i = 1, 2000 do leaf(i) pcall(leaf, i) rec(20) math.abs(i) end end
)");
  LuaProfile_Start(profile, L);
  auto call = [this] {
    lua_getglobal(L, "loop");
    return lua_pcall(L, 0, 0, 0);
  };
  ASSERT_EQ(call(), LUA_OK);  // every function seen once
  const long before = testsupport::AllocationCount();
  ASSERT_EQ(call(), LUA_OK);
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
  LuaProfile_Stop(profile);
  EXPECT_EQ(SaveAndParse().Named("leaf").calls, 8000);
}

TEST_F(ProfilerTest, UserDataLinesAreEscapedAndReplaced) {
  LuaProfile_AddUserData(profile, "device", "test\tbox\nline two");
  LuaProfile_AddUserData(profile, "build", "1.0");
  LuaProfile_AddUserData(profile, "build", "1.1");
  LuaProfile_AddUserData(profile, "back\\slash", "");
  LuaProfile_AddUserData(profile, nullptr, "lost");  // refused, with a line in the log
  const Report r = SaveAndParse();
  EXPECT_EQ(r.userLines, (std::vector<std::string>{"device\ttest\\tbox\\nline two", "build\t1.1", "back\\\\slash\t"}));
  EXPECT_EQ(r.byWhere.size(), 0u);
  EXPECT_EQ(Log(), std::vector<std::string>{"LuaProfile_AddUserData: no key"});
}

TEST_F(ProfilerTest, StopEndsMeasuringAndStartBeginsANewProfile) {
  Run("function f() sleep_ms(1) end");
  LuaProfile_Start(profile, L);
  Run("f() f()");
  LuaProfile_Stop(profile);
  Run("f()");  // not measured
  EXPECT_EQ(SaveAndParse().Named("f").calls, 2);
  EXPECT_EQ(lua_gethook(L), nullptr);

  LuaProfile_Start(profile, L);
  Run("f() sleep_ms(25)");
  const std::int32_t running = LuaProfile_GetProfileTime(profile);
  EXPECT_GE(running, 25);
  LuaProfile_Stop(profile);
  const std::int32_t stopped = LuaProfile_GetProfileTime(profile);
  EXPECT_GE(stopped, running);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(LuaProfile_GetProfileTime(profile), stopped);

  const Report r = SaveAndParse();
  EXPECT_EQ(r.Named("f").calls, 1);
  EXPECT_EQ(r.header.at("profile_time_ms"), std::to_string(stopped));
}

TEST_F(ProfilerTest, StartedInsideAFunctionIgnoresTheFramesOpenBefore) {
  // The scripts start the profiler from their own code: the frames already open return
  // without ever having been entered.
  lua_pushlightuserdata(L, profile);
  lua_pushcclosure(
      L,
      [](lua_State* l) {
        LuaProfile_Start(static_cast<RavelinProfile*>(lua_touserdata(l, lua_upvalueindex(1))), l);
        return 0;
      },
      1);
  lua_setglobal(L, "start_profile");
  Run(R"(
local function g() end
local function run() start_profile() g() g() end
run()
g()
)");
  LuaProfile_Stop(profile);
  const Report r = SaveAndParse();
  EXPECT_EQ(r.Named("g").calls, 3);
  EXPECT_EQ(r.byName.count("run"), 0u);
}

TEST_F(ProfilerTest, SaveReplacesTheFileWholeAndFailsClearly) {
  const std::filesystem::path path = dir.Path() / "p.txt";
  LuaProfile_AddUserData(profile, "k", "first");
  LuaProfile_Save(profile, path.string().c_str());
  LuaProfile_AddUserData(profile, "k", "second");
  LuaProfile_Save(profile, path.string().c_str());
  EXPECT_NE(testsupport::ReadFile(path).find("user\tk\tsecond\n"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no temporary left
  EXPECT_TRUE(Log().empty());

  // A directory that does not exist, and a target that is a directory: a line naming the
  // path each time, nothing written, nothing existing damaged.
  const std::string missing = (dir.Path() / "no" / "such" / "p.txt").string();
  LuaProfile_Save(profile, missing.c_str());
  std::filesystem::create_directory(dir.Path() / "taken");
  const std::string taken = (dir.Path() / "taken").string();
  LuaProfile_Save(profile, taken.c_str());
  LuaProfile_Save(profile, nullptr);
  const std::vector<std::string> log = Log();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].rfind("LuaProfile_Save: cannot create a temporary file for " + missing + ": ", 0), 0u) << log[0];
  EXPECT_EQ(log[1].rfind("LuaProfile_Save: cannot rename the temporary file to " + taken + ": ", 0), 0u) << log[1];
  EXPECT_EQ(log[2], "LuaProfile_Save: empty file path");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "taken"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

TEST_F(ProfilerTest, NullHandleAndSecondProfilerAreRefused) {
  LuaProfile_Start(nullptr, L);
  LuaProfile_Stop(nullptr);
  LuaProfile_Save(nullptr, (dir.Path() / "x.txt").string().c_str());
  LuaProfile_AddUserData(nullptr, "k", "v");
  EXPECT_EQ(LuaProfile_GetProfileTime(nullptr), 0);
  EXPECT_EQ(lua_gethook(L), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.txt"));
  EXPECT_EQ(Log().size(), 4u);

  // One state, one profiler: a second one does not steal the hook.
  RavelinProfile* other = LuaProfile_Create();
  LuaProfile_Start(profile, L);
  LuaProfile_Start(other, L);
  Run("local function h() end h()");
  LuaProfile_Stop(other);
  EXPECT_NE(lua_gethook(L), nullptr);
  LuaProfile_Stop(profile);
  EXPECT_EQ(SaveAndParse().Named("h").calls, 1);
  EXPECT_EQ(Log().back(), "LuaProfile_Start: the Lua state is profiled already");
}

// The trace as a tool reads it: its events in order, checked to nest (every E closes the
// newest open B of its name) and to keep time in order. Gives the names in the order they
// begin, each with the names open around it.
struct TraceRead {
  nlohmann::json doc;
  std::vector<std::pair<std::string, std::vector<std::string>>> begins;  // name, its enclosing names
};
TraceRead ReadTrace(const std::string& text) {
  TraceRead t;
  t.doc = nlohmann::json::parse(text);  // throws (fails the test) when it is not JSON
  std::vector<std::string> open;
  double last = 0;
  for (const auto& e : t.doc.at("traceEvents")) {
    const std::string ph = e.at("ph");
    if (ph == "M") continue;
    EXPECT_EQ(e.at("pid"), 1);
    EXPECT_EQ(e.at("tid"), 1);
    const double ts = e.at("ts");
    EXPECT_GE(ts, last);
    last = ts;
    const std::string name = e.at("name");
    if (ph == "B") {
      t.begins.emplace_back(name, open);
      open.push_back(name);
    } else {
      EXPECT_EQ(ph, "E");
      EXPECT_FALSE(open.empty()) << "an end with nothing open: " << name;
      if (open.empty()) continue;
      EXPECT_EQ(open.back(), name);
      open.pop_back();
    }
  }
  EXPECT_TRUE(open.empty()) << open.size() << " events left open";
  return t;
}

TEST_F(ProfilerTest, ATraceNestsLuaCallsInsideTheHostsSpansWithoutAllocatingPerCall) {
  Run(R"(
local function leaf(i) return i + 1 end
function outer() for i = 1, 3 do leaf(i) end end
)");
  LuaProfile_TraceBegin(profile, 0);
  LuaProfile_TraceSpan(profile, "Frame", 1);
  LuaProfile_TraceSpan(profile, "Update", 1);
  LuaProfile_Start(profile, L);
  auto call = [this] {
    lua_getglobal(L, "outer");
    return lua_pcall(L, 0, 0, 0);
  };
  ASSERT_EQ(call(), LUA_OK);
  const long before = testsupport::AllocationCount();
  ASSERT_EQ(call(), LUA_OK);
  EXPECT_EQ(testsupport::AllocationCount() - before, 0) << "the trace's buffer is allocated once, at its begin";
  LuaProfile_Stop(profile);
  LuaProfile_TraceSpan(profile, "Update", 0);
  LuaProfile_TraceSpan(profile, "Frame", 0);

  const std::string path = (dir.Path() / "trace.json").string();
  const int events = LuaProfile_TraceSave(profile, path.c_str());
  const TraceRead t = ReadTrace(testsupport::ReadFile(path));
  EXPECT_EQ(t.doc["otherData"]["dropped"], 0);
  EXPECT_EQ(t.doc["otherData"]["events"], events);
  int leaves = 0, outers = 0;
  for (const auto& [name, around] : t.begins) {
    if (name == "leaf") {
      ++leaves;
      EXPECT_EQ(around, (std::vector<std::string>{"Frame", "Update", "test:3"}));
    }
    if (name == "test:3") {  // called from C: named by its definition
      ++outers;
      EXPECT_EQ(around, (std::vector<std::string>{"Frame", "Update"}));
    }
  }
  EXPECT_EQ(leaves, 6);
  EXPECT_EQ(outers, 2);
  // Lua events carry where the function is defined; spans are the host's.
  for (const auto& e : t.doc["traceEvents"]) {
    if (e["name"] == "leaf" && e["ph"] == "B") {
      EXPECT_EQ(e["cat"], "lua");
      EXPECT_EQ(e["args"]["where"], "test:2");
    }
    if (e["name"] == "Update") {
      EXPECT_EQ(e["cat"], "frame");
    }
  }
}

TEST_F(ProfilerTest, AFullTraceDropsTheRestSaysSoAndStillNests) {
  LuaProfile_TraceBegin(profile, 16);
  LuaProfile_TraceSpan(profile, "Frame", 1);
  for (int i = 0; i < 100; ++i) {
    LuaProfile_TraceSpan(profile, "Update", 1);
    LuaProfile_TraceSpan(profile, "Update", 0);
  }
  LuaProfile_TraceSpan(profile, "Frame", 0);  // dropped: the file closes the frame itself
  const std::string path = (dir.Path() / "full.json").string();
  EXPECT_EQ(LuaProfile_TraceSave(profile, path.c_str()), 16);
  const TraceRead t = ReadTrace(testsupport::ReadFile(path));
  EXPECT_EQ(t.doc["otherData"]["dropped"], 202 - 16);
  EXPECT_EQ(t.doc["otherData"]["capacity"], 16);
  const auto log = Log();
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("reached its cap of 16 events; 186 later events were dropped"), std::string::npos)
      << log.back();
  // A new trace starts empty.
  LuaProfile_TraceBegin(profile, 16);
  EXPECT_EQ(LuaProfile_TraceSave(profile, path.c_str()), 0);
}

}  // namespace
