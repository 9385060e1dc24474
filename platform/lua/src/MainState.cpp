/*
 * Creates and owns the main Lua state, points require at the framework's module loader, runs the
 * registration bindings in slices and executes source strings. Start gives the slices to an engine
 * routine, one per frame, or runs them all before it returns when there is no engine; both ways
 * end in Finish. Code that may throw sits in noexcept functions that store the error text and
 * return a negative number, and a thin C function around each then raises it in Lua. The
 * destructor stops a routine still running before it closes the state.
 */
#include "luabind/MainState.h"

#include <fmt/format.h>

#include <algorithm>

#include "Internal.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace lua {

namespace {

// Finds a module through the framework's loader. The C++ work happens in SearchGuarded;
// errors are raised from FrameworkSearcher once that frame is gone (see DispatchMember).
int SearchGuarded(lua_State* L) noexcept {
  // The result tells the caller what happened: 1 is a message saying why nothing was found, 2 is
  // the compiled chunk and its argument, and -1 means an error is pending.
  try {
    detail::StateData& d = detail::Data(L);
    const std::string name(detail::ReadString(L, 1));
    if (!d.loader) {
      lua_pushliteral(L, "\n\tno module loader is installed");
      return 1;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = d.loader(name);
    // A string result lets require go on to the next searcher and add the text to its final
    // message, whereas a raised error would end the search.
    if (!bytes) {
      const std::string msg = "\n\tno module '" + name + "' in the framework's scripts";
      lua_pushlstring(L, msg.data(), msg.size());
      return 1;
    }
    // The leading "@" makes Lua treat the chunk name as a file name in messages. Mode "t" accepts
    // source text only, so a precompiled chunk fails to load.
    const std::string chunk = "@" + (d.fileNamer ? d.fileNamer(name) : name);
    if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str(), "t") !=
        LUA_OK) {
      // The text is copied before the pop, since Lua may collect the string once it leaves the
      // stack.
      detail::SetPendingError(fmt::format("error loading module '{}':\n\t{}", name, lua_tostring(L, -1)));
      lua_pop(L, 1);
      return -1;
    }
    lua_pushlstring(L, name.data(), name.size());  // the loader's second argument
    return 2;
  } catch (const std::exception& e) {
    detail::SetPendingError(fmt::format("module loader failed: {}", e.what()));
  } catch (...) {
    detail::SetPendingError("module loader failed");
  }
  return -1;
}

// Holds just an int, so the longjmp out of RaisePendingError skips no destructor.
int FrameworkSearcher(lua_State* L) {
  const int n = SearchGuarded(L);
  if (n >= 0) return n;
  return detail::RaisePendingError(L);
}

// Needs the package table, so it runs after luaL_openlibs. Lua's standard list is preload, Lua
// files, C libraries and the all-in-one C loader: the second is replaced and the last two are
// removed, from the end so that the list has no hole.
void InstallSearcher(lua_State* L) {
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  lua_pushcfunction(L, FrameworkSearcher);
  lua_rawseti(L, -2, 2);  // after package.preload
  lua_pushnil(L);
  lua_rawseti(L, -2, 4);
  lua_pushnil(L);
  lua_rawseti(L, -2, 3);
  lua_pop(L, 1);
  lua_pushnil(L);
  lua_setfield(L, -2, "loadlib");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "path");
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pop(L, 1);
}

int RegisterGuarded(lua_State* L, const Binding& b) noexcept {
  try {
    b.fn(L);
    return 0;
  } catch (const std::exception& e) {
    detail::SetPendingError(fmt::format("Lua registration '{}' failed: {}", b.key, e.what()));
  } catch (...) {
    detail::SetPendingError(fmt::format("Lua registration '{}' failed", b.key));
  }
  return -1;
}

int RegisterThunk(lua_State* L) {
  const auto* b = static_cast<const Binding*>(lua_touserdata(L, 1));
  // Gives the binding an empty stack. The Binding itself lives in _bindings, so dropping its
  // pointer from the stack does not affect b.
  lua_settop(L, 0);
  if (RegisterGuarded(L, *b) < 0) return detail::RaisePendingError(L);
  return 0;
}

// Keeps a callback's exception from reaching RunSlice or Finish, so a failing progress callback
// does not stop the remaining registrations.
template <class F>
void Notify(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Error("Lua main state: the {} callback failed: {}", what, e.what());
  } catch (...) {
    engine::Log::Error("Lua main state: the {} callback failed", what);
  }
}

}  // namespace

MainState::MainState() {
  _L = luaL_newstate();
  if (_L == nullptr) throw Error("cannot create a Lua state: out of memory");
  // Comes before any script can run, because the searcher and the bound calls look up the layer's
  // data in the state.
  detail::Attach(_L);
  luaL_openlibs(_L);
  InstallSearcher(_L);
}

