#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <limits>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "engine/Log.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/ResService.h"
#include "updatetest/ContentServer.h"
#include "updatetest/UpdateFixture.h"

using client::AssetPathCache;
using client::FileFinishDelegate;
using client::GameConfig;
using client::ResDownloadMgr;
using updatetest::ContentServer;
using updatetest::Fault;
using updatetest::FileListLine;

namespace {

namespace fs = std::filesystem;

class DownloadMgrTest : public updatetest::EngineFixture {
 protected:
  explicit DownloadMgrTest(bool virtualWaitsForNetwork = true) : EngineFixture(virtualWaitsForNetwork) {
    GameConfig::ClearServerConfig();
    GameConfig::SetServerConfig("version_url", server.Url("/v/"));
    GameConfig::SetServerConfig("res_url", server.Url("/r/"));
    AssetPathCache::Instance().InitDB();
    client::ResService::RequestTimeout = 1000;
    client::ResService::ReadWriteTimeout = 1000;
  }
  ~DownloadMgrTest() override {
    mgr.Stop();
    AssetPathCache::Instance().CloseDB();
    AssetPathCache::Instance().ClearPathCache();
    GameConfig::ClearServerConfig();
    client::ResService::RequestTimeout = 5000;
    client::ResService::ReadWriteTimeout = 10000;
  }

  // Gives the manager a decompressed file list and runs the comparison to its end.
  // Returns the frames it took.
  int Compare(const std::string& listText) {
    server.Put("/r/android/filelist_0.db", updatetest::Compress(listText));
    mgr.StartGetFileList();
    RunUntil([&] { return mgr.IsGetFileListFinish(); });
    EXPECT_TRUE(mgr.IsGetFileListSuccess());
    mgr.StartCompareFileList();
    return 1 + RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  }
  std::vector<std::string> SilentOrder() const {
    std::vector<std::string> names;
    for (auto it = mgr.SilentTaskList().rbegin(); it != mgr.SilentTaskList().rend(); ++it)
      names.push_back((*it)->bundleName);
    return names;  // in the order the hand-over takes them
  }

  ContentServer server;
  ResDownloadMgr mgr;
};

TEST_F(DownloadMgrTest, VersionTexts) {
  const struct {
    std::string text;
    bool success;
    std::int32_t version;
  } cases[] = {
      {"42 ", true, 42},
      {" 42\r\n", true, 42},
      {"-7", true, -7},
      {"\xEF\xBB\xBF"
       "57",
       true, 57},
      {"4.2", false, 0},
      {"abc", false, 0},
      {"", false, 0},
      {"99999999999", false, 0},
  };
  engine::LogCapture log;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    server.Put("/v/android/version", c.text);
    const int before = server.Requests("/v/android/version");
    mgr.StartGetVersion();
    RunFrames(30);
    EXPECT_FALSE(mgr.IsGetVersionFinish());  // the first request waits a second (60 frames)
    RunUntil([&] { return mgr.IsGetVersionFinish(); });
    EXPECT_EQ(mgr.IsGetVersionSuccess(), c.success);
    if (c.success) {
      EXPECT_EQ(mgr.NewVersion(), c.version);
    }
    // A text that is not a number ends the phase at once: no retry.
    EXPECT_EQ(server.Requests("/v/android/version") - before, 1);
  }
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "VersionStr: 4.2"));
}

TEST_F(DownloadMgrTest, FailedRequestsAreTriedThreeTimesASecondApart) {
  engine::LogCapture log;
  mgr.StartGetVersion();  // nothing is served: 404
  const int frames = RunUntil([&] { return mgr.IsGetVersionFinish(); });
  EXPECT_FALSE(mgr.IsGetVersionSuccess());
  EXPECT_EQ(server.Requests("/v/android/version"), 3);
  EXPECT_GE(frames, 3 * 60);  // each attempt after a second of game time
  EXPECT_EQ(log.Count("Get ResVersion Fail : "), 3u);

  // A file list that is not bzip2 counts as a failed attempt, like a missing one.
  server.Put("/r/android/filelist_0.db", "plain text, not bzip2");
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  EXPECT_FALSE(mgr.IsGetFileListSuccess());
  EXPECT_EQ(server.Requests("/r/android/filelist_0.db"), 3);
  EXPECT_EQ(mgr._getFileListRetryCount, 3);
  EXPECT_EQ(log.Count("Get File List Fail : FileList Data Not Correct!"), 3u);

  // Without file-list data the comparison fails at once.
  mgr.StartCompareFileList();
  EXPECT_TRUE(mgr.IsCompareFileListFinish());
  EXPECT_FALSE(mgr.IsCompareFileListSuccess());

  // A missing base URL fails the phase without a request to a relative path.
  GameConfig::ClearServerConfig();
  mgr.StartGetVersion();
  RunUntil([&] { return mgr.IsGetVersionFinish(); });
  EXPECT_FALSE(mgr.IsGetVersionSuccess());
  EXPECT_EQ(server.Requests("/v/android/version"), 3);
}

