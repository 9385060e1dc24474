// ResDownloadMgr: keeps the game's resource files current.
//
// It fetches the newest resource version and that version's file list from the content
// server, compares the list with what is installed (AssetPathCache), keeps the download
// tasks that result, and feeds them to two downloaders: a silent one for the bulk
// download in order of priority, and a key one for files that an asset load waits for
// now. It counts bytes and files of the current batch for the boot screens and tells
// per-file listeners when each file has finished.
//
// The boot drives it: StartGetVersion, then StartGetFileList, StartCompareFileList and
// StartDownload, polling the matching finish and success properties once per frame. The
// asset system asks NeedDownload before loading a bundle and InsertDownloadTask to fetch
// it at once. Main thread only; the downloaders report on the main thread too.
//
// The formats (version file, file lists) and the rules are in docs/update.md.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "base/FileFinishDelegate.h"
#include "base/Singleton.h"
#include "engine/Routine.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadTask.h"
#include "update/ResDownloader2.h"

namespace client {

class ResDownloadMgr : public Singleton<ResDownloadMgr> {
 public:
  static constexpr std::int32_t MaxRetryCount = 3;
  // The comparison waits a frame after every 1001 counted lines, and also as soon as it
  // has spent this many milliseconds of one frame (0: no such limit), so that a slow
  // database cannot stall a frame. A setting.
  static inline double CompareFrameBudgetMs = 3.0;
  // The milliseconds of a frame that the hand-over routine spends handing tasks to the
  // downloaders and recording and reporting finished files (key downloader first, then
  // the silent one; each gets at least one of each per frame). 0 or less: one hand-over
  // and one report per downloader per frame, and a hand-over only to a free worker. A
  // setting.
  static inline double DownloadFrameBudgetMs = 2.0;
  // The most tasks a downloader holds at once (queued, in flight or awaiting their
  // report). Within it, the routine keeps about two frames' worth queued, so the workers
  // never run dry between frames, and a priority raised meanwhile still counts for the
  // rest.
  static constexpr std::int32_t MaxOutstandingTasks = 2048;

  ResDownloadMgr();
  ~ResDownloadMgr();

  // Creates and starts both downloaders and the hand-over routine (on the entry component,
  // AppInterface). Once; a second call while started does nothing.
  void Start();
  // Stops the key downloader, then the silent one, forgets every finish listener and ends
  // the hand-over routine. Tasks that were with a downloader count as not downloading.
  void Stop();
  bool IsStarted() const { return _isStart; }

  // Version phase: up to MaxRetryCount requests of "version_url" + "android/version",
  // each after one second.
  void StartGetVersion();
  std::int32_t NewVersion() const { return _newVersion; }
  bool IsGetVersionFinish() const { return _isGetVersionFinish; }
  bool IsGetVersionSuccess() const { return _isGetVersionSuccess; }

  // File-list phase: "res_url" + "android/filelist_{NewVersion}.db", bzip2, up to
  // MaxRetryCount attempts one second apart.
  void StartGetFileList();
  bool IsGetFileListFinish() const { return _isGetFileListFinish; }
  bool IsGetFileListSuccess() const { return _isGetFileListSuccess; }
  // Failed file-list attempts so far; the scripts read and write it.
  std::int32_t _getFileListRetryCount = 0;

  // Comparison phase: a task for every listed file whose installed CRC differs.
  void StartCompareFileList();
  bool IsCompareFileListFinish() const { return _isCompareFileListFinish; }
  bool IsCompareFileListSuccess() const { return _isCompareFileListSuccess; }
  bool HasNewFileNeedDownload() const { return _hasNewFileNeedDownload; }