MainState::~MainState() {
  // The routine works on this object and its Lua state, so it has to stop before either goes away.
  // The engine may already be gone by then.
  if (_routine.IsValid() && engine::Engine::Exists()) {
    engine::Engine& e = engine::Engine::Current();
    if (e.IsRoutineRunning(_routine)) e.StopRoutine(_routine);
  }
  detail::Close(_L);
}

int MainState::GetErrorHandler() const { return detail::Data(_L).handle->errorHandlerRef; }

void MainState::SetErrorDelegate(ErrorDelegate onError) { detail::Data(_L).onError = std::move(onError); }

void MainState::SetModuleLoader(ModuleLoader loader, ModuleFileNamer fileName) {
  detail::StateData& d = detail::Data(_L);
  d.loader = std::move(loader);
  d.fileNamer = std::move(fileName);
}

void MainState::Start(std::vector<Binding> bindings, std::function<void(float)> onProgress,
                      std::function<void()> onDone, StartOptions options) {
  if (_starting || _ready) {
    engine::Log::Warning("Lua main state: Start was called again; ignored");
    return;
  }
  _bindings = std::move(bindings);
  _next = 0;
  // At least one per slice: with zero, _next would not advance and the loops that wait for the end
  // would not finish.
  _perFrame = std::max<std::size_t>(1, options.bindingsPerFrame);
  _onProgress = std::move(onProgress);
  _onDone = std::move(onDone);
  _starting = true;
  if (engine::Engine::Exists()) {
    _routine = engine::Engine::Current().StartRoutineOwnedBy(0, RunStart());
    return;
  }
  for (;;) {
    RunSlice();
    if (_next >= _bindings.size()) break;
  }
  Finish();
}

// The end is checked before waiting, so Finish runs in the same frame as the last slice.
engine::Routine MainState::RunStart() {
  for (;;) {
    RunSlice();
    if (_next >= _bindings.size()) break;
    co_await engine::NextFrame{};
  }
  Finish();
}

// With 10 bindings and 4 per frame the slices end at 4, 8 and 10, and report 0.4, 0.8 and 1.0. A
// failed binding is counted like the others and the next one still runs. The guard clears the
// handler and any error value after each.
void MainState::RunSlice() {
  const std::size_t end = std::min(_bindings.size(), _next + _perFrame);
  for (; _next < end; ++_next) {
    detail::StackGuard guard(_L);
    const int handler = detail::PushErrorHandler(_L);
    lua_pushcfunction(_L, RegisterThunk);
    lua_pushlightuserdata(_L, &_bindings[_next]);
    lua_pcall(_L, 1, 0, handler);  // a failure has been reported by the handler
  }
  // An empty list still reports completion once, without dividing by zero.
  const float progress = _bindings.empty() ? 1.0f : static_cast<float>(_next) / static_cast<float>(_bindings.size());
  if (_onProgress) Notify("progress", [&] { _onProgress(progress); });
}

void MainState::Finish() {
  // The state is updated before the callback, so onDone already sees a finished start. Clearing
  // _routine leaves the destructor nothing to stop.
  _starting = false;
  _ready = true;
  _routine = {};
  if (_onDone) Notify("completion", [&] { _onDone(); });
}

// Gives nothing when the source fails to load or run. A chunk that returns no value still gives a
// Ref, made from the nil that lua_pcall supplies for the one result requested.
std::optional<Ref> MainState::DoString(std::string_view source, std::string_view chunkName) {
  detail::StackGuard guard(_L);
  if (!lua_checkstack(_L, 4)) return std::nullopt;
  detail::Data(_L).handle->DrainReleased();
  const int handler = detail::PushErrorHandler(_L);
  const std::string name(chunkName);
  if (luaL_loadbufferx(_L, source.data(), source.size(), name.c_str(), "t") != LUA_OK) {
    // A syntax error does not pass through the message handler, so it is reported here;
    // lua_pcall's runtime errors are reported by the handler.
    detail::Report(_L, lua_tostring(_L, -1));
    return std::nullopt;
  }
  if (lua_pcall(_L, 0, 1, handler) != LUA_OK) return std::nullopt;
  // The Ref is built before the guard's destructor takes the value off the stack.
  return Ref(_L, -1);
}

std::string MainState::GetTraceback() const {
  detail::StackGuard guard(_L);
  luaL_traceback(_L, _L, nullptr, 0);
  std::size_t len = 0;
  const char* s = lua_tolstring(_L, -1, &len);
  return std::string(s, len);
}

}  // namespace lua
