// Where an asset's stored bytes come from: a bundle's archive, or a directory (the
// built-in resources). Reads are safe from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

struct zip;

namespace engine {

struct AssetEntry;
struct AssetTable;

class AssetSource {
 public:
  // No stored file is read if it is larger than this: damaged sizes must not turn into
  // huge allocations.
  static constexpr std::uint64_t kMaxEntrySize = 256ull << 20;

  virtual ~AssetSource() = default;
  // The entry's data: its inline data, or its file.
  bool Read(const AssetEntry& entry, std::string& out, std::string& error);

 protected:
  virtual bool ReadFile(const std::string& file, std::string& out, std::string& error) = 0;
};

class ZipSource final : public AssetSource {
 public:
  // Opens a bundle file: the header before offset (the prefix when it is as long), the
  // optional CRC of the rest, the archive and its bundle.json, read into table.
  static std::shared_ptr<ZipSource> Open(const std::string& path, std::uint32_t crc, std::uint64_t offset,
                                         AssetTable& table, std::string& error);
  ~ZipSource() override;

 protected:
  bool ReadFile(const std::string& file, std::string& out, std::string& error) override;

 private:
  explicit ZipSource(struct zip* archive) : _archive(archive) {}
  std::mutex _mutex;  // libzip archives are not to be read from two threads at once
  struct zip* _archive;
};

class DirectorySource final : public AssetSource {
 public:
  explicit DirectorySource(std::string root) : _root(std::move(root)) {}

 protected:
  bool ReadFile(const std::string& file, std::string& out, std::string& error) override;

 private:
  std::string _root;
};

// Reads a whole file of at most maxSize bytes.
bool ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& out, std::string& error);

}  // namespace engine
