// The owner of the Lua virtual machine: it starts the state (the export surface is
// registered over a few frames), loads the scripts from the two enciphered script bundles
// or, in development, from loose files, runs the module "main", keeps the table it returns
// and calls that table's functions by name when the framework has something to tell the
// scripts.
//
//   auto& sm = ScriptManager::Instance();
//   sm.Start();                                   // AppDelegate, first among the managers
//   ... once sm.InitSuccess(): sm.StartLoadScript();
//   ... once sm.IsLoadFinish(): sm.CallFunction("Init");
//   std::optional<double> total = sm.CallFunctionWithResult("Preload");
//
// Main thread only, like the Lua state itself. There is no unloading: the state lives until
// the process ends.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Singleton.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "luabind/MainState.h"
#include "luabind/Ref.h"
#include "luabind/Registration.h"

namespace client {

class ZipArchiveReader;
class ScriptWatcher;

// One script bundle and what became of its load.
struct ScriptAsset {
  ScriptAsset(std::string bundle, std::string asset) : bundleName(std::move(bundle)), assetName(std::move(asset)) {}
  std::string bundleName;
  std::string assetName;
  std::int32_t reqID = -1;
  bool finish = false;
  bool success = false;
  std::shared_ptr<ZipArchiveReader> zipFile;
};

class ScriptManager : public Singleton<ScriptManager> {
 public:
  // The registration functions the VM runs at start. The framework's export surface sets
  // this before the engine starts (the script folder cannot know the classes above it);
  // without it the scripts see only the standard libraries.
  static void SetBindings(std::function<std::vector<lua::Binding>()> provider);

  // Development settings, taken by Start (set them before it). SetRawScripts reads the
  // scripts as loose files from that folder whatever the configuration says (an empty
  // folder leaves the configuration's "ScriptRawMode" and "ScriptRawPath" in charge).
  // SetWatch has the loose scripts watched: a module whose file changes while the game
  // runs is reloaded (ReloadModule) at the next frame of play. Outside raw mode the watch
  // is refused with one warning line.
  void SetRawScripts(std::string folder) { _rawScriptsOverride = std::move(folder); }
  void SetWatch(bool watch) { _watch = watch; }

  // Creates the state and starts the binding layer (asynchronously, over frames).
  void Start();
  bool InitSuccess() const { return _initSuccess; }
  // Must be set before Start to take effect; gets the start's progress in percent.
  void SetInitProgressFunc(std::function<void(int)> func) { _initProgressFunc = std::move(func); }

  // Loads the scripts and runs "main" (at once in raw mode, over frames from the bundles).
  void StartLoadScript();
  bool IsLoadFinish() const { return _loadFinish; }
  // The bundles or "main" failed: the scripts stay unloaded for this run.
  bool HasLoadFailed() const { return _loadFailed; }

  // Calls main[name](args...). False at once, silently, before the scripts are loaded;
  // false with the line "ScriptManager : Function {name} Not Found!" when the field is
  // missing or not a function. A Lua error inside the call is reported through OnError and
  // the call still counts as made (true).
  template <class... A>
  bool CallFunction(const std::string& name, A&&... args) {
    if (!_luaGameObject.IsValid()) return false;
    const auto res = lua::CallField<void>(_luaGameObject, name, std::forward<A>(args)...);
    return Checked(name, res.status);
  }
  // The call without arguments that hands back its first result, whatever its Lua type (a
  // table, a string, a function...): ret holds it, or is empty for nil, no result, a Lua
  // error and a missing function. The result is the call's, as above. A non-const Ref is
  // always this out-parameter; pass a Ref as an argument as const.
  bool CallFunction(const std::string& name, lua::Ref& ret);
  // The same call with its first result: a number comes back as a double; nil, another
  // type, a missing function, a Lua error and "not loaded" all give none.
  template <class... A>
  std::optional<double> CallFunctionWithResult(const std::string& name, A&&... args) {
    if (!_luaGameObject.IsValid()) return std::nullopt;
    const auto res = lua::CallField<lua::Ref>(_luaGameObject, name, std::forward<A>(args)...);
    if (!Checked(name, res.status) || !res.ok()) return std::nullopt;
    return NumberOf(res.value);
  }

