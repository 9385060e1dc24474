// AoiManager through Lua: the handlers get the grid's events, a failing handler is
// reported without losing the others, and a random scene gives the events a plain Lua
// reference computes (the grid's own rules are tested with the library).
#include <gmock/gmock.h>

#include <random>

#include "ModuleLua.h"
#include "lua_bridge_fixture.h"
#include "net/AoiManager.h"

namespace {

using client::AoiManager;
using ::testing::HasSubstr;

// take() joins the events since the last take() with commas and empties the list, so an empty
// string means that no handler ran in between.
constexpr const char* kHandlers = R"(
events = {}
function onEnter(w, o, t, u) events[#events + 1] = string.format("enter %d %d %d %d", w, o, t, u) end
function onLeave(w, o, t, u) events[#events + 1] = string.format("leave %d %d %d %d", w, o, t, u) end
function take() local e = table.concat(events, ","); events = {}; return e end
)";

class AoiManagerTest : public nativetest::LuaBridgeFixture {
 protected:
  AoiManagerTest() {
    client::RegisterAoiManager(L());
    aoi = std::make_unique<AoiManager>(client::AoiManagerLua::Attach(Host()));
    lua::Push(L(), aoi.get());
    lua_setglobal(L(), "aoi");
    EXPECT_TRUE(Run(kHandlers));
  }
  // A member of the derived class, so it is destroyed before the base's Lua state, which it was
  // attached to.
  std::unique_ptr<AoiManager> aoi;
};

// Zones are 10 by 10. The watcher at 15,15 covers 10 to 19 on both axes, which is zone 1,1, where
// both objects at 12,12 stand; its mask has only bit 2, so type 3 stays unseen throughout.
TEST_F(AoiManagerTest, HandlersSeeObjectsEnterAndLeave) {
  ASSERT_TRUE(Run(R"(
    aoi:InitAoiInfo(100, 100, 10, 10)
    aoi:RegisterLuaHandler(onEnter, onLeave)
    w = aoi:AddWatcher(15, 15, 10, 10, 1 << 2)
    near = aoi:AddObj(12, 12, 2, 77)
    other = aoi:AddObj(12, 12, 3, 78)   -- a type the mask leaves out
    aoi:Update()
  )")) << LastError();
  EXPECT_EQ(Eval<std::string>("take()"), "enter 1 1 2 77");
  // 90,90 is in zone 9,9, out of the watcher's sight.
  ASSERT_TRUE(Run("aoi:UpdateObj(near, 90, 90) aoi:Update()"));
  EXPECT_EQ(Eval<std::string>("take()"), "leave 1 1 2 77");
  // This time the watcher moves: at 95,95 it covers 90 to 99, so the object that left is entered
  // again under the same id.
  ASSERT_TRUE(Run("aoi:UpdateWatcher(w, 95, 95) aoi:Update()"));
  EXPECT_EQ(Eval<std::string>("take()"), "enter 1 1 2 77");
  ASSERT_TRUE(Run("aoi:DelObj(near) aoi:Update()"));
  EXPECT_EQ(Eval<std::string>("take()"), "leave 1 1 2 77");
  // The new object stands in the watched zone with a type the mask lets through, but the watcher
  // goes before the Update, so no event may come for the pair.
  ASSERT_TRUE(Run("aoi:AddObj(92, 92, 2, 5) aoi:DelWatcher(w) aoi:Update()"));
  EXPECT_EQ(Eval<std::string>("take()"), "");
  // GetWatcherListInfo has nothing to list, whatever the grid holds.
  EXPECT_TRUE(Eval<bool>("aoi:GetWatcherListInfo() == nil"));
  ASSERT_TRUE(Run("aoi:AddWatcher(85, 85, 10, 10, -1) aoi:Clear() aoi:Update()"));
  EXPECT_EQ(Eval<std::string>("take()"), "");
  EXPECT_TRUE(errors.empty()) << LastError();
}

// Both objects are in the watched zone. The handler raises for the first one's user data and
// passes the rest to onEnter, so one recorded event and one error show that the failure cost only
// its own event.
TEST_F(AoiManagerTest, AFailingHandlerIsReportedAndTheOtherEventsArrive) {
  ASSERT_TRUE(Run(R"(
    aoi:InitAoiInfo(100, 100, 10, 10)
    aoi:RegisterLuaHandler(function(w, o, t, u)
      if u == 1 then error("enter failed for " .. o) end
      onEnter(w, o, t, u)
    end, onLeave)
    aoi:AddWatcher(5, 5, 10, 10, -1)
    aoi:AddObj(1, 1, 0, 1)
    aoi:AddObj(2, 2, 0, 2)
    aoi:Update()
  )"));
  EXPECT_EQ(Eval<std::string>("take()"), "enter 1 2 0 2");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("enter failed for 1"));
}

// The callbacks are anonymous, so the script holds no reference once a call returns; two full
// collections then free the first, and a second query must still work. No Update runs here, so the
// list is read straight from the grid and handed over within the call.
TEST_F(AoiManagerTest, ZoneObjectsReachAFunctionTheScriptDropsAtOnce) {
  ASSERT_TRUE(Run(R"(
    aoi:InitAoiInfo(100, 100, 10, 10)
    w = aoi:AddWatcher(5, 5, 10, 10, -1)
    aoi:AddObj(3, 4, 6, 42)
    aoi:GetAoiZoneObjs(w, function(id, list) got = string.format("%d %d %d %d", id, #list, list[1].type, list[1].userData) end)
    collectgarbage() collectgarbage()
    aoi:GetAoiZoneObjs(w, function(id, list) again = #list end)
  )")) << LastError();
  EXPECT_EQ(Eval<std::string>("got"), "1 1 6 42");
  EXPECT_EQ(Eval<int>("again"), 1);
}

// pcall turns the raised error into ok == false and keeps its text in err. There is no
// InitAoiInfo, so the arguments have to be refused before a grid is needed.
TEST_F(AoiManagerTest, HandlersMustBeFunctions) {
  for (const char* call :
       {"aoi:RegisterLuaHandler(onEnter, 5)", "aoi:RegisterLuaHandler(nil, onLeave)", "aoi:GetAoiZoneObjs(1, 'x')"}) {
    SCOPED_TRACE(call);
    ASSERT_TRUE(Run(std::string("ok, err = pcall(function() ") + call + " end)"));
    EXPECT_FALSE(Eval<bool>("ok"));
    EXPECT_THAT(Eval<std::string>("tostring(err)"), HasSubstr("must be a function"));
  }
}

// A script moves random objects and watchers about; after each Update the set of pairs it
// was told about must equal what a brute-force reference in Lua computes from the rule.
TEST_F(AoiManagerTest, EventsMatchABruteForceReferenceOnRandomScenes) {
  // Sight goes by whole zones. A watcher at x 20, 50 wide, spans -5 to 44, clamped to 0 to 44, so
  // columns 0 to 2; an object at 47 is in column 2 and counts as seen. Objects may lie outside the
  // map: x 125 is clamped to 119, column 7. The map is no multiple of the zone size, so the last
  // zones are cut short. Deleting a watcher gives no leave events, so the script drops its pairs
  // itself; for a deleted object the grid must send them, or the pair is reported as stale.
  ASSERT_TRUE(Run(R"(
    local W, H, ZW, ZH = 120, 90, 16, 12
    local function clamp(v, lo, hi) return math.max(lo, math.min(hi, v)) end
    local function zone(x, y) return clamp(x, 0, W - 1) // ZW, clamp(y, 0, H - 1) // ZH end
    local function sees(w, o)
      if (w.mask >> o.type) & 1 == 0 then return false end
      local x0 = clamp(w.x - w.w // 2, 0, W - 1); local x1 = clamp(w.x - w.w // 2 + w.w - 1, 0, W - 1)
      local y0 = clamp(w.y - w.h // 2, 0, H - 1); local y1 = clamp(w.y - w.h // 2 + w.h - 1, 0, H - 1)
      local zx, zy = zone(o.x, o.y)
      return zx >= x0 // ZW and zx <= x1 // ZW and zy >= y0 // ZH and zy <= y1 // ZH
    end
    function runScene(seed)
      math.randomseed(seed)
      aoi:InitAoiInfo(W, H, ZW, ZH)
      local told = {}
      aoi:RegisterLuaHandler(function(w, o) told[w .. ":" .. o] = true end,
                             function(w, o) told[w .. ":" .. o] = nil end)
      local objs, watchers = {}, {}
      for step = 1, 60 do
        local r = math.random(6)
        if r == 1 or next(objs) == nil then
          local o = { x = math.random(-5, W + 5), y = math.random(-5, H + 5), type = math.random(0, 31) }
          objs[aoi:AddObj(o.x, o.y, o.type, step)] = o
        elseif r == 2 or next(watchers) == nil then
          local w = { x = math.random(0, W - 1), y = math.random(0, H - 1), w = math.random(1, 50), h = math.random(1, 40),
                      mask = math.random(0, 0x7fffffff) }
          watchers[aoi:AddWatcher(w.x, w.y, w.w, w.h, w.mask)] = w
        elseif r == 3 then
          local id = next(objs); objs[id].x = math.random(0, W); objs[id].y = math.random(0, H)
          aoi:UpdateObj(id, objs[id].x, objs[id].y)
        elseif r == 4 then
          local id = next(watchers); watchers[id].x = math.random(0, W - 1); watchers[id].y = math.random(0, H - 1)
          aoi:UpdateWatcher(id, watchers[id].x, watchers[id].y)
        elseif r == 5 then
          local id = next(objs); objs[id] = nil; aoi:DelObj(id)
        else
          local id = next(watchers); watchers[id] = nil; aoi:DelWatcher(id)
          for k in pairs(told) do if k:match("^(%d+):") == tostring(id) then told[k] = nil end end
        end
        aoi:Update()
        for wid, w in pairs(watchers) do
          for oid, o in pairs(objs) do
            local key = wid .. ":" .. oid
            if sees(w, o) ~= (told[key] == true) then
              return string.format("seed %d step %d: pair %s reference %s", seed, step, key, tostring(sees(w, o)))
            end
          end
        end
        for key in pairs(told) do
          local wid, oid = key:match("^(%d+):(%d+)$")
          if not watchers[tonumber(wid)] or not objs[tonumber(oid)] then return "stale pair " .. key end
        end
      end
      aoi:Clear()
      return "ok"
    end
  )")) << LastError();
  // A fixed seed gives the same twenty scene seeds on each run, so a failing scene can be run
  // again.
  std::mt19937 seeds(20240611);
  for (int i = 0; i < 20; ++i) {
    const unsigned seed = seeds() % 100000;
    // A scene that differs returns a text in place of "ok": for a wrong pair its seed, step and
    // what the reference says, for a stale one its key. All scenes share one manager, which each
    // sets up anew and clears at its end.
    EXPECT_EQ(Eval<std::string>("runScene(" + std::to_string(seed) + ")"), "ok");
  }
}

}  // namespace
