#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/FileUtils.h"

namespace client {

namespace {

std::atomic<std::uint64_t> gTempCounter{0};

// Longest last component that still leaves room for the temporary suffix within NAME_MAX.
constexpr std::size_t kLongestNamedTemp = 200;

struct Fd {
  int fd = -1;
  Fd() = default;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
  void Reset(int f) {
    if (fd >= 0) ::close(fd);
    fd = f;
  }
  int Release() { return std::exchange(fd, -1); }
};

std::string Errno() { return std::strerror(errno); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The components of relativePath. A file's name must end in a component (no trailing
// separator); a folder's may end either way.
RootedError Split(std::string_view relativePath, bool forFile, std::vector<std::string>& parts, std::string& error) {
  parts.clear();
  auto bad = [&](std::string_view why) {
    error = std::string(relativePath) + ": " + std::string(why);
    return RootedError::BadName;
  };
  if (relativePath.empty()) return bad("no name");
  if (IsSeparator(relativePath.front())) return bad("an absolute path");
  if (relativePath.find('\0') != std::string_view::npos) return bad("a NUL byte in the name");
  if (forFile) {
    std::size_t last = relativePath.size();
    while (last > 0 && !IsSeparator(relativePath[last - 1])) --last;
    const std::string_view lastPart = relativePath.substr(last);
    if (lastPart.empty() || lastPart == ".") return bad("names a folder, not a file");
  }
  std::size_t start = 0;
  while (start <= relativePath.size()) {
    std::size_t end = start;
    while (end < relativePath.size() && !IsSeparator(relativePath[end])) ++end;
    const std::string_view part = relativePath.substr(start, end - start);
    if (part == "..") return bad("a \"..\" component");
    if (!part.empty() && part != ".") parts.emplace_back(part);
    start = end + 1;
  }
  if (parts.empty()) return bad("names the root itself");
  return RootedError::None;
}

std::string Shown(const std::vector<std::string>& parts, std::size_t count) {
  std::string s;
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) s += '/';
    s += parts[i];
  }
  return s;
}

// Whether the entry name in dirFd is a symbolic link (not followed).
bool IsLinkAt(int dirFd, const std::string& name) {
  struct stat st {};
  return ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

// Opens the folder made of the first `count` components below root, one component at a
// time and never through a link. With create, missing folders are made; without it, a
// missing folder ends the walk with None and a closed descriptor.
RootedError OpenFolders(const std::string& root, const std::vector<std::string>& parts, std::size_t count, bool create,
                        Fd& out, std::string& error) {
  if (root.empty()) {
    error = "no root directory";
    return RootedError::Io;
  }
  Fd dir(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.fd < 0) {
    error = "cannot open " + root + ": " + Errno();
    return RootedError::Io;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    int next = -1;
    // Twice at most: a folder made by another thread between the open and the mkdirat
    // is opened on the second pass.
    for (int pass = 0; pass < 2 && next < 0; ++pass) {
      next = ::openat(dir.fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      if (next >= 0) break;
      const int openErrno = errno;
      if (openErrno == ELOOP || openErrno == ENOTDIR) {
        if (IsLinkAt(dir.fd, part)) {
          error = Shown(parts, i + 1) + " is a symbolic link";
          return RootedError::Link;
        }
        error = Shown(parts, i + 1) + " is not a folder";
        return RootedError::Io;
      }
      if (openErrno != ENOENT) {
        errno = openErrno;
        error = "cannot open " + Shown(parts, i + 1) + ": " + Errno();
        return RootedError::Io;
      }
      if (!create) {
        out.Reset(-1);
        return RootedError::None;  // nothing further exists, so no link either
      }
      if (::mkdirat(dir.fd, part.c_str(), 0755) != 0 && errno != EEXIST) {
        error = "cannot create " + Shown(parts, i + 1) + ": " + Errno();
        return RootedError::Io;
      }
    }
    if (next < 0) {
      error = "cannot open " + Shown(parts, i + 1) + ": " + Errno();
      return RootedError::Io;
    }
    dir.Reset(next);
  }
  out.fd = dir.Release();
  return RootedError::None;
}

// What sits at the last component: a link or a folder there is refused.
RootedError CheckTarget(int dirFd, const std::string& name, const std::string& shown, std::string& error) {
  struct stat st {};
  if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return RootedError::None;
    error = "cannot inspect " + shown + ": " + Errno();
    return RootedError::Io;
  }
  if (S_ISLNK(st.st_mode)) {
    error = shown + " is a symbolic link";
    return RootedError::Link;
  }
  if (S_ISDIR(st.st_mode)) {
    error = shown + " is a folder";
    return RootedError::Io;
  }
  return RootedError::None;
}

// Removes the temporary files "NAME.partPID_N" that earlier processes left beside NAME when
// they were killed while writing it: nothing else would ever remove them, since every
// process names its own. Those of this process may belong to a writer still at work and
// are left alone.
void RemoveStaleParts(int dirFd, const std::string& name) {
  const int fd = ::dup(dirFd);
  if (fd < 0) return;
  DIR* dir = ::fdopendir(fd);
  if (!dir) {
    ::close(fd);
    return;
  }
  const std::string prefix = name + ".part";
  const std::string own = std::to_string(::getpid()) + "_";
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(dir)) {
    const std::string_view leaf(e->d_name);
    if (leaf.size() <= prefix.size() || leaf.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = leaf.substr(prefix.size());
    const auto sep = rest.find('_');
    if (sep == 0 || sep == std::string_view::npos || sep + 1 == rest.size()) continue;
    if (rest.find_first_not_of("0123456789_") != std::string_view::npos || rest.find('_', sep + 1) != std::string_view::npos)
      continue;
    if (rest.substr(0, sep + 1) == own) continue;
    stale.emplace_back(leaf);
  }
  ::closedir(dir);  // closes fd too
  for (const auto& leaf : stale) ::unlinkat(dirFd, leaf.c_str(), 0);
}

}  // namespace

RootedFile::~RootedFile() { Discard(); }

RootedFile::RootedFile(RootedFile&& other) noexcept
    : _dirFd(std::exchange(other._dirFd, -1)),
      _fd(std::exchange(other._fd, -1)),
      _name(std::move(other._name)),
      _tmpName(std::move(other._tmpName)),
      _shown(std::move(other._shown)) {}

RootedFile& RootedFile::operator=(RootedFile&& other) noexcept {
  if (this != &other) {
    Discard();
    _dirFd = std::exchange(other._dirFd, -1);
    _fd = std::exchange(other._fd, -1);
    _name = std::move(other._name);
    _tmpName = std::move(other._tmpName);
    _shown = std::move(other._shown);
  }
  return *this;
}

RootedFile RootedFile::Create(const std::string& root, std::string_view relativePath, RootedError& result,
                              std::string& error) {
  RootedFile file;
  std::vector<std::string> parts;
  result = Split(relativePath, true, parts, error);
  if (result != RootedError::None) return file;
  Fd dir;
  result = OpenFolders(root, parts, parts.size() - 1, true, dir, error);
  if (result != RootedError::None) return file;
  const std::string shown = Shown(parts, parts.size());
  result = CheckTarget(dir.fd, parts.back(), shown, error);
  if (result != RootedError::None) return file;

  const std::uint64_t n = gTempCounter.fetch_add(1, std::memory_order_relaxed);
  const std::string suffix = ".part" + std::to_string(::getpid()) + "_" + std::to_string(n);
  std::string tmp = parts.back().size() <= kLongestNamedTemp ? parts.back() + suffix : std::string(".gc") + suffix;
  const int fd = ::openat(dir.fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create a temporary file for " + shown + ": " + Errno();
    result = RootedError::Io;
    return file;
  }
  file._dirFd = dir.Release();
  file._fd = fd;
  file._name = parts.back();
  file._tmpName = std::move(tmp);
  file._shown = shown;
  return file;
}

RootedFile RootedFile::OpenPartial(const std::string& root, std::string_view relativePath, std::string_view partName,
                                   bool create, RootedError& result, std::string& error) {
  RootedFile file;
  std::vector<std::string> parts;
  result = Split(relativePath, true, parts, error);
  if (result != RootedError::None) return file;
  Fd dir;
  result = OpenFolders(root, parts, parts.size() - 1, create, dir, error);
  if (result != RootedError::None || dir.fd < 0) return file;  // a folder is missing: so is the file
  const std::string shown = Shown(parts, parts.size());
  result = CheckTarget(dir.fd, parts.back(), shown, error);
  if (result != RootedError::None) return file;
  const std::string name(partName);
  const int fd = ::openat(dir.fd, name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | (create ? O_CREAT : 0), 0644);
  if (fd < 0 && !create && errno == ENOENT) return file;
  if (fd < 0) {
    result = errno == ELOOP ? RootedError::Link : RootedError::Io;
    error = result == RootedError::Link
                ? Shown(parts, parts.size() - 1) + (parts.size() > 1 ? "/" : "") + name + " is a symbolic link"
                : "cannot open the partial file of " + shown + ": " + Errno();
    return file;
  }
  // Held by another transfer of the same file (in this process or another): not shared.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return file;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    error = "the partial file of " + shown + " is not a plain file";
    result = RootedError::Io;
    return file;
  }
  ::lseek(fd, 0, SEEK_END);
  file._dirFd = dir.Release();
  file._fd = fd;
  file._name = parts.back();
  file._tmpName = name;
  file._shown = shown;
  return file;
}

