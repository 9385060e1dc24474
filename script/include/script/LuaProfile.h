// The Lua profiler as the scripts see it. The measuring is ravelin's: it hooks the script
// manager's main Lua state. This class owns the native profiler's handle, hands it the
// state and names the output file; the framework itself never starts it.
//
// LuaProfileDll is the table of bindings to the profiler's exports: each is looked up by
// name in the library DLLNAME on its first call, and a library that lacks it makes that
// call throw an error that names the export (nothing here catches it; from Lua it is a
// script error).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/Singleton.h"
#include "engine/Engine.h"
#include "ravelin/ravelin.h"

struct lua_State;

namespace client {

class LuaProfileDll {
 public:
  static constexpr const char* DLLNAME = "libravelin.so";

  static RavelinProfile* LuaProfile_Create();
  static void LuaProfile_Start(RavelinProfile* profile, lua_State* L);
  static void LuaProfile_Stop(RavelinProfile* profile);
  static void LuaProfile_Save(RavelinProfile* profile, const char* filePath);
  static void LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value);
  static std::int32_t LuaProfile_GetProfileTime(RavelinProfile* profile);
  static void LuaProfile_TraceBegin(RavelinProfile* profile, std::uint32_t capacity);
  static void LuaProfile_TraceEnd(RavelinProfile* profile);
  static void LuaProfile_TraceSpan(RavelinProfile* profile, const char* name, std::int32_t begin);
  static std::int32_t LuaProfile_TraceSave(RavelinProfile* profile, const char* filePath);

  // How an export's address is found by its name (null: the library lacks it). The
  // default opens DLLNAME; suites give their own to stand for a library that lacks
  // exports. Setting it (an empty function restores the default) forgets every address
  // found before. Main thread only.
  using Resolver = std::function<void*(const char* name)>;
  static void SetResolver(Resolver resolver);

  LuaProfileDll() = delete;
};

class LuaProfile : public Singleton<LuaProfile> {
 public:
  // Creates the native profiler; Start takes the script manager's main state.
  LuaProfile();
  // Takes the state from `luaState` instead (suites).
  explicit LuaProfile(std::function<lua_State*()> luaState);
  LuaProfile(const LuaProfile&) = delete;
  LuaProfile& operator=(const LuaProfile&) = delete;

  // Each does nothing (GetProfileTime gives 0) when the library gave no handle.
  // Start also begins a Chrome trace of the Lua calls and the engine's frame phases (one
  // span per frame, one per phase inside it), unless one already runs; Stop ends it
  // (a run profile's trace goes on to the end of the run).
  void Start();
  void Stop();
  // Writes SavePath() and, when a trace was begun, TracePath() beside it; a path it cannot
  // write is reported in the log by the library.
  void Save();
  void AddUserData(const std::string& key, const std::string& value);
  // The time measured, in the library's unit (milliseconds).
  int GetProfileTime();

  // "{0}profile_{1}.txt": the writable directory (it ends in "/") and the engine's frame
  // count, so saves in one frame share a file and saves in different frames do not.
  static std::string SavePath();
  // The same with ".json": the Chrome trace of the same save.
  static std::string TracePath();

  // The profile of a whole run (gameclient --profile FILE): from now on every frame and
  // its phases are traced, and the Lua calls from the frame in which the script manager's
  // state first exists. FinishRun writes the trace to FILE and says in the log how many
  // events it holds, and when the cap was reached. capacity 0 takes the library's default.
  // True when the trace is written.
  void StartRun(std::string tracePath, std::uint32_t capacity = 0);
  bool FinishRun();
  bool Tracing() const { return _tracing; }

  RavelinProfile* Ptr() const { return _ptr; }

 private:
  // The engine's frames and phases become spans of the trace.
  class PhaseSpans final : public engine::FrameObserver {
   public:
    explicit PhaseSpans(LuaProfile& owner) : _owner(owner) {}
    void OnFrame(bool begin) override;
    void OnPhase(engine::FramePhase phase, bool begin) override;

   private:
    LuaProfile& _owner;
  };
  void BeginTrace(std::uint32_t capacity);
  void EndTrace();

  RavelinProfile* _ptr = nullptr;  // never released
  std::function<lua_State*()> _luaState;
  PhaseSpans _spans{*this};
  bool _tracing = false;
  bool _hooked = false;  // the Lua hook is on (Start, or a run profile once the state exists)
  bool _run = false;     // a run profile: the trace lasts to FinishRun
  std::string _runPath;
  std::uint32_t _capacity = 0;  // of the trace begun last; 0 while none was
  bool _traceMissing = false;   // the library lacks the trace's exports
};

}  // namespace client
