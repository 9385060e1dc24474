#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"
#include "update/AssetPathCache.h"
#include "update/SqliteTool.h"

using client::AssetPathCache;
using client::SqliteTool;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

// An engine over two fresh directories: the application package (its packaged directory
// is StreamingAssets + "/android/") and the writable directory.
class PathCacheTest : public ::testing::Test {
 protected:
  PathCacheTest()
      : _engine(engine::EngineOptions{.streamingAssetsPath = _app.Str(), .persistentDataPath = _data.Str()}) {}

  std::string Packaged() const { return _app.Str() + "/android/"; }
  std::string Writable() const { return _data.Str() + "/"; }
  std::filesystem::path DbFile() const { return _data.Path() / "game.ndb"; }

  void WritePackagedList(std::string_view text) { WritePackagedBytes(client::ZipUtility::ZipData(Bytes(text))); }
  void WritePackagedBytes(const std::vector<std::uint8_t>& bytes) {
    _app.Write("android/filelist.db", std::string(bytes.begin(), bytes.end()));
  }

  // A second connection to game.ndb, as another writer (the downloaders) would leave it.
  void PutRow(const std::string& name, const std::string& path, const std::string& crc, std::int64_t version) {
    SqliteTool db;
    ASSERT_TRUE(db.OpenDB("URI=file:" + DbFile().string()));
    ASSERT_TRUE(db.ExecuteCmd(AssetPathCache::kCreateTableSql));
    ASSERT_TRUE(db.ExecuteCmd("INSERT OR REPLACE INTO ResInfo VALUES(?,?,?,?)", {name, path, crc, version}));
  }

  testsupport::TempDir _app;
  testsupport::TempDir _data;
  engine::Engine _engine;
};

TEST_F(PathCacheTest, ResolvesRowThenPackagedListThenTheNameItself) {
  WritePackagedList(
      "pack.ab|pack/pack.ab|10|111|0\n"
      "v0.ab|v0/listed.ab|10|222|0\n"
      "v1.ab|v1/listed.ab|10|333|0\n");
  PutRow("v1.ab", "dl/v1.ab", "1001", 1);
  PutRow("v0.ab", "v0/row.ab", "1002", 0);
  AssetPathCache cache;
  cache.InitFileList();
  cache.InitDB();
  ASSERT_TRUE(cache.IsDBOpen());

  EXPECT_EQ(cache.GetBundlePath("v1.ab"), Writable() + "dl/v1.ab");        // a downloaded copy wins
  EXPECT_EQ(cache.GetBundlePath("v0.ab"), Packaged() + "v0/row.ab");       // a row of version 0 points into the package
  EXPECT_EQ(cache.GetBundlePath("pack.ab"), Packaged() + "pack/pack.ab");  // no row: the packaged list
  EXPECT_EQ(cache.GetBundlePath("nowhere.ab"), Packaged() + "nowhere.ab");

  // Found names are cached, the fallback is not: rows written behind the cache's back are
  // seen only for the name found nowhere, until the cache is cleared.
  PutRow("pack.ab", "dl/pack.ab", "7", 1);
  PutRow("nowhere.ab", "dl/nowhere.ab", "8", 1);
  EXPECT_EQ(cache.GetBundlePath("pack.ab"), Packaged() + "pack/pack.ab");
  EXPECT_EQ(cache.GetFileCrc("pack.ab"), "7");  // the CRC never goes through the path cache
  EXPECT_EQ(cache.GetBundlePath("nowhere.ab"), Writable() + "dl/nowhere.ab");
  cache.ClearPathCache();
  EXPECT_EQ(cache.GetBundlePath("pack.ab"), Writable() + "dl/pack.ab");
}

TEST_F(PathCacheTest, UpdateDBCacheReplacesTheCachedPathAtOnce) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\n");
  AssetPathCache cache;
  cache.InitFileList();
  cache.InitDB();
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Packaged() + "a/a.ab");
  EXPECT_TRUE(cache.UpdateDBCache("a.ab", "dl/a.ab", "12", 1));
  cache.CloseDB();  // what follows can only come from the path cache
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Writable() + "dl/a.ab");

  // Without a database the record fails, but the path is cached all the same.
  EXPECT_FALSE(cache.UpdateDBCache("b.ab", "b/b.ab", "13", 0));
  EXPECT_EQ(cache.GetBundlePath("b.ab"), Packaged() + "b/b.ab");

  AssetPathCache next;  // the row itself was stored
  next.InitDB();
  EXPECT_EQ(next.GetBundlePath("a.ab"), Writable() + "dl/a.ab");
  EXPECT_EQ(next.GetFileCrc("a.ab"), "12");
  EXPECT_EQ(next.GetFileCrc("b.ab"), std::nullopt);
}

