#include "update/ResDownloadMgr.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <string_view>
#include <unordered_map>

#include <sys/statvfs.h>

#include <fmt/format.h>

#include "base/AppInterface.h"
#include "base/TextNumber.h"
#include "config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "files/FileUtils.h"
#include "files/ZipUtility.h"
#include "update/AssetPathCache.h"
#include "update/HttpRequest.h"

#include "FileListSignature.h"

namespace client {

namespace {

using text::ParseDecimal;
using text::Trim;

// Milliseconds from 1970-01-01 00:00 to the device's local date and time now, as a
// double: the version request's cache-buster.
std::string LocalMillisText() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double utcMs = std::chrono::duration<double, std::milli>(now.time_since_epoch()).count();
  return fmt::format("{}", utcMs + static_cast<double>(local.tm_gmtoff) * 1000.0);
}

// The number of LF bytes, eight at a time: a byte of the word XORed with LF is zero exactly
// where the text has one, and the sum below sets a byte's high bit unless it is zero (no
// carry crosses bytes). Several times std::count's speed, which widens every byte.
std::size_t CountLineFeeds(std::string_view text) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  std::size_t n = 0;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    v ^= kOnes * '\n';
    // One high bit per LF; the multiplication sums the eight bytes into the top one
    // (a popcount would be a library call on the baseline instruction set).
    const std::uint64_t found = ~(((v & kLow7) + kLow7) | v | kLow7) >> 7;
    n += static_cast<std::size_t>((found * kOnes) >> 56);
  }
  for (; i < text.size(); ++i) n += text[i] == '\n' ? 1 : 0;
  return n;
}

// One line of a file list as the comparison reads it: the text up to its end (LF, CR LF
// or CR), the place after that end, and, for a line of ASCII only, its '|'-separated
// fields (the first five; `fields` counts them all). A line with other bytes is decoded
// and split by the caller.
struct ListLine {
  std::string_view text;
  std::size_t next = 0;
  std::array<std::string_view, 5> f;
  std::size_t fields = 0;
  bool ascii = true;
  std::size_t hash = 0;  // of f[0], for a line of five fields
};

// What each byte means to SplitLine: 0 nothing, 1 a field's end, 2 the line's end, 3 not
// ASCII.
constexpr std::array<std::uint8_t, 256> kLineBytes = [] {
  std::array<std::uint8_t, 256> t{};
  t['|'] = 1;
  t['\n'] = 2;
  t['\r'] = 2;
  for (std::size_t c = 0x80; c < 256; ++c) t[c] = 3;
  return t;
}();

// Reads the line at pos in one pass over its bytes (the line's end, its fields and whether
// it is ASCII at once, where separate scans each read it again).
void SplitLine(std::string_view text, std::size_t pos, ListLine& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = pos;
  std::size_t start = pos;
  out.fields = 0;
  out.ascii = true;
  for (;;) {
    std::uint8_t kind = 0;
    while (i < size && (kind = kLineBytes[bytes[i]]) == 0) ++i;
    if (i == size || kind == 2) break;
    if (kind == 1) {
      if (out.fields < out.f.size()) out.f[out.fields] = text.substr(start, i - start);
      ++out.fields;
      start = ++i;
    } else {
      out.ascii = false;
      ++i;
    }
  }
  if (out.fields < out.f.size()) out.f[out.fields] = text.substr(start, i - start);
  ++out.fields;
  out.text = text.substr(pos, i - pos);
  if (i < size) i += (bytes[i] == '\r' && i + 1 < size && bytes[i + 1] == '\n') ? 2 : 1;
  out.next = i;
}

std::string_view StripBom(std::string_view s) {
  if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
  return s;
}

// The base URLs of "res_url": one, or several separated by ';' or white space (mirrors,
// tried in that order).
std::vector<std::string> ResourceBases(const std::string& text) {
  std::vector<std::string> bases;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("; \t\r\n", at);
    if (end == std::string::npos) end = text.size();
    if (end > at) bases.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (bases.empty()) bases.push_back(text);  // as it was: an empty base stays one
  return bases;
}

// True when EscapeUrlPath would return the path unchanged (the usual case), so that the
// URL is built without a string of its own.
bool IsPlainPath(std::string_view path) {
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
          c == '_' || c == '~' || c == '/'))
      return false;
  }
  return true;
}

struct Outcome {
  std::optional<std::vector<std::uint8_t>> body;
  std::string error;
};

}  // namespace

// --- the task map ---------------------------------------------------------------------

namespace {
std::size_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }
}  // namespace

namespace {
// A slot holds the task's position in the order in its low half and the upper half of its
// name's hash in the high half: a probe reads the task (a pointer away, and its name
// another) only when the halves match.
std::uint64_t HashTag(std::size_t h) { return static_cast<std::uint64_t>(h) & 0xFFFFFFFF00000000ull; }
}  // namespace

std::size_t ResDownloadMgr::TaskMap::Slot(std::string_view name) const { return Slot(name, NameHash(name)); }

std::size_t ResDownloadMgr::TaskMap::Slot(std::string_view name, std::size_t h) const {
  if (_slots.empty()) return kNone;
  const std::size_t mask = _slots.size() - 1;
  const std::uint64_t tag = HashTag(h);
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = _slots[i];
    const auto at = static_cast<std::uint32_t>(slot);
    if (at == kEmpty) return kNone;
    if (at != kRemoved && HashTag(slot) == tag && _order[at]->bundleName == name) return i;
  }
}

ResDownloadTaskPtr ResDownloadMgr::TaskMap::Find(std::string_view name) const {
  const std::size_t slot = Slot(name);
  return slot == kNone ? nullptr : _order[static_cast<std::uint32_t>(_slots[slot])];
}

