// What the fault suites share on top of the end-to-end helpers: a gameclient run that the
// suite kills itself, and the check of what a data directory holds after a run.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fault {

// One line of a file list: name|path|size|crc|priority.
struct ListEntry {
  std::string name, path;
  std::int64_t size = 0;
  std::uint64_t crc = 0;
  int priority = 0;
};
// The served list of the version in `platform`'s "version" file, decompressed; empty when
// it cannot be read.
std::vector<ListEntry> ServedList(const std::filesystem::path& platform);

// One row of the file-list database "game.ndb".
struct Row {
  std::string bundleName, filePath;
  std::uint64_t crc = 0;
};
// Every row; `error` says why the database could not be read (a missing one has no rows).
std::vector<Row> DatabaseRows(const std::filesystem::path& data, std::string& error);

// What is wrong with a data directory after a complete run against `list`: a row whose file
// is missing or does not match the row's CRC or the list's, a listed file the run should
// have installed and did not (those of `expected`), and leftover temporary files. Empty
// when all is well; one line per fault otherwise.
std::string CheckInstalled(const std::filesystem::path& data, const std::vector<ListEntry>& list,
                           const std::vector<std::string>& expected);

// The resource CRC of a file's bytes.
std::uint64_t FileCrc(const std::filesystem::path& file);

// Every regular file and link below dir (relative paths), for before-and-after checks.
std::vector<std::string> Tree(const std::filesystem::path& dir);

// gameclient started without waiting; stdout and stderr to the log file. Killed with
// SIGKILL (and reaped) when the object goes, if it still runs.
class Client {
 public:
  Client(const std::vector<std::string>& args, const std::filesystem::path& log);
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  bool Started() const { return _pid > 0; }
  std::string Log() const;
  // Sleeps in short steps until the log holds the text, the process ends or the bound
  // passes; true for the text.
  bool WaitForLog(const std::string& text, double seconds);
  // kill -9, then reaps it; true when it was still running (a kill, not an exit).
  bool Kill();

 private:
  bool Running();
  pid_t _pid = -1;
  std::filesystem::path _log;
};

}  // namespace fault
