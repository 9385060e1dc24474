#include "script/ScriptManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>

#include "ScriptWatcher.h"
#include "assets/AssetManager.h"
#include "base/AppInterface.h"
#include "client/ClientSecrets.h"
#include "config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "files/FileUtils.h"
#include "files/ZipUtility.h"
#include "ravelin/ravelin.h"

namespace client {

namespace {

// A function-local static is built on first use, so SetBindings can be called at any point of
// startup without depending on the initialisation order of globals.
std::function<std::vector<lua::Binding>()>& BindingProvider() {
  static std::function<std::vector<lua::Binding>()> provider;
  return provider;
}

}  // namespace

void ScriptManager::SetBindings(std::function<std::vector<lua::Binding>()> provider) {
  BindingProvider() = std::move(provider);
}

// The seed is a build setting shared with the packing tool, never a literal here.
ScriptManager::ScriptManager() : _scriptDecryptSeed(secrets::kScriptSeed), _initProgressFunc([](int) {}) {}
ScriptManager::~ScriptManager() = default;

// Dots become folders: "ui.shop.view" gives "ui/shop/view.lua". Both loaders use this one mapping,
// so a module has the same relative path in an archive and on disk.
std::string ScriptManager::ModuleFileName(std::string_view moduleName) {
  std::string file(moduleName);
  std::replace(file.begin(), file.end(), '.', '/');
  file += ".lua";
  return file;
}

// A plain prefix test: "configuration" also lives in the config bundle, which is what the
// packing tool does too.
bool ScriptManager::IsConfigModule(std::string_view moduleName) { return moduleName.starts_with("config"); }

void ScriptManager::Start() {
  if (_luaServer) return;  // one VM per process
  _initSuccess = false;
  _isRawMode = !_rawScriptsOverride.empty() || GameConfig::GetClientConfigBool("ScriptRawMode", false);
  _luaServer = std::make_unique<lua::MainState>();
  _luaServer->SetErrorDelegate([this](std::string_view text) { OnError(text); });
  // Errors and stack traces name a module's file ("acc/broken.lua:4:"), which is what a
  // developer opens, in both modes.
  auto fileName = [](const std::string& name) { return ModuleFileName(name); };
  if (_isRawMode) {
    _scriptPath =
        !_rawScriptsOverride.empty()
            ? _rawScriptsOverride
            : FileUtils::CombinePath(engine::Application::dataPath(), GameConfig::GetClientConfig("ScriptRawPath", ""));
    _luaServer->SetModuleLoader([this](const std::string& name) { return RawFileLoader(name); }, fileName);
    if (!_rawScriptsOverride.empty())
      engine::Log::Info("ScriptManager: scripts are read as loose files from {0}", _scriptPath);
  } else {
    _luaServer->SetModuleLoader([this](const std::string& name) { return ResFileLoader(name); }, fileName);
  }
  if (_watch && !_isRawMode) {
    engine::Log::Warning(
        "ScriptManager: live reload needs loose scripts (\"ScriptRawMode\", or the runner's --scripts); nothing is "
        "watched");
  } else if (_watch) {
    _watcher = std::make_unique<ScriptWatcher>(_scriptPath.empty() ? std::string(".") : _scriptPath);
    if (_watcher->Ok()) {
      engine::Log::Info("ScriptManager: watching {0} for changed scripts", _watcher->root());
    } else {
      engine::Log::Warning("ScriptManager: cannot watch {0} ({1}); nothing is reloaded", _watcher->root(),
                           _watcher->error());
      _watcher.reset();
    }
  }
  std::vector<lua::Binding> bindings = BindingProvider() ? BindingProvider()()
                                                         : lua::BindRegistry::Collect({"engine", "tween", "custom"});
  auto progress = _initProgressFunc;
  _luaServer->Start(
      std::move(bindings),
      [progress](float p) {
        if (progress) progress(static_cast<int>(std::lround(p * 100.0f)));
      },
      [this] { _initSuccess = true; });
}

// A call before Start, during a load or after a finished one is ignored. It does not test
// InitSuccess, so the caller has to wait for that first.
void ScriptManager::StartLoadScript() {
  if (_loadFinish || _loading || !_luaServer) return;
  if (_isRawMode) {
    OnLoadComplete();
    return;
  }
  _loading = true;
  AppInterface::Start(LoadScriptBundles());
}

engine::Routine ScriptManager::LoadScriptBundles() {
  auto& assets = AssetManager::Instance();
  std::map<std::int32_t, ScriptAsset*> byRequest;
  bool refused = false;
  for (ScriptAsset& sa : _scriptAssets) {
    sa.success = false;
    sa.finish = false;
    sa.reqID = assets.LoadAssetAsync(sa.bundleName, sa.assetName, false);
    sa.zipFile.reset();
    if (sa.reqID == 0) {
      // No request means no identifier will ever finish: waiting would never end.
      engine::Log::Error("ScriptManager: the asset manager refused the request for {0} ({1})", sa.bundleName,
                         sa.assetName);
      sa.finish = true;
      refused = true;
      continue;
    }
    byRequest[sa.reqID] = &sa;
  }
  if (refused) {
    // The scripts cannot load without both bundles: the request that was granted goes back.
    for (ScriptAsset& sa : _scriptAssets)
      if (sa.reqID > 0) assets.Unload(sa.reqID);
    FailBundles();
    co_return;
  }
  co_await engine::NextFrame{};
  while (!(_scriptAssets[0].finish && _scriptAssets[1].finish)) {
    bool ok = false;
    const std::int32_t id = assets.GetFinishRequest(ok);
    // The finish queue is shared: an id that is not ours is gone for its other readers, as
    // the system has it.
    if (auto it = byRequest.find(id); id != 0 && it != byRequest.end() && !it->second->finish) {
      ScriptAsset& sa = *it->second;
      if (ok) {
        ok = false;
        if (auto text = assets.GetTextAsset(sa.bundleName, sa.assetName)) {
          std::vector<std::uint8_t> bytes = text->bytes();
          GameTool_DecryptData(bytes.data(), static_cast<std::uint32_t>(bytes.size()), _scriptDecryptSeed);
          sa.zipFile = ZipUtility::CreateZipFile(std::move(bytes));
          // A bundle that does not decipher to an archive cannot give a single module.
          ok = sa.zipFile != nullptr;
        }
      }
      sa.success = ok;
      sa.finish = true;
    }
    co_await engine::NextFrame{};
  }
  _loading = false;
  if (_scriptAssets[0].success && _scriptAssets[1].success)
    OnLoadComplete();
  else
    FailBundles();
}

void ScriptManager::FailBundles() {
  _loading = false;
  _loadFailed = true;
  engine::Log::Error("ScriptManager: Load Script From Bundle Error!\tconfig: {0}\tgame:{1}", _scriptAssets[0].success,
                     _scriptAssets[1].success);
}

void ScriptManager::OnLoadComplete() {
  // Going through require sends "main" and whatever it requires through the module loader. An
  // error raised here is only logged, because _loadFinish is still false.
  std::optional<lua::Ref> result = _luaServer->DoString("return require('main')", "=main");
  if (!result || result->Type() != LUA_TTABLE) {
    _loadFailed = true;
    engine::Log::Error("ScriptManager: Load main.lua Error!");
    return;
  }
  _luaGameObject = std::move(*result);
  lua_State* L = _luaServer->GetState();
  _luaGameObject.Push(L);
  lua_getfield(L, -1, "Update");
  if (lua_type(L, -1) == LUA_TFUNCTION) _luaUpdateFunc = lua::Ref(L, -1);
  // Removes the field and the table beneath it, leaving the stack as it was.
  lua_pop(L, 2);
  _loadFinish = true;
}

std::optional<std::vector<std::uint8_t>> ScriptManager::ResFileLoader(const std::string& name) {
  // "config.items" is looked up in the first archive as "config/items.lua", "ui.shop" in the
  // second as "ui/shop.lua".
  const ScriptAsset& sa = _scriptAssets[IsConfigModule(name) ? 0 : 1];
  std::optional<std::vector<std::uint8_t>> data;
  if (sa.zipFile) data = ZipUtility::GetUnzipData(*sa.zipFile, ModuleFileName(name));
  if (!data) engine::Log::Error("ScriptManager: Can't Find File {0}!", name);
  return data;
}

std::optional<std::vector<std::uint8_t>> ScriptManager::RawFileLoader(const std::string& name) {
  const std::string path = FileUtils::CombinePath(_scriptPath, ModuleFileName(name));
  std::error_code ec;
  // A missing file gives an empty optional, while one that exists but cannot be read throws. An
  // empty file is valid and gives an empty vector.
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  const auto size = std::filesystem::file_size(path, ec);
  // The binding layer turns the exception into the failed require's Lua error.
  if (ec) throw std::runtime_error("cannot read " + path + ": " + ec.message());
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max()))
    throw std::runtime_error("script file too large: " + path);
  std::ifstream in(path, std::ios::binary);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw std::runtime_error("cannot read " + path);
  return bytes;
}

