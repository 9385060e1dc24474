// The main state: asynchronous start over frames, the module loader and registration lists.
#include <gmock/gmock.h>

#include <map>

#include "engine/Log.h"
#include "sample.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Shared by the whole process and only ever incremented, so a test that checks it must set it back
// to 0 first.
int g_registered = 0;
void CountOne(lua_State*) { ++g_registered; }
// Names Counter as the base on a state where Counter has not been registered yet, so this
// registration fails. The test expects the error to mention the base class.
void RegisterBroken(lua_State* L) { lua::Class<sample::Timer, sample::Counter>(L, "Timer"); }  // base missing

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(MainStateTest, StartRunsTheRegistrationsInSlicesOverFrames) {
  engine::Engine e{engine::EngineOptions{}};
  lua::MainState state;
  std::vector<std::string> errors;
  state.SetErrorDelegate([&](std::string_view t) { errors.emplace_back(t); });
  // The list ends up with nine entries: counters at 0 to 2, the broken one at 3, counters at 4 to
  // 7 and the sample at 8. In slices of three, the counters that run are 3, then 2, then 2, which
  // gives the 7 checked below. Progress is reported after 3, 6 and 9 entries, the failed one
  // included.
  std::vector<lua::Binding> bindings(7, lua::Binding{"count", &CountOne});
  bindings.insert(bindings.begin() + 3, lua::Binding{"broken", &RegisterBroken});
  bindings.push_back(lua::Binding{"sample", &sample::Register});
  g_registered = 0;
  std::vector<float> progress;
  int done = 0;
  state.Start(
      bindings, [&](float p) { progress.push_back(p); }, [&] { ++done; }, lua::StartOptions{3});

  EXPECT_TRUE(state.IsStarting());
  EXPECT_EQ(g_registered, 3);  // the first slice runs at once
  // Bounded at five frames, so a start that never finishes fails the check on done instead of
  // looping forever.
  for (int frame = 0; frame < 5 && done == 0; ++frame) {
    EXPECT_FALSE(state.IsReady());
    e.RunFrame();
  }
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(state.IsReady());
  EXPECT_FALSE(state.IsStarting());
  EXPECT_THAT(progress, ElementsAre(3.0f / 9, 6.0f / 9, 1.0f));
  EXPECT_EQ(g_registered, 7);  // the broken one did not stop the others
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_THAT(errors[0], HasSubstr("Lua registration 'broken' failed"));
  EXPECT_THAT(errors[0], HasSubstr("base class"));
  EXPECT_TRUE(state.DoString("assert(Counter.New(2).Value == 2)"));  // the last slice registered
  // A registration that fails halfway must not leave values behind on the Lua stack.
  EXPECT_EQ(lua_gettop(state.GetState()), 0);
}