TEST_F(DownloadMgrTest, TheFileListUsesTheNewVersion) {
  server.Put("/v/android/version", "57");
  server.Put("/r/android/filelist_57.db", updatetest::Compress("a.ab|a.ab|1|2|0\n"));
  mgr.StartGetVersion();
  RunUntil([&] { return mgr.IsGetVersionFinish(); });
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  EXPECT_TRUE(mgr.IsGetFileListSuccess());
  EXPECT_EQ(server.Requests("/r/android/filelist_57.db"), 1);
}

TEST_F(DownloadMgrTest, ComparisonMakesTasksForWhatIsNotCurrent) {
  auto& paths = AssetPathCache::Instance();
  paths.UpdateDBCache("same.ab", "same.ab", "111", 1);
  paths.UpdateDBCache("changed.ab", "changed.ab", "111", 1);
  paths.UpdateDBCache("zero.ab", "zero.ab", "123", 1);
  const std::string list =
      "\xEF\xBB\xBF"
      "same.ab|same.ab|10|111|0\r\n"  // installed with this CRC: current
      "changed.ab|sub/changed.ab|20|222|5\n"
      "new.ab|new.ab|30|333|-1\r"
      "zero.ab|zero.ab|40|0123|0\n"  // compared as text: 0123 is not 123
      "\n\r\n"
      "dup.ab|first.ab|1|1|1\n"
      "dup.ab|second.ab|2|2|2\n"  // the first line of a name wins
      "four|fields|only|1\n"      // ignored
      "six|fields|1|2|3|\n"       // ignored: a trailing | makes a sixth field
      "bad.ab|bad.ab|x|y|z\n"     // numbers that do not parse are 0
      "caf\xC3\xA9.ab|caf\xC3\xA9.ab|5|5|0\n"
      "broken\xFF.ab|broken.ab|5|5|0";  // not UTF-8: read with a replacement character
  Compare(list);
  EXPECT_TRUE(mgr.IsCompareFileListSuccess());
  EXPECT_TRUE(mgr.HasNewFileNeedDownload());
  const std::vector<std::string> expected = {
      "changed.ab", "new.ab", "zero.ab", "dup.ab", "bad.ab", "caf\xC3\xA9.ab", "broken\xEF\xBF\xBD.ab"};
  EXPECT_EQ(mgr.GetDownloadList(), expected);
  EXPECT_EQ(mgr.TaskKeys(), expected);
  const auto changed = mgr.FindTask("changed.ab");
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->filePath, "sub/changed.ab");
  EXPECT_EQ(changed->url, server.Url("/r/android/sub/changed.ab"));
  EXPECT_EQ(changed->fileSize, 20);
  EXPECT_EQ(changed->crc32, 222u);
  EXPECT_EQ(changed->priority, 5);
  EXPECT_EQ(mgr.FindTask("dup.ab")->filePath, "first.ab");
  EXPECT_EQ(mgr.FindTask("caf\xC3\xA9.ab")->url, server.Url("/r/android/caf%C3%A9.ab"));  // each segment encoded
  const auto bad = mgr.FindTask("bad.ab");
  EXPECT_EQ(std::make_tuple(bad->fileSize, bad->crc32, bad->priority), std::make_tuple(0, 0ull, 0));
  EXPECT_FALSE(mgr.NeedDownload("same.ab"));
  EXPECT_TRUE(mgr.NeedDownload("new.ab"));

  EXPECT_EQ(mgr.GetTotalDownloadLength(), 20 + 30 + 40 + 1 + 0 + 5 + 5);
  EXPECT_EQ(mgr.GetDownloadLengthByPriority(0), 20 + 40 + 1 + 0 + 5 + 5);  // new.ab is -1
  EXPECT_EQ(mgr.GetDownloadLengthByPriority(5), 20);
  mgr.SetCurVersion(99);  // has no effect
  EXPECT_EQ(mgr.GetDownloadList(), expected);
}

