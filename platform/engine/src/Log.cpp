/*
 * Sends log lines to stderr and an optional file, or to the innermost LogCapture when one exists.
 * Write stamps each line with the current frame and decides where it goes. The switches and the
 * frame are atomics read without a lock, while the file, the capture chain and the output share
 * one mutex. Captures form a chain: the constructor puts itself in front and the destructor puts
 * the outer one back.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;  // guards the file, the capture chain and the stderr writes
  std::FILE* file = nullptr;
  LogCapture* capture = nullptr;
};

LogState& State() {
  static LogState* state = new LogState();  // lives for the process: threads may log at exit
  return *state;
}

// Relaxed order is enough for these three, as no other data is published through them.
std::atomic<bool> g_enabled{true};
std::atomic<bool> g_forced{false};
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

void Log::SetEnabled(bool enabled) { g_enabled.store(enabled, std::memory_order_relaxed); }
bool Log::IsEnabled() { return g_enabled.load(std::memory_order_relaxed); }
void Log::SetForced(bool forced) { g_forced.store(forced, std::memory_order_relaxed); }
void Log::SetFrame(std::int64_t frame) { g_frame.store(frame, std::memory_order_relaxed); }

// Follows the same conditions as Write: a capture that ignores the switch takes lines even while
// logging is off.
bool Log::WouldWrite() {
  if (IsEnabled() || g_forced.load(std::memory_order_relaxed)) return true;
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.capture != nullptr && !s.capture->_respectSwitch;
}

// Closes the previous file first; an empty path stops there and counts as success. Opening with
// "w" discards the file's old content.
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
  const bool on = IsEnabled() || g_forced.load(std::memory_order_relaxed);
  LogLine line{g_frame.load(std::memory_order_relaxed), level, std::string(text)};
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // A capture takes the line's place in the output: nothing reaches stderr, the file or an outer
  // capture, even if this one declines the line.
  if (s.capture != nullptr) {
    if (on || !s.capture->_respectSwitch) s.capture->Take(std::move(line));
    return;
  }
  if (!on) return;
  // A warning "low memory" in frame 12 becomes "12 W low memory".
  const std::string out = fmt::format("{} {} {}\n", line.frame, LevelLetter(level), line.text);
  std::fwrite(out.data(), 1, out.size(), stderr);
  if (s.file != nullptr) {
    std::fwrite(out.data(), 1, out.size(), s.file);
    std::fflush(s.file);
  }
}

LogCapture::LogCapture(bool respectSwitch) : _respectSwitch(respectSwitch) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  _outer = s.capture;
  s.capture = this;
}

// Restores the outer capture unconditionally, so nested captures must be destroyed in reverse
// order of creation.
LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.capture = _outer;
}

// Write calls this with the state mutex held, so code holding _mutex must not log.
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

// Counts matching lines, not occurrences: a line with the text twice adds one.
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
