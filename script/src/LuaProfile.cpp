/*
 * Resolves the native profiler's exports on demand and drives profiling sessions over them. A
 * wrapper call goes through Bind, which fills a slot in one shared table and then calls through
 * the stored address. A session started by Start hooks Lua at once, while a run profile starts
 * tracing first and lets the frame observer attach the hook later. Both share the same handle and
 * the flags for tracing, hooking and a run in progress, which decide what Stop, Save and FinishRun
 * still have to do.
 */
#include "script/LuaProfile.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "assets/AssetConfig.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "script/ScriptManager.h"

namespace client {

namespace {

// The addresses found so far, one per export, and how they are found.
struct Bindings {
  LuaProfileDll::Resolver resolver;
  void* library = nullptr;  // opened once, never closed
  void* create = nullptr;
  void* start = nullptr;
  void* stop = nullptr;
  void* save = nullptr;
  void* addUserData = nullptr;
  void* getProfileTime = nullptr;
  void* traceBegin = nullptr;
  void* traceEnd = nullptr;
  void* traceSpan = nullptr;
  void* traceSave = nullptr;
};

// Built on the first call, so a wrapper used during static initialisation still finds a
// constructed table.
Bindings& Table() {
  static Bindings bindings;
  return bindings;
}

void* FromLibrary(const char* name) {
  Bindings& b = Table();
  // A failed open leaves the handle null, so the next lookup tries again instead of remembering
  // the failure.
  if (b.library == nullptr) {
    // The client links the library, so this finds the copy already loaded.
    b.library = ::dlopen(LuaProfileDll::DLLNAME, RTLD_NOW | RTLD_LOCAL);
    if (b.library == nullptr) {
      const char* why = ::dlerror();
      throw std::runtime_error(std::string("LuaProfileDll: cannot load ") + LuaProfileDll::DLLNAME + " for " + name +
                               ": " + (why != nullptr ? why : "unknown error"));
    }
  }
  return ::dlsym(b.library, name);
}

// The slot is a reference into the shared table, so the address found here serves later calls
// without a lookup. A failed lookup leaves it null: each further call searches and throws again.
// Fn must match the export's real signature, since the cast checks nothing.
template <class Fn>
Fn Bind(void*& slot, const char* name) {
  if (slot == nullptr) {
    Bindings& b = Table();
    slot = b.resolver ? b.resolver(name) : FromLibrary(name);
    if (slot == nullptr) {
      throw std::runtime_error(std::string("LuaProfileDll: ") + LuaProfileDll::DLLNAME + " has no export " + name);
    }
  }
  return reinterpret_cast<Fn>(slot);
}

}  // namespace

void LuaProfileDll::SetResolver(Resolver resolver) {
  Bindings& b = Table();
  // The library handle outlives the reset: only the addresses and the resolver are dropped, so
  // going back to the default resolver does not open the library a second time.
  void* library = b.library;
  b = Bindings{};
  b.library = library;
  b.resolver = std::move(resolver);
}

RavelinProfile* LuaProfileDll::LuaProfile_Create() {
  return Bind<RavelinProfile* (*)()>(Table().create, "LuaProfile_Create")();
}
void LuaProfileDll::LuaProfile_Start(RavelinProfile* profile, lua_State* L) {
  Bind<void (*)(RavelinProfile*, lua_State*)>(Table().start, "LuaProfile_Start")(profile, L);
}
void LuaProfileDll::LuaProfile_Stop(RavelinProfile* profile) {
  Bind<void (*)(RavelinProfile*)>(Table().stop, "LuaProfile_Stop")(profile);
}
void LuaProfileDll::LuaProfile_Save(RavelinProfile* profile, const char* filePath) {
  Bind<void (*)(RavelinProfile*, const char*)>(Table().save, "LuaProfile_Save")(profile, filePath);
}
void LuaProfileDll::LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value) {
  Bind<void (*)(RavelinProfile*, const char*, const char*)>(Table().addUserData, "LuaProfile_AddUserData")(profile, key,
                                                                                                           value);
}
std::int32_t LuaProfileDll::LuaProfile_GetProfileTime(RavelinProfile* profile) {
  return Bind<std::int32_t (*)(RavelinProfile*)>(Table().getProfileTime, "LuaProfile_GetProfileTime")(profile);
}