void ResDownloadMgr::TaskMap::Rebuild(std::size_t n) {
  std::size_t size = 16;
  while (size < 2 * (n + 1)) size *= 2;
  // The gaps left by removed tasks close; the order of the others stays.
  std::erase_if(_order, [](const ResDownloadTaskPtr& t) { return !t; });
  if (_slots.size() < size)
    _slots.assign(size, kEmpty);
  else
    std::fill(_slots.begin(), _slots.end(), kEmpty);
  const std::size_t mask = _slots.size() - 1;
  for (std::size_t k = 0; k < _order.size(); ++k) {
    const std::size_t h = NameHash(_order[k]->bundleName);
    std::size_t i = h & mask;
    while (static_cast<std::uint32_t>(_slots[i]) != kEmpty) i = (i + 1) & mask;
    _slots[i] = HashTag(h) | static_cast<std::uint32_t>(k);
  }
  _live = _used = _order.size();
}

void ResDownloadMgr::TaskMap::Reserve(std::size_t n) {
  if (2 * (n + 1) > _slots.size()) Rebuild(n);
  _order.reserve(n);
}

bool ResDownloadMgr::TaskMap::Add(ResDownloadTaskPtr task) {
  if (Contains(task->bundleName)) return false;
  AddAbsent(std::move(task));
  return true;
}

void ResDownloadMgr::TaskMap::AddAbsent(ResDownloadTaskPtr task) {
  const std::size_t h = NameHash(task->bundleName);
  AddAbsent(std::move(task), h);
}

void ResDownloadMgr::TaskMap::AddAbsent(ResDownloadTaskPtr task, std::size_t h) {
  if (2 * (_used + 1) > _slots.size() || _order.size() + 1 >= kRemoved) Rebuild(std::max(_live + 1, 2 * _live));
  const std::size_t mask = _slots.size() - 1;
  std::size_t i = h & mask;
  for (;;) {
    const auto at = static_cast<std::uint32_t>(_slots[i]);
    if (at == kEmpty || at == kRemoved) break;
    i = (i + 1) & mask;
  }
  if (static_cast<std::uint32_t>(_slots[i]) == kEmpty) ++_used;
  _slots[i] = HashTag(h) | static_cast<std::uint32_t>(_order.size());
  _order.push_back(std::move(task));
  ++_live;
}

void ResDownloadMgr::TaskMap::Remove(std::string_view name) {
  const std::size_t slot = Slot(name);
  if (slot == kNone) return;
  _order[static_cast<std::uint32_t>(_slots[slot])].reset();
  _slots[slot] = kRemoved;
  --_live;
  // Closes the gaps once they outnumber the tasks (a cost spread over as many removals).
  if (_live == 0) {
    _order.clear();
    std::fill(_slots.begin(), _slots.end(), kEmpty);
    _used = 0;
  } else if (_order.size() > 1024 && _order.size() > 2 * _live) {
    Rebuild(_live);
  }
}

std::size_t ResDownloadMgr::TaskMap::TakeSome(std::size_t n, std::vector<ResDownloadTaskPtr>& out) {
  std::size_t done = 0;
  while (done < n && !_order.empty()) {
    // The caller reads each task's use count: the tasks a few ahead are asked for (the
    // count sits just before a task made by make_shared).
    if (_order.size() > 8 && _order[_order.size() - 9])
      __builtin_prefetch(reinterpret_cast<const char*>(_order[_order.size() - 9].get()) - 16);
    if (_order.back()) {
      out.push_back(std::move(_order.back()));
      --_live;
      ++done;
    }
    _order.pop_back();
  }
  if (_order.empty()) {
    std::fill(_slots.begin(), _slots.end(), kEmpty);
    _used = 0;
    _live = 0;
  }
  return done;
}

// --- life -------------------------------------------------------------------------------

ResDownloadMgr::ResDownloadMgr() = default;
ResDownloadMgr::~ResDownloadMgr() = default;

void ResDownloadMgr::Start() {
  if (_isStart) return;
  if (!_silentDownloader) _silentDownloader = std::make_unique<ResDownloader2>(2, 2);
  _silentDownloader->SetThreadNum(2);
  _silentDownloader->SetRecvDataCallback([this](std::int64_t count, std::int32_t tag) { OnDownloadData(count, tag); });
  _silentDownloader->SetDownloadFinishCallback(
      [this](const std::string& name, bool ok) { OnDownloadFinish(name, ok); });
  _silentDownloader->Start();

  // The key downloader asks for 4 threads; its limit of 2 applies.
  if (!_keyDownloader) _keyDownloader = std::make_unique<ResDownloader2>(4, 1);
  _keyDownloader->SetThreadNum(4);
  _keyDownloader->SetDownloadFinishCallback([this](const std::string& name, bool ok) { OnDownloadFinish(name, ok); });
  _keyDownloader->Start();

  _isStart = true;
  AppInterface::Start(Update(++_startGeneration));
}

void ResDownloadMgr::Stop() {
  if (!_isStart) return;
  _keyDownloader->Stop();
  _silentDownloader->Stop();
  _fileFinishCallback.clear();
  _isStart = false;
  ++_startGeneration;  // the hand-over routine ends at its next step
  // The downloaders forgot what they held, so nothing will report those tasks.
  for (const auto& task : _taskMap) task->isDownloading = false;
}

// --- version ----------------------------------------------------------------------------

void ResDownloadMgr::StartGetVersion() {
  _getVersionRetryCount = 0;
  _isGetVersionFinish = false;
  _isGetVersionSuccess = false;
  AppInterface::Start(GetVersionCoroutine(1.0f, ++_versionGeneration));
}

