// A process that downloads one file with a downloader and exits, for the suite that kills
// it with SIGKILL part-way: resume_child DATA_DIR URL PATH SIZE CRC. Exit 0 once the file
// is stored and recorded, 1 when it failed.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadTask.h"
#include "update/ResDownloader2.h"

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  engine::Engine engine(engine::EngineOptions{.persistentDataPath = argv[1]});
  client::AssetPathCache::Instance().InitDB();
  auto task = std::make_shared<client::ResDownloadTask>();
  task->bundleName = argv[3];
  task->filePath = argv[3];
  task->url = argv[2];
  task->fileSize = std::atoi(argv[4]);
  task->crc32 = std::strtoull(argv[5], nullptr, 10);
  task->tag = 1;
  int outcome = -1;
  client::ResDownloader2 d(1, 3);
  d.SetDownloadFinishCallback([&](const std::string&, bool ok) { outcome = ok ? 0 : 1; });
  d.Start();
  while (!d.AddDownloadTask(task)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  while (outcome < 0) {
    d.Update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  d.Stop();
  client::AssetPathCache::Instance().CloseDB();
  return outcome;
}