  // A new batch of every task of at least this priority that is not downloading now.
  // When its planned bytes plus FreeSpaceMargin exceed the free space of the writable
  // directory, nothing is fetched: the error line names both figures and every file of
  // the batch is reported as failed (as the hand-over routine reaches it), so the batch
  // ends as one whose files all failed.
  void StartDownload(std::int32_t priority);
  static inline std::int64_t FreeSpaceMargin = std::int64_t{32} << 20;  // a setting
  // The last batch refused for space: the bytes it needed (planned plus margin) and the
  // bytes free; both 0 when the last batch fitted.
  std::int64_t LastSpaceNeeded() const { return _spaceNeeded; }
  std::int64_t LastSpaceFree() const { return _spaceFree; }
  // The silent downloader's thread count (0 pauses silent hand-overs).
  void SetCoroutineNum(std::int32_t num);
  void AddPriority(const std::string& bundleName, std::int32_t priority);
  // Raises every task whose name begins with path, and each one's dependencies.
  void AddPriorityByPath(const std::string& path, std::int32_t priority);
  bool NeedDownload(const std::string& bundleName) const;
  // Moves the task to the urgent list (fetched by the key downloader, newest first);
  // false when no task exists (the file is current).
  bool InsertDownloadTask(const std::string& bundleName);

  void AddFileFinishCallback(FileFinishDelegate callback);
  void RemoveFileFinishCallback(const FileFinishDelegate& callback);

  std::vector<std::string> GetDownloadList() const;
  std::int64_t GetTotalDownloadLength() const;
  std::int64_t GetDownloadLengthByPriority(std::int32_t priority) const;
  void SetCurVersion(std::int32_t /*version*/) {}

  // Progress of the current batch.
  std::int64_t DataCurLength() const { return _dataCurLength; }
  std::int64_t DownloadCurLength() const { return _downloadCurLength; }
  std::int64_t DownloadTotalLength() const { return _downloadTotalLength; }
  std::int32_t DownloadCurNum() const { return _downloadCurNum; }
  std::int32_t DownloadTotalNum() const { return _downloadTotalNum; }
  // The current batch's receiving rate in bytes per second, smoothed (an exponential
  // average over about RateSmoothingSeconds of wall time, sampled at most four times a
  // second), and the seconds left at that rate for the bytes still planned; both 0 until
  // the first sample of the batch (seconds left: negative while no rate is known).
  double DownloadRate() const { return _rate; }
  double DownloadSecondsLeft() const;
  static inline double RateSmoothingSeconds = 3.0;  // a setting

  ResDownloader2* SilentDownloader() const { return _silentDownloader.get(); }
  ResDownloader2* KeyDownloader() const { return _keyDownloader.get(); }

  // The dependency list of a bundle, for AddPriorityByPath. The asset manager, which
  // sits above this folder, installs it; until then no name has dependencies.
  using DependencyProvider = std::function<std::vector<std::string>(const std::string& bundleName)>;
  void SetDependencyProvider(DependencyProvider provider) { _dependencyProvider = std::move(provider); }

  // Read access for tests and tools.
  ResDownloadTaskPtr FindTask(const std::string& bundleName) const;
  std::size_t TaskCount() const { return _taskMap.size(); }
  // The tasks waiting for a downloader; each hand-over takes the last one.
  const std::vector<ResDownloadTaskPtr>& SilentTaskList() const { return _silentTaskList; }
  const std::vector<ResDownloadTaskPtr>& KeyTaskList() const { return _keyTaskList; }
  // The names of the last comparison's tasks, in the file list's order, those finished
  // since included; none before a comparison has finished.
  std::optional<std::vector<std::string>> TaskKeys() const;
  // Partial files removed by the sweeps after comparisons, and the sweeps that ran to
  // their end, since start-up.
  std::int32_t PartialFilesRemoved() const { return _partialsRemoved; }
  std::int32_t PartialSweepsDone() const { return _partialSweeps; }

