/*
 * Puts inotify watches on the folders of a tree and turns the kernel's events into relative script
 * paths. The constructor opens the descriptor and walks the tree; Poll later drains the queue and
 * walks a folder that has newly appeared. Both rely on the map from watch descriptor to folder,
 * because an event carries just the descriptor and a bare file name.
 */
#include "ScriptWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace client {

namespace {

// What makes a file's new text complete: closed after writing, or renamed into place.
constexpr std::uint32_t kFileDone = IN_CLOSE_WRITE | IN_MOVED_TO;
// Folders made or moved in are watched as well.
constexpr std::uint32_t kMask = kFileDone | IN_CREATE;

}  // namespace

ScriptWatcher::ScriptWatcher(std::string root) : _root(std::move(root)) {
  _fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (_fd < 0) {
    _error = std::strerror(errno);
    return;
  }
  AddTree("");
  // With no watch at all the descriptor is closed, so Ok() turns false and Poll returns at once.
  if (_folders.empty()) {
    ::close(_fd);
    _fd = -1;
  }
}

ScriptWatcher::~ScriptWatcher() {
  if (_fd >= 0) ::close(_fd);
}

void ScriptWatcher::AddTree(const std::string& relative, std::vector<std::string>* found) {
  namespace fs = std::filesystem;
  const fs::path top = relative.empty() ? fs::path(_root) : fs::path(_root) / relative;
  auto watch = [&](const fs::path& dir, const std::string& rel) {
    const int wd = inotify_add_watch(_fd, dir.c_str(), kMask | IN_ONLYDIR);
    if (wd < 0) {
      if (_error.empty()) _error = dir.string() + ": " + std::strerror(errno);
      return;
    }
    // A folder renamed inside the tree keeps its descriptor, so this replaces its old path.
    _folders[wd] = rel;
  };
  // Watch first, list second: a file finished in between shows up in the listing or as an event,
  // where the other order could miss it.
  watch(top, relative);
  std::error_code ec;
  for (fs::recursive_directory_iterator it(top, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::string rel = it->path().lexically_relative(_root).generic_string();
    if (it->is_directory(ec)) {
      watch(it->path(), rel);
    } else if (found != nullptr && rel.ends_with(".lua") &&
               std::find(found->begin(), found->end(), rel) == found->end()) {
      // Written before the folder's watch began, so no event of its own will tell of it.
      found->push_back(std::move(rel));
    }
  }
}

void ScriptWatcher::Poll(std::vector<std::string>& out) {
  out.clear();
  if (_fd < 0) return;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(_fd, buffer, sizeof buffer);
    if (n <= 0) return;  // EAGAIN: nothing more queued
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      const auto folder = _folders.find(e->wd);
      // An event without a name concerns the watched folder itself or an overflowed queue, not a
      // file in the folder.
      if (folder == _folders.end() || e->len == 0) continue;
      const std::string_view name(e->name);
      std::string path = folder->second.empty() ? std::string(name) : folder->second + "/" + std::string(name);
      if ((e->mask & IN_ISDIR) != 0) {
        if ((e->mask & (IN_CREATE | IN_MOVED_TO)) != 0) AddTree(path, &out);
        continue;
      }
      if ((e->mask & kFileDone) == 0 || !name.ends_with(".lua")) continue;
      if (std::find(out.begin(), out.end(), path) == out.end()) out.push_back(std::move(path));
    }
  }
}

}  // namespace client