TEST_F(PathCacheTest, CrcPrefersTheRowAndFallsBackToThePackagedList) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\nb.ab|b/b.ab|1|0022|0\n");
  AssetPathCache cache;
  cache.InitFileList();
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "11");    // no database open
  EXPECT_EQ(cache.GetFileCrc("b.ab"), "0022");  // text kept exactly, leading zero and all
  EXPECT_EQ(cache.GetFileCrc("c.ab"), std::nullopt);

  cache.InitDB();
  ASSERT_TRUE(cache.UpdateDBCache("a.ab", "a/a.ab", "4294967295", 1));
  ASSERT_TRUE(cache.UpdateDBCache("c.ab", "c/c.ab", "007", 1));
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "4294967295");
  EXPECT_EQ(cache.GetFileCrc("b.ab"), "0022");
  EXPECT_EQ(cache.GetFileCrc("c.ab"), "007");

  // A row without a CRC tells nothing about the copy: none, so the file counts as stale.
  PutRow("b.ab", "b/b.ab", "", 1);
  {
    SqliteTool db;
    ASSERT_TRUE(db.OpenDB("URI=file:" + DbFile().string()));
    ASSERT_TRUE(db.ExecuteCmd("UPDATE ResInfo SET Crc=NULL WHERE BundleName='b.ab'"));
  }
  EXPECT_EQ(cache.GetFileCrc("b.ab"), std::nullopt);
}

TEST_F(PathCacheTest, DropDBEmptiesTheTableButKeepsIt) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\n");
  AssetPathCache cache;
  cache.InitFileList();
  {
    engine::LogCapture log;
    cache.InitDB();
    cache.InitDB();  // already open: nothing happens
    EXPECT_EQ(log.Count("Sqlite: Connected to db"), 1u);
  }
  ASSERT_TRUE(cache.UpdateDBCache("a.ab", "dl/a.ab", "99", 1));
  {
    engine::LogCapture log;
    cache.DropDB();
    EXPECT_FALSE(log.Contains("DROP DB Fail!"));
  }
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "11");                     // the packaged list answers again
  EXPECT_TRUE(cache.UpdateDBCache("a.ab", "dl/a.ab", "98", 1));  // no CreateDB needed
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "98");

  SqliteTool db;  // the table is the one every installed database has
  ASSERT_TRUE(db.OpenDB("URI=file:" + DbFile().string()));
  auto r = db.ExecuteQuery("SELECT sql FROM sqlite_master WHERE name='ResInfo'");
  ASSERT_TRUE(r && r->Read());
  EXPECT_EQ(r->GetString(0),
            "CREATE TABLE ResInfo(BundleName char(256),FilePath char(256),Crc char(256), Version int,PRIMARY KEY "
            "(BundleName))");
}

TEST_F(PathCacheTest, FailuresOfCreateAndDropAreLogged) {
  AssetPathCache cache;  // no database: both statements fail
  engine::LogCapture log;
  cache.CreateDB();
  cache.DropDB();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Create DB Fail!"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "DROP DB Fail!"));
}

TEST_F(PathCacheTest, NamesWithQuotesAreOrdinaryNames) {
  const std::vector<std::string> names = {"it's.ab", "say \"hi\".ab", "x'); DELETE FROM ResInfo; --.ab"};
  {
    AssetPathCache cache;
    cache.InitDB();
    for (const auto& n : names) ASSERT_TRUE(cache.UpdateDBCache(n, "dir/" + n, "crc " + n, 1)) << n;
  }
  AssetPathCache cache;
  cache.InitDB();
  for (const auto& n : names) {
    EXPECT_EQ(cache.GetBundlePath(n), Writable() + "dir/" + n);
    EXPECT_EQ(cache.GetFileCrc(n), "crc " + n);
  }
}