 private:
  // Bundle name to task, enumerated in insertion order. Two flat arrays and no node per
  // task: the tasks in order (a removed one leaves an empty slot until the next
  // compaction) and an open-addressed table of positions in it, keyed by the task's own
  // bundle name. Emptying it frees nothing, so that a 50,000-task map neither costs
  // 100,000 small frees nor leaves the allocator a heap of them to merge later.
  class TaskMap {
   public:
    TaskMap() = default;
    // A moved-from map is empty (the storage went with the move).
    TaskMap(TaskMap&& o) noexcept
        : _order(std::move(o._order)), _slots(std::move(o._slots)), _live(o._live), _used(o._used) {
      o.Forget();
    }
    TaskMap& operator=(TaskMap&& o) noexcept {
      if (this != &o) {
        _order = std::move(o._order);
        _slots = std::move(o._slots);
        _live = o._live;
        _used = o._used;
        o.Forget();
      }
      return *this;
    }
    bool Contains(std::string_view name) const { return Slot(name) != kNone; }
    // The same with the name's hash (std::hash of the view, as FlatStringMap::Hash) given.
    bool Contains(std::string_view name, std::size_t hash) const { return Slot(name, hash) != kNone; }
    // Asks the cache for the slot where a lookup of that hash starts (see FlatStringMap).
    void Prefetch(std::size_t hash) const {
      if (!_slots.empty()) __builtin_prefetch(_slots.data() + (hash & (_slots.size() - 1)));
    }
    ResDownloadTaskPtr Find(std::string_view name) const;
    // Adds unless the name is there (the first one wins); false when it was.
    bool Add(ResDownloadTaskPtr task);
    // Adds a task whose name the caller has just found absent (no second lookup).
    void AddAbsent(ResDownloadTaskPtr task);
    void AddAbsent(ResDownloadTaskPtr task, std::size_t hash);
    void Remove(std::string_view name);
    std::size_t size() const { return _live; }
    bool empty() const { return _live == 0; }
    void Reserve(std::size_t n);
    // Moves up to n tasks out into out (the order does not matter), leaving the storage;
    // the number moved. Once empty, it holds no task and keeps its capacity.
    std::size_t TakeSome(std::size_t n, std::vector<ResDownloadTaskPtr>& out);

    class Iterator {
     public:
      using value_type = ResDownloadTaskPtr;
      using difference_type = std::ptrdiff_t;
      Iterator(const ResDownloadTaskPtr* at, const ResDownloadTaskPtr* end) : _at(at), _end(end) { Skip(); }
      const ResDownloadTaskPtr& operator*() const { return *_at; }
      Iterator& operator++() {
        ++_at;
        Skip();
        return *this;
      }
      bool operator==(const Iterator& o) const { return _at == o._at; }

     private:
      void Skip() {
        while (_at != _end && !*_at) ++_at;
      }
      const ResDownloadTaskPtr* _at;
      const ResDownloadTaskPtr* _end;
    };
    Iterator begin() const { return {_order.data(), _order.data() + _order.size()}; }
    Iterator end() const { return {_order.data() + _order.size(), _order.data() + _order.size()}; }

   private:
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRemoved = 0xFFFFFFFEu;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    // The table slot holding name, or kNone.
    std::size_t Slot(std::string_view name) const;
    std::size_t Slot(std::string_view name, std::size_t hash) const;
    void Forget() {
      _order.clear();
      _slots.clear();
      _live = _used = 0;
    }
    // Rebuilds the table for at least n tasks, closing the gaps in the order.
    void Rebuild(std::size_t n);

    std::vector<ResDownloadTaskPtr> _order;
    // Each the upper half of the name's hash and the position in _order (or kEmpty,
    // kRemoved with no hash); a power of two in size, at most half in use.
    std::vector<std::uint64_t> _slots;
    std::size_t _live = 0;              // tasks in the map
    std::size_t _used = 0;              // slots not empty (tasks and removed marks)
  };

