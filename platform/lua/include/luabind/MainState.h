// The main Lua state: created with the standard libraries, started asynchronously by
// running the registration lists over several frames, with the error delegate and the
// module loader delegate.
//
//   lua::MainState state;
//   state.SetErrorDelegate([](std::string_view text) { engine::Log::Warning("{}", text); });
//   state.SetModuleLoader([&](const std::string& name) { return archive.Read(name); });
//   state.Start(lua::BindRegistry::Collect({"engine", "tween", "custom"}),
//               [](float progress) { ... }, [] { ready = true; });
//   ...later, once ready:
//   std::optional<lua::Ref> main = state.DoString("return require('main')", "=boot");
//
// require finds modules through the loader delegate only: the searchers of Lua files and C
// libraries on the file system are removed (modules come from the framework's bundles, and
// native libraries are not loaded by scripts), as is package.loadlib. Chunks are loaded as
// source text; precompiled chunks are refused, since malformed bytecode can crash the VM.
// Everything here belongs to the thread that created the state.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"
#include "luabind/Ref.h"
#include "luabind/Registration.h"

namespace lua {

struct StartOptions {
  // Registration functions run per frame. The first slice runs inside Start.
  std::size_t bindingsPerFrame = 32;
};

class MainState {
 public:
  MainState();
  ~MainState();
  MainState(const MainState&) = delete;
  MainState& operator=(const MainState&) = delete;

  lua_State* GetState() const { return _L; }
  // The registry reference of the error handler: native code may run Lua protected with
  // it (lua_rawgeti it, then lua_pcall with its index) and get the same reports.
  int GetErrorHandler() const;

  // Receives the error text (message and stack trace) of every failed protected call,
  // compile errors of DoString and failed registrations. Without one the text is logged.
  void SetErrorDelegate(ErrorDelegate onError);
  // The source of the modules that require asks for. fileName gives the file each module
  // comes from ("acc/broken.lua" for acc.broken), which its errors and stack traces then
  // name ("acc/broken.lua:4: ..."); without it they name the module.
  void SetModuleLoader(ModuleLoader loader, ModuleFileNamer fileName = {});

  // Runs the registration functions in order, a slice per frame (all at once when no
  // engine is running), reports progress from 0 to 1 after each slice, and calls onDone
  // after the last. A registration that fails is reported and the others still run.
  void Start(std::vector<Binding> bindings, std::function<void(float)> onProgress, std::function<void()> onDone,
             StartOptions options = {});
  bool IsStarting() const { return _starting; }
  bool IsReady() const { return _ready; }

  // Runs a chunk of Lua source and gives its first result (an empty Ref for none or nil),
  // or nothing when it failed to compile or raised an error (both reported).
  std::optional<Ref> DoString(std::string_view source, std::string_view chunkName = "=chunk");

  // The current Lua stack trace.
  std::string GetTraceback() const;

 private:
  engine::Routine RunStart();
  void RunSlice();
  void Finish();

  lua_State* _L = nullptr;
  std::vector<Binding> _bindings;
  std::size_t _next = 0;
  std::size_t _perFrame = 32;
  std::function<void(float)> _onProgress;
  std::function<void()> _onDone;
  engine::RoutineHandle _routine;
  bool _starting = false;
  bool _ready = false;
};

}  // namespace lua
