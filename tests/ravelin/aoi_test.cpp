// The area-of-interest grid: its visibility rule on hand-made scenes, its events against a
// brute-force reference on random scenes, and the C exports with Lua handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <lua.hpp>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AoiGrid.h"
#include "Logger.h"
#include "ravelin/ravelin.h"

namespace {

using ravelin::AoiEvent;
using ravelin::AoiGrid;

// The rule as docs/protocol.md states it, written out directly: zones by integer division
// of the clamped position; the rectangle x - w/2 .. x - w/2 + w - 1 (and the same for y),
// clipped to the map; a type bit in the mask.
struct Rule {
  // The members are 64-bit, so the sums in Sees cannot overflow for positions and sizes that come
  // from int. All four must be at least 1: Sees divides by the zone sizes and clamps to mapW - 1
  // and mapH - 1.
  std::int64_t mapW, mapH, zoneW, zoneH;

  // Compares zone indices, not positions, so an object outside the rectangle is still seen when it
  // shares a zone with the rectangle's edge. With zones of 10, a rectangle over 10..20 covers
  // columns 1 and 2, and an object at 29 is in column 2.
  bool Sees(std::int64_t wx, std::int64_t wy, std::int64_t w, std::int64_t h, std::uint32_t mask, std::int64_t ox,
            std::int64_t oy, int type) const {
    // type must be 0..31, or the shift is undefined. The mask is unsigned, so bit 31 shifts down
    // like the others.
    if (((mask >> type) & 1u) == 0) return false;
    const std::int64_t left = wx - w / 2, right = left + w - 1, top = wy - h / 2, bottom = top + h - 1;
    // This has to come before the clipping below. A rectangle over -14..-6 would otherwise clip to
    // start 0, and -6 / 10 truncates to 0, so it would appear to cover column 0 and see objects
    // there.
    if (right < 0 || bottom < 0 || left >= mapW || top >= mapH) return false;
    // Clamping comes before the division, so an object off the map takes the nearest edge zone: on
    // a 95 wide map with zones of 10, x = 500 becomes 94 and so column 9.
    const std::int64_t zx = std::clamp<std::int64_t>(ox, 0, mapW - 1) / zoneW;
    const std::int64_t zy = std::clamp<std::int64_t>(oy, 0, mapH - 1) / zoneH;
    return zx >= std::max<std::int64_t>(left, 0) / zoneW && zx <= std::min(right, mapW - 1) / zoneW &&
           zy >= std::max<std::int64_t>(top, 0) / zoneH && zy <= std::min(bottom, mapH - 1) / zoneH;
  }
};

using EventKey = std::tuple<bool, std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// A set forgets the order of the events, so tests that care about order look at the vector itself.
// The insert fails the test when the same event is reported twice, which the set would otherwise
// hide.
std::set<EventKey> Keys(const std::vector<AoiEvent>& events) {
  std::set<EventKey> keys;
  for (const AoiEvent& e : events) EXPECT_TRUE(keys.insert({e.enter, e.watcher, e.object, e.type, e.userData}).second);
  return keys;
}

// A failed Init is reported here but does not stop the caller, which then gets a grid that was not
// set up.
AoiGrid Grid(int mapW, int mapH, int zoneW, int zoneH) {
  AoiGrid grid;
  std::string error;
  EXPECT_TRUE(grid.Init(mapW, mapH, zoneW, zoneH, error)) << error;
  return grid;
}

// Keeps the order in which the grid lists the objects, so comparing the result with a vector
// checks the order as well as the members. An id the grid does not know fails the expectation.
std::vector<std::int32_t> VisibleIds(const AoiGrid& grid, std::int32_t watcher) {
  std::vector<ravelin::AoiObjectInfo> infos;
  EXPECT_TRUE(grid.Visible(watcher, infos));
  std::vector<std::int32_t> ids;
  for (const auto& i : infos) ids.push_back(i.id);
  return ids;
}

// Each case is checked three ways: the reference rule against the answer written by hand, then the
// grid's Visible list, then the events of the first Update.
TEST(RavelinAoi, VisibilityFollowsTheZonesTheRectangleCovers) {
  // A 95 x 95 map of 10 x 10 zones: the last row and column of zones are 5 wide.
  struct Case {
    const char* what;
    int wx, wy, w, h;
    std::uint32_t mask;
    int ox, oy, type;
    // The expected answer, worked out by hand and not taken from Rule, so that it can check Rule
    // as well as the grid.
    bool sees;
  };
  // Two of the clipped cases in numbers: x = -3 with width 9 spans -7..1, which clips to 0..1 and
  // leaves column 0. y = 100 with height 3 spans 99..101, wholly past the last row at 94, so even
  // an object at y = 94 is not seen.
  const Case cases[] = {
      {"same zone", 15, 15, 1, 1, ~0u, 19, 11, 0, true},
      {"odd width reaches x+5", 15, 15, 11, 1, ~0u, 20, 15, 0, true},  // 10..20: zones 1 and 2
      {"odd width stops before x-5", 15, 15, 11, 1, ~0u, 9, 15, 0, false},
      {"even width: x-5 .. x+4", 15, 15, 10, 1, ~0u, 20, 15, 0, false},  // 10..19: zone 1 only
      {"zone granularity: far corner of a touched zone", 15, 15, 11, 11, ~0u, 29, 29, 0, true},
      {"height like width", 15, 15, 1, 11, ~0u, 15, 21, 0, true},
      {"type bit not in the mask", 15, 15, 1, 1, 0b0111u, 15, 15, 3, false},
      {"type bit in the mask", 15, 15, 1, 1, 0b1000u, 15, 15, 3, true},
      {"type 31 is the sign bit", 15, 15, 1, 1, 0x80000000u, 15, 15, 31, true},
      {"object left of the map counts as column 0", 5, 5, 1, 1, ~0u, -40, 5, 0, true},
      {"object past the map counts as the last zone", 92, 92, 1, 1, ~0u, 500, 200, 0, true},
      {"rectangle partly off the map is clipped", -3, 50, 9, 1, ~0u, 0, 50, 0, true},
      {"rectangle wholly off the map sees nothing", -10, 50, 9, 1, ~0u, 0, 50, 0, false},
      {"rectangle below the map sees nothing", 50, 100, 3, 3, ~0u, 50, 94, 0, false},
  };
  const Rule rule{95, 95, 10, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference is checked first, because the random scenes below take its answers as the
    // truth.
    ASSERT_EQ(rule.Sees(c.wx, c.wy, c.w, c.h, c.mask, c.ox, c.oy, c.type), c.sees) << "the reference disagrees";
    // A new grid for each case, so that no object or watcher from an earlier case can add events.
    AoiGrid grid = Grid(95, 95, 10, 10);
    std::string error;
    const std::int32_t obj = grid.AddObject(c.ox, c.oy, c.type, 42, error);
    // The grid takes the mask as a signed number. The cast keeps the bits, so 0x80000000 arrives
    // as the most negative value and still means type 31.
    const std::int32_t watcher = grid.AddWatcher(c.wx, c.wy, c.w, c.h, static_cast<std::int32_t>(c.mask), error);
    ASSERT_GT(obj, 0);
    ASSERT_GT(watcher, 0);
    // Asked before any Update: Visible answers from the grid as it stands, while events only come
    // out of Update.
    EXPECT_EQ(VisibleIds(grid, watcher), c.sees ? std::vector<std::int32_t>{obj} : std::vector<std::int32_t>{});
    std::vector<AoiEvent> events;
    grid.Update(events);
    const std::set<EventKey> expected =
        c.sees ? std::set<EventKey>{{true, watcher, obj, c.type, 42}} : std::set<EventKey>{};
    EXPECT_EQ(Keys(events), expected);
  }
}

// One watcher and a few objects go through a series of updates on the same grid, so each step
// relies on what the previous Update left as seen.
TEST(RavelinAoi, UpdateReportsTheChangeSinceTheLastUpdate) {
  AoiGrid grid = Grid(100, 100, 10, 10);
  std::string error;
  const std::int32_t w = grid.AddWatcher(15, 15, 1, 1, -1, error);  // sees zone (1,1) only
  const std::int32_t a = grid.AddObject(12, 12, 1, 100, error);
  // In zone (5,5), outside the watcher's view, so the first Update must report a alone.
  const std::int32_t b = grid.AddObject(50, 50, 2, 200, error);
  std::vector<AoiEvent> events;
  grid.Update(events);
  EXPECT_EQ(Keys(events), (std::set<EventKey>{{true, w, a, 1, 100}}));

  // Moves inside a zone, and a trip out and back between two updates, change nothing.
  events.clear();
  // a goes from (12,12) to (19,19) and stays in zone (1,1). b enters that zone at (15,15) but is
  // back in (5,5) before the Update. The watcher's own move also stays in (1,1).
  ASSERT_TRUE(grid.MoveObject(a, 19, 19));
  ASSERT_TRUE(grid.MoveObject(b, 15, 15));
  ASSERT_TRUE(grid.MoveObject(b, 55, 55));
  ASSERT_TRUE(grid.MoveWatcher(w, 11, 18));
  grid.Update(events);
  EXPECT_TRUE(events.empty());

  // Leaves come before enters.
  ASSERT_TRUE(grid.MoveObject(a, 70, 70));
  // 10 is the first position of zone 1, so b enters on the zone's lower edge.
  ASSERT_TRUE(grid.MoveObject(b, 10, 10));
  grid.Update(events);
  // An ASSERT, since the lines below index both events.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].enter);
  EXPECT_EQ(events[0].object, a);
  EXPECT_TRUE(events[1].enter);
  EXPECT_EQ(events[1].object, b);

  // A removed object that was seen leaves with its user number; one added and removed
  // between two updates was never seen; a removed watcher gets nothing.
  events.clear();
  ASSERT_TRUE(grid.RemoveObject(b));
  const std::int32_t c = grid.AddObject(15, 15, 3, 300, error);
  ASSERT_TRUE(grid.RemoveObject(c));
  grid.Update(events);
  EXPECT_EQ(Keys(events), (std::set<EventKey>{{false, w, b, 2, 200}}));
  events.clear();
  // d stands in the watched zone, so only the watcher's removal before the Update keeps its enter
  // event from being reported.
  const std::int32_t d = grid.AddObject(15, 15, 3, 400, error);
  ASSERT_TRUE(grid.RemoveWatcher(w));
  grid.Update(events);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(grid.MoveObject(b, 1, 1));
  EXPECT_FALSE(grid.MoveWatcher(w, 1, 1));
  EXPECT_FALSE(grid.RemoveObject(b));

  // Clear empties the grid without events, and its ids are not handed out again.
  grid.Clear();
  grid.Update(events);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(grid.MoveObject(d, 1, 1));
  EXPECT_GT(grid.AddObject(1, 1, 0, 0, error), d);
}

TEST(RavelinAoi, RefusesBadSizesAndTypes) {
  AoiGrid grid;
  std::string error;
  // Ids start above 0, which leaves 0 free to mean failure. Here it fails because the grid has no
  // map yet.
  EXPECT_EQ(grid.AddObject(1, 1, 0, 0, error), 0);
  EXPECT_NE(error.find("InitAoiInfo first"), std::string::npos);
  EXPECT_FALSE(grid.Init(0, 10, 1, 1, error));
  EXPECT_FALSE(grid.Init(10, 10, 0, 1, error));
  // Zones of 1 x 1 on this map would make 2^40 of them, a count that does not fit in 32 bits
  // either.
  EXPECT_FALSE(grid.Init(1 << 20, 1 << 20, 1, 1, error));
  EXPECT_NE(error.find("passes the limit"), std::string::npos) << error;
  ASSERT_TRUE(grid.Init(100, 100, 10, 10, error));
  // The mask has 32 bits, so 0..31 are the types a watcher can ask for; 32 and -1 are the nearest
  // values outside.
  EXPECT_EQ(grid.AddObject(1, 1, 32, 0, error), 0);
  EXPECT_EQ(grid.AddObject(1, 1, -1, 0, error), 0);
  EXPECT_EQ(grid.AddWatcher(1, 1, 0, 5, -1, error), 0);
  // A refused add must not leave a half-made entry behind.
  EXPECT_EQ(grid.ObjectCount() + grid.WatcherCount(), 0u);
}

// Random scenes: after each round of random changes, the events equal the difference of
// the rule's view before and after, computed the slow way.
TEST(RavelinAoi, RandomScenesAgreeWithBruteForce) {
  // GoogleTest's random_seed() is 0 unless the tests are shuffled. A plain run therefore repeats
  // the same scenes, and a shuffled run can be repeated by passing its seed again.
  std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed() + 20240601);
  // Both ends are included and lo must not exceed hi, so picking an index up to size() - 1 needs a
  // container that is not empty.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int scene = 0; scene < 30; ++scene) {
    SCOPED_TRACE("scene " + std::to_string(scene));
    const int mapW = pick(1, 300), mapH = pick(1, 300);
    // A zone may be larger than the map, which then is a single zone; a map size that is no
    // multiple of the zone size leaves a narrower last zone.
    const int zoneW = pick(1, 60), zoneH = pick(1, 60);
    AoiGrid grid = Grid(mapW, mapH, zoneW, zoneH);
    const Rule rule{mapW, mapH, zoneW, zoneH};
    struct Obj {
      int x, y, type, user;
    };
    struct Wat {
      int x, y, w, h;
      std::uint32_t mask;
    };
    // These maps mirror what the grid was told, keyed by the ids it returned. Being ordered by id,
    // they also give the expected Visible lists in id order.
    std::map<std::int32_t, Obj> objs;
    std::map<std::int32_t, Wat> wats;
    std::string error;
    // Reaches 20 past both edges of the map, so that clamped objects and clipped or wholly outside
    // rectangles come up often.
    auto randomPos = [&](int extent) { return pick(-20, extent + 20); };
    // Tests every watcher against every object with the rule. The result is a sorted set, which
    // set_difference below requires.
    auto view = [&] {
      std::set<std::pair<std::int32_t, std::int32_t>> seen;
      for (const auto& [wid, w] : wats)
        for (const auto& [oid, o] : objs)
          if (rule.Sees(w.x, w.y, w.w, w.h, w.mask, o.x, o.y, o.type)) seen.insert({wid, oid});
      return seen;
    };
    // The pairs visible at the last Update. It starts empty, so the first round expects an enter
    // for each visible pair.
    std::set<std::pair<std::int32_t, std::int32_t>> before;
    for (int round = 0; round < 12; ++round) {
      // May be 0, and then the Update must report nothing.
      const int changes = pick(0, 60);
      for (int i = 0; i < changes; ++i) {
        // Of the 11 values, 0 and 1 add an object, 2 adds a watcher, 3 to 6 move an object, 7 and
        // 10 move a watcher, 8 removes an object and 9 removes a watcher. The empty() tests in the
        // first two branches turn other values into adds, so the later branches always have
        // something to pick from.
        const int op = pick(0, 10);
        if (op <= 1 || objs.empty()) {
          Obj o{randomPos(mapW), randomPos(mapH), pick(0, 5), pick(-1000, 1000)};
          const std::int32_t id = grid.AddObject(o.x, o.y, o.type, o.user, error);
          ASSERT_GT(id, 0) << error;
          objs[id] = o;
        } else if (op == 2 || wats.empty()) {
          // Masks of 0..63 cover the six types 0..5 that the objects use. A mask of 0 is accepted
          // too; such a watcher sees nothing.
          Wat w{randomPos(mapW), randomPos(mapH), pick(1, 120), pick(1, 120), static_cast<std::uint32_t>(pick(0, 63))};
          const std::int32_t id = grid.AddWatcher(w.x, w.y, w.w, w.h, static_cast<std::int32_t>(w.mask), error);
          ASSERT_GT(id, 0) << error;
          wats[id] = w;
        } else if (op <= 6) {
          auto it = std::next(objs.begin(), pick(0, static_cast<int>(objs.size()) - 1));
          // Half the moves are small, so that many stay in their zone.
          const bool small = pick(0, 1) == 0;
          it->second.x = small ? it->second.x + pick(-3, 3) : randomPos(mapW);
          it->second.y = small ? it->second.y + pick(-3, 3) : randomPos(mapH);
          ASSERT_TRUE(grid.MoveObject(it->first, it->second.x, it->second.y));
        } else if (op == 7 || op == 10) {
          // Small steps make the covers before and after overlap.
          auto it = std::next(wats.begin(), pick(0, static_cast<int>(wats.size()) - 1));
          const bool small = pick(0, 1) == 0;
          it->second.x = small ? it->second.x + pick(-zoneW, zoneW) : randomPos(mapW);
          it->second.y = small ? it->second.y + pick(-zoneH, zoneH) : randomPos(mapH);
          ASSERT_TRUE(grid.MoveWatcher(it->first, it->second.x, it->second.y));
        } else if (op == 8) {
          auto it = std::next(objs.begin(), pick(0, static_cast<int>(objs.size()) - 1));
          ASSERT_TRUE(grid.RemoveObject(it->first));
          // The object's pairs stay in before, unlike those of a removed watcher: whoever saw it
          // must still get a leave event.
          objs.erase(it);
        } else {
          auto it = std::next(wats.begin(), pick(0, static_cast<int>(wats.size()) - 1));
          ASSERT_TRUE(grid.RemoveWatcher(it->first));
          // A removed watcher's pairs go without events.
          std::erase_if(before, [&](const auto& p) { return p.first == it->first; });
          // Erased last, because the lines above still read the id through the iterator.
          wats.erase(it);
        }
      }
      std::vector<AoiEvent> events;
      grid.Update(events);
      const auto after = view();
      std::set<std::pair<std::int32_t, std::int32_t>> enters, leaves, gotEnters, gotLeaves;
      // Enters are the pairs in after but not in before, leaves the reverse. A pair that changed
      // several times within the round and ended as it began is in neither.
      std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                          std::inserter(enters, enters.end()));
      std::set_difference(before.begin(), before.end(), after.begin(), after.end(),
                          std::inserter(leaves, leaves.end()));
      bool leavesFirst = true;
      bool sawEnter = false;
      for (const AoiEvent& e : events) {
        auto& into = e.enter ? gotEnters : gotLeaves;
        // Checked at the insert, since the sets compared below would swallow a repeated event.
        EXPECT_TRUE(into.insert({e.watcher, e.object}).second) << "duplicate event";
        if (e.enter)
          sawEnter = true;
        else if (sawEnter)
          leavesFirst = false;
      }
      EXPECT_EQ(gotEnters, enters) << "round " << round;
      EXPECT_EQ(gotLeaves, leaves) << "round " << round;
      EXPECT_TRUE(leavesFirst);
      // Also compares the current view of each watcher, which catches a wrong list even when the
      // events happen to agree.
      for (const auto& [wid, w] : wats) {
        std::vector<std::int32_t> expected;
        for (const auto& [oid, o] : objs)
          if (rule.Sees(w.x, w.y, w.w, w.h, w.mask, o.x, o.y, o.type)) expected.push_back(oid);
        EXPECT_EQ(VisibleIds(grid, wid), expected);
      }
      // The next round is measured from this Update's view.
      before = after;
    }
  }
}