bool ScriptManager::Checked(const std::string& name, lua::CallStatus status) {
  if (status == lua::CallStatus::NotFunction) {
    engine::Log::Error("ScriptManager : Function {0} Not Found!", name);
    return false;
  }
  // A Lua error has been reported by the handler; the function was there and was called.
  return status == lua::CallStatus::Ok || status == lua::CallStatus::LuaError ||
         status == lua::CallStatus::BadResult;
}

bool ScriptManager::CallFunction(const std::string& name, lua::Ref& ret) {
  ret = lua::Ref();
  if (!_luaGameObject.IsValid()) return false;
  auto res = lua::CallField<lua::Ref>(_luaGameObject, name);
  if (!Checked(name, res.status)) return false;
  if (res.ok()) ret = std::move(res.value);
  return true;
}

std::optional<double> ScriptManager::NumberOf(const lua::Ref& value) {
  lua_State* L = value.state();
  // The type is tested first because lua_tonumber would also convert a string such as "12".
  if (L == nullptr || value.Type() != LUA_TNUMBER) return std::nullopt;
  value.Push(L);
  const double d = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return d;
}

void ScriptManager::OnUpdate() {
  if (_watcher && _loadFinish) PollWatch();
  if (!_loadFinish || !_luaUpdateFunc.IsValid()) return;
  lua::Call<void>(_luaUpdateFunc);
}

