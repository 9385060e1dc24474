// The engine log: information, warning and error lines from any thread.
//
// Lines are written to standard error as "FRAME LEVEL TEXT" (LEVEL is I, W or E) and,
// when a file is set, copied there. The whole log can be switched off; a forced log
// ignores the switch (the runner's --force-log). Until the configuration has said whether
// the log is on, lines can be held back (Hold): the decision then prints or drops them, so
// a switched-off log stays empty from the first line. Tests install a capture that takes
// the lines instead of printing them.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel : std::uint8_t { Info, Warning, Error };

struct LogLine {
  std::int64_t frame = 0;
  LogLevel level = LogLevel::Info;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  template <typename... Args>
  static void Info(fmt::format_string<Args...> f, Args&&... args) {
    if (WouldWrite()) Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Warning(fmt::format_string<Args...> f, Args&&... args) {
    if (WouldWrite()) Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void Error(fmt::format_string<Args...> f, Args&&... args) {
    if (WouldWrite()) Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
  }

  static void Write(LogLevel level, std::string_view text);

  // The whole log on or off (the configuration's "LogEnable"). Ends a hold: the held
  // lines are printed when enabled, dropped when not.
  static void SetEnabled(bool enabled);
  // Keeps the lines written from now on (at most kMaxHeldLines; later ones are counted and
  // said when they are printed) until SetEnabled decides. A forced log is not held.
  static void Hold();
  static bool IsHolding();
  static constexpr std::size_t kMaxHeldLines = 1000;
  static bool IsEnabled();
  // A forced log prints even while switched off.
  static void SetForced(bool forced);
  // Copies every printed line to this file as well (empty path: no file).
  static bool SetFile(const std::string& path);
  // Whether a line written now would reach a sink.
  static bool WouldWrite();

  // The frame number printed in front of each line; the frame loop sets it.
  static void SetFrame(std::int64_t frame);

  static char LevelLetter(LogLevel level);

 private:
  // Under the log's lock: hands a line that is to be shown to the capture or prints it.
  static void Emit(LogLine line);
};

// Takes the log lines while it lives, instead of printing them. Captures nest; the
// innermost one takes the lines. Capturing ignores the on/off switch unless
// respectSwitch is true, so a test can also check that a switched-off log stays empty.
class LogCapture {
 public:
  explicit LogCapture(bool respectSwitch = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> Lines() const;
  // Whether any line of the level contains the text.
  bool Contains(std::string_view text) const;
  bool Contains(LogLevel level, std::string_view text) const;
  std::size_t Count(std::string_view text) const;
  void Clear();

 private:
  friend class Log;
  void Take(LogLine line);

  bool _respectSwitch;
  LogCapture* _outer;
  mutable std::mutex _mutex;
  std::vector<LogLine> _lines;
};

}  // namespace engine
