#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloader2.h"
#include "update/ResService.h"
#include "updatetest/ContentServer.h"
#include "updatetest/UpdateFixture.h"

using client::AssetPathCache;
using client::ResDownloader2;
using client::ResDownloadTask;
using client::ResDownloadTaskPtr;
using client::ResService;
using updatetest::ContentServer;
using updatetest::Fault;
using updatetest::FaultSpec;

namespace {

namespace fs = std::filesystem;

std::string Body(std::size_t n, char seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + static_cast<char>(i * 7 % 251));
  return s;
}

class DownloaderTest : public updatetest::EngineFixture {
 protected:
  explicit DownloaderTest(bool virtualWaitsForNetwork = true) : EngineFixture(virtualWaitsForNetwork) {
    ResService::RequestTimeout = 800;
    ResService::ReadWriteTimeout = 800;
    AssetPathCache::Instance().InitDB();
  }
  ~DownloaderTest() override {
    AssetPathCache::Instance().CloseDB();
    AssetPathCache::Instance().ClearPathCache();
    ResService::RequestTimeout = 5000;
    ResService::ReadWriteTimeout = 10000;
  }

  ResDownloadTaskPtr Serve(const std::string& name, const std::string& path, const std::string& body,
                           FaultSpec fault = {}) {
    server.Put("/android/" + path, body);
    if (fault.kind != Fault::None) server.SetFault("/android/" + path, fault);
    auto t = std::make_shared<ResDownloadTask>();
    t->bundleName = name;
    t->filePath = path;
    t->url = server.Url("/android/" + path);
    t->fileSize = static_cast<std::int32_t>(body.size());
    t->crc32 = updatetest::ResourceCrc(body);
    t->tag = 1;
    return t;
  }

  // Hooks the callbacks of d: the net data count per batch and the finish reports.
  void Watch(ResDownloader2& d) {
    d.SetRecvDataCallback([this](std::int64_t n, std::int32_t tag) {
      net[tag] += n;
    });
    d.SetDownloadFinishCallback([this](const std::string& name, bool ok) { finished[name] = ok; });
  }
  void Add(ResDownloader2& d, const ResDownloadTaskPtr& t) {
    RunUntil([&] { return d.AddDownloadTask(t); });
  }
  void UpdateUntilReported(ResDownloader2& d, std::size_t n, double seconds = 20) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (finished.size() < n && std::chrono::steady_clock::now() < deadline) {
      d.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    d.Update();  // the data counts that came after the last report
  }
  std::string Saved(const std::string& path) const { return data.Str() + "/" + path; }
  // Files below the writable directory other than the database.
  std::vector<std::string> StrayFiles() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(data.Path()))
      if (e.is_regular_file() && e.path().filename().string().find("game.ndb") != 0)
        out.push_back(fs::relative(e.path(), data.Path()).string());
    return out;
  }

  ContentServer server;
  std::map<std::int32_t, std::int64_t> net;
  std::map<std::string, bool> finished;
};

TEST_F(DownloaderTest, AVerifiedFileIsStoredRecordedAndReported) {
  const std::string body = Body(300000, 'a');
  ResDownloader2 d(2, 2);
  Watch(d);
  d.Start();
  auto task = Serve("ui/main.ab", "ui/main.ab", body);
  Add(d, task);
  UpdateUntilReported(d, 1);
  ASSERT_EQ(finished.count("ui/main.ab"), 1u);
  EXPECT_TRUE(finished["ui/main.ab"]);
  EXPECT_TRUE(task->result);
  EXPECT_EQ(testsupport::ReadFile(Saved("ui/main.ab")), body);
  EXPECT_EQ(net[1], static_cast<std::int64_t>(body.size()));
  EXPECT_EQ(AssetPathCache::Instance().GetFileCrc("ui/main.ab"), std::to_string(task->crc32));
  EXPECT_EQ(AssetPathCache::Instance().GetBundlePath("ui/main.ab"), Saved("ui/main.ab"));
  EXPECT_EQ(StrayFiles(), std::vector<std::string>{"ui/main.ab"});  // no temporary file is left
  EXPECT_EQ(server.Requests("/android/ui/main.ab"), 1);
}

