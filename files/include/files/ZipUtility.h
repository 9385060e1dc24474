// bzip2 blocks and ZIP archives.
//
// Archives written here are reproducible: every entry (directories too) is deflated at
// level 6, dated 1980-01-01 00:00:00, named in UTF-8 relative to the archived item's
// parent with "/" between components, and each directory entry comes before what it
// holds. A non-empty password enciphers every file entry with the traditional ZIP
// password encryption.
//
// Errors never leave these functions as exceptions: every failure is one error line that
// starts with the operation's prefix ("[ZipUtility.UnzipData]: ", ...) and a result that
// says so (false, none, null, or empty bytes from ZipData). The framework does not throw
// across subsystems and these are also called from Lua, so a result is what every caller
// can handle.
//
// Everything here may run on any thread; one ZipArchiveReader serialises its own reads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace client {

// An archive read from bytes in memory (the script bundles). It owns the bytes.
class ZipArchiveReader {
 public:
  ~ZipArchiveReader();
  ZipArchiveReader(const ZipArchiveReader&) = delete;
  ZipArchiveReader& operator=(const ZipArchiveReader&) = delete;

  // The entry names in archive order, as stored (UTF-8 bytes).
  std::vector<std::string> EntryNames() const;
  std::size_t EntryCount() const;

 private:
  friend class ZipUtility;
  struct Impl;
  explicit ZipArchiveReader(std::unique_ptr<Impl> impl);

  std::unique_ptr<Impl> _impl;
  mutable std::mutex _mutex;  // libzip's archive handle is not safe for concurrent reads
};

class ZipUtility {
 public:
  // name is the last component of a file or directory path; true leaves the item (and
  // everything below a directory) out of the archive.
  using ZipFilter = std::function<bool(const std::string& name, bool isDir)>;

  // bzip2 decompression (concatenated streams are joined). None on any error, after the
  // line "[ZipUtility.UnzipData]: " and the reason.
  static std::optional<std::vector<std::uint8_t>> UnzipData(const std::vector<std::uint8_t>& data);
  // bzip2 compression with 900,000-byte blocks. A bzip2 stream is never empty, so empty
  // bytes mean failure (after an error line "[ZipUtility.ZipData]: ").
  static std::vector<std::uint8_t> ZipData(const std::vector<std::uint8_t>& data);

  // One archive at savePath holding each listed file or directory tree at its top level,
  // in list order; a path that is neither, or an item that fails, ends the list with false.
  static bool ZipFileList(const std::vector<std::string>& fileList, const std::string& savePath,
                          const std::string& psw = {}, ZipFilter filterFunc = nullptr);
  static bool ZipDir(const std::string& dirPath, const std::string& savePath, const std::string& pwd = {},
                     ZipFilter filterFunc = nullptr);
  static bool ZipFile(const std::string& filePath, const std::string& savePath, const std::string& pwd = {});

  // Extracts the archive into the directory savePath (created when missing). Entries that
  // would land outside it, link entries, and entries whose way passes a symbolic link that
  // is already in the target (RootedFile follows none) are skipped with a warning; a file
  // that cannot be written ends the extraction with false.
  static bool UnzipFile(const std::string& filePath, const std::string& savePath, const std::string& psw = {});

  // A reader over archive bytes; null (after an error line) for a damaged archive. The
  // password has no effect.
  static std::shared_ptr<ZipArchiveReader> CreateZipFile(std::vector<std::uint8_t> zipData,
                                                         const std::string& psw = {});
  // The content of the entry with exactly this name; none when there is none (no line) or
  // when it cannot be read (an error line: damaged, enciphered, larger than 2 GiB, or
  // shorter or longer than its header says). The password has no effect.
  static std::optional<std::vector<std::uint8_t>> GetUnzipData(const ZipArchiveReader& zip, const std::string& fileName,
                                                               const std::string& psw = {});
};

}  // namespace client