  // The scripts' "Update" (looked up once, at load); nothing when there is none. Under
  // SetWatch the changed modules are reloaded first.
  void OnUpdate();

  // Live reload of a module that has been required (raw mode only): its file is read and
  // compiled again and its chunk run with the module's name, as require runs it. When the
  // old and the new value are both tables, the old table takes the new one's fields (and
  // loses those the new one lacks), so that every holder of the module (main's locals, a
  // listener that looks a function up at each call) sees the new functions; otherwise the
  // new value replaces the old in package.loaded. Then the scripts' "OnReload" is called
  // with the module's name, when main has one, and the log says "ScriptManager: reloaded
  // NAME (FILE)". A new text that does not compile or raises an error leaves the old
  // module as it was and logs "ScriptManager: reload of NAME failed, the old module stays:
  // ERROR". A module that nothing has required yet is left for require (false, no line).
  bool ReloadModule(const std::string& moduleName);
  // The module a file of the script folder holds ("game/hello.lua" -> "game.hello"), or
  // nothing for a file that is not a module's.
  static std::optional<std::string> ModuleOfFile(std::string_view relativePath);

  // The Lua heap in use, in kilobytes (0 before Start).
  int GetMemory();
  // step 0: a full collection (gives 0); otherwise one incremental step of that size, giving
  // 1 when a cycle finished.
  int RunGC(int step = 0);
  // Stops the automatic collector; from the start of play the scripts collect themselves.
  void StopGC();

  // The error delegate: a warning line, then, once the scripts are loaded, the scripts'
  // global "__G__TRACEBACK__" with the text.
  void OnError(std::string_view err);
  // The current Lua stack trace; none before Start.
  std::optional<std::string> GetLuaTraceback();

  // The raw state (null before Start) and the registry reference of the error handler
  // (LUA_NOREF before Start): the network bridges run their Lua handlers with these.
  lua_State* GetLuaState() const;
  int GetErrorHandlerRef() const;
  // The binding layer's state. Only after Start (throws std::logic_error before).
  lua::MainState& GetMainState();

  // The modules' sources, as the loader delegate sees them (exposed for tests and tools).
  static std::string ModuleFileName(std::string_view moduleName);
  static bool IsConfigModule(std::string_view moduleName);

 private:
  friend class Singleton<ScriptManager>;
  ScriptManager();
  ~ScriptManager();  // where the watcher's type is complete

  bool Checked(const std::string& name, lua::CallStatus status);
  void FailBundles();
  static std::optional<double> NumberOf(const lua::Ref& value);

  std::optional<std::vector<std::uint8_t>> RawFileLoader(const std::string& name);
  std::optional<std::vector<std::uint8_t>> ResFileLoader(const std::string& name);
  engine::Routine LoadScriptBundles();
  void OnLoadComplete();

  void PollWatch();

  std::unique_ptr<lua::MainState> _luaServer;
  std::string _rawScriptsOverride;
  bool _watch = false;
  std::unique_ptr<ScriptWatcher> _watcher;
  std::vector<std::string> _changedFiles;  // reused each frame
  lua::Ref _luaGameObject;
  lua::Ref _luaUpdateFunc;
  bool _loadFinish = false;
  bool _loadFailed = false;
  bool _loading = false;
  bool _isRawMode = false;
  std::string _scriptPath;
  std::uint32_t _scriptDecryptSeed;
  std::function<void(int)> _initProgressFunc;
  bool _initSuccess = false;
  ScriptAsset _scriptAssets[2] = {{"config.ab", "config"}, {"game.ab", "game"}};
};

}  // namespace client