// Every fault of the server ends as failed attempts, retried as configured, that take
// their bytes back, leave the previous copy as it was and record nothing.
TEST_F(DownloaderTest, ServerFaultsFailTheTaskAndLeaveNothingBehind) {
  const std::string body = Body(64 * 1024, 'k');
  const struct Case {
    const char* name;
    FaultSpec fault;
  } cases[] = {
      {"notfound", {.kind = Fault::NotFound}},
      {"wronglength", {.kind = Fault::WrongLength, .bytes = 7}},
      {"short", {.kind = Fault::ShortBody, .bytes = 1000}},
      {"corrupt", {.kind = Fault::Corrupt}},
      {"stallheaders", {.kind = Fault::StallHeaders}},
      {"stallbody", {.kind = Fault::StallBody, .bytes = 500}},
  };
  ResDownloader2 d(2, 2);
  Watch(d);
  engine::LogCapture log;
  std::vector<ResDownloadTaskPtr> tasks;
  std::int32_t tag = 10;
  for (const auto& c : cases) {
    const std::string path = std::string("f/") + c.name + ".ab";
    data.Write(path, "previous copy");
    auto t = Serve(c.name, path, body, c.fault);
    t->tag = ++tag;
    tasks.push_back(t);
  }
  const auto started = std::chrono::steady_clock::now();
  d.Start();
  for (const auto& t : tasks) Add(d, t);
  UpdateUntilReported(d, tasks.size(), 30);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  for (std::size_t i = 0; i < tasks.size(); ++i) {
    const auto& c = cases[i];
    const auto& t = tasks[i];
    SCOPED_TRACE(c.name);
    ASSERT_EQ(finished.count(c.name), 1u);
    EXPECT_FALSE(finished[c.name]);
    EXPECT_EQ(server.Requests("/android/" + t->filePath), 2);  // the silent downloader's two attempts
    EXPECT_EQ(net[t->tag], 0);                                  // every byte was taken back
    EXPECT_EQ(testsupport::ReadFile(Saved(t->filePath)), "previous copy");
    EXPECT_EQ(AssetPathCache::Instance().GetFileCrc(c.name), std::nullopt);
  }
  // Besides the previous copies only the bytes of the bodies cut short stay, as partial
  // files for a resume; the others left nothing.
  std::vector<std::string> files = StrayFiles();
  std::sort(files.begin(), files.end());
  std::vector<std::string> expected;
  for (const auto& t : tasks) {
    expected.push_back(t->filePath);
    if (t->bundleName == "short" || t->bundleName == "stallbody")
      expected.push_back(t->filePath + "." + std::to_string(t->crc32) + ".gcpart");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  // Two stalls of two attempts each, 0.8 s apiece and two workers, with about a second of
  // the library's own granularity on top: well under the 30 s a missing time-out would take.
  EXPECT_LT(seconds, 12.0);
  // A length or CRC mismatch says, attempt by attempt, what was expected and what came,
  // so that an operator can tell why the file never installs.
  const std::string size = std::to_string(body.size());
  std::string corrupted = body;
  corrupted[corrupted.size() / 2] ^= 0x5A;
  for (const int attempt : {1, 2}) {
    const std::string of = " (attempt " + std::to_string(attempt) + " of 2)";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ResService:Send] wronglength " + tasks[1]->url +
                                                            " CheckSize length or CRC mismatch: expected " + size +
                                                            " bytes with CRC " + std::to_string(tasks[1]->crc32) +
                                                            ", received " + std::to_string(body.size() + 7) +
                                                            " bytes announced with CRC not read" + of));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ResService:Send] corrupt " + tasks[3]->url +
                                                            " CheckCrc length or CRC mismatch: expected " + size +
                                                            " bytes with CRC " + std::to_string(tasks[3]->crc32) +
                                                            ", received " + size + " bytes with CRC " +
                                                            std::to_string(updatetest::ResourceCrc(corrupted)) + of));
  }
  EXPECT_EQ(log.Count("[ResService:Send] wronglength"), 2u);
  EXPECT_EQ(log.Count("[ResService:Send] corrupt"), 2u);
  EXPECT_EQ(log.Count("[ResService:Send] notfound"), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ResService:Send] stallheaders " + tasks[4]->url + " CheckSize"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "[ResService:Send] stallbody " + tasks[5]->url + " Download"));
}