engine::Routine ResDownloadMgr::GetVersionCoroutine(float delay, std::uint64_t generation) {
  co_await engine::WaitForSeconds{delay};
  if (generation != _versionGeneration) co_return;  // a newer StartGetVersion took over
  const auto base = GameConfig::GetServerConfig("version_url");
  if (!base) {
    // Without a base the URL would be a relative path that the engine reads as a file.
    engine::Log::Error("Get ResVersion Fail : the server configuration has no version_url");
    _isGetVersionFinish = true;
    _isGetVersionSuccess = false;
    co_return;
  }
  const std::string url = fmt::format("{}?n={}", *base + "android/version", LocalMillisText());
  // Shared with the request's delegates, which could outlive this frame if it were stopped.
  auto outcome = std::make_shared<Outcome>();
  // Built in a statement of its own: GCC 12 destroys temporaries of a co_await
  // full-expression twice when the routine resumes.
  engine::Routine request = HttpRequest::CreateGetRequestCoroutine(
      url, [outcome](const std::vector<std::uint8_t>& data) { outcome->body = data; },
      [outcome](const std::string& msg) { outcome->error = msg; });
  co_await std::move(request);
  if (generation != _versionGeneration) co_return;

  if (outcome->body) {
    _isGetVersionFinish = true;
    const std::string text = HttpRequest::DecodeUtf8(*outcome->body);
    engine::Log::Info("VersionStr: {}", text);
    if (const auto v = ParseDecimal<std::int32_t>(StripBom(text))) {
      _newVersion = *v;
      _isGetVersionSuccess = true;
    } else {
      _isGetVersionSuccess = false;  // a text that is not a number will not become one
    }
    co_return;
  }
  engine::Log::Warning("Get ResVersion Fail : {}", outcome->error);
  if (++_getVersionRetryCount < MaxRetryCount) {
    AppInterface::Start(GetVersionCoroutine(1.0f, generation));
  } else {
    _isGetVersionFinish = true;
    _isGetVersionSuccess = false;
  }
}

// --- file list --------------------------------------------------------------------------

void ResDownloadMgr::StartGetFileList() {
  _getFileListRetryCount = 0;
  _fileListData.reset();
  _isGetFileListFinish = false;
  _isGetFileListSuccess = false;
  AppInterface::Start(GetFileListCoroutine(1.0f, ++_fileListGeneration));
}

engine::Routine ResDownloadMgr::GetFileListCoroutine(float delay, std::uint64_t generation) {
  co_await engine::WaitForSeconds{delay};
  if (generation != _fileListGeneration) co_return;
  const auto base = GameConfig::GetServerConfig("res_url");
  if (!base) {
    engine::Log::Error("Get File List Fail : the server configuration has no res_url");
    _isGetFileListFinish = true;
    _isGetFileListSuccess = false;
    co_return;
  }
  // With mirrors, each attempt asks the next one.
  const std::vector<std::string> bases = ResourceBases(*base);
  const std::string& mirror = bases[static_cast<std::size_t>(_getFileListRetryCount) % bases.size()];
  const std::string url = mirror + "android/" + fmt::format("filelist_{}.db", _newVersion);
  auto outcome = std::make_shared<Outcome>();
  // Built in a statement of its own: GCC 12 destroys temporaries of a co_await
  // full-expression twice when the routine resumes.
  engine::Routine request = HttpRequest::CreateGetRequestCoroutine(
      url, [outcome](const std::vector<std::uint8_t>& data) { outcome->body = data; },
      [outcome](const std::string& msg) { outcome->error = msg; });
  co_await std::move(request);
  if (generation != _fileListGeneration) co_return;

  if (outcome->body && FileListSignature::ConfiguredKey()) {
    // A list that fails its signature is refused at once: fetching it again would not
    // make it verify, and the boot goes on with the resources at hand.
    auto refusal = std::make_shared<std::optional<std::string>>();
    engine::Routine check =
        FileListSignature::FetchAndCheck(*FileListSignature::ConfiguredKey(), url,
                                         std::make_shared<const std::vector<std::uint8_t>>(*outcome->body), refusal);
    co_await std::move(check);
    if (generation != _fileListGeneration) co_return;
    if (*refusal) {
      engine::Log::Error("Get File List Fail : filelist_{}.db refused: {}", _newVersion, **refusal);
      _isGetFileListFinish = true;
      _isGetFileListSuccess = false;
      co_return;
    }
  }
  if (outcome->body) {
    auto list = ZipUtility::UnzipData(*outcome->body);
    if (list && !list->empty()) {
      _fileListData = std::make_shared<const std::vector<std::uint8_t>>(std::move(*list));
      _isGetFileListFinish = true;
      _isGetFileListSuccess = true;
      co_return;
    }
    outcome->error = "FileList Data Not Correct!";
  }
  engine::Log::Warning("Get File List Fail : {}", outcome->error);
  if (++_getFileListRetryCount < MaxRetryCount) {
    AppInterface::Start(GetFileListCoroutine(1.0f, generation));
  } else {
    _isGetFileListFinish = true;
    _isGetFileListSuccess = false;
  }
}

// --- comparison -------------------------------------------------------------------------

void ResDownloadMgr::StartCompareFileList() {
  _isCompareFileListFinish = false;
  _isCompareFileListSuccess = false;
  _hasNewFileNeedDownload = false;
  AppInterface::Start(CompareFileListCoroutine(++_compareGeneration));
}