// No engine is constructed here, so no frame will come to carry later slices. Start must therefore
// have called both callbacks by the time it returns, and the checks follow it directly.
TEST(MainStateTest, WithoutAnEngineStartRunsEverythingAtOnce) {
  lua::MainState state;
  int done = 0;
  float last = 0;
  state.Start(
      {{"sample", &sample::Register}}, [&](float p) { last = p; }, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_EQ(last, 1.0f);
}

// Serves modules from the map instead of from files. A test can add or replace an entry before the
// require that needs it, because the loader looks the name up at each call.
struct ModuleTest : ::testing::Test {
  ModuleTest() {
    state.SetErrorDelegate([this](std::string_view t) { errors.emplace_back(t); });
    state.SetModuleLoader([this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
      // Recorded before the lookup, so names that are not found are listed too.
      asked.push_back(name);
      auto it = files.find(name);
      // An empty optional means that there is no such module, which is different from a module
      // whose text fails to compile.
      if (it == files.end()) return std::nullopt;
      return Bytes(it->second);
    });
  }
  std::string Error() const { return errors.empty() ? std::string() : errors.back(); }

  lua::MainState state;
  // config.item returns the first value of its varargs, which shows what name the loader passes to
  // a chunk. main requires config.item while it is being loaded itself, and broken leaves a table
  // constructor open so that it cannot compile.
  std::map<std::string, std::string> files{
      {"config.item", "local name, extra = ... return {name = name, value = 7}"},
      {"main", "local item = require('config.item') return {Init = function() return item.value end}"},
      {"broken", "return {"},
  };
  std::vector<std::string> asked;
  std::vector<std::string> errors;
};

TEST_F(ModuleTest, RequireFindsModulesThroughTheLoader) {
  // The main chunk runs during this call and requires config.item in turn, so the loader is asked
  // for main first and config.item second. The later require of config.item is answered from
  // package.loaded and adds nothing to the list.
  std::optional<lua::Ref> main = state.DoString("return require('main')");
  ASSERT_TRUE(main && main->Type() == LUA_TTABLE) << Error();
  // Init reads the value through its upvalue item, so the 7 comes from the table that config.item
  // returned.
  EXPECT_EQ(lua::CallField<int>(*main, "Init").value, 7);
  EXPECT_TRUE(state.DoString("assert(require('config.item').name == 'config.item')"));
  EXPECT_THAT(asked, ElementsAre("main", "config.item"));  // require keeps what it loaded
}

TEST_F(ModuleTest, FailedRequiresAreLuaErrors) {
  EXPECT_FALSE(state.DoString("require('absent')"));
  EXPECT_THAT(Error(), HasSubstr("no module 'absent' in the framework's scripts"));
  EXPECT_FALSE(state.DoString("require('broken')"));
  EXPECT_THAT(Error(), HasSubstr("error loading module 'broken'"));
  files["compiled"] = "";
  // string.dump gives the function in precompiled form. It is kept in a global so that the C++
  // side can fetch the bytes and serve them as a module, which require must then refuse because of
  // its format.
  ASSERT_TRUE(state.DoString("compiled = string.dump(function() return 1 end)"));
  lua_getglobal(state.GetState(), "compiled");
  files["compiled"] = lua::Get<std::string>(state.GetState(), -1);
  // Takes the fetched global off again, so the stack is as it was before the next chunk runs.
  lua_pop(state.GetState(), 1);
  EXPECT_FALSE(state.DoString("require('compiled')"));
  EXPECT_THAT(Error(), HasSubstr("binary chunk"));
  // Only the preload table and the framework are searched: nothing comes from the disk.
  EXPECT_TRUE(state.DoString("assert(#package.searchers == 2 and package.loadlib == nil)"));
  // Replaces the fixture's loader. The module asked for next has not been loaded before, so
  // require has to reach this one, and the text of the C++ exception must come out in the Lua
  // error.
  state.SetModuleLoader([](const std::string&) -> std::optional<std::vector<std::uint8_t>> {
    throw std::runtime_error("archive closed");
  });
  EXPECT_FALSE(state.DoString("require('other')"));
  EXPECT_THAT(Error(), HasSubstr("module loader failed: archive closed"));
}

TEST_F(ModuleTest, TheFileNamerNamesTheChunksOfModules) {
  // Without it the chunk is the module's name; with it, the file's, in compile errors,
  // runtime errors and stack traces alike.
  EXPECT_FALSE(state.DoString("require('broken')"));
  EXPECT_THAT(Error(), HasSubstr("broken:1:"));
  // The same lookup as the fixture's, but without recording the names. It is passed again because
  // SetModuleLoader takes the loader and the file namer together.
  auto loader = [this](const std::string& name) -> std::optional<std::vector<std::uint8_t>> {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return Bytes(it->second);
  };
  state.SetModuleLoader(loader, [](const std::string& name) { return "scripts/" + name + ".lua"; });
  files["raises"] = "\nerror('no')";
  files["trace"] = "return debug.traceback()";
  // Clears the cached entry first, so that require has to go to the loader again and compile the
  // text under its new chunk name.
  EXPECT_FALSE(state.DoString("package.loaded.broken = nil require('broken')"));
  EXPECT_THAT(Error(), HasSubstr("scripts/broken.lua:1:"));
  EXPECT_FALSE(state.DoString("require('raises')"));
  EXPECT_THAT(Error(), HasSubstr("scripts/raises.lua:2: no"));
  std::optional<lua::Ref> trace = state.DoString("return require('trace')");
  ASSERT_TRUE(trace && trace->Type() == LUA_TSTRING);
  // A Ref is not on the stack by itself. It is pushed to be read as a string and popped
  // afterwards.
  trace->Push(state.GetState());
  EXPECT_THAT(lua::Get<std::string>(state.GetState(), -1), HasSubstr("scripts/trace.lua:1:"));
  lua_pop(state.GetState(), 1);
}

TEST_F(ModuleTest, DoStringReportsCompileErrorsAndGivesTheFirstResult) {
  // A chunk name that starts with an equals sign is shown by Lua as it stands without the sign, so
  // the message begins with boot:1: and not with a quoted piece of the source.
  EXPECT_FALSE(state.DoString("return +", "=boot"));
  EXPECT_THAT(Error(), HasSubstr("boot:1:"));
  // Success and a result are two separate things. A chunk that returns nothing gives an optional
  // that holds a Ref, but that Ref is not valid, so callers that need a value must check both.
  std::optional<lua::Ref> none = state.DoString("local x = 1");
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->IsValid());
  EXPECT_THAT(state.GetTraceback(), HasSubstr("stack traceback"));
}

TEST(BindRegistryTest, ListsAreSortedByKeyAndFixedAtTheFirstRead) {
  // Created before the first Add, so that it sees the errors for both the duplicate and the late
  // entry.
  engine::LogCapture log;
  EXPECT_TRUE(lua::BindRegistry::Add("test.sorted", "20.b", &CountOne));
  EXPECT_TRUE(lua::BindRegistry::Add("test.sorted", "10.a", &CountOne));
  EXPECT_TRUE(lua::BindRegistry::Add("test.sorted", "30.c", &CountOne));
  // The key is already in this list, so the second entry is refused and the first one stays.
  EXPECT_FALSE(lua::BindRegistry::Add("test.sorted", "10.a", &CountOne));
  EXPECT_TRUE(lua::BindRegistry::Add("test.other", "1", &CountOne));
  std::vector<std::string> keys;
  // Sorting applies within each list, and the lists follow one another in the order asked for.
  // That is why the key 1 comes last, although it would sort before 10.a.
  for (const auto& b : lua::BindRegistry::Collect({"test.sorted", "test.other"})) keys.push_back(b.key);
  EXPECT_THAT(keys, ElementsAre("10.a", "20.b", "30.c", "1"));
  // Collect has read the list by now, so it is closed. The entry is refused even though its key
  // would sort first, and the size stays at three.
  EXPECT_FALSE(lua::BindRegistry::Add("test.sorted", "00.late", &CountOne));
  EXPECT_EQ(lua::BindRegistry::GetBindList("test.sorted").size(), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'00.late' came after the list 'test.sorted' was read"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'10.a' in the list 'test.sorted' is a duplicate"));
}

}  // namespace
