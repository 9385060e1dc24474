// Joins the asset manager and the update manager, which call each other: the asset
// system asks ResDownloadMgr for on-demand downloads (DownloadService.h), and the update
// manager reads the asset manager's dependency table to raise the download priority of
// what a bundle needs.
//
// The application calls this once, after both managers have started:
//   ConnectUpdateManager(AssetManager::Instance());
#pragma once

namespace client {

class AssetManager;

void ConnectUpdateManager(AssetManager& assets);

}  // namespace client
