// The profiler group of the C interface. Main thread only; the profiler runs inside the
// hooks of the state given to LuaProfile_Start.
#include <mutex>
#include <string>
#include <vector>

#include "Logger.h"
#include "Profiler.h"
#include "ravelin/ravelin.h"

// Forwards the profiler's C calls to the LuaProfiler inside each handle, turning null arguments
// and failures into log lines or plain return values. A handle is created once and can be started,
// stopped and saved repeatedly. Call counts and trace events are separate records in the same
// profiler, so each has its own save call.
struct RavelinProfile {
  ravelin::LuaProfiler profiler;
};

namespace {

// As with the other groups: handles are never freed, and stay reachable from here.
std::vector<RavelinProfile*>& Handles() {
  // The vector is never deleted, so the destruction of statics at exit cannot take the list away.
  static auto* handles = new std::vector<RavelinProfile*>();
  return *handles;
}
std::mutex g_handlesMutex;

bool Check(const RavelinProfile* profile, const char* call) {
  if (profile != nullptr) return true;
  ravelin::LogLine(std::string(call) + ": no profiler handle");
  return false;
}

}  // namespace

extern "C" {

RavelinProfile* LuaProfile_Create(void) {
  auto* profile = new RavelinProfile();
  std::lock_guard lock(g_handlesMutex);
  Handles().push_back(profile);
  return profile;
}

void LuaProfile_Start(RavelinProfile* profile, struct lua_State* L) {
  if (!Check(profile, "LuaProfile_Start")) return;
  if (L == nullptr) {
    ravelin::LogLine("LuaProfile_Start: no Lua state");
    return;
  }
  profile->profiler.Start(L);
  // Start returns nothing, so a refusal shows only here. It stops this handle's earlier run first,
  // so restarting on the same state is not refused.
  if (!profile->profiler.Running()) ravelin::LogLine("LuaProfile_Start: the Lua state is profiled already");
}

void LuaProfile_Stop(RavelinProfile* profile) {
  if (Check(profile, "LuaProfile_Stop")) profile->profiler.Stop();
}

void LuaProfile_Save(RavelinProfile* profile, const char* filePath) {
  if (!Check(profile, "LuaProfile_Save")) return;
  std::string error;
  // A null path becomes an empty one, which the save refuses with an error. While profiling runs,
  // calls still open are counted but their time is not yet included.
  if (!profile->profiler.Save(filePath != nullptr ? filePath : "", &error)) {
    ravelin::LogLine("LuaProfile_Save: " + error);
  }
}

void LuaProfile_AddUserData(RavelinProfile* profile, const char* key, const char* value) {
  if (!Check(profile, "LuaProfile_AddUserData")) return;
  if (key == nullptr) {
    ravelin::LogLine("LuaProfile_AddUserData: no key");
    return;
  }
  // A key given again replaces its value, and Start keeps these pairs.
  profile->profiler.AddUserData(key, value != nullptr ? value : "");
}

int32_t LuaProfile_GetProfileTime(RavelinProfile* profile) {
  return profile != nullptr ? profile->profiler.ProfileTimeMs() : 0;
}

void LuaProfile_TraceBegin(RavelinProfile* profile, uint32_t capacity) {
  // Discards the previous trace and reserves room for the whole capacity; 0 selects the default.
  if (Check(profile, "LuaProfile_TraceBegin")) profile->profiler.TraceBegin(capacity);
}

void LuaProfile_TraceEnd(RavelinProfile* profile) {
  if (Check(profile, "LuaProfile_TraceEnd")) profile->profiler.TraceEnd();
}

void LuaProfile_TraceSpan(RavelinProfile* profile, const char* name, int32_t begin) {
  if (profile == nullptr || name == nullptr) return;  // called every phase: no log line per frame
  profile->profiler.TraceSpan(name, begin != 0);
}

// Returns -1 on failure, so 0 means an empty trace was written.
int32_t LuaProfile_TraceSave(RavelinProfile* profile, const char* filePath) {
  if (!Check(profile, "LuaProfile_TraceSave")) return -1;
  const ravelin::LuaProfiler& p = profile->profiler;
  std::string error;
  if (!p.SaveTrace(filePath != nullptr ? filePath : "", &error)) {
    ravelin::LogLine("LuaProfile_TraceSave: " + error);
    return -1;
  }
  // With a capacity of 1000 and 1200 events, the first 1000 are kept and 200 are reported as
  // dropped.
  if (p.TraceDropped() > 0)
    ravelin::LogLine("LuaProfile_TraceSave: the trace reached its cap of " + std::to_string(p.TraceCapacity()) +
                     " events; " + std::to_string(p.TraceDropped()) + " later events were dropped");
  return static_cast<int32_t>(p.TraceEventCount());
}

}  // extern "C"
