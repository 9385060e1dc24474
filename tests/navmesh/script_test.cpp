// The scripts' side: the raw navigation functions, Object.Destroy and StartCoroutine, on a
// fresh Lua state with only what they need registered.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "NavMeshExports.h"
#include "RoutineExports.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "luabind/Luabind.h"
#include "nav_fixture.h"

using namespace engine;

namespace {

int g_nestedSteps = 0;
std::int64_t g_nestedEnd = 0;

Routine NestedTwoFrames() {
  ++g_nestedSteps;
  co_await NextFrame{};
  ++g_nestedSteps;
  co_await WaitForSeconds{0.25f};
  ++g_nestedSteps;
  g_nestedEnd = Time::frameCount();
}

struct TestApi {
  static std::int64_t Frame() { return Time::frameCount(); }
  static Routine Nested() { return NestedTwoFrames(); }
};

class Behaviour : public Component {};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetTargetFrameRate(10);  // 0.1 s of game time per frame
    g_nestedSteps = 0;
    g_nestedEnd = 0;
    state.SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
    L = state.GetState();
    // What the engine list registers before these.
    lua::Class<Object>(L, "engine.Object");
    lua::Class<Routine>(L, "engine.Routine");
    lua::Class<RoutineHandle>(L, "engine.RoutineHandle").Method("IsValid", &RoutineHandle::IsValid);
    client::RegisterNavMesh(L);
    client::RegisterEngineObjectExtension(L);
    client::RegisterWaits(L);
    client::RegisterEngineExtension(L);
    lua::Class<TestApi>(L, "test").Static("Frame", &TestApi::Frame).Static("Nested", &TestApi::Nested);
  }

  template <class T>
  void Set(const char* name, const T& value) {
    lua::Push(L, value);
    lua_setglobal(L, name);
  }

  // Runs a chunk and gives its result as text ("<failed>" when it raised).
  std::string Eval(const std::string& source) {
    std::optional<lua::Ref> r = state.DoString(source);
    if (!r) return "<failed>";
    r->Push(L);
    std::string text = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return text;
  }

  Engine engine{EngineOptions{}};
  lua::MainState state;
  lua_State* L = nullptr;
  std::vector<std::string> errors;
};

std::string Corners(const std::vector<glm::vec3>& corners) {
  std::string s = std::to_string(corners.size());
  char buf[64];
  for (const auto& c : corners) {
    std::snprintf(buf, sizeof buf, " %.3f,%.3f", c.x, c.z);
    s += buf;
  }
  return s;
}

constexpr const char* kPathText = R"(
  local function corners(ok, path)
    if not ok then return tostring(ok) end
    local s = tostring(#path)
    for _, c in ipairs(path) do s = s .. string.format(" %.3f,%.3f", c.x, c.z) end
    return s
  end
  return corners(engine.NavMesh.CalculatePath(...))
)";

}  // namespace

