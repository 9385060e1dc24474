#include "update/AssetPathCache.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"
#include "files/FileUtils.h"
#include "files/ZipUtility.h"

namespace client {

namespace {

constexpr const char* kSelectPathSql = "SELECT FilePath,Version FROM ResInfo WHERE BundleName=?";
constexpr const char* kSelectCrcSql = "SELECT Crc FROM ResInfo WHERE BundleName=?";
constexpr const char* kReplaceRowSql =
    "INSERT OR REPLACE INTO ResInfo(BundleName,FilePath,Crc,Version) VALUES(?,?,?,?)";
constexpr const char* kDeleteRowsSql = "DELETE FROM ResInfo";
// In the table's own order (rowid): a slice reads a run of neighbouring table pages, where
// the name index would cost a table lookup per row. A row replaced meanwhile gets a new,
// higher rowid, so it is read (again) later, never skipped.
constexpr const char* kCrcRowsSql = "SELECT rowid,BundleName,Crc FROM ResInfo WHERE rowid>? ORDER BY rowid";
constexpr std::size_t kCrcClockRows = 512;

// Both directories end in a slash, because callers append a relative path or file name directly.
std::string PackagedDir() { return engine::Application::streamingAssetsPath() + "/android/"; }
std::string WritableDir() { return engine::Application::persistentDataPath() + "/"; }

// Calls f(line) for every non-empty line; a line ends at LF, CR LF or a lone CR.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    // The callback returns false to stop the walk early; a line it merely wants to skip must
    // return true.
    if (end > start && !f(text.substr(start, end - start))) return;
    start = end + 1;
    // CR LF counts as one line end. For "a\r\nb" the line "a" ends at 1, start becomes 2, and the
    // LF found there moves it on to 3.
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// The five fields of an entry, or false when the line does not split into exactly five.
bool SplitEntry(std::string_view line, std::string_view (&fields)[5]) {
  std::size_t count = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t bar = line.find('|', start);
    // A fifth bar means a sixth field, even an empty one, so "a|b|c|d|e|" is refused here, before
    // the write below could run past the array.
    if (count == 5) return false;
    fields[count++] = line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return count == 5;
}

}  // namespace

AssetPathCache::AssetPathCache() = default;
AssetPathCache::~AssetPathCache() = default;

std::string AssetPathCache::GetFileListPath() const { return PackagedDir() + _fileListName; }

void AssetPathCache::InitFileList() {
  if (std::exchange(_fileListRead, true)) return;
  const std::string path = GetFileListPath();
  const std::vector<std::uint8_t> packed = FileUtils::GetFileData(path);
  if (packed.empty()) {
    engine::Log::Warning("AssetPathCache: no packaged file list at {}", path);
    return;
  }
  const auto data = ZipUtility::UnzipData(packed);  // logs its own error
  if (!data) return;

  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  // Editors put a byte-order mark in front of UTF-8 text; it is not part of the first name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

  ForEachLine(text, [&](std::string_view line) {
    std::string_view fields[5];
    if (!SplitEntry(line, fields)) return true;
    if (!_bundlePathInternalMap.Insert(fields[0], fields[1])) {
      engine::Log::Error("AssetPathCache: bundle name {} appears twice in {}; the rest of the list is not read",
                         fields[0], _fileListName);
      return false;
    }
    _bundleCrcInternalMap.Insert(fields[0], fields[3]);
    return true;
  });
}

std::unique_ptr<SqliteTool> AssetPathCache::OpenDatabase(const std::string& path) {
  auto tool = std::make_unique<SqliteTool>();
  if (tool->OpenDB("URI=file:" + path)) return tool;
  // The low byte is SQLite's primary result code; extended codes carry detail in the higher bits
  // and would not match the constants below.
  const int code = tool->LastErrorCode() & 0xFF;
  if (code != SQLITE_NOTADB && code != SQLITE_CORRUPT) return nullptr;

  // A damaged database would refuse every download record until the next install. Its
  // rows cannot be trusted anyway, so keep the file for inspection and start empty: the
  // packaged files answer until newer ones are downloaded again.
  std::error_code ec;
  // The side files must move along with the database: SQLite finds them by name, and a journal
  // left behind could be played into the new empty file. The suffix goes after ".damaged" so that
  // the moved files still belong together by name.
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    const std::string from = path + suffix;
    if (std::filesystem::exists(from, ec)) std::filesystem::rename(from, path + ".damaged" + suffix, ec);
    if (ec) {
      engine::Log::Error("AssetPathCache: cannot move the damaged {} aside: {}", from, ec.message());
      return nullptr;
    }
  }
  engine::Log::Error("AssetPathCache: {} was damaged; kept it as {}.damaged and started an empty one", _dbName,
                     _dbName);
  _startedAfterDamage = true;
  tool = std::make_unique<SqliteTool>();
  // A second failure is final: without a tool, lookups are answered from the packaged list alone.
  return tool->OpenDB("URI=file:" + path) ? std::move(tool) : nullptr;
}