// The progress of one service, read by read: the downloader sums a frame's counts per
// batch, so a take-back in the same frame as its bytes would hide both.
TEST_F(DownloaderTest, ProgressIsTakenBackByFailedAttemptsAndAWrongLengthReadsNothing) {
  const std::string body = Body(64 * 1024, 'p');
  const struct {
    const char* name;
    FaultSpec fault;
    std::vector<std::int64_t> counts;  // the counts reported, in order, over two attempts
  } cases[] = {
      {"wronglength", {.kind = Fault::WrongLength, .bytes = 7}, {}},
      {"short", {.kind = Fault::ShortBody, .bytes = 1000}, {1000, -1000, 1000, -1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = Serve(c.name, std::string(c.name) + ".ab", body, c.fault);
    std::vector<std::int64_t> counts;
    ResService service;
    service.Init(t, 2, data.Str() + "/");
    service.RegisterRecvCallback([&](const ResDownloadTask&, std::int64_t n, std::int32_t tag) {
      EXPECT_EQ(tag, 1);
      // Positive counts may arrive in pieces; merge them so the sequence is comparable.
      if (n > 0 && !counts.empty() && counts.back() > 0)
        counts.back() += n;
      else
        counts.push_back(n);
    });
    engine::LogCapture log;
    service.Execute();  // blocking, on this thread
    EXPECT_TRUE(service.IsDone());
    EXPECT_FALSE(service.IsSuccess());
    EXPECT_EQ(service.RetryCount(), 2);
    EXPECT_EQ(service.state(), client::ResServiceState::Error);
    EXPECT_EQ(counts, c.counts);
    EXPECT_FALSE(fs::exists(service.SavePath()));
  }
}

TEST_F(DownloaderTest, SlowOrUnusualButHonestAnswersSucceed) {
  const std::string body = Body(40, 't');
  ResDownloader2 d(2, 1);
  Watch(d);
  d.Start();
  // 4 bytes every 100 ms: slow, but never 800 ms without data.
  auto trickle = Serve("trickle", "trickle.ab", body, {.kind = Fault::Trickle, .bytes = 4, .intervalMs = 100});
  // More bytes than announced: only the announced ones are read, nothing is overrun.
  auto extra = Serve("extra", "extra.ab", body, {.kind = Fault::ExtraBody, .bytes = 4096});
  // Corrupt once, then served well: the second attempt follows at once and succeeds.
  auto once = Serve("once", "once.ab", body, {.kind = Fault::Corrupt, .times = 1});
  auto empty = Serve("empty", "empty.ab", "");
  ResDownloader2 retrying(1, 2);
  retrying.SetDownloadFinishCallback([this](const std::string& name, bool ok) { finished[name] = ok; });
  retrying.Start();
  for (const auto& t : {trickle, extra, empty}) Add(d, t);
  Add(retrying, once);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (finished.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    d.Update();
    retrying.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  for (const char* name : {"trickle", "extra", "once", "empty"}) EXPECT_TRUE(finished[name]) << name;
  EXPECT_EQ(testsupport::ReadFile(Saved("trickle.ab")), body);
  EXPECT_EQ(testsupport::ReadFile(Saved("extra.ab")), body);
  EXPECT_EQ(testsupport::ReadFile(Saved("once.ab")), body);
  EXPECT_TRUE(fs::exists(Saved("empty.ab")));
  EXPECT_EQ(server.Requests("/android/once.ab"), 2);
}

TEST_F(DownloaderTest, RefusedConnectionsAndRetryCounts) {
  ResDownloader2 key(4, 1);
  ResDownloader2 silent(2, 5);  // limited to 3 attempts
  Watch(key);
  silent.SetDownloadFinishCallback([this](const std::string& name, bool ok) { finished[name] = ok; });
  key.Start();
  silent.Start();
  auto once = Serve("key", "key.ab", "x", {.kind = Fault::NotFound});
  auto thrice = Serve("silent", "silent.ab", "x", {.kind = Fault::NotFound});
  auto refused = Serve("refused", "refused.ab", "x");
  refused->url = "http://127.0.0.1:" + std::to_string(updatetest::ClosedPort()) + "/android/refused.ab";
  // A URL that libcurl will not send (a raw space) fails at once, not once per attempt
  // and not never.
  auto malformed = Serve("malformed", "mal formed.ab", "x");
  malformed->url = server.Url("/android/mal formed.ab");
  engine::LogCapture log;
  Add(key, once);
  Add(key, refused);
  Add(silent, thrice);
  Add(silent, malformed);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (finished.size() < 4 && std::chrono::steady_clock::now() < deadline) {
    key.Update();
    silent.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(finished,
            (std::map<std::string, bool>{{"key", false}, {"refused", false}, {"silent", false}, {"malformed", false}}));
  EXPECT_EQ(server.Requests("/android/key.ab"), 1);
  EXPECT_EQ(server.Requests("/android/silent.ab"), 3);
  EXPECT_EQ(log.Count("[ResService:Send] refused"), 1u);
  EXPECT_EQ(log.Count("[ResService:Send] malformed"), 1u);
}

TEST_F(DownloaderTest, PathsThatLeaveTheWritableDirectoryAreRefusedUnfetched) {
  ResDownloader2 d(2, 2);
  Watch(d);
  d.Start();
  std::vector<ResDownloadTaskPtr> tasks;
  int i = 0;
  for (const char* path : {"../escape.ab", "/tmp/abs.ab", "a/../../escape2.ab", "..\\win.ab", "dir/"}) {
    auto t = Serve("bad" + std::to_string(i++), "ok.ab", "payload");
    t->filePath = path;  // the list says so; the URL would still answer
    tasks.push_back(t);
  }
  engine::LogCapture log;
  for (const auto& t : tasks) Add(d, t);
  UpdateUntilReported(d, tasks.size());
  for (const auto& t : tasks) EXPECT_FALSE(finished[t->bundleName]) << t->filePath;
  EXPECT_EQ(server.Requests("/android/ok.ab"), 0);
  EXPECT_FALSE(fs::exists(data.Path().parent_path() / "escape.ab"));
  EXPECT_FALSE(fs::exists(data.Path().parent_path() / "escape2.ab"));
  EXPECT_FALSE(fs::exists("/tmp/abs.ab"));
  EXPECT_EQ(log.Count("leaves the writable directory"), tasks.size());
}

// Everything below a directory, links listed as links and not followed.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> out;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string rel = fs::relative(it->path(), root).string();
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_regular_file())
      out[rel] = testsupport::ReadFile(it->path());
  }
  return out;
}

// A link in the writable directory, whether to a folder or a file, at the first or a
// deeper component, already there or planted while the file downloads, is never written
// through: the file fails with one line, and the others go on.
TEST_F(DownloaderTest, APlantedLinkIsRefusedAndNothingLandsOutside) {
  testsupport::TempDir outside;
  outside.Write("victim.txt", "outside, first");
  outside.Write("victim2.txt", "outside, deeper");
  fs::create_directories(data.Path() / "sub");
  fs::create_directories(data.Path() / "real");
  fs::create_directory_symlink(outside.Path(), data.Path() / "dlink");
  fs::create_directory_symlink(outside.Path(), data.Path() / "sub/dlink");
  fs::create_symlink(outside.Path() / "victim.txt", data.Path() / "flink.ab");
  fs::create_symlink(outside.Path() / "victim2.txt", data.Path() / "sub/flink.ab");
  fs::create_directory_symlink(data.Path() / "real", data.Path() / "inward");  // leads inside, refused all the same
  const auto outsideBefore = Tree(outside.Path());

  ResDownloader2 d(2, 2);
  Watch(d);
  d.Start();
  std::vector<ResDownloadTaskPtr> refused;
  for (const char* path : {"dlink/x.ab", "dlink/new/y.ab", "sub/dlink/z.ab", "flink.ab", "sub/flink.ab", "inward/w.ab"})
    refused.push_back(Serve(path, path, Body(5000, 'l')));
  auto ok = Serve("sub/ok.ab", "sub/ok.ab", Body(5000, 'o'));
  // Slow enough for the link to be planted while it is on its way.
  auto late =
      Serve("late/file.ab", "late/file.ab", Body(40, 'r'), {.kind = Fault::Trickle, .bytes = 4, .intervalMs = 100});
  engine::LogCapture log;
  Add(d, late);
  // Polled off the frames: under the virtual clock a frame would wait for the transfer.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (server.Requests("/android/late/file.ab") == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Its folder exists by now (the body goes into a temporary file in it): the link takes
  // the folder's place.
  while (!fs::is_directory(data.Path() / "late") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(fs::is_directory(data.Path() / "late"));
  fs::rename(data.Path() / "late", data.Path() / "late.moved");
  fs::create_directory_symlink(outside.Path(), data.Path() / "late");
  for (const auto& t : refused) Add(d, t);
  Add(d, ok);
  UpdateUntilReported(d, refused.size() + 2);

  EXPECT_TRUE(finished["sub/ok.ab"]);
  EXPECT_EQ(testsupport::ReadFile(Saved("sub/ok.ab")), Body(5000, 'o'));
  refused.push_back(late);
  for (const auto& t : refused) {
    SCOPED_TRACE(t->filePath);
    ASSERT_EQ(finished.count(t->bundleName), 1u);
    EXPECT_FALSE(finished[t->bundleName]);
    EXPECT_EQ(AssetPathCache::Instance().GetFileCrc(t->bundleName), std::nullopt);
    // One line, and no further attempt: another could only be refused again.
    EXPECT_EQ(log.Count("[ResService:Send] " + t->bundleName + " " + t->url + " refused: "), 1u);
    EXPECT_EQ(server.Requests("/android/" + t->filePath), t == late ? 1 : 0);
  }
  EXPECT_TRUE(log.Contains(
      engine::LogLevel::Warning,
      "refused: sub/dlink is a symbolic link in the writable directory, so sub/dlink/z.ab is not written"));
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning, "refused: sub/flink.ab is a symbolic link in the writable directory"));
  EXPECT_EQ(Tree(outside.Path()), outsideBefore);
  EXPECT_TRUE(fs::is_empty(data.Path() / "real"));
  EXPECT_TRUE(fs::is_symlink(data.Path() / "flink.ab"));
  EXPECT_TRUE(fs::is_symlink(data.Path() / "late"));
  EXPECT_TRUE(fs::is_empty(data.Path() / "late.moved"));  // its temporary file went too
}