TEST_F(ScriptTest, NavigationQueriesTakeAndGivePlainNumbers) {
  // The asset manager holds assets; the scripts' proxies only watch them.
  auto data = navtest::Build(navtest::FloorWithWall());
  Set("data", data);
  EXPECT_EQ(Eval("local i, e = engine.NavMesh.AddNavMeshData(data) return tostring(i.valid) .. '|' .. e"), "true|");

  EXPECT_EQ(
      Eval("return string.format('%s %.2f %.2f', engine.NavMesh.SamplePosition(3, 2, 10, engine.NavMesh.AllAreas))"),
      "true 3.00 2.00");
  // The sample is taken at height 0, whatever the mesh's height there.
  EXPECT_EQ(Eval("return select('#', engine.NavMesh.SamplePosition(3, 30, 5, -1)) .. ' ' .. "
                 "tostring(engine.NavMesh.SamplePosition(3, 30, 5, -1))"),
            "1 false");
  EXPECT_EQ(Eval("return tostring(engine.NavMesh.SamplePosition(3, 2, 10, 2))"), "false");

  auto path = [&](const char* args) {
    return Eval("return (function(...) " + std::string(kPathText) + " end)(" + args + ")");
  };
  // Open floor: exactly the two snapped ends.
  EXPECT_EQ(path("-5, 3, -8, 5, 0, -8, -1"), "2 -5.000,-8.000 5.000,-8.000");
  // Round the wall: the engine's own corners between the snapped ends.
  NavMeshHit a;
  NavMeshHit b;
  ASSERT_TRUE(NavMesh::SamplePosition({-5, 0, 5}, a, 32, -1));
  ASSERT_TRUE(NavMesh::SamplePosition({5, 0, 5}, b, 32, -1));
  NavMeshPath expected;
  ASSERT_TRUE(NavMesh::CalculatePath(a.position, b.position, -1, expected));
  ASSERT_GE(expected.corners.size(), 3u);
  EXPECT_EQ(path("-5, 0, 5, 5, 0, 5, -1"), Corners(expected.corners));
  EXPECT_EQ(path("-5, 0, 45, 5, 0, 5, -1"), "false");  // the start is 35 units off the mesh

  auto reachable = [&](const char* args) {
    return Eval(std::string("return tostring(engine.NavMesh.DirectlyReachable(") + args + "))");
  };
  EXPECT_EQ(reachable("-5, 0, -8, 5, 0, -8, -1"), "false");  // nothing in the way
  EXPECT_EQ(reachable("-5, 0, 5, 5, 0, 5, -1"), "true");     // the wall stops the move
  EXPECT_EQ(reachable("-5, 0, 30, 5, 0, 5, -1"), "true");    // 20 units off: snapped, then blocked
  EXPECT_EQ(reachable("-5, 0, 45, 5, 0, 5, -1"), "false");   // 35 units off: no snap

  // Argument counts and types.
  for (const char* call :
       {"SamplePosition(1, 2, 3)", "CalculatePath(1, 2, 3, 4, 5, 6)", "DirectlyReachable(1, 2, 3, 4, 5, 6, 7, 8)"})
    EXPECT_EQ(Eval(std::string("return table.concat({tostring(select(1, engine.NavMesh.") + call +
                   ")), select(2, engine.NavMesh." + call + ")}, '|')"),
              "false|No matched override function to call")
        << call;
  EXPECT_EQ(Eval("return engine.NavMesh.SamplePosition('x', 2, 3, 4)"), "<failed>");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("bad argument #1 to 'engine.NavMesh.SamplePosition'"), std::string::npos)
      << errors.back();

  // Bad data is an invalid instance and a reason, not an error.
  auto junk = std::make_shared<NavMeshData>("junk", std::vector<std::uint8_t>(40, 7));
  Set("junk", junk);
  EXPECT_EQ(Eval("local i, e = engine.NavMesh.AddNavMeshData(junk) return tostring(i.valid) .. '|' .. e"),
            "false|NavMeshData: 'junk': not navigation mesh data (bad magic)");
  EXPECT_EQ(Eval("local i = engine.NavMesh.AddNavMeshData(data) engine.NavMesh.RemoveNavMeshData(i) "
                 "return tostring(i.valid)"),
            "false");
}

TEST_F(ScriptTest, DestroyTakesTheWholeObjectOfATransformAndWaitsForADelay) {
  auto a = GameObject::Create("a");
  auto b = GameObject::Create("b");
  auto c = GameObject::Create("c");
  Set("ta", a->GetTransform());
  Set("b", b);
  Set("tc", c->GetTransform());
  EXPECT_EQ(Eval("engine.Object.Destroy(ta) engine.Object.Destroy(b, 0.45) engine.Object.Destroy(tc, 0.45) "
                 "return select('#', engine.Object.Destroy(nil))"),
            "0");
  engine.RunFrame();
  EXPECT_FALSE(a->IsAlive());
  EXPECT_FALSE(a->GetTransform()->IsAlive());
  EXPECT_TRUE(b->IsAlive());
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_TRUE(b->IsAlive());
  EXPECT_TRUE(c->IsAlive());
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_FALSE(b->IsAlive());
  EXPECT_FALSE(c->IsAlive());  // the transform's delayed destroy took its object too
  // Destroying what is gone does nothing; a wrong count is the usual answer.
  EXPECT_EQ(Eval("return select('#', engine.Object.Destroy(b))"), "0");
  EXPECT_EQ(Eval("return table.concat({tostring(select(1, engine.Object.Destroy())), "
                 "select(2, engine.Object.Destroy())}, '|')"),
            "false|No matched override function to call");
  EXPECT_EQ(Eval("return engine.Object.Destroy(42)"), "<failed>");
}