TEST_F(PathCacheTest, PackagedListLinesAreReadAsThePartSays) {
  WritePackagedList(
      "\xEF\xBB\xBF"
      "lf.ab|lf/lf.ab|1|11|0\n"
      "crlf.ab|crlf/crlf.ab|2|22|-3\r\n"
      "cr.ab|cr/cr.ab|3|33|5\r"
      "\n\r\n\n"
      "four.ab|four/four.ab|4|44\n"
      "six.ab|six/six.ab|6|66|0|extra\n"
      "trailing.ab|t/t.ab|6|66|0|\n"
      "empty.ab||||\n"
      "it's \"q\".ab|q/it's.ab|1|77|0\n"
      "last.ab|last/last.ab|9|99|0");
  AssetPathCache cache;
  cache.InitFileList();

  struct Entry {
    const char* name;
    std::optional<std::string> path;  // relative to the packaged directory; none: not read
    std::optional<std::string> crc;
  };
  const Entry entries[] = {
      {"lf.ab", "lf/lf.ab", "11"},
      {"crlf.ab", "crlf/crlf.ab", "22"},
      {"cr.ab", "cr/cr.ab", "33"},
      {"four.ab", std::nullopt, std::nullopt},
      {"six.ab", std::nullopt, std::nullopt},
      {"trailing.ab", std::nullopt, std::nullopt},  // a trailing "|" makes a sixth field
      {"empty.ab", "", ""},                         // empty fields still count
      {"it's \"q\".ab", "q/it's.ab", "77"},
      {"last.ab", "last/last.ab", "99"},  // no line end after the last line
  };
  for (const auto& e : entries) {
    EXPECT_EQ(cache.GetBundlePath(e.name), Packaged() + (e.path ? *e.path : std::string(e.name))) << e.name;
    EXPECT_EQ(cache.GetFileCrc(e.name), e.crc) << e.name;
  }
}

TEST_F(PathCacheTest, RepeatedNameEndsTheReadingKeepingWhatCameBefore) {
  WritePackagedList("a.ab|a/1.ab|1|1|0\nb.ab|b/b.ab|1|2|0\na.ab|a/2.ab|1|3|0\nc.ab|c/c.ab|1|4|0\n");
  AssetPathCache cache;
  engine::LogCapture log;
  cache.InitFileList();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "a.ab"));
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Packaged() + "a/1.ab");
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "1");
  EXPECT_EQ(cache.GetBundlePath("b.ab"), Packaged() + "b/b.ab");
  EXPECT_EQ(cache.GetFileCrc("c.ab"), std::nullopt);

  log.Clear();
  cache.InitFileList();  // read once: a second call does not meet every name again
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PathCacheTest, UnusablePackagedListLeavesTheMapsEmpty) {
  const auto good = client::ZipUtility::ZipData(Bytes("a.ab|a/a.ab|1|11|0\n"));
  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> bytes;  // none: no file at all
    bool unzipError;
  };
  const Case cases[] = {
      {"missing", std::nullopt, false},
      {"empty", std::vector<std::uint8_t>{}, false},
      {"not bzip2", Bytes("a.ab|a/a.ab|1|11|0\n"), true},
      {"truncated", std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)), true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(_app.Path() / "android" / "filelist.db");
    if (c.bytes) WritePackagedBytes(*c.bytes);
    engine::LogCapture log;
    AssetPathCache cache;
    cache.InitFileList();
    EXPECT_EQ(log.Contains("[ZipUtility.UnzipData]: "), c.unzipError) << c.what;
    EXPECT_EQ(cache.GetBundlePath("a.ab"), Packaged() + "a.ab") << c.what;
    EXPECT_EQ(cache.GetFileCrc("a.ab"), std::nullopt) << c.what;
  }
}

TEST_F(PathCacheTest, DamagedDatabaseIsSetAsideAndAFreshOneRecords) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\n");
  _data.Write("game.ndb", std::string(8192, '\x5a'));
  AssetPathCache cache;
  cache.InitFileList();
  {
    engine::LogCapture log;
    cache.InitDB();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sqlite: file is not a database"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "game.ndb.damaged"));
  }
  EXPECT_EQ(testsupport::ReadFile(_data.Path() / "game.ndb.damaged"), std::string(8192, '\x5a'));
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Packaged() + "a/a.ab");
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "11");
  EXPECT_TRUE(cache.UpdateDBCache("a.ab", "dl/a.ab", "12", 1));
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "12");
}