TEST(ResServicePaths, OnlyRelativePathsBelowTheDirectoryAreSafe) {
  const struct {
    const char* path;
    bool safe;
  } cases[] = {
      {"a.ab", true},       {"ui/a.ab", true},       {"a/../b.ab", false}, {"./a.ab", true},
      {"", false},          {"/a.ab", false},        {"\\a.ab", false},    {"../a.ab", false},
      {"a/../../b", false}, {"a\\..\\..\\b", false}, {"a/", false},        {".", false},
      {"a/..", false},      {"..", false},           {"a/.", false},       {"a b/#%+.ab", true},
  };
  for (const auto& c : cases) EXPECT_EQ(ResService::IsSafeRelativePath(c.path), c.safe) << c.path;
}

TEST_F(DownloaderTest, QueueingRecordingAndThreadCounts) {
  ResDownloader2 d(0, 0);  // limited to 1 thread and 1 attempt
  EXPECT_EQ(d.ThreadNum(), 1);
  d.SetThreadNum(5);
  EXPECT_EQ(d.ThreadNum(), 2);
  d.SetThreadNum(0);
  EXPECT_EQ(d.ThreadNum(), 0);
  EXPECT_TRUE(d.IsFullWork());  // nothing more may be handed over

  Watch(d);
  auto t = Serve("dup", "dup.ab", "content");
  EXPECT_TRUE(d.AddDownloadTask(t));
  EXPECT_TRUE(d.AddDownloadTask(t));  // already queued: true, and queued once
  EXPECT_EQ(d.GetTaskNum(), 1);
  d.Start();
  // No thread may fetch: the task stays queued.
  UpdateUntilReported(d, 1, 0.3);
  EXPECT_TRUE(finished.empty());
  EXPECT_EQ(server.Requests("/android/dup.ab"), 0);
  EXPECT_EQ(d.GetTaskNum(), 1);
  // With the database closed the stored file cannot be recorded: it reaches the finish
  // callback as failed.
  AssetPathCache::Instance().CloseDB();
  d.SetThreadNum(1);
  UpdateUntilReported(d, 1);
  EXPECT_FALSE(finished["dup"]);
  EXPECT_EQ(server.Requests("/android/dup.ab"), 1);
  d.Stop();
  EXPECT_FALSE(d.IsRunning());
  EXPECT_EQ(d.ThreadNum(), 0);
}