void LuaProfileDll::LuaProfile_TraceBegin(RavelinProfile* profile, std::uint32_t capacity) {
  Bind<void (*)(RavelinProfile*, std::uint32_t)>(Table().traceBegin, "LuaProfile_TraceBegin")(profile, capacity);
}
void LuaProfileDll::LuaProfile_TraceEnd(RavelinProfile* profile) {
  Bind<void (*)(RavelinProfile*)>(Table().traceEnd, "LuaProfile_TraceEnd")(profile);
}
void LuaProfileDll::LuaProfile_TraceSpan(RavelinProfile* profile, const char* name, std::int32_t begin) {
  Bind<void (*)(RavelinProfile*, const char*, std::int32_t)>(Table().traceSpan, "LuaProfile_TraceSpan")(profile, name,
                                                                                                        begin);
}
std::int32_t LuaProfileDll::LuaProfile_TraceSave(RavelinProfile* profile, const char* filePath) {
  return Bind<std::int32_t (*)(RavelinProfile*, const char*)>(Table().traceSave, "LuaProfile_TraceSave")(profile,
                                                                                                         filePath);
}

// The state is asked for at each use, not captured here, because the script manager has none until
// it is started.
LuaProfile::LuaProfile() : LuaProfile([] { return ScriptManager::Instance().GetLuaState(); }) {}

LuaProfile::LuaProfile(std::function<lua_State*()> luaState)
    : _ptr(LuaProfileDll::LuaProfile_Create()), _luaState(std::move(luaState)) {}

void LuaProfile::Start() {
  if (_ptr == nullptr) return;
  // A trace already running, such as a run profile's, is kept; beginning another would also
  // replace its capacity.
  if (!_tracing) BeginTrace(0);
  LuaProfileDll::LuaProfile_Start(_ptr, _luaState());
  _hooked = true;
}

void LuaProfile::Stop() {
  if (_ptr == nullptr) return;
  LuaProfileDll::LuaProfile_Stop(_ptr);
  _hooked = false;
  if (!_run) EndTrace();
}

void LuaProfile::Save() {
  if (_ptr == nullptr) return;
  LuaProfileDll::LuaProfile_Save(_ptr, SavePath().c_str());
  // Tests the capacity rather than _tracing, because Stop clears _tracing while the capacity stays
  // set. Saving after Stop therefore still writes the trace, and a trace that never began is not
  // asked for.
  if (_capacity != 0) LuaProfileDll::LuaProfile_TraceSave(_ptr, TracePath().c_str());
}

void LuaProfile::BeginTrace(std::uint32_t capacity) {
  // The trace is an addition: a library without its exports still profiles, and says once
  // that it writes no trace.
  try {
    // With capacity 0 the cap is 1 << 18 = 262144 events; any other value is passed on unchanged.
    const std::uint32_t cap =
        capacity == 0 ? (1u << 18) : capacity;  // the library's default, named for the cap's message
    LuaProfileDll::LuaProfile_TraceBegin(_ptr, cap);
    // Set only after the call returns, so a missing export that throws leaves the earlier value in
    // place.
    _capacity = cap;
  } catch (const std::runtime_error& e) {
    if (!_traceMissing) engine::Log::Warning("LuaProfile: no trace is written: {}", e.what());
    _traceMissing = true;
    return;
  }
  _tracing = true;
  // Without an engine the trace still runs, but no frame or phase spans reach it.
  if (engine::Engine::Exists()) engine::Engine::Current().SetFrameObserver(&_spans);
}