void ScriptManager::PollWatch() {
  _watcher->Poll(_changedFiles);
  for (const std::string& file : _changedFiles)
    if (auto module = ModuleOfFile(file)) ReloadModule(*module);
}

std::optional<std::string> ScriptManager::ModuleOfFile(std::string_view relativePath) {
  if (!relativePath.ends_with(".lua") || relativePath.size() <= 4) return std::nullopt;
  std::string name(relativePath.substr(0, relativePath.size() - 4));
  // A dot inside a folder or file name cannot be spelt as a module name.
  if (name.find('.') != std::string::npos || name.front() == '/' || name.find("//") != std::string::npos)
    return std::nullopt;
  std::replace(name.begin(), name.end(), '/', '.');
  return name;
}

namespace {

// The message of a failed reload with the stack where it was raised.
int ReloadTraceback(lua_State* L) {
  const char* msg = lua_tostring(L, 1);
  luaL_traceback(L, L, msg != nullptr ? msg : "(an error object that is not a string)", 1);
  return 1;
}

// Runs protected, with the new chunk and the module's name as arguments: nothing but the
// Lua C interface here, since an error raised inside must not unwind C++ frames. Gives
// false when nothing has required the module (the chunk is not run), true once the new
// value is in place.
int InstallModule(lua_State* L) {
  lua_settop(L, 2);
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "loaded");  // 4
  lua_pushvalue(L, 2);
  if (lua_rawget(L, 4) == LUA_TNIL) {
    lua_pushboolean(L, 0);
    return 1;
  }  // 5: the old value
  // The arguments require gives a module's chunk: its name, and what the framework's
  // searcher hands on (the name again).
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 2);
  lua_pushvalue(L, 2);
  lua_call(L, 2, 1);  // 6: the new value
  if (lua_isnil(L, 6)) {
    lua_pushboolean(L, 1);  // as require has it
    lua_replace(L, 6);
  }
  if (lua_type(L, 5) == LUA_TTABLE && lua_type(L, 6) == LUA_TTABLE && !lua_rawequal(L, 5, 6)) {
    // The old table keeps its identity and takes the new contents: first the fields the
    // new one lacks go (collected, then cleared, since a traversal may not clear), then
    // every field of the new one is set.
    lua_newtable(L);  // 7: keys to clear
    lua_Integer n = 0;
    lua_pushnil(L);
    while (lua_next(L, 5) != 0) {
      lua_pop(L, 1);
      lua_pushvalue(L, -1);
      if (lua_rawget(L, 6) == LUA_TNIL) {
        lua_pushvalue(L, -2);
        lua_rawseti(L, 7, ++n);
      }
      lua_pop(L, 1);
    }
    for (lua_Integer i = 1; i <= n; ++i) {
      lua_rawgeti(L, 7, i);
      lua_pushnil(L);
      lua_rawset(L, 5);
    }
    lua_pushnil(L);
    while (lua_next(L, 6) != 0) {
      lua_pushvalue(L, -2);
      lua_insert(L, -2);
      lua_rawset(L, 5);
    }
    if (lua_getmetatable(L, 6) == 0) lua_pushnil(L);
    lua_setmetatable(L, 5);
  } else {
    lua_pushvalue(L, 2);
    lua_pushvalue(L, 6);
    lua_rawset(L, 4);
  }
  lua_pushboolean(L, 1);
  return 1;
}

}  // namespace