TEST_F(DownloadMgrTest, ComparisonWaitsAFrameAfterEvery1001CountedLines) {
  // Appended, not `"f" + std::to_string(i)`: that temporary makes GCC 12 at -O2 report a
  // -Wrestrict overlap in the string's insert that cannot happen.
  const auto named = [](const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); };
  std::string list;
  for (int i = 0; i < 2500; ++i) list += named("f", i) + ".ab|f.ab|1|1|0\n";
  // Current lines are not counted; broken lines are.
  for (int i = 0; i < 600; ++i) AssetPathCache::Instance().UpdateDBCache(named("c", i), "c", "9", 1);
  for (int i = 0; i < 600; ++i) list += named("c", i) + "|c|1|9|0\n";
  for (int i = 0; i < 10; ++i) list += "broken line\n";
  server.Put("/r/android/filelist_0.db", updatetest::Compress(list));
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  const auto framesToCompare = [&] {
    mgr.StartCompareFileList();
    int frames = 0;
    while (!mgr.IsCompareFileListFinish() && frames < 10000) {
      RunFrames(1);
      ++frames;
    }
    return frames;
  };
  const double budget = ResDownloadMgr::CompareFrameBudgetMs;
  ResDownloadMgr::CompareFrameBudgetMs = 0;
  // 2510 counted lines: a wait after lines 1001 and 2002, and one at the end.
  EXPECT_EQ(framesToCompare(), 3);
  EXPECT_EQ(mgr.TaskCount(), 2500u);
  // With a budget that every slice exceeds, it yields after each page of 512 installed
  // rows (600 rows: two pages, one wait), before counting the lines (a slice of its own
  // once the reading has spent its share) and after each 64 counted lines.
  ResDownloadMgr::CompareFrameBudgetMs = 1e-6;
  EXPECT_EQ(framesToCompare(), 1 + 1 + 2510 / 64 + 1);
  EXPECT_EQ(mgr.TaskCount(), 2500u);
  ResDownloadMgr::CompareFrameBudgetMs = budget;
}