void ResDownloadMgr::ReleaseRetired(std::chrono::steady_clock::time_point deadline) {
  // In steps, the clock read between them. Nothing here frees a task or a container: the
  // tasks that nothing else holds go to the spares, which the next comparison reuses with
  // their strings' storage, and the emptied containers are kept with theirs. Freeing
  // 50,000 tasks, even a slice at a time, leaves the allocator a heap of small blocks
  // that it merges all at once on some later large request: a pause of tens of
  // milliseconds in whatever frame that falls.
  const auto keep = [this](ResDownloadTaskPtr& task) {
    if (task && task.use_count() == 1) _spareTasks.push_back(std::move(task));
    task.reset();  // still held elsewhere (a downloader, a list, a caller): theirs now
  };
  std::vector<ResDownloadTaskPtr>& scratch = _handOverBatch;  // empty outside HandOver
  while (!_retiredTaskMaps.empty() || !_retiredKeys.empty() || !_retiredCrcs.empty()) {
    if (!_retiredTaskMaps.empty()) {
      // First the maps, so that a task left only in a retired list is held once.
      scratch.clear();
      const bool more = _retiredTaskMaps.back().TakeSome(256, scratch) == 256;
      for (auto& task : scratch) keep(task);
      scratch.clear();
      if (!more) {
        _spareTaskMap = std::move(_retiredTaskMaps.back());
        _retiredTaskMaps.pop_back();
      }
    } else if (!_retiredKeys.empty()) {
      auto& keys = _retiredKeys.back();
      for (std::size_t n = 0; n < 256 && !keys.empty(); ++n) {
        keep(keys.back());
        keys.pop_back();
      }
      if (keys.empty()) {
        _spareKeys = std::move(keys);
        _retiredKeys.pop_back();
      }
    } else {
      // The reading's rows sit in flat arrays: emptied at once, the storage kept.
      if (!_retiredCrcs.back() || !_retiredCrcs.back()->ReleaseSome(256)) {
        if (_retiredCrcs.back()) _spareCrcs = std::move(_retiredCrcs.back());
        _retiredCrcs.pop_back();
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return;
  }
}

// The walk of the writable directory for partial files once a comparison has ended. It
// runs in the same slices as the taking apart of the old tasks: the directory is read an
// entry at a time (never through a link), the names found are checked against the tasks
// of the comparison in a pass of their own, and the ones that no task would continue are
// removed. Partial files are few, so only they are ever kept, never a set of the tasks.
class ResDownloadMgr::PartialSweep {
 public:
  struct Found {
    std::string target;  // the relative path of the file it would become
    std::string part;    // its own name, beside the target
    std::uint64_t crc = 0;
    bool wanted = false;
  };
  enum class Phase { Walk, Match, Remove, Done };

  explicit PartialSweep(std::string root) : _root(std::move(root)) {
    std::error_code ec;
    if (_root.empty() || !std::filesystem::is_directory(_root, ec)) {
      phase = Phase::Done;
      return;
    }
    walk = std::filesystem::recursive_directory_iterator(
        _root, std::filesystem::directory_options::skip_permission_denied, ec);
    if (ec) phase = Phase::Done;
  }

  // "NAME.CRC.gcpart" with CRC in decimal digits: the target's name and the CRC.
  static bool ParsePartName(std::string_view part, std::string_view& name, std::uint64_t& crc) {
    constexpr std::string_view kSuffix = ".gcpart";
    if (part.size() <= kSuffix.size() || part.substr(part.size() - kSuffix.size()) != kSuffix) return false;
    part.remove_suffix(kSuffix.size());
    const std::size_t dot = part.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == part.size()) return false;
    const auto value = ParseDecimal<std::uint64_t>(part.substr(dot + 1));
    if (!value || part.substr(dot + 1).find_first_not_of("0123456789") != std::string_view::npos) return false;
    name = part.substr(0, dot);
    crc = *value;
    return true;
  }

  void Visit(const std::filesystem::directory_entry& entry) {
    std::error_code ec;
    if (!entry.is_regular_file(ec) || entry.is_symlink(ec)) return;
    const std::string part = entry.path().filename().string();
    std::string_view name;
    std::uint64_t crc = 0;
    if (!ParsePartName(part, name, crc)) return;
    std::string target = entry.path().parent_path().lexically_relative(_root).generic_string();
    if (target == ".") target.clear();
    if (!target.empty()) target += '/';
    target += name;
    byTarget.emplace(target, found.size());
    found.push_back({std::move(target), part, crc, false});
  }

  const std::string& Root() const { return _root; }

  Phase phase = Phase::Walk;
  std::filesystem::recursive_directory_iterator walk;
  std::vector<Found> found;
  std::unordered_multimap<std::string, std::size_t> byTarget;
  std::size_t at = 0;  // the next task (Match) or file (Remove)

 private:
  std::string _root;
};

bool ResDownloadMgr::SweepPartials(PartialSweep& sweep, std::chrono::steady_clock::time_point deadline) {
  using Phase = PartialSweep::Phase;
  const std::filesystem::recursive_directory_iterator end;
  // The clock is read every 32 steps: a step is one directory entry, one task or one file.
  for (int steps = 0;; ++steps) {
    if ((steps & 31) == 31 && std::chrono::steady_clock::now() >= deadline) return false;
    switch (sweep.phase) {
      case Phase::Walk: {
        if (sweep.walk == end) {
          sweep.phase = sweep.found.empty() ? Phase::Done : Phase::Match;
          sweep.at = 0;
          break;
        }
        sweep.Visit(*sweep.walk);
        std::error_code ec;
        sweep.walk.increment(ec);
        if (ec) sweep.walk = end;  // an unreadable folder ends the walk: the next sweep tries again
        break;
      }
      case Phase::Match: {
        const std::size_t n = _taskKeys ? _taskKeys->size() : 0;
        if (sweep.at >= n) {
          sweep.phase = Phase::Remove;
          sweep.at = 0;
          break;
        }
        const ResDownloadTaskPtr& task = (*_taskKeys)[sweep.at++];
        // Only a task still to fetch continues a partial file; one that finished lies in
        // the list with its name but has its file.
        if (!task) break;
        const auto [lo, hi] = sweep.byTarget.equal_range(task->filePath);
        if (lo == hi || _taskMap.Find(task->bundleName) != task) break;
        for (auto it = lo; it != hi; ++it) {
          auto& f = sweep.found[it->second];
          if (f.crc == task->crc32) f.wanted = true;
        }
        break;
      }
      case Phase::Remove: {
        if (sweep.at >= sweep.found.size()) {
          sweep.phase = Phase::Done;
          break;
        }
        const auto& f = sweep.found[sweep.at++];
        if (f.wanted) break;
        // Opened as a transfer opens it: never through a link, and not at all while a
        // transfer holds it (a task of an earlier comparison still with a downloader).
        RootedError result = RootedError::None;
        std::string why;
        RootedFile file = RootedFile::OpenPartial(sweep.Root(), f.target, f.part, false, result, why);
        if (!file.IsOpen()) break;
        file.Discard();
        ++_partialsRemoved;
        const std::size_t slash = f.target.rfind('/');
        engine::Log::Info(
            "ResDownloadMgr: removed the partial file {}{}, which no listed file continues",
            slash == std::string::npos ? std::string_view() : std::string_view(f.target).substr(0, slash + 1), f.part);
        break;
      }
      case Phase::Done:
        return true;
    }
  }
}

ResDownloadTaskPtr ResDownloadMgr::NewTask() {
  if (_spareTasks.empty()) return std::make_shared<ResDownloadTask>();
  // The kept tasks lie wherever their comparison left them, so each one reused is a few
  // cache misses (the task and its strings' blocks): the ones a few calls ahead are asked
  // for now, the task further ahead than its strings, whose addresses it holds.
  constexpr std::size_t kAhead = 8;
  if (const std::size_t n = _spareTasks.size(); n > 2 * kAhead) {
    const auto* far = reinterpret_cast<const char*>(_spareTasks[n - 1 - 2 * kAhead].get());
    for (std::size_t line = 0; line < sizeof(ResDownloadTask); line += 64) __builtin_prefetch(far + line, 1);
    const ResDownloadTask* near = _spareTasks[n - 1 - kAhead].get();
    __builtin_prefetch(near->bundleName.data(), 1);
    __builtin_prefetch(near->filePath.data(), 1);
    __builtin_prefetch(near->url.data(), 1);
  }
  ResDownloadTaskPtr task = std::move(_spareTasks.back());
  _spareTasks.pop_back();
  // Back to a new task's state, the strings keeping their storage.
  std::string bundleName = std::move(task->bundleName);
  std::string filePath = std::move(task->filePath);
  std::string url = std::move(task->url);
  *task = ResDownloadTask{};
  task->bundleName = std::move(bundleName);
  task->filePath = std::move(filePath);
  task->url = std::move(url);
  return task;
}

engine::Routine ResDownloadMgr::CompareFileListCoroutine(std::uint64_t generation) {
  using Clock = std::chrono::steady_clock;
  const double budget = CompareFrameBudgetMs;
  // Every slice, the first included, ends once it has spent the budget.
  auto sliceStart = Clock::now();
  auto deadline =
      budget > 0
          ? sliceStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budget))
          : Clock::time_point::max();
  const auto nextSlice = [&] {
    sliceStart = Clock::now();
    if (budget > 0)
      deadline =
          sliceStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(budget));
  };

  const auto data = _fileListData;  // kept alive even if a new file list replaces it
  const auto resUrl = GameConfig::GetServerConfig("res_url");
  if (!data || !resUrl) {
    if (data) engine::Log::Error("CompareFileList: the server configuration has no res_url");
    _isCompareFileListFinish = true;
    _isCompareFileListSuccess = false;
    co_return;
  }
  std::shared_ptr<const std::vector<std::string>> mirrors;
  std::string baseUrl;
  {
    std::vector<std::string> bases = ResourceBases(*resUrl);
    for (auto& b : bases) b += "android/";
    baseUrl = bases.front();
    if (bases.size() > 1) mirrors = std::make_shared<const std::vector<std::string>>(std::move(bases));
  }
  // The previous tasks are taken apart a slice at a time, by this routine and any later
  // one. The silent list of the batch before goes with them: its tasks are not in the new
  // map, so the hand-over would only drop them, and dropped there they would be freed
  // one by one, all in one frame.
  if (!_taskMap.empty()) _retiredTaskMaps.push_back(std::move(_taskMap));
  if (!_silentTaskList.empty()) {
    _retiredKeys.push_back(std::move(_silentTaskList));
    _silentTaskList.clear();
  }
  _taskMap = std::move(_spareTaskMap);  // empty, perhaps with the buckets of an earlier one
  _spareTaskMap = TaskMap();
  AssetPathCache& paths = AssetPathCache::Instance();

  // The installed CRCs, read once into memory (in slices of their own).
  std::shared_ptr<InstalledCrcs> installed = paths.BeginReadInstalledCrcs(std::move(_spareCrcs));
  _spareCrcs.reset();
  std::vector<ResDownloadTaskPtr> keys = std::move(_spareKeys);
  keys.clear();
  _spareKeys.clear();
  // A newer comparison took over: what this one built is freed in slices like the rest.
  const auto retire = [&] {
    _retiredCrcs.push_back(std::move(installed));
    _retiredKeys.push_back(std::move(keys));
  };
  for (;;) {
    ReleaseRetired(sliceStart + (deadline - sliceStart) / 2);
    if (paths.ReadInstalledCrcs(*installed, deadline)) break;  // at least a page a slice
    co_await engine::NextFrame{};
    if (generation != _compareGeneration) {
      retire();
      co_return;
    }
    nextSlice();
  }

  // Counting the lines and sizing the containers reads the whole text (a millisecond or
  // two for 100,000 lines): it starts a slice of its own unless most of this one is left.
  if (budget > 0 && Clock::now() >= sliceStart + (deadline - sliceStart) / 3) {
    co_await engine::NextFrame{};
    if (generation != _compareGeneration) {
      retire();
      co_return;
    }
    nextSlice();
  }
  std::string_view text(reinterpret_cast<const char*>(data->data()), data->size());
  text = StripBom(text);
  std::string decoded;  // a line with bytes that are not UTF-8, read as the text decoder would
  std::string escaped;  // reused for the escaped path
  {
    // Sized for every line at once (a count of line ends, far below the budget), so that
    // neither the map nor the names grow, and move everything, in the middle of a slice.
    const auto lines = CountLineFeeds(text) + 1;
    _taskMap.Reserve(lines);
    keys.reserve(lines);
  }
  // The lines go in batches: each batch is split and its names hashed first, and the
  // tables' slots for them asked for, so that the lookups that follow find them in the
  // cache (a lookup's miss otherwise stalls the whole line; the tables far exceed the
  // core's cache). A batch never spans a frame: after a wait the next line is read again,
  // and its lookups see what was recorded meanwhile. One hash per name serves both tables.
  constexpr std::size_t kBatch = 16;
  std::array<ListLine, kBatch> batch;
  int counter = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t n = 0;
    std::size_t filled = pos;
    while (n < kBatch && filled < text.size()) {
      ListLine& l = batch[n];
      SplitLine(text, filled, l);
      filled = l.next;
      if (l.text.empty()) continue;
      if (l.ascii && l.fields == 5) {
        l.hash = FlatStringMap::Hash(l.f[0]);
        installed->Prefetch(l.hash);
        _taskMap.Prefetch(l.hash);
      }
      ++n;
    }
    for (int step = 1; step <= 2; ++step) {
      for (std::size_t k = 0; k < n; ++k)
        if (batch[k].ascii && batch[k].fields == 5) installed->Prefetch(batch[k].hash, step);
    }
    bool waited = false;
    for (std::size_t k = 0; k < n; ++k) {
      ListLine& l = batch[k];
      pos = l.next;
      if (!l.ascii) {
        decoded = HttpRequest::DecodeUtf8(std::vector<std::uint8_t>(l.text.begin(), l.text.end()));
        const std::string_view line = decoded;
        l.fields = 0;
        std::size_t start = 0;
        for (;;) {
          const std::size_t bar = line.find('|', start);
          const std::string_view field = line.substr(start, bar == std::string_view::npos ? line.npos : bar - start);
          if (l.fields < l.f.size()) l.f[l.fields] = field;
          ++l.fields;
          if (bar == std::string_view::npos) break;
          start = bar + 1;
        }
        if (l.fields == 5) l.hash = FlatStringMap::Hash(l.f[0]);
      }
      if (l.fields == 5) {
        const auto& f = l.f;
        const auto current = installed->Find(f[0], l.hash);
        if (current && *current == f[3]) continue;  // current: neither a task nor counted
        if (!_taskMap.Contains(f[0], l.hash)) {     // then AddAbsent below: one lookup, not two
          ResDownloadTaskPtr task = NewTask();
          task->bundleName.assign(f[0]);
          task->filePath.assign(f[1]);
          task->url.assign(baseUrl);
          if (IsPlainPath(f[1])) {
            task->url.append(f[1]);
          } else {
            escaped = HttpRequest::EscapeUrlPath(f[1]);
            task->url.append(escaped);
          }
          task->mirrors = mirrors;
          task->fileSize = ParseDecimal<std::int32_t>(f[2]).value_or(0);
          task->crc32 = ParseDecimal<std::uint64_t>(f[3]).value_or(0);
          task->priority = ParseDecimal<std::int32_t>(f[4]).value_or(0);
          keys.push_back(task);
          _taskMap.AddAbsent(std::move(task), l.hash);
        }
      }
      ++counter;
      // The clock is read every 64 counted lines: often enough for the budget, rarely
      // enough to cost nothing.
      const bool overBudget = budget > 0 && (counter & 63) == 0 && Clock::now() >= deadline;
      if (counter > 1000 || overBudget) {
        counter = 0;
        co_await engine::NextFrame{};
        if (generation != _compareGeneration) {
          retire();
          co_return;
        }
        nextSlice();
        ReleaseRetired(sliceStart + (deadline - sliceStart) / 4);
        waited = true;
        break;
      }
    }
    if (!waited) pos = filled;
  }
  co_await engine::NextFrame{};
  if (generation != _compareGeneration) {
    retire();
    co_return;
  }
  nextSlice();

  if (_taskKeys) _retiredKeys.push_back(std::move(*_taskKeys));
  _taskKeys = std::move(keys);
  _retiredCrcs.push_back(std::move(installed));
  _isCompareFileListFinish = true;
  _isCompareFileListSuccess = true;
  _hasNewFileNeedDownload = !_taskMap.empty();
  // What is left of the old tasks goes in the frames after (by a newer comparison, once
  // one runs: one routine frees at a time), and so do the partial files that no task
  // continues (a newer comparison sweeps for its own tasks).
  PartialSweep sweep(engine::Engine::Exists() ? engine::Application::persistentDataPath() : std::string());
  bool swept = false;
  while (generation == _compareGeneration) {
    ReleaseRetired(sliceStart + (deadline - sliceStart) / 2);
    const bool released = _retiredTaskMaps.empty() && _retiredKeys.empty() && _retiredCrcs.empty();
    if (!swept && (swept = SweepPartials(sweep, deadline))) ++_partialSweeps;
    if (released && swept) break;
    co_await engine::NextFrame{};
    nextSlice();
  }
}

