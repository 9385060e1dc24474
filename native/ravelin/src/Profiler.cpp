#include "Profiler.h"

#include <unistd.h>
#include <lua.hpp>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

namespace ravelin {

namespace {

constexpr std::size_t kEntriesReserved = 4096;
constexpr std::size_t kFramesReserved = 512;
constexpr int kCFunctionLine = std::numeric_limits<int>::min();

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The hook has no argument of its own, so the profilers running now are found by their
// state. A handful at most exist (the client has one); the table is touched on the main
// thread only.
struct Running {
  lua_State* L = nullptr;
  LuaProfiler* profiler = nullptr;
};
std::array<Running, 8> gRunning;

LuaProfiler* ProfilerOf(lua_State* L) {
  for (const Running& r : gRunning) {
    if (r.L == L) return r.profiler;
  }
  return nullptr;
}

bool Enlist(lua_State* L, LuaProfiler* p) {
  for (Running& r : gRunning) {
    if (r.L == L || r.L == nullptr) {
      r = {L, p};
      return true;
    }
  }
  return false;
}

void Delist(LuaProfiler* p) {
  for (Running& r : gRunning) {
    if (r.profiler == p) r = {};
  }
}

// User data are written one per line: tabs, line breaks and backslashes are escaped so
// that no value can break the layout and none is lost.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
}

void AppendMs(std::string& out, std::int64_t ns) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(ns) / 1e6);
  out += buf;
}

}  // namespace

std::size_t LuaProfiler::KeyHash::operator()(const Key& k) const noexcept {
  return std::hash<const void*>{}(k.id) ^
         (static_cast<std::size_t>(static_cast<unsigned>(k.line)) * 0x9e3779b97f4a7c15ULL);
}

LuaProfiler::LuaProfiler() {
  _index.reserve(kEntriesReserved);
  _entries.reserve(kEntriesReserved);
  _frames.reserve(kFramesReserved);
}

LuaProfiler::~LuaProfiler() { Stop(); }

void LuaProfiler::Start(lua_State* L) {
  if (L == nullptr) return;
  Stop();
  if (ProfilerOf(L) != nullptr || !Enlist(L, this)) return;  // another profiler holds it
  _index.clear();
  _entries.clear();
  _frames.clear();
  // The trace names Lua functions by their entries, which start again here.
  if (_tracing) std::erase_if(_trace, [](const TraceEvent& t) { return t.kind == 0; });
  _elapsedNs = 0;
  _L = L;
  _startNs = NowNs();
  lua_sethook(L, &LuaProfiler::Hook, LUA_MASKCALL | LUA_MASKRET, 0);
}

void LuaProfiler::Stop() {
  if (_L == nullptr) return;
  const std::int64_t now = NowNs();
  while (!_frames.empty()) CloseFrame(now);
  if (lua_gethook(_L) == &LuaProfiler::Hook) lua_sethook(_L, nullptr, 0, 0);
  Delist(this);
  _elapsedNs = now - _startNs;
  _L = nullptr;
}

void LuaProfiler::Hook(lua_State* L, lua_Debug* ar) {
  LuaProfiler* p = ProfilerOf(L);
  if (p == nullptr) return;  // a coroutine that inherited the hook
  const std::int64_t now = NowNs();
  switch (ar->event) {
    case LUA_HOOKCALL:
      p->OnCall(L, ar, false, now);
      break;
    case LUA_HOOKTAILCALL:
      p->OnCall(L, ar, true, now);
      break;
    case LUA_HOOKRET:
      p->OnReturn(ar->i_ci, now);
      break;
    default:
      break;
  }
}

void LuaProfiler::OnCall(lua_State* L, lua_Debug* ar, bool tail, std::int64_t now) {
  // The caller must be the newest open frame. When it is not, the frames above it were
  // unwound by an error that a C function caught and went on; they end now. Level 1 is
  // one step from the current record, so this costs no walk of the stack.
  lua_Debug callerInfo;
  const void* caller = lua_getstack(L, 1, &callerInfo) != 0 ? callerInfo.i_ci : nullptr;
  while (!_frames.empty() && _frames.back().ci != caller) CloseFrame(now);
  const void* ci = ar->i_ci;
  if (tail) {
    // The event comes on a record of its own, but the function then runs in its caller's
    // record, and the caller ends here without a return event.
    if (!_frames.empty()) CloseFrame(now);
    ci = caller;
  }
  const std::uint32_t entry = EntryFor(L, ar);
  ProfileEntry& e = _entries[entry];
  ++e.calls;
  ++e.active;
  _frames.push_back(Frame{entry, ci, now, 0});
  if (_tracing) Record(now, entry, 0, true);
}

