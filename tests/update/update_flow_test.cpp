// An update from a loopback content server brings a writable directory from resource
// version 1 to version 2, the way the boot states drive the update manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/UserRecord.h"
#include "updatetest/ContentServer.h"
#include "updatetest/UpdateFixture.h"

using client::AssetPathCache;
using client::FileFinishDelegate;
using client::GameConfig;
using client::ResDownloadMgr;
using updatetest::FileListLine;

namespace {

// Stands in for the asset system's download operation: it registers itself, asks for the
// bundle at once, and unregisters when its bundle's report comes.
struct DownloadOperation {
  std::string bundle;
  bool done = false;
  bool success = false;
  void Execute() {
    ResDownloadMgr::Instance().AddFileFinishCallback(FileFinishDelegate(this, &DownloadOperation::OnDownloadFinish));
    if (!ResDownloadMgr::Instance().InsertDownloadTask(bundle)) done = true;
  }
  void OnDownloadFinish(const std::string& name, const std::string&, bool ok) {
    if (name != bundle) return;
    done = true;
    success = ok;
    ResDownloadMgr::Instance().RemoveFileFinishCallback(FileFinishDelegate(this, &DownloadOperation::OnDownloadFinish));
  }
};

class UpdateFlow : public updatetest::EngineFixture {
 protected:
  updatetest::ContentServer server;
};

TEST_F(UpdateFlow, Version1To2) {
  const std::string keep = "unchanged bundle";
  const std::string changeV1 = "bundle, first edition";
  const std::string changeV2 = std::string(200000, 'c') + " second edition";
  const std::string new1(150000, '1');
  const std::string new2(120000, '2');
  const std::string low(1000, 'l');
  const std::string urgent(90000, 'u');

  // The application package: version 1 with two bundles and its packaged list.
  app.Write("android/keep.ab", keep);
  app.Write("android/ui/change.ab", changeV1);
  app.Write("android/filelist.db", updatetest::Compress(FileListLine("keep.ab", "keep.ab", keep, 0) + "\n" +
                                                        FileListLine("ui/change.ab", "ui/change.ab", changeV1, 0) + "\n"));
  client::UserRecord::Instance().SetInt("ResVersion", 1);

  // The content server: version 2.
  server.Put("/v/android/version", "2\n");
  server.Put("/r/android/keep.ab", keep);
  server.Put("/r/android/ui/change.ab", changeV2);
  server.Put("/r/android/new/one.ab", new1);
  server.Put("/r/android/new/two.ab", new2);
  server.Put("/r/android/low.ab", low);
  server.Put("/r/android/urgent.ab", urgent);
  // Slow enough that the urgent request arrives while the batch is running.
  server.SetFault("/r/android/new/two.ab", {.kind = updatetest::Fault::Trickle, .bytes = 20000, .intervalMs = 40});
  server.Put("/r/android/filelist_2.db",
             updatetest::Compress(FileListLine("keep.ab", "keep.ab", keep, 3) + "\n" +
                                  FileListLine("ui/change.ab", "ui/change.ab", changeV2, 5) + "\r\n" +
                                  FileListLine("new1.ab", "new/one.ab", new1, 10) + "\n" +
                                  FileListLine("new2.ab", "new/two.ab", new2, 0) + "\n" +
                                  FileListLine("low.ab", "low.ab", low, -5) + "\n" +
                                  FileListLine("urgent.ab", "urgent.ab", urgent, -10) + "\n"));
  GameConfig::ClearServerConfig();
  GameConfig::SetServerConfig("version_url", server.Url("/v/"));
  GameConfig::SetServerConfig("res_url", server.Url("/r/"));

  auto& paths = AssetPathCache::Instance();
  paths.InitFileList();
  paths.InitDB();
  ASSERT_EQ(paths.GetFileCrc("keep.ab"), std::to_string(updatetest::ResourceCrc(keep)));

  auto& mgr = ResDownloadMgr::Instance();
  mgr.Start();

  // CheckRes
  mgr.StartGetVersion();
  RunUntil([&] { return mgr.IsGetVersionFinish(); });
  ASSERT_TRUE(mgr.IsGetVersionSuccess());
  ASSERT_EQ(mgr.NewVersion(), 2);
  ASSERT_NE(mgr.NewVersion(), client::UserRecord::Instance().GetInt("ResVersion"));
  // GetFileList
  mgr.StartGetFileList();
  RunUntil([&] { return mgr.IsGetFileListFinish(); });
  ASSERT_TRUE(mgr.IsGetFileListSuccess());
  // CompareFileList
  mgr.StartCompareFileList();
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  ASSERT_TRUE(mgr.IsCompareFileListSuccess());
  EXPECT_EQ(mgr.GetDownloadList(),
            (std::vector<std::string>{"ui/change.ab", "new1.ab", "new2.ab", "low.ab", "urgent.ab"}));
  const std::int64_t planned = mgr.GetDownloadLengthByPriority(0);
  EXPECT_EQ(planned, static_cast<std::int64_t>(changeV2.size() + new1.size() + new2.size()));

  // UpdateRes, with an urgent download asked for by an asset load while it runs.
  mgr.SetCoroutineNum(3);
  mgr.StartDownload(0);
  ASSERT_EQ(mgr.DownloadTotalNum(), 3);
  DownloadOperation load{.bundle = "urgent.ab"};
  DownloadOperation current{.bundle = "keep.ab"};
  RunUntil([&] { return server.Requests("/r/android/new/two.ab") == 1; });
  load.Execute();
  current.Execute();
  EXPECT_TRUE(current.done);  // nothing to fetch for a current bundle
  std::int64_t shown = 0;
  bool monotonic = true;
  RunUntil([&] {
    monotonic = monotonic && mgr.DataCurLength() >= shown;
    shown = mgr.DataCurLength();
    return mgr.DownloadCurNum() == mgr.DownloadTotalNum() && load.done;
  });
  mgr.SetCoroutineNum(0);

  ASSERT_EQ(mgr.DownloadCurNum(), 3);
  EXPECT_TRUE(load.success);
  EXPECT_TRUE(monotonic);
  EXPECT_EQ(mgr.DataCurLength(), planned);  // the urgent file is not part of the batch
  EXPECT_EQ(mgr.DownloadCurLength(), planned);
  EXPECT_EQ(mgr.GetDownloadList(), std::vector<std::string>{"low.ab"});  // below the batch's priority

  // The order of the requests follows the priorities; the urgent one came during the
  // batch; the low one and the unchanged one were never asked for.
  const auto log = server.RequestLog();
  const auto at = [&](const std::string& p) { return std::find(log.begin(), log.end(), p) - log.begin(); };
  EXPECT_LT(at("/r/android/new/one.ab"), at("/r/android/new/two.ab"));
  EXPECT_LT(at("/r/android/ui/change.ab"), at("/r/android/new/two.ab"));
  EXPECT_GT(at("/r/android/urgent.ab"), at("/r/android/new/two.ab"));
  EXPECT_EQ(server.Requests("/r/android/low.ab"), 0);
  EXPECT_EQ(server.Requests("/r/android/keep.ab"), 0);

  // The database resolves the new files; the unchanged one still comes from the package.
  const std::string writable = data.Str() + "/";
  const std::string packaged = app.Str() + "/android/";
  paths.ClearPathCache();
  EXPECT_EQ(paths.GetBundlePath("ui/change.ab"), writable + "ui/change.ab");
  EXPECT_EQ(paths.GetBundlePath("new1.ab"), writable + "new/one.ab");
  EXPECT_EQ(paths.GetBundlePath("new2.ab"), writable + "new/two.ab");
  EXPECT_EQ(paths.GetBundlePath("urgent.ab"), writable + "urgent.ab");
  EXPECT_EQ(paths.GetBundlePath("keep.ab"), packaged + "keep.ab");
  EXPECT_EQ(paths.GetBundlePath("low.ab"), packaged + "low.ab");  // not downloaded: found nowhere
  EXPECT_EQ(paths.GetFileCrc("ui/change.ab"), std::to_string(updatetest::ResourceCrc(changeV2)));
  EXPECT_EQ(testsupport::ReadFile(writable + "ui/change.ab"), changeV2);
  EXPECT_EQ(testsupport::ReadFile(writable + "new/one.ab"), new1);
  EXPECT_EQ(testsupport::ReadFile(writable + "new/two.ab"), new2);
  EXPECT_EQ(testsupport::ReadFile(packaged + "ui/change.ab"), changeV1);  // the package is read-only

  // A second comparison against the same list finds only what the batch left out.
  mgr.StartCompareFileList();
  RunUntil([&] { return mgr.IsCompareFileListFinish(); });
  EXPECT_EQ(mgr.GetDownloadList(), std::vector<std::string>{"low.ab"});

  mgr.Stop();
  paths.CloseDB();
}

}  // namespace