void AssetPathCache::InitDB() {
  if (IsDBOpen()) return;
  // An engine without a writable directory would put the database at the file-system root.
  if (engine::Application::persistentDataPath().empty()) {
    engine::Log::Error("AssetPathCache: the engine has no persistent-data directory; no {} is opened", _dbName);
    return;
  }
  _sqlTool = OpenDatabase(WritableDir() + _dbName);
  if (!_sqlTool) return;
  // Write-ahead logging: a frame's records commit with one append and one sync of the log
  // instead of the rollback journal's several syncs, and readers never wait for them.
  // With synchronous=NORMAL the log is synced at checkpoints, not at every commit: a power
  // cut may lose the last few records, never the database; a file whose record is lost is
  // fetched again (its copy on disk was flushed before it was recorded). A read-only file
  // keeps its mode (the change is refused quietly: the open already warned).
  if (auto reader = _sqlTool->ExecuteQuery("PRAGMA journal_mode"); reader && reader->Read()) {
    const bool wal = reader->GetString(0) == "wal";
    reader->Close();
    if (!wal && !_sqlTool->IsReadOnly()) _sqlTool->ExecuteCmd("PRAGMA journal_mode=WAL");
  }
  _sqlTool->ExecuteCmd("PRAGMA synchronous=NORMAL");
  CreateDB();
}

void AssetPathCache::CreateDB() {
  if (!_sqlTool || !_sqlTool->ExecuteCmd(kCreateTableSql)) engine::Log::Error("Create DB Fail!");
}

void AssetPathCache::DropDB() {
  // Deletes the rows but keeps the table, so new records can be written without another CreateDB.
  // Paths already remembered stay until ClearPathCache.
  if (!_sqlTool || !_sqlTool->ExecuteCmd(kDeleteRowsSql)) engine::Log::Error("DROP DB Fail!");
}

void AssetPathCache::CloseDB() {
  if (_sqlTool) _sqlTool->CloseDB();
  _sqlTool.reset();
}

bool AssetPathCache::IsDBOpen() const { return _sqlTool && _sqlTool->IsOpen(); }

std::string AssetPathCache::GetBundlePath(const std::string& bundleName) {
  if (const auto cached = _bundlePathMap.Find(bundleName)) return std::string(cached->text);
  std::optional<std::string> path = GetBundlePathFromDB(bundleName);
  if (!path) path = GetBundlePathInternal(bundleName);
  if (path) {
    _bundlePathMap.Assign(bundleName, *path);
    return std::move(*path);
  }
  return PackagedDir() + bundleName;
}