TEST_F(PathCacheTest, LookupBatchAnswersAsSingleLookupsAndLeavesWritesWorking) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\nb.ab|b/b.ab|1|21|0\n");
  AssetPathCache cache;
  cache.InitFileList();
  cache.BeginLookupBatch();  // no database yet: nothing to batch
  cache.EndLookupBatch();
  cache.InitDB();
  ASSERT_TRUE(cache.UpdateDBCache("a.ab", "dl/a.ab", "12", 1));
  cache.BeginLookupBatch();
  cache.BeginLookupBatch();  // a nested begin is ignored, not an SQL error
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "12");
  EXPECT_EQ(cache.GetFileCrc("b.ab"), "21");
  EXPECT_EQ(cache.GetFileCrc("c.ab"), std::nullopt);
  cache.EndLookupBatch();
  cache.EndLookupBatch();
  // The transaction is over: a record is written and seen by another connection.
  ASSERT_TRUE(cache.UpdateDBCache("b.ab", "dl/b.ab", "22", 1));
  cache.CloseDB();
  AssetPathCache reopened;
  reopened.InitDB();
  EXPECT_EQ(reopened.GetFileCrc("b.ab"), "22");
}

TEST_F(PathCacheTest, DatabaseThatCannotOpenLeavesThePackagedListAnswering) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\n");
  std::filesystem::create_directory(DbFile());  // something that is no file stands in the way
  AssetPathCache cache;
  cache.InitFileList();
  {
    engine::LogCapture log;
    cache.InitDB();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sqlite: "));
  }
  EXPECT_FALSE(cache.IsDBOpen());
  EXPECT_TRUE(std::filesystem::is_directory(DbFile()));  // not taken for a damaged database
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Packaged() + "a/a.ab");
  EXPECT_EQ(cache.GetFileCrc("a.ab"), "11");
  EXPECT_FALSE(cache.UpdateDBCache("a.ab", "dl/a.ab", "12", 1));
}

TEST(PathCacheNoDirectory, EngineWithoutWritableDirectoryOpensNoDatabase) {
  const bool existedBefore = std::filesystem::exists("/game.ndb");
  engine::Engine e{engine::EngineOptions{}};
  engine::LogCapture log;
  AssetPathCache cache;
  cache.InitDB();
  EXPECT_FALSE(cache.IsDBOpen());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "persistent-data directory"));
  EXPECT_EQ(std::filesystem::exists("/game.ndb"), existedBefore);
}

// Marks a file immutable for its lifetime, so that even root cannot write it. File
// permissions would not stop a suite that runs as root.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::filesystem::path& path) : _path(path) { _ok = Set(true); }
  ~ImmutableFile() {
    if (_ok) Set(false);
  }
  bool ok() const { return _ok; }

 private:
  bool Set(bool on) {
    const int fd = ::open(_path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::filesystem::path _path;
  bool _ok = false;
};

TEST_F(PathCacheTest, ReadOnlyDatabaseStillAnswersButRecordsFail) {
  WritePackagedList("a.ab|a/a.ab|1|11|0\nb.ab|b/b.ab|1|22|0\n");
  PutRow("a.ab", "dl/a.ab", "12", 1);
  ImmutableFile guard(DbFile());
  if (!guard.ok()) GTEST_SKIP() << "this file system or user cannot mark a file immutable";

  AssetPathCache cache;
  cache.InitFileList();
  engine::LogCapture log;
  cache.InitDB();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "read-only"));
  EXPECT_EQ(cache.GetBundlePath("a.ab"), Writable() + "dl/a.ab");
  EXPECT_EQ(cache.GetBundlePath("b.ab"), Packaged() + "b/b.ab");
  log.Clear();
  EXPECT_FALSE(cache.UpdateDBCache("b.ab", "dl/b.ab", "23", 1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sqlite: "));
  EXPECT_EQ(cache.GetBundlePath("b.ab"), Writable() + "dl/b.ab");  // cached regardless
  EXPECT_EQ(cache.GetFileCrc("b.ab"), "22");
  cache.CloseDB();
}

}  // namespace
