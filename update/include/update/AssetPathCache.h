// AssetPathCache: where the current copy of a resource file lives, and which CRC it has.
//
// Three sources, tried in order: the path cache in memory, the table ResInfo of the
// file-list database "game.ndb" in the writable directory (one row per downloaded file),
// and the packaged file list "filelist.db" read once at start. A downloaded copy wins over
// the packaged one as soon as its row exists. The line format of the file lists and the
// table are described in docs/filelist.md.
//
// The packaged directory is the engine's streaming-assets directory followed by
// "/android/", the writable directory the engine's persistent-data directory followed by
// "/"; paths are a directory and a relative path run together.
//
// Main thread only: the downloaders report finished files on the main thread too.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/Singleton.h"
#include "update/FlatStringMap.h"
#include "update/SqliteTool.h"

namespace client {

class AssetPathCache;

// The installed CRC of every row of ResInfo, read once for a comparison so that each of
// its lines costs a hash lookup instead of a query. Filled in steps by
// AssetPathCache::ReadInstalledCrcs; rows that the cache records while it exists are
// added as they are written, so it stays what GetFileCrc would answer.
class InstalledCrcs {
 public:
  // As GetFileCrc: the row's CRC (none for a NULL one), else the packaged one, else none.
  std::optional<std::string_view> Find(const std::string& bundleName) const {
    return Find(bundleName, FlatStringMap::Hash(bundleName));
  }
  // With the name's FlatStringMap::Hash given; Prefetch asks for the tables' first slots.
  std::optional<std::string_view> Find(std::string_view bundleName, std::size_t hash) const;
  // Step 0 asks for the tables' slots, 1 for the entries they name, 2 for those entries'
  // texts (see FlatStringMap::PrefetchEntry).
  void Prefetch(std::size_t hash, int step = 0) const {
    for (const FlatStringMap* map : {&_rows, _packaged}) {
      if (map == nullptr || map->empty()) continue;
      if (step == 0)
        map->Prefetch(hash);
      else if (step == 1)
        map->PrefetchEntry(hash);
      else
        map->PrefetchText(hash);
    }
  }
  bool IsComplete() const { return _complete; }
  std::size_t RowCount() const { return _rows.size(); }
  // Empties the reading (it is over). The rows sit in flat arrays, so this frees no block
  // and costs next to nothing; the storage stays, for reuse. False: nothing is left.
  bool ReleaseSome(std::size_t n);

 private:
  friend class AssetPathCache;
  static constexpr std::uint8_t kNullCrc = 1;  // the flag of a row whose Crc is NULL
  FlatStringMap _rows;
  const FlatStringMap* _packaged = nullptr;
  std::string _batch;            // the rows of one batch of the reading, copied out of SQLite's row
  std::int64_t _afterRowId = 0;  // the last row read: the next page starts past it
  bool _started = false;
  bool _complete = false;
};

class AssetPathCache : public Singleton<AssetPathCache> {
 public:
  // Public because the scripts may construct one; the framework uses the singleton.
  AssetPathCache();
  ~AssetPathCache();

  // Reads the packaged file list into the two packaged maps. A missing, empty or damaged
  // list leaves them empty (paths then fall back to the packaged directory plus the
  // name); a repeated bundle name is an error that ends the reading, keeping what was
  // read before it. Only the first call reads; the maps are never cleared.
  void InitFileList();

  // Opens "game.ndb" and creates ResInfo when needed; nothing when it is already open.
  // A file that is not a database (or is damaged at its header) is moved aside to
  // "game.ndb.damaged" and a fresh, empty one is made, so that downloads are recorded
  // again; any other failure to open leaves no database, and lookups use the packaged
  // list alone.
  void InitDB();
  // Whether InitDB had to set a damaged database aside: the records of what was downloaded
  // are gone, so the stored resource version no longer tells what is installed.
  bool StartedAfterDamage() const { return _startedAfterDamage; }
  // Runs the CREATE statement of ResInfo; logs "Create DB Fail!" when it fails.
  void CreateDB();
  // Removes every row ("DELETE FROM ResInfo"); the table stays. Logs "DROP DB Fail!".
  void DropDB();
  void CloseDB();
  bool IsDBOpen() const;