// --- batches and priorities ---------------------------------------------------------------

void ResDownloadMgr::StartDownload(std::int32_t priority) {
  ++_downloadTag;
  _dataCurLength = 0;
  _downloadCurLength = 0;
  _downloadTotalLength = 0;
  _downloadCurNum = 0;
  _downloadTotalNum = 0;
  _rate = 0;
  _rateKnown = false;
  _rateBytes = 0;
  _rateTime = std::chrono::steady_clock::now();
  _silentTaskList.clear();
  _spaceRefused.clear();
  for (const auto& task : _taskMap) {
    if (task->isDownloading || task->priority < priority) continue;
    ++_downloadTotalNum;
    _downloadTotalLength += task->fileSize;
    task->tag = _downloadTag;
    _silentTaskList.push_back(task);
  }
  // Ascending, since the hand-over takes from the back. Equal priorities are put in the
  // reverse of the map's order, so that they leave in the file list's order.
  std::reverse(_silentTaskList.begin(), _silentTaskList.end());
  std::stable_sort(_silentTaskList.begin(), _silentTaskList.end(),
                   [](const ResDownloadTaskPtr& a, const ResDownloadTaskPtr& b) { return a->priority < b->priority; });

  _spaceNeeded = 0;
  _spaceFree = 0;
  if (_silentTaskList.empty()) return;
  const std::string dir = engine::Application::persistentDataPath();
  struct statvfs fs {};
  if (dir.empty() || ::statvfs(dir.c_str(), &fs) != 0) return;  // unknown: the writes will tell
  const std::int64_t available = static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
  const std::int64_t needed = _downloadTotalLength + std::max<std::int64_t>(0, FreeSpaceMargin);
  if (needed <= available) return;
  _spaceNeeded = needed;
  _spaceFree = available;
  engine::Log::Error(
      "ResDownloadMgr: not enough free space for the download: {} bytes needed ({} planned and a margin of {}), {} "
      "bytes free in {}; its {} files fail",
      needed, _downloadTotalLength, needed - _downloadTotalLength, available, dir, _silentTaskList.size());
  // Reported in the hand-over routine, in the order they would have gone.
  _spaceRefused = std::move(_silentTaskList);
  _silentTaskList.clear();
}