void LuaProfiler::OnReturn(const void* ci, std::int64_t now) {
  // Normally the newest frame. Frames above it were unwound by an error; when it is not
  // open at all, it was open before Start, and everything above it is over too.
  std::size_t keep = 0;
  for (std::size_t i = _frames.size(); i-- > 0;) {
    if (_frames[i].ci == ci) {
      keep = i;
      break;
    }
  }
  while (_frames.size() > keep) CloseFrame(now);
}

void LuaProfiler::CloseFrame(std::int64_t now) {
  const Frame f = _frames.back();
  _frames.pop_back();
  if (_tracing) Record(now, f.entry, 0, false);
  const std::int64_t elapsed = std::max<std::int64_t>(0, now - f.start);
  ProfileEntry& e = _entries[f.entry];
  e.exclusiveNs += std::max<std::int64_t>(0, elapsed - f.child);
  if (--e.active == 0) e.inclusiveNs += elapsed;
  if (!_frames.empty()) _frames.back().child += elapsed;
}

std::uint32_t LuaProfiler::EntryFor(lua_State* L, lua_Debug* ar) {
  lua_getinfo(L, "Sf", ar);
  Key key{};
  const bool isC = lua_iscfunction(L, -1);
  if (isC) {
    lua_CFunction fn = lua_tocfunction(L, -1);
    key = Key{reinterpret_cast<const void*>(fn), kCFunctionLine};
  } else {
    // The source text belongs to the function's prototype, which lives as long as any
    // closure of it, so the pointer names the definition.
    key = Key{ar->source, ar->linedefined};
  }
  lua_pop(L, 1);
  if (auto it = _index.find(key); it != _index.end()) return it->second;

  // First sighting: the only place where the hook allocates.
  ProfileEntry e;
  if (isC) {
    e.where = "[C]";
  } else {
    e.where = std::string(ar->short_src) + ":" + std::to_string(ar->linedefined);
  }
  if (ar->what != nullptr && std::strcmp(ar->what, "main") == 0) {
    e.name = "(main chunk)";
  } else {
    lua_getinfo(L, "n", ar);
    e.name = ar->name != nullptr ? ar->name : "?";
  }
  const auto index = static_cast<std::uint32_t>(_entries.size());
  _entries.push_back(std::move(e));
  _index.emplace(key, index);
  return index;
}

void LuaProfiler::AddUserData(std::string_view key, std::string_view value) {
  for (auto& [k, v] : _userData) {
    if (k == key) {
      v.assign(value);
      return;
    }
  }
  _userData.emplace_back(std::string(key), std::string(value));
}

std::int32_t LuaProfiler::ProfileTimeMs() const {
  const std::int64_t ns = _L != nullptr ? NowNs() - _startNs : _elapsedNs;
  const std::int64_t ms = ns / 1000000;
  return static_cast<std::int32_t>(std::min<std::int64_t>(ms, std::numeric_limits<std::int32_t>::max()));
}

std::string LuaProfiler::Report() const {
  std::string out = "ravelin lua profile 1\n";
  out += "profile_time_ms\t" + std::to_string(ProfileTimeMs()) + "\n";
  out += "functions\t" + std::to_string(_entries.size()) + "\n";
  for (const auto& [k, v] : _userData) {
    out += "user\t";
    AppendEscaped(out, k);
    out += '\t';
    AppendEscaped(out, v);
    out += '\n';
  }
  out += "\ncalls\tinclusive_ms\texclusive_ms\tname\twhere\n";
  std::vector<std::uint32_t> order(_entries.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  // Ties keep the order of first sighting.
  std::sort(order.begin(), order.end(), [this](std::uint32_t a, std::uint32_t b) {
    if (_entries[a].exclusiveNs != _entries[b].exclusiveNs) return _entries[a].exclusiveNs > _entries[b].exclusiveNs;
    return a < b;
  });
  for (std::uint32_t i : order) {
    const ProfileEntry& e = _entries[i];
    out += std::to_string(e.calls);
    out += '\t';
    AppendMs(out, e.inclusiveNs);
    out += '\t';
    AppendMs(out, e.exclusiveNs);
    out += '\t';
    AppendEscaped(out, e.name);
    out += '\t';
    AppendEscaped(out, e.where);
    out += '\n';
  }
  return out;
}

bool LuaProfiler::Save(const std::string& path, std::string* error) const {
  return WriteAtomically(path, Report(), error);
}

bool WriteAtomically(const std::string& path, const std::string& report, std::string* error) {
  auto fail = [&](const std::string& what, int err) {
    if (error != nullptr) *error = what + " " + path + ": " + std::strerror(err);
    return false;
  };
  if (path.empty()) {
    if (error != nullptr) *error = "empty file path";
    return false;
  }
  const std::string temp = path + ".tmp" + std::to_string(static_cast<long>(::getpid()));
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (f == nullptr) return fail("cannot create a temporary file for", errno);
  const bool written = std::fwrite(report.data(), 1, report.size(), f) == report.size();
  int err = errno;
  const bool flushed = std::fflush(f) == 0 && ::fsync(::fileno(f)) == 0;
  if (written && !flushed) err = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !flushed || !closed) {
    std::remove(temp.c_str());
    return fail("cannot write", err != 0 ? err : EIO);
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    err = errno;
    std::remove(temp.c_str());
    return fail("cannot rename the temporary file to", err);
  }
  return true;
}

