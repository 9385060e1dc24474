// The Lua profiler behind the LuaProfile_* exports: call and return hooks on one Lua
// state, and per function the number of calls and the inclusive and exclusive time on a
// monotonic clock.
//
// Functions are told apart by identity, not by name: a Lua function by its definition
// (the chunk's source string and the line it starts on, so every closure made from one
// definition counts as one function), a C function by its address. The tables are sized
// up front, so once every function has been seen a hooked call allocates nothing.
//
// Frames are matched to the interpreter's call records (the private `i_ci` of lua_Debug,
// compared and never followed). Lua reports no return for the frames that an error
// unwinds, so each event checks the newest open frame: a call must come from it and a
// return must end it; frames found above them are over and end at that event. Records in
// use keep their address; only records that went out of use may be freed and reused, and
// the next event has closed the frames on them by then. A tail call ends its caller's
// frame and runs in the caller's record.
//
// The profiler also keeps a trace when asked (TraceBegin): a begin and an end event per
// Lua call and per span the host names (its frame phases), on the same clock, written as
// a Chrome trace (JSON for Perfetto or chrome://tracing). The trace's buffer is sized up
// front and capped: once full it records nothing more and counts what it dropped, so
// memory stays bounded however long the run.
//
// Only the state given to Start is measured: coroutines run on states of their own, and
// a resume counts as one call of coroutine.resume with all the time spent inside it.
// Main thread only (the thread that runs the state).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct lua_State;
struct lua_Debug;

namespace ravelin {

struct ProfileEntry {
  std::string name;   // as the first call site named it ("?" when it did not)
  std::string where;  // "short_src:line" of a Lua function, "[C]" for a C function
  std::uint64_t calls = 0;
  std::int64_t inclusiveNs = 0;  // outermost activations only, so recursion counts once
  std::int64_t exclusiveNs = 0;
  int active = 0;  // activations now open
};

// Writes text to a temporary file beside path and renames it over path: a reader sees the
// old file or the whole new one. False, with the reason, when it could not; nothing is
// left behind then.
bool WriteAtomically(const std::string& path, const std::string& text, std::string* error);

class LuaProfiler {
 public:
  LuaProfiler();
  ~LuaProfiler();
  LuaProfiler(const LuaProfiler&) = delete;
  LuaProfiler& operator=(const LuaProfiler&) = delete;

  // Starts a new profile of L: the counts and the time start again from zero (the user
  // data stay). Starting while running first stops.
  void Start(lua_State* L);
  // Removes the hook (only if it is still this profiler's) and closes the open frames.
  void Stop();
  bool Running() const { return _L != nullptr; }

  // Replaces the value of a key already given.
  void AddUserData(std::string_view key, std::string_view value);
  // Time measured so far (until Stop, or until now while running), in milliseconds.
  std::int32_t ProfileTimeMs() const;

  // The report (format in docs/ravelin.md).
  std::string Report() const;
  // Writes the report to a temporary file beside `path` and renames it over `path`, so a
  // reader sees the old file or the whole new one. False, with the reason, when it could
  // not; nothing is left behind then.
  bool Save(const std::string& path, std::string* error) const;

  const std::vector<ProfileEntry>& Entries() const { return _entries; }

  // The trace: starts a new one (events from zero, at most capacity of them; 0 takes the
  // default), stops recording it, records a span of the host. Spans nest: an end closes
  // the newest open span. Tracing and profiling are independent: spans are recorded
  // without a Lua state, and Lua calls only while Start's hook runs.
  static constexpr std::uint32_t kDefaultTraceCapacity = 1u << 18;
  void TraceBegin(std::uint32_t capacity);
  void TraceEnd();
  bool Tracing() const { return _tracing; }
  void TraceSpan(std::string_view name, bool begin);
  std::size_t TraceEventCount() const { return _trace.size(); }
  std::uint64_t TraceDropped() const { return _traceDropped; }
  std::uint32_t TraceCapacity() const { return _traceCapacity; }
  // The trace as JSON ("traceEvents" of B and E events, microseconds from TraceBegin,
  // pid 1, tid 1). Begins left open (still running, or their ends dropped) are closed at
  // the last event, so the file always nests.
  std::string TraceJson() const;
  // Written like Save.
  bool SaveTrace(const std::string& path, std::string* error) const;

 private:
  struct Key {
    const void* id;
    int line;
    bool operator==(const Key& o) const { return id == o.id && line == o.line; }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const noexcept;
  };
  struct Frame {
    std::uint32_t entry;
    const void* ci;
    std::int64_t start;
    std::int64_t child;
  };

  static void Hook(lua_State* L, lua_Debug* ar);
  void OnCall(lua_State* L, lua_Debug* ar, bool tail, std::int64_t now);
  void OnReturn(const void* ci, std::int64_t now);
  void CloseFrame(std::int64_t now);
  std::uint32_t EntryFor(lua_State* L, lua_Debug* ar);

  lua_State* _L = nullptr;
  std::int64_t _startNs = 0;
  std::int64_t _elapsedNs = 0;  // of the profiles' runs that ended
  std::unordered_map<Key, std::uint32_t, KeyHash> _index;
  std::vector<ProfileEntry> _entries;
  std::vector<Frame> _frames;
  std::vector<std::pair<std::string, std::string>> _userData;

  // One trace event: kind 0 a Lua function (id: its entry), 1 a host span (id: its name
  // in _spanNames).
  struct TraceEvent {
    std::int64_t ns;
    std::uint32_t id;
    std::uint8_t kind;
    bool begin;
  };
  void Record(std::int64_t now, std::uint32_t id, std::uint8_t kind, bool begin);
  bool _tracing = false;
  std::int64_t _traceStartNs = 0;
  std::uint32_t _traceCapacity = 0;
  std::uint64_t _traceDropped = 0;
  std::vector<TraceEvent> _trace;
  std::vector<std::string> _spanNames;  // few: the host's phase names
};

}  // namespace ravelin