bool ScriptManager::ReloadModule(const std::string& moduleName) {
  if (!_isRawMode || !_loadFinish || !_luaServer) return false;
  const std::string file = ModuleFileName(moduleName);
  auto fail = [&](std::string_view why) {
    engine::Log::Error("ScriptManager: reload of {0} failed, the old module stays: {1}", moduleName, why);
    return false;
  };
  std::optional<std::vector<std::uint8_t>> bytes;
  try {
    bytes = RawFileLoader(moduleName);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  if (!bytes) return fail("its file " + file + " is gone");
  lua_State* L = _luaServer->GetState();
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 8)) return fail("the Lua stack is full");
  lua_pushcfunction(L, ReloadTraceback);
  lua_pushcfunction(L, InstallModule);
  const std::string chunk = "@" + file;  // as require names it, so errors name the file
  if (luaL_loadbufferx(L, reinterpret_cast<const char*>(bytes->data()), bytes->size(), chunk.c_str(), "t") != LUA_OK) {
    const std::string why = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "it does not compile";
    lua_settop(L, top);
    return fail(why);
  }
  lua_pushlstring(L, moduleName.data(), moduleName.size());
  if (lua_pcall(L, 2, 1, top + 1) != LUA_OK) {
    const std::string why = lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "an error";
    lua_settop(L, top);
    return fail(why);
  }
  const bool installed = lua_toboolean(L, -1) != 0;
  lua_settop(L, top);
  if (!installed) return false;
  if (moduleName == "main") {
    // The main table is the one the framework holds (its contents are new), unless main no
    // longer gives a table: then the old functions are all the framework can call.
    // Raw reads: a metamethod of the new table must not raise an error through this frame.
    _luaGameObject.Push(L);
    lua_pushliteral(L, "Update");
    _luaUpdateFunc = lua_rawget(L, -2) == LUA_TFUNCTION ? lua::Ref(L, -1) : lua::Ref();
    lua_settop(L, top);
  }
  engine::Log::Info("ScriptManager: reloaded {0} ({1})", moduleName, file);
  _luaGameObject.Push(L);
  lua_pushliteral(L, "OnReload");
  const bool hasHook = lua_rawget(L, -2) == LUA_TFUNCTION;
  lua_settop(L, top);
  if (hasHook) CallFunction("OnReload", moduleName);
  return true;
}

int ScriptManager::GetMemory() {
  if (!_luaServer) return 0;
  return lua_gc(_luaServer->GetState(), LUA_GCCOUNT, 0);
}

int ScriptManager::RunGC(int step) {
  if (!_luaServer) return 0;
  lua_State* L = _luaServer->GetState();
  // Zero is handled apart because it asks for a full cycle here, not for a step of size zero.
  if (step == 0) return lua_gc(L, LUA_GCCOLLECT, 0);
  return lua_gc(L, LUA_GCSTEP, step);
}

void ScriptManager::StopGC() {
  if (_luaServer) lua_gc(_luaServer->GetState(), LUA_GCSTOP, 0);
}

void ScriptManager::OnError(std::string_view err) {
  engine::Log::Warning(err);
  if (!_loadFinish || !_luaServer) return;
  lua_State* L = _luaServer->GetState();
  // Three slots are needed: the handler, the hook and the text.
  if (!lua_checkstack(L, 3)) return;
  const int top = lua_gettop(L);
  lua_rawgeti(L, LUA_REGISTRYINDEX, _luaServer->GetErrorHandler());
  if (lua_getglobal(L, "__G__TRACEBACK__") == LUA_TFUNCTION) {
    // With 4 values already on the stack, the handler is at 5, the hook at 6 and the text at 7;
    // top + 1 therefore names the handler.
    lua_pushlstring(L, err.data(), err.size());
    // Under the state's handler: an error inside the scripts' own hook is logged once by
    // the binding layer rather than handed back here, so a broken hook cannot loop.
    lua_pcall(L, 1, 0, top + 1);
  }
  // Drops the handler and whatever else remains, be it a global that is no function or the error
  // value of a failed call.
  lua_settop(L, top);
}

std::optional<std::string> ScriptManager::GetLuaTraceback() {
  if (!_luaServer || _luaServer->GetState() == nullptr) return std::nullopt;
  lua_State* L = _luaServer->GetState();
  const int top = lua_gettop(L);
  std::string text;
  lua_getglobal(L, "debug");
  if (lua_type(L, -1) == LUA_TTABLE && lua_getfield(L, -1, "traceback") == LUA_TFUNCTION &&
      lua_pcall(L, 0, 1, 0) == LUA_OK && lua_type(L, -1) == LUA_TSTRING) {
    std::size_t len = 0;
    const char* s = lua_tolstring(L, -1, &len);
    text.assign(s, len);
  }
  lua_settop(L, top);
  return text;
}

lua_State* ScriptManager::GetLuaState() const { return _luaServer ? _luaServer->GetState() : nullptr; }

int ScriptManager::GetErrorHandlerRef() const { return _luaServer ? _luaServer->GetErrorHandler() : LUA_NOREF; }

lua::MainState& ScriptManager::GetMainState() {
  if (!_luaServer) throw std::logic_error("ScriptManager: the Lua state is not started");
  return *_luaServer;
}

}  // namespace client
