/*
 * Reads back what a client run was offered and what it left on disk, and drives a client process
 * that a test can kill. The served list is unpacked into entries and the database into rows;
 * CheckInstalled then sets the two against the CRCs of the files themselves and a walk of the
 * directory, and gathers its findings as text. Client starts its process on construction and
 * follows it through the log file; the pid it holds turns to -1 once the process has been reaped.
 */
#include "fault_support.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "e2e_support.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"
#include "tools/GameTool.h"

extern char** environ;

namespace fs = std::filesystem;

namespace fault {

std::vector<ListEntry> ServedList(const fs::path& platform) {
  const std::string version = testsupport::ReadFile(platform / "version");
  // stoi stops at the first character that is not a digit, so a version file of "7" and a line end
  // still names filelist_7.db.
  const std::string packed =
      testsupport::ReadFile(platform / ("filelist_" + std::to_string(std::stoi(version)) + ".db"));
  const auto text = client::ZipUtility::UnzipData(std::vector<std::uint8_t>(packed.begin(), packed.end()));
  std::vector<ListEntry> list;
  if (!text) return list;
  std::istringstream in(std::string(text->begin(), text->end()));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string part; std::getline(fields, part, '|');) f.push_back(part);
    // Only lines of exactly five fields reach the number conversions. getline yields no empty last
    // field, so "a|b|1|2|" counts as four and is passed over.
    if (f.size() != 5) continue;
    list.push_back({f[0], f[1], std::stoll(f[2]), std::stoull(f[3]), std::stoi(f[4])});
  }
  return list;
}

std::vector<Row> DatabaseRows(const fs::path& data, std::string& error) {
  std::vector<Row> rows;
  const fs::path db = data / "game.ndb";
  // A run cut short before the database was made is no error; opening read-only would report one,
  // since that never creates the file.
  if (!fs::exists(db)) return rows;
  sqlite3* h = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // A failed open can still give a handle: it holds the message, and has to be closed once the
    // message is copied.
    error = std::string("cannot open game.ndb: ") + sqlite3_errmsg(h);
    sqlite3_close(h);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(h, "SELECT BundleName,FilePath,Crc FROM ResInfo", -1, &st, nullptr) != SQLITE_OK) {
    error = std::string("cannot read ResInfo: ") + sqlite3_errmsg(h);
  } else {
    while (sqlite3_step(st) == SQLITE_ROW) {
      const auto text = [st](int i) {
        const auto* p = sqlite3_column_text(st, i);
        return p != nullptr ? std::string(reinterpret_cast<const char*>(p)) : std::string();
      };
      Row r{text(0), text(1), 0};
      // A NULL column arrives as an empty string, on which stoull would throw, so it counts as CRC
      // 0.
      r.crc = std::stoull(text(2).empty() ? "0" : text(2));
      rows.push_back(std::move(r));
    }
  }
  // Finalizing a null statement does nothing, so the failed prepare can share this path. The
  // statement goes first, because sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

std::uint64_t FileCrc(const fs::path& file) {
  const std::string bytes = testsupport::ReadFile(file);
  return client::GameTool::GetCRC32(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      client::GameTool::CrcStart);
}

std::string CheckInstalled(const fs::path& data, const std::vector<ListEntry>& list,
                           const std::vector<std::string>& expected) {
  std::ostringstream faults;
  std::map<std::string, const ListEntry*> byName;
  for (const auto& e : list) byName[e.name] = &e;
  std::string error;
  const std::vector<Row> rows = DatabaseRows(data, error);
  if (!error.empty()) faults << error << "\n";
  std::map<std::string, const Row*> rowOf;
  for (const auto& r : rows) {
    // Noted before the file is looked at, so a row whose file is missing gives one fault and is
    // not also reported as not installed.
    rowOf[r.bundleName] = &r;
    const fs::path file = data / r.filePath;
    if (!fs::is_regular_file(file)) {
      faults << "row " << r.bundleName << " points at a missing file " << r.filePath << "\n";
      continue;
    }
    const std::uint64_t crc = FileCrc(file);
    if (crc != r.crc)
      faults << "row " << r.bundleName << ": the file's CRC " << crc << " is not the row's " << r.crc << "\n";
    // A row whose name the list lacks is checked against its file alone, which lets a caller pass
    // an empty list.
    const auto it = byName.find(r.bundleName);
    if (it != byName.end() && it->second->crc != r.crc)
      faults << "row " << r.bundleName << ": CRC " << r.crc << " is not the list's " << it->second->crc << "\n";
  }
  for (const auto& name : expected) {
    const auto it = rowOf.find(name);
    if (it == rowOf.end()) faults << "listed file " << name << " was not installed\n";
  }
  for (const std::string& f : Tree(data)) {
    const std::string leaf = fs::path(f).filename().string();
    if (leaf.find(".tmp") != std::string::npos || leaf.find(".part") != std::string::npos)
      faults << "a temporary file was left behind: " << f << "\n";
  }
  return faults.str();
}

std::vector<std::string> Tree(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->is_symlink() || it->is_regular_file()) out.push_back(fs::relative(it->path(), dir).string());
  }
  // Directory order is unspecified; sorting makes two walks comparable and allows a binary search
  // in the result.
  std::sort(out.begin(), out.end());
  return out;
}

Client::Client(const std::vector<std::string>& args, const fs::path& log)
    : _pid(e2e::SpawnLogged(GAMECLIENT, args, log)), _log(log) {}

Client::~Client() { Kill(); }

std::string Client::Log() const { return testsupport::ReadFile(_log); }

bool Client::Running() {
  if (_pid <= 0) return false;
  int status = 0;
  if (waitpid(_pid, &status, WNOHANG) == _pid) {
    // The process is reaped now and its pid may be given to another one, so it must not be
    // signalled or waited for again.
    _pid = -1;
    return false;
  }
  return true;
}

bool Client::WaitForLog(const std::string& text, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  for (;;) {
    if (Log().find(text) != std::string::npos) return true;
    if (!Running() || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool Client::Kill() {
  if (!Running()) return false;
  kill(_pid, SIGKILL);
  int status = 0;
  waitpid(_pid, &status, 0);
  _pid = -1;
  // The process can end by itself between the check above and the signal; the wait status tells
  // that exit from a real kill.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace fault