TEST_F(DownloadMgrTest, BatchesTakeTasksByPriorityAndUrgentOnesJumpTheQueue) {
  Compare(
      "low.ab|low.ab|1|1|-3\n"
      "mid1.ab|mid1.ab|2|1|5\n"
      "high.ab|high.ab|4|1|9\n"
      "mid2.ab|mid2.ab|8|1|5\n"
      "five.ab|five.ab|16|1|5\n");
  mgr.StartDownload(5);
  EXPECT_EQ(mgr.DownloadTotalNum(), 4);
  EXPECT_EQ(mgr.DownloadTotalLength(), 2 + 4 + 8 + 16);
  // Highest priority first; equal priorities in the file list's order.
  EXPECT_EQ(SilentOrder(), (std::vector<std::string>{"high.ab", "mid1.ab", "mid2.ab", "five.ab"}));
  EXPECT_EQ(mgr.FindTask("high.ab")->tag, 1);
  EXPECT_EQ(mgr.FindTask("low.ab")->tag, 0);  // no batch took it

  // Raising a priority changes the next batch, not this one.
  mgr.AddPriority("low.ab", 20);
  mgr.AddPriority("nothing.ab", 20);
  EXPECT_EQ(SilentOrder().front(), "high.ab");
  mgr.StartDownload(0);
  EXPECT_EQ(SilentOrder().front(), "low.ab");
  EXPECT_EQ(mgr.FindTask("low.ab")->tag, 2);
  // Raised past the type's range (a script's large numbers, twice) it stays at the top.
  const std::int32_t kept = mgr.FindTask("low.ab")->priority;
  mgr.AddPriority("low.ab", std::numeric_limits<std::int32_t>::max());
  mgr.AddPriority("low.ab", std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(mgr.FindTask("low.ab")->priority, std::numeric_limits<std::int32_t>::max());
  mgr.AddPriority("low.ab", std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(mgr.FindTask("low.ab")->priority, -1);
  mgr.AddPriority("low.ab", kept + 1);
  EXPECT_EQ(mgr.FindTask("low.ab")->priority, kept);

  // An urgent insert leaves the silent list; a second one does not duplicate it.
  EXPECT_TRUE(mgr.InsertDownloadTask("mid2.ab"));
  EXPECT_TRUE(mgr.InsertDownloadTask("mid2.ab"));
  EXPECT_TRUE(mgr.InsertDownloadTask("five.ab"));
  EXPECT_FALSE(mgr.InsertDownloadTask("current.ab"));  // no task: the file is current
  EXPECT_EQ(mgr.KeyTaskList().size(), 2u);
  EXPECT_EQ(mgr.KeyTaskList().back()->bundleName, "five.ab");  // the newest goes first
  EXPECT_EQ(std::count(mgr.SilentTaskList().begin(), mgr.SilentTaskList().end(), mgr.FindTask("mid2.ab")), 0);

  // Raising by path: each matching name and its dependencies, shared ones once per name.
  mgr.SetDependencyProvider([](const std::string& name) {
    return name == "mid1.ab" || name == "mid2.ab" ? std::vector<std::string>{"low.ab", "gone.ab"}
                                                  : std::vector<std::string>{};
  });
  mgr.AddPriorityByPath("mid", 100);
  EXPECT_EQ(mgr.FindTask("mid1.ab")->priority, 105);
  EXPECT_EQ(mgr.FindTask("low.ab")->priority, 17 + 200);
  EXPECT_EQ(mgr.FindTask("high.ab")->priority, 9);
}

TEST(FileFinishDelegateTest, EqualityByTargetAndMethodOrByCopy) {
  struct Op {
    void OnDone(const std::string&, const std::string&, bool) {}
    void OnOther(const std::string&, const std::string&, bool) {}
  } a, b;
  EXPECT_EQ(FileFinishDelegate(&a, &Op::OnDone), FileFinishDelegate(&a, &Op::OnDone));
  EXPECT_FALSE(FileFinishDelegate(&a, &Op::OnDone) == FileFinishDelegate(&b, &Op::OnDone));
  EXPECT_FALSE(FileFinishDelegate(&a, &Op::OnDone) == FileFinishDelegate(&a, &Op::OnOther));
  const FileFinishDelegate lambda = [](const std::string&, const std::string&, bool) {};
  const FileFinishDelegate copy = lambda;
  const FileFinishDelegate other = [](const std::string&, const std::string&, bool) {};
  EXPECT_EQ(lambda, copy);
  EXPECT_FALSE(lambda == other);
}

// The whole road of a batch against the server: a good file, a file that fails every
// attempt, listeners that change the listener list while they are called.
TEST_F(DownloadMgrTest, ABatchReportsEveryFileAndKeepsTheFailedOnes) {
  const std::string good(5000, 'g');
  const std::string bad(3000, 'b');
  server.Put("/r/android/good.ab", good);
  server.Put("/r/android/bad.ab", bad);
  server.SetFault("/r/android/bad.ab", {.kind = Fault::Corrupt});
  Compare(FileListLine("good.ab", "good.ab", good, 0) + "\n" + FileListLine("bad.ab", "bad.ab", bad, 0) + "\n");
  mgr.Start();

  std::vector<std::string> reports;
  struct Listener {
    std::vector<std::string>* out;
    ResDownloadMgr* mgr;
    void OnFinish(const std::string& name, const std::string& url, bool ok) {
      out->push_back("first " + name + " " + (ok ? "ok" : "failed") + " " + url);
      // Removing itself and adding another counts from the next report on.
      mgr->RemoveFileFinishCallback(FileFinishDelegate(this, &Listener::OnFinish));
      mgr->AddFileFinishCallback(
          [o = out](const std::string& n, const std::string&, bool) { o->push_back("second " + n); });
    }
  } listener{&reports, &mgr};
  mgr.AddFileFinishCallback(FileFinishDelegate(&listener, &Listener::OnFinish));

  std::int64_t lowest = 0;
  mgr.StartDownload(0);
  RunUntil([&] {
    lowest = std::min(lowest, mgr.DataCurLength());
    return mgr.DownloadCurNum() == mgr.DownloadTotalNum();
  });
  ASSERT_EQ(mgr.DownloadCurNum(), 2);
  EXPECT_EQ(mgr.DownloadCurLength(), 8000);  // failures count as finished
  EXPECT_EQ(mgr.DataCurLength(), 5000);      // ... but their bytes were taken back
  EXPECT_GE(lowest, 0);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].rfind("first ", 0), 0u);
  EXPECT_EQ(reports[1].rfind("second ", 0), 0u);
  EXPECT_FALSE(mgr.NeedDownload("good.ab"));
  EXPECT_TRUE(mgr.NeedDownload("bad.ab"));  // stays for a later try
  EXPECT_FALSE(mgr.FindTask("bad.ab")->isDownloading);
  EXPECT_EQ(server.Requests("/r/android/bad.ab"), 2);  // the silent downloader's two attempts
  EXPECT_EQ(testsupport::ReadFile(data.Path() / "good.ab"), good);
  EXPECT_FALSE(std::filesystem::exists(data.Path() / "bad.ab"));
  EXPECT_EQ(AssetPathCache::Instance().GetFileCrc("bad.ab"), std::nullopt);

  // The server is mended; an urgent request fetches it with the key downloader (one try).
  // The batch counted this file already, so its counters stay at what it planned.
  server.ClearFaults();
  EXPECT_TRUE(mgr.InsertDownloadTask("bad.ab"));
  RunUntil([&] { return !mgr.NeedDownload("bad.ab"); });
  EXPECT_EQ(reports.back(), "second bad.ab");
  EXPECT_EQ(mgr.DownloadCurNum(), 2);
  EXPECT_EQ(testsupport::ReadFile(data.Path() / "bad.ab"), bad);

  // Stopping forgets the listeners.
  mgr.Stop();
  EXPECT_FALSE(mgr.IsStarted());
}

// Names that a URL cannot carry as they are reach the server percent-encoded and are
// stored and recorded under their own names.
TEST_F(DownloadMgrTest, FilesWhoseNamesNeedEscapingAreDownloaded) {
  const std::vector<std::string> paths = {"with space/a b.ab",
                                          "hash#1.ab",
                                          "per%25cent.ab",
                                          "plus+minus.ab",
                                          "\xE5\x9C\xB0\xE5\x9B\xBE/\xE6\x97\xA5\xE6\x9C\xAC.ab",
                                          "what?.ab"};
  std::string list;
  for (const auto& p : paths) {
    server.Put("/r/android/" + p, "content of " + p);
    list += FileListLine(p, p, "content of " + p, 0) + "\n";
  }
  Compare(list);
  mgr.Start();
  mgr.StartDownload(0);
  RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.DownloadCurNum(), static_cast<std::int32_t>(paths.size()));
  EXPECT_TRUE(mgr.GetDownloadList().empty());
  for (const auto& p : paths) {
    SCOPED_TRACE(p);
    EXPECT_EQ(server.Requests("/r/android/" + p), 1);
    EXPECT_EQ(testsupport::ReadFile(data.Path() / p), "content of " + p);
    EXPECT_TRUE(AssetPathCache::Instance().GetFileCrc(p).has_value());
  }
}