TEST_F(ScriptTest, StartCoroutineWaitsForWhatTheScriptYields) {
  auto go = GameObject::Create("host");
  auto mb = go->AddComponent<Behaviour>();
  Set("mb", std::static_pointer_cast<Component>(mb));
  engine.RunFrame();  // frame 1
  EXPECT_EQ(Eval(R"(
    log = {}
    local function mark(s) log[#log + 1] = s .. '@' .. test.Frame() end
    handle = mb:StartCoroutine(function()
      mark('start')
      coroutine.yield()
      mark('next')
      coroutine.yield(engine.WaitForSeconds(0.25))
      mark('seconds')
      coroutine.yield(engine.WaitForEndOfFrame())
      mark('eof')
      local n = 0
      coroutine.yield(engine.WaitUntil(function() n = n + 1 return n == 2 end))
      mark('until')
      coroutine.yield(test.Nested())
      mark('nested')
      coroutine.yield(42)
      mark('other')
    end)
    return tostring(handle:IsValid())
  )"),
            "true");
  for (int i = 0; i < 14; ++i) engine.RunFrame();
  EXPECT_EQ(Eval("return table.concat(log, ' ')"),
            // Seconds: three frames of 0.1 s; the end of that same frame; the predicate is
            // first asked in the frame after the wait began (7) and holds in 8; the nested
            // routine steps in 8, 9 and 12 (0.25 s after 9); a number waits one frame.
            "start@1 next@2 seconds@5 eof@5 until@8 nested@12 other@13");
  EXPECT_EQ(g_nestedSteps, 3);
  EXPECT_EQ(g_nestedEnd, 12);  // the Lua coroutine went on in the step in which it ended
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptTest, ACoroutineEndsOnAnErrorOrWithItsOwner) {
  auto go = GameObject::Create("host");
  auto mb = go->AddComponent<Behaviour>();
  Set("mb", std::static_pointer_cast<Component>(mb));
  Eval(R"(
    steps = 0
    mb:StartCoroutine(function() coroutine.yield() error('broken on purpose') end)
    mb:StartCoroutine(function() while true do steps = steps + 1 coroutine.yield(test.Nested()) end end)
    mb:StartCoroutine(function() while true do coroutine.yield(engine.WaitForSeconds(100)) end end)
  )");
  EXPECT_EQ(engine.RunningRoutineCount(), 3u);
  engine.RunFrame();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken on purpose"), std::string::npos);
  EXPECT_NE(errors[0].find("stack traceback"), std::string::npos);
  EXPECT_EQ(engine.RunningRoutineCount(), 2u);

  // The coroutines are anchored while they run: a full collection keeps them going.
  lua_gc(L, LUA_GCCOLLECT, 0);
  engine.RunFrame();
  engine.RunFrame();
  const std::string steps = Eval("return steps");
  EXPECT_NE(steps, "0");
  const int before = lua_gc(L, LUA_GCCOUNT, 0);
  engine.Destroy(go);
  engine.RunFrame();
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  // Stopped with a nested routine in the middle: its frame goes too (ASan would see it),
  // and the Lua threads are garbage now.
  lua_gc(L, LUA_GCCOLLECT, 0);
  EXPECT_LT(lua_gc(L, LUA_GCCOUNT, 0), before);
  for (int i = 0; i < 5; ++i) engine.RunFrame();
  EXPECT_EQ(Eval("return steps"), steps);
  EXPECT_EQ(errors.size(), 1u);
  // A dead component's proxy cannot start anything; no component starts nothing; a
  // non-function is an error.
  EXPECT_EQ(Eval("return mb:StartCoroutine(function() end)"), "<failed>");
  EXPECT_EQ(Eval("return engine.Component.StartCoroutine(nil, function() end):IsValid()"), "false");
  EXPECT_EQ(Eval("return engine.Component.StartCoroutine(nil, 5)"), "<failed>");

  // One left waiting: the fixture closes the Lua state before the engine, whose shutdown
  // then drops the routine and its anchor on a state that is gone.
  auto other = GameObject::Create("other")->AddComponent<Behaviour>();
  Set("other", std::static_pointer_cast<Component>(other));
  EXPECT_EQ(Eval("return other:StartCoroutine(function() coroutine.yield(engine.WaitForSeconds(100)) end):IsValid()"),
            "true");
}

TEST_F(ScriptTest, ACoroutineThatStartsItselfAtOnceIsStoppedByLuasDepthLimit) {
  // Each start runs the first step inside the caller: without the caller's depth the new
  // coroutines would nest on the native stack until it overflowed.
  auto mb = GameObject::Create("host")->AddComponent<Behaviour>();
  Set("mb", std::static_pointer_cast<Component>(mb));
  EXPECT_EQ(Eval(R"(
    depth = 0
    local function again() depth = depth + 1 mb:StartCoroutine(again) end
    mb:StartCoroutine(again)
    return depth < 1000
  )"),
            "true");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("C stack overflow"), std::string::npos) << errors[0];
  engine.RunFrame();
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
}