void ResDownloadMgr::SetCoroutineNum(std::int32_t num) {
  if (_silentDownloader) _silentDownloader->SetThreadNum(num);
}

void ResDownloadMgr::AddPriority(const std::string& bundleName, std::int32_t priority) {
  // Kept within the type: a script adding a large priority twice must not overflow it.
  if (const auto task = _taskMap.Find(bundleName))
    task->priority = static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{task->priority} + priority,
                                                                        std::numeric_limits<std::int32_t>::min(),
                                                                        std::numeric_limits<std::int32_t>::max()));
}

void ResDownloadMgr::AddPriorityByPath(const std::string& path, std::int32_t priority) {
  if (!_taskKeys) return;
  for (const auto& task : *_taskKeys) {
    const std::string& name = task->bundleName;
    if (name.compare(0, path.size(), path) != 0 || !_taskMap.Contains(name)) continue;
    if (_dependencyProvider) {
      for (const auto& dependency : _dependencyProvider(name)) AddPriority(dependency, priority);
    }
    AddPriority(name, priority);
  }
}

bool ResDownloadMgr::NeedDownload(const std::string& bundleName) const { return _taskMap.Contains(bundleName); }

bool ResDownloadMgr::InsertDownloadTask(const std::string& bundleName) {
  const auto task = _taskMap.Find(bundleName);
  if (!task) return false;
  // Still waiting in the silent queue (which can hold many): it moves to the key one.
  if (task->isDownloading && !(_silentDownloader && _silentDownloader->Withdraw(task))) return true;
  task->isDownloading = false;
  std::erase(_silentTaskList, task);
  if (std::find(_keyTaskList.begin(), _keyTaskList.end(), task) == _keyTaskList.end()) _keyTaskList.push_back(task);
  return true;
}