TEST_F(DownloadMgrTest, ZeroSilentThreadsPauseTheBatchButNotUrgentDownloads) {
  const std::string a(100, 'a');
  const std::string b(100, 'b');
  server.Put("/r/android/a.ab", a);
  server.Put("/r/android/b.ab", b);
  Compare(FileListLine("a.ab", "a.ab", a, 0) + "\n" + FileListLine("b.ab", "b.ab", b, 0) + "\n");
  mgr.Start();
  mgr.SetCoroutineNum(0);
  mgr.StartDownload(0);
  RunFrames(30);
  EXPECT_EQ(server.Requests("/r/android/a.ab") + server.Requests("/r/android/b.ab"), 0);
  EXPECT_TRUE(mgr.InsertDownloadTask("b.ab"));
  RunUntil([&] { return !mgr.NeedDownload("b.ab"); });
  EXPECT_EQ(server.Requests("/r/android/a.ab"), 0);
  EXPECT_EQ(mgr.DownloadCurNum(), 1);  // b was in this batch
  mgr.SetCoroutineNum(3);
  RunUntil([&] { return !mgr.NeedDownload("a.ab"); });
  EXPECT_EQ(mgr.DownloadCurNum(), 2);
}

}  // namespace

namespace {

// Files of the given count and size, served under /r/android/, and their list (priority
// falling with the index, so the hand-over takes them in index order).
std::string ServeMany(ContentServer& server, int count, std::size_t size) {
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string name = "m" + std::to_string(i) + ".ab";
    const std::string body(size, static_cast<char>('a' + i % 26));
    server.Put("/r/android/" + name, body);
    list += FileListLine(name, name, body, count - i) + "\n";
  }
  return list;
}

// Restores a setting at the end of a test.
struct BudgetGuard {
  double download = ResDownloadMgr::DownloadFrameBudgetMs;
  double compare = ResDownloadMgr::CompareFrameBudgetMs;
  ~BudgetGuard() {
    ResDownloadMgr::DownloadFrameBudgetMs = download;
    ResDownloadMgr::CompareFrameBudgetMs = compare;
  }
};

}  // namespace

// The frame budget lets a batch of small files go in a few frames (the rule of one
// hand-over and one report per frame would take at least one frame per file), reported
// one by one with the same arguments, counted and recorded, and handed over in the order
// of falling priority. A budget of 0 keeps that old rule.
TEST_F(DownloadMgrTest, ABatchOfSmallFilesGoesInAFewFramesInTheOrderOfPriority) {
  BudgetGuard guard;
  constexpr int kCount = 60;
  const std::string list = ServeMany(server, kCount, 2000);
  Compare(list);
  mgr.Start();
  std::vector<std::string> reported;
  mgr.AddFileFinishCallback([&](const std::string& name, const std::string& url, bool ok) {
    EXPECT_TRUE(ok) << name;
    EXPECT_EQ(url, server.Url("/r/android/" + name));
    reported.push_back(name);
  });
  mgr.StartDownload(0);
  const int frames = RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.DownloadCurNum(), kCount);
  EXPECT_EQ(mgr.DownloadCurLength(), kCount * 2000);
  EXPECT_EQ(mgr.DataCurLength(), kCount * 2000);
  EXPECT_LE(frames, kCount / 4);
  ASSERT_EQ(reported.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(mgr.TaskCount(), 0u);
  // Two workers take the queue in order of priority. Where a request reaches the server
  // also depends on how the two threads are scheduled (a worker held up between taking its
  // file and sending it lets the other one overtake it), so a file may arrive a few places
  // from its turn on a loaded machine; a wrong order (by name, reversed, by chance) puts
  // files dozens of places away.
  std::vector<std::string> arrivals;
  for (const auto& path : server.RequestLog())
    if (path.rfind("/r/android/m", 0) == 0) arrivals.push_back(path.substr(std::string("/r/android/").size()));
  ASSERT_EQ(arrivals.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    const auto at = std::find(arrivals.begin(), arrivals.end(), "m" + std::to_string(i) + ".ab") - arrivals.begin();
    EXPECT_LE(std::abs(static_cast<int>(at) - i), kCount / 6) << i;
    EXPECT_TRUE(AssetPathCache::Instance().GetFileCrc("m" + std::to_string(i) + ".ab").has_value());
  }

  // Without a budget: one report per frame at most.
  AssetPathCache::Instance().DropDB();
  AssetPathCache::Instance().ClearPathCache();
  ResDownloadMgr::DownloadFrameBudgetMs = 0;
  mgr.StartCompareFileList();
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  mgr.StartDownload(0);
  const int slowFrames = RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.DownloadCurNum(), kCount);
  EXPECT_GE(slowFrames, kCount);
}