std::optional<std::string> AssetPathCache::GetBundlePathFromDB(const std::string& bundleName) {
  if (!IsDBOpen()) return std::nullopt;
  auto reader = _sqlTool->ExecuteQuery(kSelectPathSql, {bundleName});
  if (!reader || !reader->Read()) return std::nullopt;
  std::string filePath = reader->GetString(0);
  const std::int64_t version = reader->GetInt64(1);
  reader->Close();
  // The version tells where the file is stored: with 3 the path is taken under the writable
  // directory, with 0 under the packaged one. UpdateDBCache applies the same test, and the two
  // must agree.
  return (version > 0 ? WritableDir() : PackagedDir()) + filePath;
}

std::optional<std::string> AssetPathCache::GetBundlePathInternal(const std::string& bundleName) const {
  const auto found = _bundlePathInternalMap.Find(bundleName);
  if (!found) return std::nullopt;
  return PackagedDir().append(found->text);
}

std::optional<std::string> AssetPathCache::GetFileCrc(const std::string& bundleName) {
  if (IsDBOpen()) {
    if (auto reader = _sqlTool->ExecuteQuery(kSelectCrcSql, {bundleName}); reader && reader->Read()) {
      if (reader->IsDBNull(0)) return std::nullopt;
      return reader->GetString(0);
    }
  }
  const auto found = _bundleCrcInternalMap.Find(bundleName);
  if (!found) return std::nullopt;
  return std::string(found->text);
}

void AssetPathCache::BeginLookupBatch() {
  if (_inLookupBatch || !IsDBOpen()) return;
  // One transaction around many lookups spares SQLite from taking and releasing its file lock for
  // each query. Batches do not nest: a second begin does nothing and the first end commits. If
  // BEGIN fails the flag stays false, and the matching end does nothing.
  _inLookupBatch = _sqlTool->ExecuteCmd("BEGIN");
}

void AssetPathCache::EndLookupBatch() {
  // The flag is cleared even when the database has been closed in the meantime, so that a later
  // batch can begin.
  if (!std::exchange(_inLookupBatch, false) || !IsDBOpen()) return;
  _sqlTool->ExecuteCmd("COMMIT");
}

bool AssetPathCache::UpdateDBCache(const std::string& bundleName, const std::string& filePath, const std::string& crc,
                                   std::int32_t version) {
  _bundlePathMap.Assign(bundleName, (version > 0 ? WritableDir() : PackagedDir()) + filePath);
  if (!IsDBOpen()) return false;
  const bool ok = _sqlTool->ExecuteCmd(kReplaceRowSql, {bundleName, filePath, crc, std::int64_t{version}});
  if (ok) {
    if (const auto live = _liveCrcs.lock()) {
      // Inside a batch the row counts once the batch commits.
      if (_inRecordBatch) {
        _batchRows.emplace_back(bundleName, crc);
      } else {
        live->_rows.Assign(bundleName, crc);
      }
    }
  }
  return ok;
}

void AssetPathCache::BeginRecordBatch() {
  if (_inRecordBatch || _inLookupBatch || !IsDBOpen()) return;
  _inRecordBatch = _sqlTool->ExecuteCmd("BEGIN IMMEDIATE");
}

bool AssetPathCache::EndRecordBatch() {
  if (!std::exchange(_inRecordBatch, false)) return true;
  bool ok = IsDBOpen() && _sqlTool->ExecuteCmd("COMMIT");
  if (!ok && IsDBOpen()) _sqlTool->ExecuteCmd("ROLLBACK");
  if (ok) {
    if (const auto live = _liveCrcs.lock())
      for (const auto& [name, crc] : _batchRows) live->_rows.Assign(name, crc);
  }
  _batchRows.clear();
  return ok;
}

std::optional<std::string_view> InstalledCrcs::Find(std::string_view bundleName, std::size_t hash) const {
  if (const auto row = _rows.Find(bundleName, hash)) {
    if (row->flag == kNullCrc) return std::nullopt;
    return row->text;
  }
  if (_packaged != nullptr) {
    if (const auto packaged = _packaged->Find(bundleName, hash)) return packaged->text;
  }
  return std::nullopt;
}