// Under the virtual clock a frame ends only once the files in flight have finished, so a
// batch handed over one file per frame is reported in the same frames however slowly the
// server sends it, while the transfers still take their wall time.
TEST_F(DownloaderTest, UnderTheVirtualClockABatchIsReportedInTheSameFramesHoweverSlowTheServer) {
  const std::string body = Body(3000, 'v');
  std::vector<std::vector<std::int64_t>> runs;
  for (const int interval : {0, 40, 120}) {
    SCOPED_TRACE(interval);
    ResDownloader2 d(2, 1);
    std::vector<ResDownloadTaskPtr> tasks;
    for (int i = 0; i < 4; ++i) {
      const std::string name = "v" + std::to_string(interval) + "_" + std::to_string(i);
      tasks.push_back(Serve(name, name + ".ab", body,
                            interval == 0 ? FaultSpec{} : FaultSpec{.kind = Fault::Trickle, .bytes = 1000, .intervalMs = interval}));
    }
    std::vector<std::int64_t> reported;
    std::int64_t bytes = 0;
    d.SetRecvDataCallback([&](std::int64_t n, std::int32_t) { bytes += n; });
    d.SetDownloadFinishCallback([&](const std::string& name, bool ok) {
      EXPECT_TRUE(ok) << name;
      reported.push_back(engine::Time::frameCount());
    });
    const std::int64_t start = engine::Time::frameCount();
    std::size_t next = 0;
    // Started inside a frame, as the application starts it, then as the update manager
    // does: the report, then at most one hand-over per frame.
    const int hook = engine.AddFrameHook(engine::FramePhase::Update, [&] {
      if (!d.IsRunning()) {
        d.Start();
        return;
      }
      d.Update();
      if (next < tasks.size() && d.AddDownloadTask(tasks[next])) ++next;
    });
    const auto before = std::chrono::steady_clock::now();
    RunFrames(12);
    engine.RemoveFrameHook(hook);
    // Three pauses per file, one file at a time.
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(4 * 2 * interval));
    EXPECT_EQ(bytes, static_cast<std::int64_t>(4 * body.size()));
    for (auto& f : reported) f -= start;
    runs.push_back(reported);
    d.Stop();
  }
  // Started in frame 1, handed over in frames 2 to 5, each finished by the end of its frame
  // and reported at the next one.
  EXPECT_EQ(runs[0], (std::vector<std::int64_t>{3, 4, 5, 6}));
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[2], runs[0]);
}