// A row recorded while a comparison runs counts in it, as the lookups per line did. The
// tasks of earlier comparisons are not freed in a mass but reused, a fresh task's state
// and all, unless something else still holds them.
TEST_F(DownloadMgrTest, AComparisonSeesRowsRecordedMeanwhileAndReusesTheOldTasks) {
  BudgetGuard guard;
  std::string list;
  for (int i = 0; i < 3000; ++i) list += "o" + std::to_string(i) + ".ab|o.ab|1|5|0\n";
  list += "late.ab|late.ab|1|77|0\n";
  Compare(list);
  ASSERT_EQ(mgr.TaskCount(), 3001u);
  std::set<const client::ResDownloadTask*> first;
  for (const auto& name : mgr.TaskKeys().value_or(std::vector<std::string>{})) first.insert(mgr.FindTask(name).get());
  // A batch (which marks the tasks and lists them for the silent downloader) and a raised
  // priority would leave traces; one task is still held here.
  mgr.StartDownload(0);
  mgr.AddPriority("o1.ab", 40);
  const client::ResDownloadTaskPtr held = mgr.FindTask("o2.ab");

  ResDownloadMgr::CompareFrameBudgetMs = 1e-6;  // every slice ends after its first step
  mgr.StartCompareFileList();
  RunFrames(1);
  EXPECT_FALSE(mgr.IsCompareFileListFinish());
  ASSERT_TRUE(AssetPathCache::Instance().UpdateDBCache("late.ab", "late.ab", "77", 1));
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  EXPECT_TRUE(mgr.IsCompareFileListSuccess());
  EXPECT_EQ(mgr.TaskCount(), 3000u);
  EXPECT_FALSE(mgr.NeedDownload("late.ab"));

  // The list of another root: the third comparison makes its tasks from the first one's.
  GameConfig::SetServerConfig("res_url", server.Url("/s/"));
  server.Put("/s/android/filelist_0.db", updatetest::Compress("n%1.ab|dir/n 1.ab|9|3|2\n" + list));
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  mgr.StartCompareFileList();
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  ASSERT_EQ(mgr.TaskCount(), 3001u);
  std::size_t reused = 0;
  const auto names = mgr.TaskKeys().value();
  for (const auto& name : names) {
    const auto task = mgr.FindTask(name);
    reused += first.count(task.get());
    EXPECT_NE(task, held) << name;
    EXPECT_FALSE(task->isDownloading);
    EXPECT_EQ(task->tag, 0) << name;
    EXPECT_EQ(task->countedTag, 0) << name;
  }
  EXPECT_GE(reused, 2900u);
  const auto n1 = mgr.FindTask("n%1.ab");
  EXPECT_EQ(n1->filePath, "dir/n 1.ab");
  EXPECT_EQ(n1->url, server.Url("/s/android/dir/n%201.ab"));
  EXPECT_EQ(n1->fileSize, 9);
  EXPECT_EQ(n1->crc32, 3u);
  EXPECT_EQ(n1->priority, 2);
  const auto o1 = mgr.FindTask("o1.ab");
  EXPECT_EQ(o1->priority, 0);
  EXPECT_EQ(o1->url, server.Url("/s/android/o.ab"));
  // The held task is the caller's, untouched.
  EXPECT_EQ(held->bundleName, "o2.ab");
  EXPECT_EQ(held->url, server.Url("/r/android/o.ab"));
}

// The lines are split a batch ahead, but a wait falls inside a batch: the line right after
// it must see the row recorded during the wait, and none may be skipped or read twice.
TEST_F(DownloadMgrTest, ALineSplitBeforeAWaitIsLookedUpAfterIt) {
  BudgetGuard guard;
  ResDownloadMgr::CompareFrameBudgetMs = 0;  // only the wait after 1001 counted lines
  std::string list;
  for (int i = 0; i < 1001; ++i) list += "w" + std::to_string(i) + ".ab|w.ab|1|5|0\n";
  list += "next.ab|next.ab|1|77|0\n";  // in the batch of line 1001, looked up after the wait
  for (int i = 1001; i < 1010; ++i) list += "w" + std::to_string(i) + ".ab|w.ab|1|5|0\n";
  server.Put("/r/android/filelist_0.db", updatetest::Compress(list));
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  mgr.StartCompareFileList();  // its first slice runs at once
  ASSERT_FALSE(mgr.IsCompareFileListFinish());
  ASSERT_EQ(mgr.TaskCount(), 1001u);  // waiting after line 1001, next.ab not yet read
  ASSERT_TRUE(AssetPathCache::Instance().UpdateDBCache("next.ab", "next.ab", "77", 1));
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  EXPECT_EQ(mgr.TaskCount(), 1010u);
  EXPECT_FALSE(mgr.NeedDownload("next.ab"));
  const auto keys = mgr.TaskKeys().value();
  ASSERT_EQ(keys.size(), 1010u);
  for (int i = 0; i < 1010; ++i) EXPECT_EQ(keys[i], "w" + std::to_string(i) + ".ab");
}

