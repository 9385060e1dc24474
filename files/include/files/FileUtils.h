// Whole-file reads and writes, and path joining, for the framework and the scripts.
//
// GetFileData and the asynchronous reads go through the engine's file and URL reader, so
// they reach plain paths, file URLs and files inside the application package alike; they
// run on the main thread and report an unreadable path only as empty bytes. The other
// operations use the file system directly and may run on any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Routine.h"

namespace client {

class FileUtils {
 public:
  // The whole resource at path, read by the engine's reader; the caller waits (without
  // yielding) until the read is done. Empty when nothing could be read, and also when no
  // engine runs (that case logs an error: it is a programming fault, not a missing file).
  static std::vector<std::uint8_t> GetFileData(const std::string& path);
  // Starts GetFileDataAsyncIter on the entry component (AppInterface::Start).
  static void GetFileDataAsync(const std::string& path, std::function<void(std::vector<std::uint8_t>)> action);
  // A frame routine that reads path over frames, then calls action with the bytes (empty
  // when nothing could be read) and disposes of the reader.
  static engine::Routine GetFileDataAsyncIter(std::string path, std::function<void(std::vector<std::uint8_t>)> action);

  // The file's bytes, or none when no regular file is at path (or it cannot be read,
  // which also logs an error line).
  static std::optional<std::vector<std::uint8_t>> GetFileRawData(const std::string& path);
  // The file's text, or none as above. A leading UTF-8 byte-order mark is an encoding
  // marker, not text, and is dropped; the other bytes come back as they are.
  static std::optional<std::string> GetStringFromFile(const std::string& filePath);
  // Creates or replaces the file with the text (no byte-order mark). Returns false, after
  // an error line, when the file cannot be written; the parent directory must exist.
  static bool WriteStringToFile(const std::string& filePath, const std::string& content);

  // Joins two paths: an empty part yields the other, a rooted path2 is returned alone, a
  // "/" goes between them only when path1 does not end with a separator; then every
  // backslash becomes "/". Backslashes count as separators throughout, since they all end
  // up as slashes anyway. A drive letter is not a root on this platform.
  static std::string CombinePath(std::string_view path1, std::string_view path2);
};

// Why a file or folder below a root directory was not written.
enum class RootedError {
  None = 0,
  BadName,  // empty, absolute, a ".." or NUL byte in it, or no file name at its end
  Link,     // a symbolic link sits on the way (any component, the last one included)
  Io,       // the file system refused (no space, a file where a folder goes, ...)
};

// Writing by a relative name that comes from outside (a file list, an archive) below a
// root directory that the client owns. The name is walked one component at a time from
// the root with openat(O_NOFOLLOW | O_DIRECTORY), and missing folders are made with
// mkdirat, so that no symbolic link on the way is ever followed: a link is refused, even
// one that leads back inside, since nothing the client writes there is a link. The root
// itself is trusted and may be reached through links. Slashes and backslashes both
// separate components; empty and "." components are skipped.
//
// The content goes to a temporary file beside the target, is flushed to disk, and is
// renamed over the target only by Commit, so the target holds either its previous content
// or the whole new one. A RootedFile that is dropped uncommitted leaves nothing behind.
// Any thread; one object is used by one thread at a time.
class RootedFile {
 public:
  RootedFile() = default;
  ~RootedFile();
  RootedFile(RootedFile&& other) noexcept;
  RootedFile& operator=(RootedFile&& other) noexcept;
  RootedFile(const RootedFile&) = delete;
  RootedFile& operator=(const RootedFile&) = delete;

  // Opens the folders of relativePath below root (making the missing ones) and a
  // temporary file in the last. On failure the returned object is not open, and error
  // says why (for a link, which component it is).
  static RootedFile Create(const std::string& root, std::string_view relativePath, RootedError& result,
                           std::string& error);
  // Walks relativePath below root as Create does but makes and writes nothing: None when
  // no link and no bad name is on the way so far (missing folders end the walk early).
  static RootedError Check(const std::string& root, std::string_view relativePath, std::string& error);
  // Makes the folder relativePath below root and the missing ones above it.
  static RootedError MakeDirectories(const std::string& root, std::string_view relativePath, std::string& error);
  // Create, one Write and Commit.
  static RootedError WriteFile(const std::string& root, std::string_view relativePath, const void* data,
                               std::size_t size, std::string& error);

  // Opens, or creates empty when asked to, the file partName beside the target (in the folders of
  // relativePath, made when missing): the bytes an earlier attempt left for a resume.
  // Never through a link (a link there is refused as on the way). Commit renames it over
  // the target, Discard removes it, Keep leaves it for a later attempt.
  // Without create, a missing partial file gives a file that is not open and None; so
  // does, either way, one that another transfer holds (it is locked while open).
  static RootedFile OpenPartial(const std::string& root, std::string_view relativePath, std::string_view partName,
                                bool create, RootedError& result, std::string& error);

  bool IsOpen() const { return _fd >= 0; }
  // The file's length now; -1 when not open or unknown.
  std::int64_t Size() const;
  // Reads exactly size bytes at offset; false on a failure or a short file.
  bool ReadAt(void* data, std::size_t size, std::int64_t offset) const;
  // Empties the file (a resume that cannot go on starts over).
  bool Truncate(std::string& error);
  // Closes the file and leaves it where it is.
  void Keep();
  bool Write(const void* data, std::size_t size, std::string& error);
  // Flushes the temporary file and renames it over the target, after checking once more
  // that no link has taken the target's place (a link or a folder there is refused).
  RootedError Commit(std::string& error);
  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  int _dirFd = -1;
  int _fd = -1;
  std::string _name;     // the last component
  std::string _tmpName;  // the temporary file beside it
  std::string _shown;    // the relative path, for messages
};

}  // namespace client