// Frames that go on while a transfer stalls, as under the real clock.
class StalledDownloaderTest : public DownloaderTest {
 protected:
  StalledDownloaderTest() : DownloaderTest(false) {}
};

TEST_F(StalledDownloaderTest, StopDoesNotWaitOutAStalledServer) {
  ResService::RequestTimeout = 60000;
  ResDownloader2 d(2, 3);
  d.Start();
  auto t = Serve("stall", "stall.ab", "x", {.kind = Fault::StallHeaders});
  Add(d, t);
  RunUntil([&] { return server.Requests("/android/stall.ab") == 1; });
  const auto before = std::chrono::steady_clock::now();
  d.Stop();
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 3.0);
  EXPECT_FALSE(d.IsRunning());
  EXPECT_EQ(server.Requests("/android/stall.ab"), 1);  // no further attempt once stopping
  EXPECT_FALSE(fs::exists(Saved("stall.ab")));
}

}  // namespace

namespace {

// A body cut short leaves its bytes as a partial file beside the target; the next attempt
// (or the next start, from a partial file already there) asks for the rest with a Range
// request, and the whole file's CRC decides. A partial file whose bytes are wrong fails
// that check once and is dropped; the attempt after it starts over.
TEST_F(DownloaderTest, ACutDownloadResumesWithARangeRequest) {
  const std::string body = Body(64 * 1024, 'z');
  const struct Case {
    const char* name;
    FaultSpec fault;       // of the first request only
    std::string leftover;  // a partial file from an earlier start
    std::vector<std::string> ranges;
  } cases[] = {
      {"cut", {.kind = Fault::ShortBody, .bytes = 20000, .times = 1}, "", {"", "bytes=20000-"}},
      {"earlier", {}, body.substr(0, 30000), {"bytes=30000-"}},
      {"wrongbytes", {}, std::string(30000, '?'), {"bytes=30000-", ""}},
      // The whole file comes back: the partial file starts over, in the same attempt.
      {"ignored", {.kind = Fault::IgnoreRange}, std::string(30000, '?'), {"bytes=30000-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResDownloader2 d(1, 2);
    finished.clear();
    net.clear();
    Watch(d);
    const std::string path = std::string("r/") + c.name + ".ab";
    auto t = Serve(c.name, path, body, c.fault);
    const std::string part = path + "." + std::to_string(t->crc32) + ".gcpart";
    if (!c.leftover.empty()) data.Write(part, c.leftover);
    d.Start();
    Add(d, t);
    UpdateUntilReported(d, 1);
    d.Stop();
    EXPECT_TRUE(finished[c.name]);
    EXPECT_EQ(testsupport::ReadFile(Saved(path)), body);
    EXPECT_EQ(server.Ranges("/android/" + path), c.ranges);
    EXPECT_EQ(net[1], static_cast<std::int64_t>(body.size()));  // the resumed bytes count once
    EXPECT_FALSE(fs::exists(data.Path() / part));
  }
}

}  // namespace
