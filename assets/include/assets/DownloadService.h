// What the asset system asks of the update manager when a bundle may have to be
// downloaded before it is opened.
//
// The asset layer does not reach for the update manager's singleton itself: the update
// manager is started (and its downloader threads with it) by the application, which then
// hands the asset manager this service (ConnectUpdateManager in UpdateManagerLink.h does
// it for ResDownloadMgr). Tests hand in a scripted one. Without a service no bundle
// counts as needing a download, so a load with the download flag simply opens the file
// at hand. Main thread only.
#pragma once

#include <string>

#include "base/FileFinishDelegate.h"

namespace client {

class DownloadService {
 public:
  virtual ~DownloadService() = default;

  // Whether the file list still names a newer copy of the bundle than the installed one.
  virtual bool NeedDownload(const std::string& bundleName) = 0;
  // Fetches the bundle ahead of everything else; false when there is nothing to fetch.
  virtual bool InsertDownloadTask(const std::string& bundleName) = 0;
  // Per-file finish listeners; a listener made from an object and a member function
  // removes every listener equal to it (FileFinishDelegate).
  virtual void AddFileFinishCallback(FileFinishDelegate callback) = 0;
  virtual void RemoveFileFinishCallback(const FileFinishDelegate& callback) = 0;
};

}  // namespace client