std::optional<std::vector<std::string>> ResDownloadMgr::TaskKeys() const {
  if (!_taskKeys) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(_taskKeys->size());
  for (const auto& task : *_taskKeys) names.push_back(task->bundleName);
  return names;
}

ResDownloadTaskPtr ResDownloadMgr::FindTask(const std::string& bundleName) const { return _taskMap.Find(bundleName); }

std::vector<std::string> ResDownloadMgr::GetDownloadList() const {
  std::vector<std::string> names;
  names.reserve(_taskMap.size());
  for (const auto& task : _taskMap) names.push_back(task->bundleName);
  return names;
}

std::int64_t ResDownloadMgr::GetTotalDownloadLength() const {
  std::int64_t total = 0;
  for (const auto& task : _taskMap) total += task->fileSize;
  return total;
}

std::int64_t ResDownloadMgr::GetDownloadLengthByPriority(std::int32_t priority) const {
  std::int64_t total = 0;
  for (const auto& task : _taskMap)
    if (task->priority >= priority) total += task->fileSize;
  return total;
}

// --- listeners ------------------------------------------------------------------------------

void ResDownloadMgr::AddFileFinishCallback(FileFinishDelegate callback) {
  if (callback) _fileFinishCallback.push_back(std::move(callback));
}

void ResDownloadMgr::RemoveFileFinishCallback(const FileFinishDelegate& callback) {
  // The most recently added equal listener goes, as with a multicast delegate.
  for (auto it = _fileFinishCallback.rbegin(); it != _fileFinishCallback.rend(); ++it) {
    if (*it == callback) {
      _fileFinishCallback.erase(std::next(it).base());
      return;
    }
  }
}

