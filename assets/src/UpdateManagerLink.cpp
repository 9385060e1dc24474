/*
 * Connects the asset manager and the download manager in both directions. The asset manager gets a
 * service that forwards to the ResDownloadMgr singleton, and the singleton gets a function that
 * asks the asset manager for a bundle's dependencies.
 */
#include "assets/UpdateManagerLink.h"

#include "assets/AssetManager.h"
#include "assets/DownloadService.h"
#include "update/ResDownloadMgr.h"

namespace client {

namespace {

// Keeps no state of its own, so callbacks live in the singleton.
class ResDownloadMgrService final : public DownloadService {
 public:
  bool NeedDownload(const std::string& bundleName) override {
    return ResDownloadMgr::Instance().NeedDownload(bundleName);
  }
  bool InsertDownloadTask(const std::string& bundleName) override {
    return ResDownloadMgr::Instance().InsertDownloadTask(bundleName);
  }
  void AddFileFinishCallback(FileFinishDelegate callback) override {
    ResDownloadMgr::Instance().AddFileFinishCallback(std::move(callback));
  }
  void RemoveFileFinishCallback(const FileFinishDelegate& callback) override {
    ResDownloadMgr::Instance().RemoveFileFinishCallback(callback);
  }
};

}  // namespace

void ConnectUpdateManager(AssetManager& assets) {
  assets.SetDownloadService(std::make_shared<ResDownloadMgrService>());
  // The function captures assets by reference, so the manager must outlive its use. An unknown
  // bundle's null becomes an empty list.
  ResDownloadMgr::Instance().SetDependencyProvider([&assets](const std::string& bundleName) {
    const std::vector<std::string>* deps = assets.GetDependency(bundleName);
    return deps ? *deps : std::vector<std::string>{};
  });
}

}  // namespace client