TEST_F(ScriptTest, ACoroutineTheScriptRunsToItsEndOrWaitsNaNSecondsEndsCleanly) {
  auto mb = GameObject::Create("host")->AddComponent<Behaviour>();
  Set("mb", std::static_pointer_cast<Component>(mb));
  Eval(R"(
    log = {}
    -- The script takes the coroutine and finishes it itself, once normally and once by an
    -- error its own resume receives: the routine ends with nothing more to report.
    mb:StartCoroutine(function() done = coroutine.running() coroutine.yield() log[#log + 1] = 'done' end)
    coroutine.resume(done)
    mb:StartCoroutine(function() failed = coroutine.running() coroutine.yield() error('to the script') end)
    local ok = coroutine.resume(failed)
    log[#log + 1] = tostring(ok)
    -- 0/0 seconds waits as no time does, rather than for ever.
    mb:StartCoroutine(function() coroutine.yield(engine.WaitForSeconds(0 / 0)) log[#log + 1] = 'nan' end)
  )");
  for (int i = 0; i < 3; ++i) engine.RunFrame();
  EXPECT_EQ(Eval("return table.concat(log, ' ')"), "done false nan");
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

namespace {

// Hands values back with a break marker after one frame; what follows it never runs.
int g_afterBreak = 0;
Routine BreaksWithValues() {
  co_await NextFrame{};
  // Filled one by one: GCC 12 miscompiles an initializer list inside a coroutine.
  Break marker;
  marker.values.emplace_back(std::int64_t{7});
  marker.values.emplace_back(std::string("seven"));
  marker.values.emplace_back(std::monostate{});
  marker.values.emplace_back(true);
  marker.values.emplace_back(2.5);
  co_await std::move(marker);
  ++g_afterBreak;
  co_await NextFrame{};
}
Routine BreaksWithNothing() {
  co_await Break{};
  ++g_afterBreak;
}

struct BreakApi {
  static Routine WithValues() { return BreaksWithValues(); }
  static Routine WithNothing() { return BreaksWithNothing(); }
};

TEST_F(ScriptTest, ABreakMarkerHandsItsValuesToTheLuaCoroutine) {
  g_afterBreak = 0;
  lua::Class<BreakApi>(L, "breaks")
      .Static("WithValues", &BreakApi::WithValues)
      .Static("WithNothing", &BreakApi::WithNothing);
  auto go = GameObject::Create("host");
  auto mb = go->AddComponent<Behaviour>();
  Set("mb", std::static_pointer_cast<Component>(mb));
  engine.RunFrame();  // frame 1
  Eval(R"(
    got = {}
    mb:StartCoroutine(function()
      local t = table.pack(coroutine.yield(breaks.WithValues()))
      got[#got + 1] = t.n .. ':' .. tostring(t[1]) .. ',' .. tostring(t[2]) .. ',' .. tostring(t[3]) .. ',' ..
                      tostring(t[4]) .. ',' .. tostring(t[5]) .. '@' .. test.Frame()
      got[#got + 1] = select('#', coroutine.yield(breaks.WithNothing())) .. '@' .. test.Frame()
      got[#got + 1] = select('#', coroutine.yield(test.Nested())) .. '@nested'
      got[#got + 1] = select('#', coroutine.yield()) .. '@' .. test.Frame()
    end)
  )");
  for (int i = 0; i < 10; ++i) engine.RunFrame();
  // The values arrive in the step in which the marker came (frame 2), none after the
  // empty marker or a nested routine that simply ended (2, 3 and 6), none after a plain
  // wait (7); the nested routines' code after their markers never ran.
  EXPECT_EQ(Eval("return table.concat(got, ' ')"), "5:7,seven,nil,true,2.5@2 0@2 0@nested 0@7");
  EXPECT_EQ(g_afterBreak, 0);
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