std::int64_t RootedFile::Size() const {
  struct stat st {};
  if (_fd < 0 || ::fstat(_fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool RootedFile::ReadAt(void* data, std::size_t size, std::int64_t offset) const {
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t r = ::pread(_fd, p, size, static_cast<off_t>(offset));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    p += r;
    size -= static_cast<std::size_t>(r);
    offset += r;
  }
  return true;
}

bool RootedFile::Truncate(std::string& error) {
  if (_fd < 0 || ::ftruncate(_fd, 0) != 0 || ::lseek(_fd, 0, SEEK_SET) != 0) {
    error = "cannot empty the partial file of " + _shown + ": " + Errno();
    return false;
  }
  return true;
}

void RootedFile::Keep() {
  if (_fd >= 0) ::close(std::exchange(_fd, -1));
  if (_dirFd >= 0) ::close(std::exchange(_dirFd, -1));
  _tmpName.clear();
}

RootedError RootedFile::Check(const std::string& root, std::string_view relativePath, std::string& error) {
  std::vector<std::string> parts;
  if (const auto r = Split(relativePath, true, parts, error); r != RootedError::None) return r;
  Fd dir;
  if (const auto r = OpenFolders(root, parts, parts.size() - 1, false, dir, error); r != RootedError::None) return r;
  if (dir.fd < 0) return RootedError::None;  // a folder is missing: nothing below it exists
  return CheckTarget(dir.fd, parts.back(), Shown(parts, parts.size()), error);
}

RootedError RootedFile::MakeDirectories(const std::string& root, std::string_view relativePath, std::string& error) {
  std::vector<std::string> parts;
  if (const auto r = Split(relativePath, false, parts, error); r != RootedError::None) return r;
  Fd dir;
  return OpenFolders(root, parts, parts.size(), true, dir, error);
}

RootedError RootedFile::WriteFile(const std::string& root, std::string_view relativePath, const void* data,
                                  std::size_t size, std::string& error) {
  RootedError result = RootedError::None;
  RootedFile file = Create(root, relativePath, result, error);
  if (result != RootedError::None) return result;
  if (!file.Write(data, size, error)) return RootedError::Io;
  return file.Commit(error);
}

bool RootedFile::Write(const void* data, std::size_t size, std::string& error) {
  if (_fd < 0) {
    error = "the file is not open";
    return false;
  }
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t w = ::write(_fd, p, size);
    if (w < 0) {
      if (errno == EINTR) continue;
      error = "cannot write " + _shown + ": " + Errno();
      return false;
    }
    p += w;
    size -= static_cast<std::size_t>(w);
  }
  return true;
}

RootedError RootedFile::Commit(std::string& error) {
  if (_fd < 0) {
    error = "the file is not open";
    return RootedError::Io;
  }
  RootedError result = RootedError::None;
  if (::fsync(_fd) != 0) {
    error = "cannot write " + _shown + ": " + Errno();
    result = RootedError::Io;
  }
  if (::close(std::exchange(_fd, -1)) != 0 && result == RootedError::None) {
    error = "cannot write " + _shown + ": " + Errno();
    result = RootedError::Io;
  }
  // renameat replaces a link rather than writing through it, but a link that appeared
  // meanwhile is refused all the same, as at Create.
  if (result == RootedError::None) result = CheckTarget(_dirFd, _name, _shown, error);
  if (result == RootedError::None && ::renameat(_dirFd, _tmpName.c_str(), _dirFd, _name.c_str()) != 0) {
    error = "cannot rename the temporary file over " + _shown + ": " + Errno();
    result = RootedError::Io;
  }
  if (result != RootedError::None) {
    Discard();
    return result;
  }
  RemoveStaleParts(_dirFd, _name);
  // The new name is durable only once its folder is.
  ::fsync(_dirFd);
  ::close(std::exchange(_dirFd, -1));
  _tmpName.clear();
  return RootedError::None;
}

void RootedFile::Discard() {
  if (_fd >= 0) ::close(std::exchange(_fd, -1));
  if (_dirFd >= 0) {
    if (!_tmpName.empty()) ::unlinkat(_dirFd, _tmpName.c_str(), 0);
    ::close(std::exchange(_dirFd, -1));
  }
  _tmpName.clear();
}

}  // namespace client