// ---- the trace -----------------------------------------------------------------------

void LuaProfiler::TraceBegin(std::uint32_t capacity) {
  _traceCapacity = capacity == 0 ? kDefaultTraceCapacity : capacity;
  _trace.clear();
  _trace.shrink_to_fit();
  _trace.reserve(_traceCapacity);  // the only allocation: recording never grows it
  _traceDropped = 0;
  _traceStartNs = NowNs();
  _tracing = true;
}

void LuaProfiler::TraceEnd() { _tracing = false; }

void LuaProfiler::Record(std::int64_t now, std::uint32_t id, std::uint8_t kind, bool begin) {
  if (_trace.size() >= _traceCapacity) {
    ++_traceDropped;
    return;
  }
  _trace.push_back(TraceEvent{now, id, kind, begin});
}

void LuaProfiler::TraceSpan(std::string_view name, bool begin) {
  if (!_tracing) return;
  std::uint32_t id = 0;
  while (id < _spanNames.size() && _spanNames[id] != name) ++id;
  if (id == _spanNames.size()) _spanNames.emplace_back(name);  // a new phase name: once per name
  Record(NowNs(), id, 1, begin);
}

namespace {

void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);  // UTF-8 passes as it is
        }
    }
  }
  out += '"';
}

}  // namespace

std::string LuaProfiler::TraceJson() const {
  std::string out;
  out.reserve(_trace.size() * 96 + 512);
  out += "{\"displayTimeUnit\":\"ms\",\"otherData\":{\"producer\":\"ravelin lua profile 1\",\"events\":";
  out += std::to_string(_trace.size());
  out += ",\"capacity\":" + std::to_string(_traceCapacity);
  out += ",\"dropped\":" + std::to_string(_traceDropped);
  for (const auto& [k, v] : _userData) {
    out += ',';
    AppendJsonString(out, "user." + k);
    out += ':';
    AppendJsonString(out, v);
  }
  out += "},\"traceEvents\":[\n";
  out += "{\"name\":\"process_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"gameclient\"}},\n";
  out += "{\"name\":\"thread_name\",\"ph\":\"M\",\"pid\":1,\"tid\":1,\"args\":{\"name\":\"main\"}}";
  // What is open, to close at the end; what ends with nothing open (its begin came before
  // the trace) is left out, so the events nest.
  std::vector<const TraceEvent*> open;
  std::int64_t last = _traceStartNs;
  auto emit = [&](const TraceEvent& t, bool begin, std::int64_t ns) {
    out += ",\n{\"name\":";
    if (t.kind == 0) {
      // A function called from C has no name at its call site: its definition names it.
      const ProfileEntry& e = _entries[t.id];
      AppendJsonString(out, e.name == "?" ? e.where : e.name);
      out += ",\"cat\":\"lua\"";
    } else {
      AppendJsonString(out, _spanNames[t.id]);
      out += ",\"cat\":\"frame\"";
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, ",\"ph\":\"%c\",\"ts\":%.3f,\"pid\":1,\"tid\":1", begin ? 'B' : 'E',
                  static_cast<double>(ns - _traceStartNs) / 1000.0);
    out += buf;
    if (begin && t.kind == 0) {
      out += ",\"args\":{\"where\":";
      AppendJsonString(out, _entries[t.id].where);
      out += '}';
    }
    out += '}';
  };
  for (const TraceEvent& t : _trace) {
    if (t.kind == 0 && t.id >= _entries.size()) continue;  // from before a restart
    last = std::max(last, t.ns);
    if (t.begin) {
      open.push_back(&t);
      emit(t, true, t.ns);
      continue;
    }
    // An end closes the newest open event of its kind and id; anything opened above it
    // was cut short (an error unwound it) and ends here too.
    std::size_t match = open.size();
    for (std::size_t i = open.size(); i-- > 0;) {
      if (open[i]->kind == t.kind && open[i]->id == t.id) {
        match = i;
        break;
      }
    }
    if (match == open.size()) continue;
    while (open.size() > match) {
      emit(*open.back(), false, t.ns);
      open.pop_back();
    }
  }
  while (!open.empty()) {
    emit(*open.back(), false, last);
    open.pop_back();
  }
  out += "\n]}\n";
  return out;
}

bool LuaProfiler::SaveTrace(const std::string& path, std::string* error) const {
  return WriteAtomically(path, TraceJson(), error);
}

}  // namespace ravelin