// Through the C exports with Lua handlers.
std::mutex g_logMutex;
// A global because the logger is a plain function pointer and has no place for a context. Tests
// share it, so SetUp empties it.
std::vector<std::string> g_log;
void CaptureLog(const char* line) {
  std::lock_guard lock(g_logMutex);
  g_log.emplace_back(line);
}
// Searches all the lines since SetUp for a part of the text, so it shows neither how often a line
// was logged nor in what order.
bool Logged(const std::string& part) {
  std::lock_guard lock(g_logMutex);
  return std::any_of(g_log.begin(), g_log.end(),
                     [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// The handlers write what they receive into the global events table, and the traceback function
// collects messages in errors, so that tests can read both back with Lua().
constexpr const char* kScript = R"(
events = {}
errors = {}
function traceback(message) errors[#errors + 1] = tostring(message) return message end
function onEnter(w, o, t, u) events[#events + 1] = string.format("enter %d %d %d %d", w, o, t, u) end
function onLeave(w, o, t, u) events[#events + 1] = string.format("leave %d %d %d %d", w, o, t, u) end
)";

class RavelinAoiExports : public ::testing::Test {
 protected:
  // Order matters: the state and the script must exist before Ref can look the functions up, and
  // the map is set up last so that each test starts with a 100 x 100 map in zones of 10.
  void SetUp() override {
    {
      std::lock_guard lock(g_logMutex);
      g_log.clear();
    }
    ravelin::SetLogger(&CaptureLog);
    L = luaL_newstate();
    luaL_openlibs(L);
    Run(kScript);
    aoi = AoiManager_Create();
    AoiManager_RegisterLuaState(aoi, L, Ref("traceback"));
    AoiManager_RegisterLuaHandler(aoi, Ref("onEnter"), Ref("onLeave"));
    AoiManager_InitAoiInfo(aoi, 100, 100, 10, 10);
  }
  void TearDown() override {
    lua_close(L);
    ravelin::SetLogger(nullptr);
  }
  // Clears the stack afterwards, so values a chunk returns do not pile up. A failed assertion only
  // leaves Run itself; the test goes on.
  void Run(const std::string& chunk) {
    ASSERT_EQ(luaL_dostring(L, chunk.c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  // luaL_ref pops the function and keeps that value under a registry key. Defining the global
  // again does not change what is registered, so tests that replace a handler take a new reference
  // and register again.
  int Ref(const char* global) {
    lua_getglobal(L, global);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }
  // Evaluates an expression and gives its tostring form, so numbers are compared as text and a
  // missing value reads "nil".
  std::string Lua(const std::string& expression) {
    EXPECT_EQ(luaL_dostring(L, ("return tostring(" + expression + ")").c_str()), LUA_OK) << lua_tostring(L, -1);
    // Copied before the stack is cleared, because Lua may free the string once it is off the
    // stack.
    std::string result = lua_tostring(L, -1);
    lua_settop(L, 0);
    return result;
  }
  lua_State* L = nullptr;
  RavelinAoi* aoi = nullptr;
};

TEST_F(RavelinAoiExports, HandlersGetWatcherObjectTypeAndUserNumber) {
  const std::int32_t w = AoiManager_AddWatcher(aoi, 15, 15, 1, 1, 1 << 4);
  const std::int32_t o = AoiManager_AddObj(aoi, 12, 12, 4, 777);
  AoiManager_AddObj(aoi, 12, 12, 5, 888);  // type 5 is not in the mask
  EXPECT_EQ(AoiManager_Update(aoi), 1);
  // Zone (9,9) is far from the watcher's (1,1), so the second Update reports a leave. It must
  // carry the same type and user number as the enter.
  AoiManager_UpdateObj(aoi, o, 90, 90);
  EXPECT_EQ(AoiManager_Update(aoi), 1);
  EXPECT_EQ(Lua("table.concat(events, ', ')"), "enter " + std::to_string(w) + " " + std::to_string(o) +
                                                   " 4 777, leave " + std::to_string(w) + " " + std::to_string(o) +
                                                   " 4 777");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RavelinAoiExports, HandlerErrorIsReportedAndTheOtherEventsStillArrive) {
  // Raises before it appends, so of the three objects only 1 and 3 reach events.
  Run("function onEnter(w, o, t, u) if u == 2 then error('enter failed for ' .. u) end "
      "events[#events + 1] = u end");
  AoiManager_RegisterLuaHandler(aoi, Ref("onEnter"), Ref("onLeave"));
  AoiManager_AddWatcher(aoi, 50, 50, 100, 100, -1);
  for (int u = 1; u <= 3; ++u) AoiManager_AddObj(aoi, 10 * u, 10 * u, 0, u);
  // The count is of the events, including the one whose handler failed.
  EXPECT_EQ(AoiManager_Update(aoi), 3);
  EXPECT_EQ(Lua("#events"), "2");
  EXPECT_EQ(Lua("errors[1]:find('enter failed for 2') ~= nil"), "true");
  EXPECT_TRUE(Logged("the enter handler raised an error"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(RavelinAoiExports, ZoneObjectsReachTheHandlerBeforeTheCallReturns) {
  const std::int32_t w = AoiManager_AddWatcher(aoi, 15, 15, 11, 1, -1);  // zones (1,1) and (2,1)
  // x = 25 is past the rectangle's last column of 20 but still in zone (2,1). It was added first
  // but lies in the later zone, so the list below shows id order and not zone order.
  const std::int32_t a = AoiManager_AddObj(aoi, 25, 12, 1, 10);
  const std::int32_t b = AoiManager_AddObj(aoi, 11, 19, 2, 20);
  AoiManager_AddObj(aoi, 35, 15, 1, 30);  // zone (3,1): not covered
  // No Update has run: the list is the grid as it is now. The handler's reference is
  // dropped right after, since the library calls it during the call.
  Run("function onZone(w, list) zoneW = w; zone = list end");
  const int ref = Ref("onZone");
  AoiManager_GetAoiZoneObjs(aoi, w, ref);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
  EXPECT_EQ(Lua("zoneW"), std::to_string(w));
  EXPECT_EQ(Lua("#zone"), "2");
  // In id order, with every field.
  EXPECT_EQ(Lua("string.format('%d %d %d %d %d', zone[1].id, zone[1].type, zone[1].userData, zone[1].x, zone[1].y)"),
            std::to_string(a) + " 1 10 25 12");
  EXPECT_EQ(Lua("zone[2].id"), std::to_string(b));

  // Without this reset the old list would still be there, and the nil below would not show that
  // the handler stayed uncalled.
  Run("zone = nil");
  AoiManager_GetAoiZoneObjs(aoi, 9999, Ref("onZone"));
  EXPECT_EQ(Lua("zone"), "nil");
  EXPECT_TRUE(Logged("no watcher 9999; the handler is not called"));
}

TEST_F(RavelinAoiExports, HandlersMayChangeTheGridForTheNextUpdate) {
  // An enter handler that removes what it sees: the removal is reported by the next Update.
  Run("function onEnter(w, o, t, u) events[#events + 1] = 'enter ' .. u; remove(o) end "
      "function onLeave(w, o, t, u) events[#events + 1] = 'leave ' .. u end");
  // The handle travels as an upvalue, because a lua_CFunction is a plain function pointer and the
  // lambda can capture nothing.
  lua_pushlightuserdata(L, aoi);
  lua_pushcclosure(
      L,
      [](lua_State* S) {
        AoiManager_DelObj(static_cast<RavelinAoi*>(lua_touserdata(S, lua_upvalueindex(1))),
                          static_cast<int32_t>(lua_tointeger(S, 1)));
        AoiManager_Update(
            static_cast<RavelinAoi*>(lua_touserdata(S, lua_upvalueindex(1))));  // refused inside a handler
        return 0;
      },
      1);
  lua_setglobal(L, "remove");
  AoiManager_RegisterLuaHandler(aoi, Ref("onEnter"), Ref("onLeave"));
  AoiManager_AddWatcher(aoi, 50, 50, 100, 100, -1);
  AoiManager_AddObj(aoi, 5, 5, 0, 1);
  AoiManager_AddObj(aoi, 95, 95, 0, 2);
  // Both enters arrive although the first handler call already removed an object, and the nested
  // calls to Update add nothing to the count.
  EXPECT_EQ(AoiManager_Update(aoi), 2);
  EXPECT_TRUE(Logged("called from inside an enter or leave handler"));
  // The objects were seen and then removed, so this Update gives their leaves, with the user
  // numbers they had.
  EXPECT_EQ(AoiManager_Update(aoi), 2);
  EXPECT_EQ(Lua("table.concat(events, ', ')"), "enter 1, enter 2, leave 1, leave 2");
}

TEST_F(RavelinAoiExports, BadCallsAreLoggedAndChangeNothing) {
  EXPECT_EQ(AoiManager_AddObj(aoi, 1, 1, 40, 0), 0);
  EXPECT_TRUE(Logged("type 40 is not a type bit"));
  AoiManager_UpdateObj(aoi, 12345, 1, 1);
  EXPECT_TRUE(Logged("AoiManager_UpdateObj: no object 12345"));
  // A refused setup must leave the earlier one in place, which the AddObj below depends on.
  AoiManager_InitAoiInfo(aoi, -5, 10, 1, 1);
  EXPECT_TRUE(Logged("AoiManager_InitAoiInfo: map and zone sizes must be at least 1"));
  EXPECT_GT(AoiManager_AddObj(aoi, 1, 1, 0, 0), 0);  // the earlier map is still set up
  AoiManager_Clear(aoi);
  EXPECT_EQ(AoiManager_Update(aoi), 0);
  EXPECT_EQ(AoiManager_Update(nullptr), 0);
  EXPECT_TRUE(Logged("no area-of-interest handle"));
}

}  // namespace