// Frames that go on while a transfer stalls, as under the real clock.
class RealPaceDownloadMgrTest : public DownloadMgrTest {
 protected:
  RealPaceDownloadMgrTest() : DownloadMgrTest(false) {}
};

// The silent queue may hold many tasks; an urgent one among them leaves it for the key
// downloader instead of waiting its turn, and one silent thread means one transfer at a
// time even with tasks queued.
TEST_F(RealPaceDownloadMgrTest, AnUrgentFileQueuedForTheSilentDownloaderMovesToTheKeyOne) {
  std::string list = ServeMany(server, 6, 100);
  server.Put("/r/android/slow.ab", std::string(40, 's'));
  server.SetFault("/r/android/slow.ab", {.kind = Fault::Trickle, .bytes = 4, .intervalMs = 60});
  list = FileListLine("slow.ab", "slow.ab", std::string(40, 's'), 100) + "\n" + list;
  Compare(list);
  mgr.Start();
  mgr.SetCoroutineNum(1);
  std::vector<std::string> reported;
  mgr.AddFileFinishCallback([&](const std::string& name, const std::string&, bool ok) {
    EXPECT_TRUE(ok) << name;
    reported.push_back(name);
  });
  mgr.StartDownload(0);
  // Two tasks per thread are handed over: the slow one, in flight, and m0, queued.
  RunUntil([&] { return server.Requests("/r/android/slow.ab") == 1 && mgr.FindTask("m0.ab")->isDownloading; });
  ASSERT_TRUE(mgr.FindTask("m0.ab")->isDownloading);
  EXPECT_EQ(server.Requests("/r/android/m0.ab"), 0);  // one thread: it waits
  EXPECT_TRUE(mgr.InsertDownloadTask("m0.ab"));
  RunUntil([&] { return !mgr.NeedDownload("m0.ab"); });
  EXPECT_EQ(reported, std::vector<std::string>{"m0.ab"});  // before the slow one ended
  RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.DownloadCurNum(), 7);
  EXPECT_EQ(server.Requests("/r/android/m0.ab"), 1);
  EXPECT_EQ(reported.size(), 7u);
}

// The rate is smoothed over wall time and gives the seconds left for what is planned.
TEST_F(RealPaceDownloadMgrTest, TheRateAndTheSecondsLeftFollowTheTransfer) {
  const std::string body(200, 'r');
  server.Put("/r/android/r.ab", body);
  server.SetFault("/r/android/r.ab", {.kind = Fault::Trickle, .bytes = 10, .intervalMs = 50});  // 200 bytes/s
  Compare(FileListLine("r.ab", "r.ab", body, 0) + "\n");
  mgr.Start();
  mgr.StartDownload(0);
  EXPECT_EQ(mgr.DownloadRate(), 0);
  EXPECT_LT(mgr.DownloadSecondsLeft(), 0);  // not known yet
  RunUntil([&] { return mgr.DataCurLength() >= 120; });
  ASSERT_LT(mgr.DownloadCurNum(), 1);
  EXPECT_GT(mgr.DownloadRate(), 100);
  EXPECT_LT(mgr.DownloadRate(), 400);
  const double expected = static_cast<double>(200 - mgr.DataCurLength()) / mgr.DownloadRate();
  EXPECT_NEAR(mgr.DownloadSecondsLeft(), expected, 1e-9);
  RunUntil([&] { return mgr.DownloadCurNum() == 1; });
}

// A batch that does not fit on the disk fetches nothing and ends as failed files, with
// the figures in the log; once it fits, the next batch downloads.
TEST_F(DownloadMgrTest, ABatchThatDoesNotFitOnTheDiskFailsWhole) {
  const std::string list = ServeMany(server, 5, 1000);
  Compare(list);
  mgr.Start();
  std::vector<std::string> failed;
  mgr.AddFileFinishCallback([&](const std::string& name, const std::string&, bool ok) {
    if (!ok) failed.push_back(name);
  });
  const std::int64_t margin = ResDownloadMgr::FreeSpaceMargin;
  ResDownloadMgr::FreeSpaceMargin = std::int64_t{1} << 60;  // more than any disk has
  engine::LogCapture log;
  mgr.StartDownload(0);
  RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  ResDownloadMgr::FreeSpaceMargin = margin;
  EXPECT_EQ(mgr.DownloadCurNum(), 5);
  EXPECT_EQ(failed, (std::vector<std::string>{"m0.ab", "m1.ab", "m2.ab", "m3.ab", "m4.ab"}));
  EXPECT_EQ(mgr.LastSpaceNeeded(), 5000 + (std::int64_t{1} << 60));
  EXPECT_GT(mgr.LastSpaceFree(), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "not enough free space for the download: " +
                                                        std::to_string(mgr.LastSpaceNeeded()) + " bytes needed"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::to_string(mgr.LastSpaceFree()) + " bytes free in "));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(server.Requests("/r/android/m" + std::to_string(i) + ".ab"), 0);
  EXPECT_EQ(mgr.TaskCount(), 5u);
  mgr.StartDownload(0);
  RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.LastSpaceNeeded(), 0);
  EXPECT_EQ(mgr.TaskCount(), 0u);
}