  std::string GetFileListPath() const;

  // Full path of the current copy of bundleName: cached path, else the database row
  // (writable directory when its Version is above 0, packaged directory otherwise), else
  // the packaged list; a path found so is cached. A name found nowhere gives the packaged
  // directory followed by the name itself, uncached, so that a later row is seen.
  std::string GetBundlePath(const std::string& bundleName);

  // CRC text of the installed copy: the row's when a database is open and has a row (a
  // row whose Crc is NULL gives none, so the file counts as not current), else the
  // packaged one, else none. The path cache plays no part.
  std::optional<std::string> GetFileCrc(const std::string& bundleName);

  // Many lookups in a row (a comparison slice) share one read transaction, so that the
  // database takes its file lock once rather than per lookup. Writes in between are not
  // allowed; a batch must end before the frame yields. Without a database these do nothing.
  void BeginLookupBatch();
  void EndLookupBatch();

  // A reading of the installed CRCs for one comparison. ReadInstalledCrcs steps one
  // query over the rows in rowid order, straight into flat arrays, until all are read or
  // the deadline has passed (the clock read every 512 rows); then the query ends, so no
  // statement stays open across frames, and the next slice goes on past the last rowid
  // read. True once complete. Without a database it is complete at
  // once and answers from the packaged list.
  // A spare (an earlier reading, emptied) is reused with its buckets.
  std::shared_ptr<InstalledCrcs> BeginReadInstalledCrcs(std::shared_ptr<InstalledCrcs> spare = nullptr);
  bool ReadInstalledCrcs(InstalledCrcs& crcs, std::chrono::steady_clock::time_point deadline);

  // The records of one frame share one write transaction (one commit, hence one sync of
  // the log, for all of them). Without a database, or inside another transaction, the
  // records go one by one. EndRecordBatch answers whether the commit succeeded; when it
  // fails the rows of the batch are gone.
  void BeginRecordBatch();
  bool EndRecordBatch();

  // Records a stored copy: caches its full path at once (packaged directory for version 0
  // or less, writable directory otherwise), then inserts or replaces its row. False when
  // no database is open or the statement fails; the cached path stays either way.
  bool UpdateDBCache(const std::string& bundleName, const std::string& filePath, const std::string& crc,
                     std::int32_t version);

  // Empties the path cache only.
  void ClearPathCache();

  // The statement that creates ResInfo, exactly as every installed "game.ndb" has it.
  static constexpr const char* kCreateTableSql =
      "CREATE TABLE IF NOT EXISTS ResInfo(BundleName char(256),FilePath char(256),Crc char(256), Version "
      "int,PRIMARY KEY (BundleName))";

 private:
  std::optional<std::string> GetBundlePathFromDB(const std::string& bundleName);
  std::optional<std::string> GetBundlePathInternal(const std::string& bundleName) const;
  // Opens the database file; on a damaged file moves it aside and tries once more.
  std::unique_ptr<SqliteTool> OpenDatabase(const std::string& path);

  std::string _dbName = "game.ndb";
  std::string _fileListName = "filelist.db";
  std::unique_ptr<SqliteTool> _sqlTool;
  // Name to full path (the cache), and the packaged list's relative paths and CRCs.
  FlatStringMap _bundlePathMap;
  FlatStringMap _bundlePathInternalMap;
  FlatStringMap _bundleCrcInternalMap;
  bool _fileListRead = false;
  bool _startedAfterDamage = false;
  bool _inLookupBatch = false;
  bool _inRecordBatch = false;
  std::weak_ptr<InstalledCrcs> _liveCrcs;                       // the reading of the comparison under way
  std::vector<std::pair<std::string, std::string>> _batchRows;  // for it, until the batch commits
};

}  // namespace client