  engine::Routine GetVersionCoroutine(float delay, std::uint64_t generation);
  engine::Routine GetFileListCoroutine(float delay, std::uint64_t generation);
  engine::Routine CompareFileListCoroutine(std::uint64_t generation);
  engine::Routine Update(std::uint64_t generation);
  void HandOver(ResDownloader2& downloader, std::vector<ResDownloadTaskPtr>& list,
                std::chrono::steady_clock::time_point deadline);
  // Takes apart the task maps and readings of earlier comparisons until the deadline (at
  // least one step): the tasks that nothing else holds are kept for reuse, the rest are
  // let go.
  void ReleaseRetired(std::chrono::steady_clock::time_point deadline);
  // A task for the comparison: a kept one, its strings' storage reused, or a new one.
  ResDownloadTaskPtr NewTask();
  // The partial files of the writable directory that no task of the last comparison
  // would continue (another CRC, a file no longer listed or current now), found and
  // removed a step at a time; see docs/update.md.
  class PartialSweep;
  // One slice of it until the deadline (at least one step); true once it has ended.
  bool SweepPartials(PartialSweep& sweep, std::chrono::steady_clock::time_point deadline);
  void OnDownloadData(std::int64_t count, std::int32_t tag);
  void OnDownloadFinish(const std::string& bundleName, bool isSuccess);

  std::int32_t _newVersion = 0;
  bool _isGetVersionFinish = false;
  bool _isGetVersionSuccess = false;
  std::int32_t _getVersionRetryCount = 0;
  std::uint64_t _versionGeneration = 0;

  std::shared_ptr<const std::vector<std::uint8_t>> _fileListData;
  bool _isGetFileListFinish = false;
  bool _isGetFileListSuccess = false;
  std::uint64_t _fileListGeneration = 0;

  bool _isStart = false;
  std::uint64_t _startGeneration = 0;
  TaskMap _taskMap;
  // Every task of the last comparison in the file list's order (AddPriorityByPath walks
  // them); kept after they finish, so that their names need no copies.
  std::optional<std::vector<ResDownloadTaskPtr>> _taskKeys;
  bool _isCompareFileListFinish = false;
  bool _isCompareFileListSuccess = false;
  bool _hasNewFileNeedDownload = false;
  std::uint64_t _compareGeneration = 0;

  // The task maps, task lists and readings of earlier comparisons, taken apart a slice at
  // a time.
  std::vector<TaskMap> _retiredTaskMaps;
  std::vector<std::vector<ResDownloadTaskPtr>> _retiredKeys;
  std::vector<std::shared_ptr<InstalledCrcs>> _retiredCrcs;
  // Emptied ones, kept with their storage for the next comparison.
  TaskMap _spareTaskMap;
  std::vector<ResDownloadTaskPtr> _spareKeys;
  std::shared_ptr<InstalledCrcs> _spareCrcs;
  // Tasks of earlier comparisons that nothing else held, for NewTask: reusing them (and
  // their strings' storage) costs no allocation, and they are never freed in a mass.
  std::vector<ResDownloadTaskPtr> _spareTasks;
  std::vector<ResDownloadTaskPtr> _handOverBatch;
  std::vector<ResDownloadTaskPtr> _spaceRefused;  // reported as failed by the routine
  std::int32_t _partialsRemoved = 0;
  std::int32_t _partialSweeps = 0;
  std::int64_t _spaceNeeded = 0;
  std::int64_t _spaceFree = 0;

  std::unique_ptr<ResDownloader2> _silentDownloader;
  std::vector<ResDownloadTaskPtr> _silentTaskList;
  std::unique_ptr<ResDownloader2> _keyDownloader;
  std::vector<ResDownloadTaskPtr> _keyTaskList;

  std::int64_t _dataCurLength = 0;
  std::int64_t _downloadCurLength = 0;
  std::int64_t _downloadTotalLength = 0;
  std::int32_t _downloadCurNum = 0;
  std::int32_t _downloadTotalNum = 0;
  std::int32_t _downloadTag = 0;
  void SampleRate();
  double _rate = 0;
  bool _rateKnown = false;
  std::int64_t _rateBytes = 0;  // DataCurLength at the last sample
  std::chrono::steady_clock::time_point _rateTime;

  std::vector<FileFinishDelegate> _fileFinishCallback;
  DependencyProvider _dependencyProvider;
};

}  // namespace client