void LuaProfile::EndTrace() {
  if (!_tracing) return;
  LuaProfileDll::LuaProfile_TraceEnd(_ptr);
  _tracing = false;
  // Clears the observer only while it is still this profile's own, so one installed by other code
  // since then stays in place.
  if (engine::Engine::Exists() && engine::Engine::Current().frameObserver() == &_spans)
    engine::Engine::Current().SetFrameObserver(nullptr);
}

void LuaProfile::PhaseSpans::OnFrame(bool begin) {
  LuaProfile& p = _owner;
  // Tried at the start of each frame until a state exists; _hooked then ends the attempts. The
  // hook goes on before the frame's span opens.
  if (begin && p._run && !p._hooked) {
    // A run profile hooks the Lua state as soon as the script manager has made it.
    if (lua_State* L = p._luaState()) {
      LuaProfileDll::LuaProfile_Start(p._ptr, L);
      p._hooked = true;
    }
  }
  LuaProfileDll::LuaProfile_TraceSpan(p._ptr, "Frame", begin ? 1 : 0);
}

void LuaProfile::PhaseSpans::OnPhase(engine::FramePhase phase, bool begin) {
  LuaProfileDll::LuaProfile_TraceSpan(_owner._ptr, engine::FramePhaseName(phase), begin ? 1 : 0);
}

void LuaProfile::StartRun(std::string tracePath, std::uint32_t capacity) {
  if (_ptr == nullptr) {
    engine::Log::Error("LuaProfile: no profiler from the native library; {} will not be written", tracePath);
    return;
  }
  _run = true;
  _runPath = std::move(tracePath);
  // The result is not returned: on failure _tracing stays false and the capacity is unchanged.
  BeginTrace(capacity);
  engine::Log::Info("LuaProfile: profiling the run into {} (at most {} trace events)", _runPath, _capacity);
}

bool LuaProfile::FinishRun() {
  if (!_run || _ptr == nullptr) return false;
  // A run that ended before any Lua state appeared was never hooked, so there is nothing to stop.
  if (_hooked) LuaProfileDll::LuaProfile_Stop(_ptr);
  _hooked = false;
  // The trace is closed before it is saved, which also detaches the observer so that no later
  // frame adds spans.
  EndTrace();
  _run = false;
  const std::int32_t events = LuaProfileDll::LuaProfile_TraceSave(_ptr, _runPath.c_str());
  if (events < 0) {
    engine::Log::Error("LuaProfile: cannot write the trace {}", _runPath);
    return false;
  }
  // A count equal to the cap already counts as full: with a cap of 1000, 1000 events give the
  // warning and 999 do not. The file is written either way, so the result is still true.
  if (static_cast<std::uint32_t>(events) >= _capacity)
    engine::Log::Warning("LuaProfile: the trace reached its cap of {} events; the rest of the run is not in {}",
                         _capacity, _runPath);
  engine::Log::Info("LuaProfile: trace of {} events written to {}", events, _runPath);
  return true;
}

void LuaProfile::AddUserData(const std::string& key, const std::string& value) {
  if (_ptr != nullptr) LuaProfileDll::LuaProfile_AddUserData(_ptr, key.c_str(), value.c_str());
}

int LuaProfile::GetProfileTime() { return _ptr != nullptr ? LuaProfileDll::LuaProfile_GetProfileTime(_ptr) : 0; }

std::string LuaProfile::SavePath() {
  // With a frame count of 120 the name ends in "profile_120.txt". The directory is joined as it
  // is, so it must bring its own trailing slash.
  return AssetConfig::PersistentDataPath() + "profile_" + std::to_string(engine::Time::frameCount()) + ".txt";
}

// Reads the frame count itself, so it pairs with SavePath only when both are called in the same
// frame, as Save does.
std::string LuaProfile::TracePath() {
  return AssetConfig::PersistentDataPath() + "profile_" + std::to_string(engine::Time::frameCount()) + ".json";
}

}  // namespace client