// "res_url" may name several base URLs: the file list and each file come from the next
// one when the first fails, the log says which served a file, and the listeners see the
// file's URL on the first as before.
TEST_F(DownloadMgrTest, MirrorsServeWhatTheFirstBaseCannot) {
  const std::string dead = "http://127.0.0.1:" + std::to_string(updatetest::ClosedPort()) + "/r/";
  GameConfig::SetServerConfig("res_url", dead + "; " + server.Url("/r/"));
  const std::string list = ServeMany(server, 3, 500);
  server.Put("/r/android/filelist_0.db", updatetest::Compress(list));
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  ASSERT_TRUE(mgr.IsGetFileListSuccess());
  mgr.StartCompareFileList();
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  ASSERT_EQ(mgr.TaskCount(), 3u);
  mgr.Start();
  std::vector<std::string> urls;
  mgr.AddFileFinishCallback([&](const std::string& name, const std::string& url, bool ok) {
    EXPECT_TRUE(ok) << name;
    urls.push_back(url);
  });
  engine::LogCapture log;
  mgr.StartDownload(0);
  RunUntil([&] { return mgr.DownloadCurNum() == mgr.DownloadTotalNum(); });
  EXPECT_EQ(mgr.TaskCount(), 0u);
  for (int i = 0; i < 3; ++i) {
    const std::string name = "m" + std::to_string(i) + ".ab";
    EXPECT_EQ(testsupport::ReadFile(data.Path() / name), std::string(500, static_cast<char>('a' + i)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "[ResService:Send] " + name + " served by mirror 2 of 2: " +
                                                         server.Url("/r/android/" + name)));
  }
  EXPECT_EQ(urls.size(), 3u);
  for (const auto& url : urls) EXPECT_EQ(url.rfind(dead, 0), 0u) << url;
  // One base, as before: no mirror line.
  EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "served by mirror 1"));
}

// After a comparison, the partial files that no task of it would continue go: another
// version's, a file no longer listed, one that is current now. A file that only looks
// like one, a link, what lies behind a folder link and one a transfer holds stay.
TEST_F(DownloadMgrTest, PartialFilesThatNoTaskContinuesAreRemovedAfterAComparison) {
  auto& paths = AssetPathCache::Instance();
  paths.UpdateDBCache("same.ab", "same.ab", "111", 1);
  testsupport::TempDir outside;
  outside.Write("o.ab.7.gcpart", "outside");
  const struct {
    const char* name;
    bool stays;
  } files[] = {
      {"sub/changed.ab.222.gcpart", true},   // the task's version: a resume continues it
      {"sub/changed.ab.111.gcpart", false},  // an older version of a listed file
      {"gone.ab.5.gcpart", false},           // no longer listed
      {"same.ab.111.gcpart", false},         // the file is current
      {"held.ab.9.gcpart", true},            // not listed, but a transfer holds it
      {"notes.gcpart", true},                // no CRC in the name: not one of ours
      {"x.ab.12a.gcpart", true},
      {"same.ab", true},
  };
  for (const auto& f : files) data.Write(f.name, "partial");
  fs::create_symlink(outside.Path() / "o.ab.7.gcpart", data.Path() / "l.ab.7.gcpart");
  fs::create_directory_symlink(outside.Path(), data.Path() / "linked");
  const int held = ::open((data.Path() / "held.ab.9.gcpart").c_str(), O_RDONLY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  Compare("same.ab|same.ab|10|111|0\nchanged.ab|sub/changed.ab|20|222|5\n");
  ASSERT_TRUE(mgr.IsCompareFileListSuccess());
  RunUntil([&] { return mgr.PartialSweepsDone() == 1; });
  ::close(held);
  ASSERT_EQ(mgr.PartialSweepsDone(), 1);
  for (const auto& f : files) EXPECT_EQ(fs::exists(data.Path() / f.name), f.stays) << f.name;
  EXPECT_EQ(mgr.PartialFilesRemoved(), 3);
  EXPECT_TRUE(fs::is_symlink(data.Path() / "l.ab.7.gcpart"));
  EXPECT_EQ(testsupport::ReadFile(outside.Path() / "o.ab.7.gcpart"), "outside");
}