// --- the hand-over routine and the reports ----------------------------------------------------

void ResDownloadMgr::HandOver(ResDownloader2& downloader, std::vector<ResDownloadTaskPtr>& list,
                              std::chrono::steady_clock::time_point deadline) {
  const std::int32_t threads = downloader.ThreadNum();
  if (list.empty() || threads <= 0) return;
  std::int32_t limit = 1;  // without a budget: one task, to a free worker
  if (DownloadFrameBudgetMs > 0) {
    // About two frames' worth, and at least two tasks per worker beyond the stored files
    // a worker holds until it flushes their folder (those count as outstanding until
    // reported, and must not starve the queue).
    const auto held = static_cast<std::int32_t>(ResDownloader2::kFolderSyncGroup);
    limit = std::clamp(2 * downloader.LastReportedNum(), threads * (2 + held), MaxOutstandingTasks) -
            downloader.OutstandingNum();
  } else if (downloader.IsFullWork()) {
    return;
  }
  _handOverBatch.clear();
  while (!list.empty() && static_cast<std::int32_t>(_handOverBatch.size()) < limit) {
    ResDownloadTaskPtr task = std::move(list.back());
    list.pop_back();
    // A task that is with a downloader already, or that has finished and left the map
    // meanwhile (it may sit in both lists), is not handed over again.
    if (task->isDownloading || _taskMap.Find(task->bundleName) != task) continue;
    _handOverBatch.push_back(std::move(task));
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  if (_handOverBatch.empty()) return;
  if (downloader.AddDownloadTasks(_handOverBatch.data(), _handOverBatch.size()) == 0) {
    // The lock was busy: back onto the list in their order, for the next frame.
    for (auto it = _handOverBatch.rbegin(); it != _handOverBatch.rend(); ++it) list.push_back(std::move(*it));
  } else {
    for (const auto& task : _handOverBatch) task->isDownloading = true;
  }
  _handOverBatch.clear();
}

engine::Routine ResDownloadMgr::Update(std::uint64_t generation) {
  using Clock = std::chrono::steady_clock;
  while (generation == _startGeneration) {
    // One budget for the frame; the key downloader goes first. A budget of 0 leaves each
    // step its minimum of one.
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double, std::milli>(std::max(0.0, DownloadFrameBudgetMs)));
    _keyDownloader->Update(deadline);
    if (generation != _startGeneration) break;  // a listener stopped the manager
    HandOver(*_keyDownloader, _keyTaskList, deadline);
    _silentDownloader->Update(deadline);
    if (generation != _startGeneration) break;
    HandOver(*_silentDownloader, _silentTaskList, deadline);
    // A batch refused for space ends as failed files, within the budget (at least one).
    while (!_spaceRefused.empty()) {
      const ResDownloadTaskPtr task = std::move(_spaceRefused.back());
      _spaceRefused.pop_back();
      if (_taskMap.Find(task->bundleName) == task && !task->isDownloading) OnDownloadFinish(task->bundleName, false);
      if (generation != _startGeneration || Clock::now() >= deadline) break;
    }
    if (generation != _startGeneration) break;
    SampleRate();
    co_await engine::NextFrame{};
  }
}

void ResDownloadMgr::SampleRate() {
  if (_downloadTag == 0 || _downloadCurNum >= _downloadTotalNum) return;  // no batch running
  const auto now = std::chrono::steady_clock::now();
  const double dt = std::chrono::duration<double>(now - _rateTime).count();
  if (dt < 0.25) return;
  const double instant = static_cast<double>(_dataCurLength - _rateBytes) / dt;
  const double tau = std::max(RateSmoothingSeconds, 1e-3);
  _rate = _rateKnown ? _rate + (1.0 - std::exp(-dt / tau)) * (instant - _rate) : std::max(0.0, instant);
  _rate = std::max(0.0, _rate);
  _rateKnown = true;
  _rateBytes = _dataCurLength;
  _rateTime = now;
}

double ResDownloadMgr::DownloadSecondsLeft() const {
  if (!_rateKnown || _rate <= 0) return -1;
  return static_cast<double>(std::max<std::int64_t>(0, _downloadTotalLength - _dataCurLength)) / _rate;
}

void ResDownloadMgr::OnDownloadData(std::int64_t count, std::int32_t tag) {
  if (tag == _downloadTag) _dataCurLength += count;
}

void ResDownloadMgr::OnDownloadFinish(const std::string& bundleName, bool isSuccess) {
  const ResDownloadTaskPtr task = _taskMap.Find(bundleName);
  if (!task) return;
  task->isDownloading = false;
  if (task->tag == _downloadTag && task->countedTag != _downloadTag) {
    task->countedTag = _downloadTag;
    ++_downloadCurNum;
    _downloadCurLength += task->fileSize;
  }
  // A copy: listeners may add or remove listeners, which counts from the next report.
  const std::vector<FileFinishDelegate> listeners = _fileFinishCallback;
  for (const auto& listener : listeners) listener(bundleName, task->url, isSuccess);
  // Only this task: a listener may have started a comparison that made a new one.
  if (isSuccess && _taskMap.Find(bundleName) == task) _taskMap.Remove(bundleName);
}

}  // namespace client
