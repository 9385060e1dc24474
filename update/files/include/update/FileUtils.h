// Whole-file reads and writes, and path joining, for the framework and the scripts.
//
// GetFileData and the asynchronous reads go through the engine's file and URL reader, so
// they reach plain paths, file URLs and files inside the application package alike; they
// run on the main thread and report an unreadable path only as empty bytes. The other
// operations use the file system directly and may run on any thread.
#pragma once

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

}  // namespace client