bool InstalledCrcs::ReleaseSome(std::size_t /*n*/) {
  _rows.clear();
  return false;
}

std::shared_ptr<InstalledCrcs> AssetPathCache::BeginReadInstalledCrcs(std::shared_ptr<InstalledCrcs> spare) {
  auto crcs = spare ? std::move(spare) : std::make_shared<InstalledCrcs>();
  crcs->_rows.clear();
  crcs->_afterRowId = 0;
  crcs->_started = false;
  crcs->_complete = false;
  crcs->_packaged = &_bundleCrcInternalMap;
  _liveCrcs = crcs;
  return crcs;
}

bool AssetPathCache::ReadInstalledCrcs(InstalledCrcs& crcs, std::chrono::steady_clock::time_point deadline) {
  if (crcs._complete) return true;
  if (!IsDBOpen()) {
    crcs._complete = true;
    return true;
  }
  if (!crcs._started) {
    // Sized once: growing a table of tens of thousands of names places all of them again.
    if (auto count = _sqlTool->ExecuteQuery("SELECT count(*) FROM ResInfo"); count && count->Read()) {
      const auto rows = static_cast<std::size_t>(std::max<std::int64_t>(0, count->GetInt64(0)));
      crcs._rows.Reserve(rows, rows * 32);
    }
    crcs._started = true;
  }
  auto reader = _sqlTool->ExecuteQuery(kCrcRowsSql, {crcs._afterRowId});
  if (!reader) {
    // Logged by the tool; what was read stands, the rest answers from the packaged list.
    crcs._complete = true;
    return true;
  }
  // The rows go into the map in batches: a batch is copied out of SQLite's row (its texts
  // last only until the next step) and hashed, the table's slots for its names asked for,
  // and only then added, so that the additions' cache misses overlap instead of each
  // stalling its own row. kCrcClockRows is a multiple of the batch.
  struct Pending {
    std::uint32_t keySize, valueSize;
    std::uint8_t flag;
    std::size_t hash;
  };
  constexpr std::size_t kBatch = 16;
  static_assert(kCrcClockRows % kBatch == 0);
  std::array<Pending, kBatch> pending;
  std::string& buffer = crcs._batch;
  std::size_t rows = 0;
  for (bool more = true; more;) {
    buffer.clear();
    std::size_t n = 0;
    while (n < kBatch && (more = reader->Read())) {
      // The row as the query has it: a row recorded after it was read arrives through
      // UpdateDBCache, and a later slice that reads it again has the same row. Its rowid
      // is read only where the slice may end (below), one call fewer per row.
      const std::string_view key = reader->GetText(1);
      const std::optional<std::string_view> crc = reader->GetTextOrNull(2);
      const std::uint8_t flag = crc ? 0 : InstalledCrcs::kNullCrc;
      const std::string_view value = crc.value_or(std::string_view());
      pending[n] = {static_cast<std::uint32_t>(key.size()), static_cast<std::uint32_t>(value.size()), flag,
                    FlatStringMap::Hash(key)};
      crcs._rows.Prefetch(pending[n].hash);
      buffer.append(key);
      buffer.append(value);
      ++n;
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Pending& p = pending[i];
      const std::string_view key(buffer.data() + at, p.keySize);
      const std::string_view value(buffer.data() + at + p.keySize, p.valueSize);
      crcs._rows.Assign(key, value, p.flag, p.hash);
      at += p.keySize + p.valueSize;
    }
    rows += n;
    if (more && rows % kCrcClockRows == 0 && std::chrono::steady_clock::now() >= deadline) {
      crcs._afterRowId = reader->GetInt64(0);  // still the batch's last row
      reader->Close();                         // the next slice goes on past it
      return false;
    }
  }
  crcs._complete = true;
  return true;
}

void AssetPathCache::ClearPathCache() { _bundlePathMap.clear(); }

}  // namespace client
