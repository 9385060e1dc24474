/*
 * Routes each log line to one place: the active capture, the held lines, or stderr and the
 * optional file. Write makes that choice under one process-wide mutex, and Emit does the output
 * for lines that are to be shown. After Hold, unforced lines are kept until SetEnabled either
 * shows them or drops them. Captures form a chain in which the newest receives the lines and its
 * destructor puts the previous one back.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>
#include <utility>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards the file, the capture chain and the stderr writes
  std::FILE* file = nullptr;
  LogCapture* capture = nullptr;
  std::vector<LogLine> held;  // lines kept until the log is switched on or off
  std::size_t heldDropped = 0;
};

LogState& State() {
  static LogState* state = new LogState();  // lives for the process: threads may log at exit
  return *state;
}

// Atomics let the switches be read without the lock. Relaxed order suffices because the lines
// themselves are guarded by the mutex.
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_forced{false};
std::atomic<bool> g_holding{false};
std::atomic<std::int64_t> g_frame{0};

}  // namespace

char Log::LevelLetter(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return 'I';
    case LogLevel::Warning: return 'W';
    case LogLevel::Error: return 'E';
  }
  return '?';
}

// Under the state's lock: hands a line that is to be shown to the capture or prints it.
void Log::Emit(LogLine line) {
  LogState& s = State();
  if (s.capture != nullptr) {
    s.capture->Take(std::move(line));
    return;
  }
  const std::string out = fmt::format("{} {} {}\n", line.frame, LevelLetter(line.level), line.text);
  std::fwrite(out.data(), 1, out.size(), stderr);
  if (s.file != nullptr) {
    std::fwrite(out.data(), 1, out.size(), s.file);
    // Flushed per line, so the file keeps what was logged even if the process ends abruptly.
    std::fflush(s.file);
  }
}

// Also ends a hold: switching on shows the held lines in order, switching off discards them along
// with the count of dropped ones.
void Log::SetEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  g_enabled.store(enabled, std::memory_order_relaxed);
  // The exchange lets only the first call after a Hold go on to the held lines.
  if (!g_holding.exchange(false, std::memory_order_relaxed)) return;
  std::vector<LogLine> held;
  held.swap(s.held);
  const std::size_t dropped = std::exchange(s.heldDropped, 0);
  if (!enabled) return;
  // Emitted with the lock still held, so a new line from another thread cannot get ahead of these.
  // Calling Write here would deadlock.
  for (auto& line : held) Emit(std::move(line));
  if (dropped > 0)
    Emit(LogLine{g_frame.load(std::memory_order_relaxed), LogLevel::Warning,
                 fmt::format("Log: {} early lines were not kept", dropped)});
}

void Log::Hold() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  g_holding.store(true, std::memory_order_relaxed);
}

bool Log::IsHolding() { return g_holding.load(std::memory_order_relaxed); }

bool Log::IsEnabled() { return g_enabled.load(std::memory_order_relaxed); }
void Log::SetForced(bool forced) { g_forced.store(forced, std::memory_order_relaxed); }
void Log::SetFrame(std::int64_t frame) { g_frame.store(frame, std::memory_order_relaxed); }

// True during a hold as well, although the line may later be discarded. The lock is taken only
// when all three flags are off, to look at the newest capture.
bool Log::WouldWrite() {
  if (IsEnabled() || g_forced.load(std::memory_order_relaxed) || IsHolding()) return true;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.capture != nullptr && !s.capture->_respectSwitch;
}

// The old file is closed first, so a failed open leaves the log on stderr alone. An empty path
// just closes it and succeeds; an existing file is truncated.
bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file != nullptr) {
    std::fclose(s.file);
    s.file = nullptr;
  }
  if (path.empty()) return true;
  s.file = std::fopen(path.c_str(), "w");
  return s.file != nullptr;
}

void Log::Write(LogLevel level, std::string_view text) {
  const bool forced = g_forced.load(std::memory_order_relaxed);
  LogLine line{g_frame.load(std::memory_order_relaxed), level, std::string(text)};
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // A capture that ignores the switch takes the line ahead of any hold. One that respects it gets
  // lines only through Emit.
  if (s.capture != nullptr && !s.capture->_respectSwitch) {
    s.capture->Take(std::move(line));
    return;
  }
  // Read under the lock, so a line cannot slip between the decision and the hold's end.
  if (!forced && g_holding.load(std::memory_order_relaxed)) {
    // The earliest lines are kept; once full, later ones are only counted.
    if (s.held.size() < kMaxHeldLines)
      s.held.push_back(std::move(line));
    else
      ++s.heldDropped;
    return;
  }
  if (forced || IsEnabled()) Emit(std::move(line));
}

LogCapture::LogCapture(bool respectSwitch) : _respectSwitch(respectSwitch) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  _outer = s.capture;
  s.capture = this;
}

// Captures must end in the reverse order of their creation, since each one restores the capture it
// found.
LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = _outer;
}

// Runs with the state's mutex held, so the order is always that mutex first, then the capture's
// own.
void LogCapture::Take(LogLine line) {
  std::lock_guard lock(_mutex);
  _lines.push_back(std::move(line));
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(_mutex);
  return _lines;
}

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(_mutex);
  for (const auto& l : _lines)
    if (l.level == level && l.text.find(text) != std::string::npos) return true;
  return false;
}

// Counts lines, not occurrences: a line holding the text twice adds one, and an empty text matches
// every line.
std::size_t LogCapture::Count(std::string_view text) const {
  std::lock_guard lock(_mutex);
  std::size_t n = 0;
  for (const auto& l : _lines)
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
}

}  // namespace engine
