/*
 * Reads the stored bytes of assets, either from a ZIP archive inside a bundle file or from plain
 * files under a directory. ZipSource::Open checks size, prefix, CRC, archive and table in that
 * order, and hands out a source only when all of them pass. Both sources then cap a file's size
 * before allocating for it. Failures come back as false or nullptr with a text in error, and out
 * counts only after a true return.
 */
#include "AssetSource.h"

#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AssetTable.h"
#include "engine/AssetBundle.h"

namespace engine {
namespace {

constexpr std::uint64_t kMaxTableSize = 16ull << 20;

// The text belongs to the zip_error_t, so it is copied into a std::string before zip_error_fini
// frees it.
std::string ZipError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

std::string ZipError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// Reads one archive entry whole. libzip checks the entry's CRC when the read reaches its
// end, so damaged data shows up as a read error here.
bool ReadEntry(zip_t* archive, const std::string& name, std::uint64_t maxSize, std::string& out, std::string& error) {
  const zip_int64_t index = zip_name_locate(archive, name.c_str(), 0);
  if (index < 0) return error = "the archive has no file " + name, false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0)
    return error = "cannot read " + name + ": " + ZipError(archive), false;
  if (st.size > maxSize) return error = name + " is larger than " + std::to_string(maxSize) + " bytes", false;
  zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
  if (file == nullptr) return error = "cannot read " + name + ": " + ZipError(archive), false;
  out.assign(static_cast<std::size_t>(st.size), '\0');
  std::uint64_t got = 0;
  for (;;) {
    char extra;
    // Read one byte past the stated size: the end of the data is where the CRC is checked,
    // and data longer than stated is damage too.
    char* into = got < st.size ? out.data() + got : &extra;
    // With a stated size of 10, one read may give all 10 bytes; the next then asks for 1 byte into
    // extra. A result of 0 means the end was reached and the CRC agreed, while a result of 1 makes
    // got 11 and fails below. An empty entry goes straight to the extra byte.
    const zip_uint64_t want = got < st.size ? st.size - got : 1;
    const zip_int64_t n = zip_fread(file, into, want);
    if (n < 0) {
      error = name + " is damaged: " + zip_error_strerror(zip_file_get_error(file));
      zip_fclose(file);
      return false;
    }
    if (n == 0) break;
    got += static_cast<std::uint64_t>(n);
    if (got > st.size) {
      zip_fclose(file);
      return error = name + " holds more data than the archive states", false;
    }
  }
  const int closed = zip_fclose(file);
  // A short entry is reported first, whatever zip_fclose returned. The file handle is gone by now,
  // so the text comes from the returned code.
  if (got != st.size) return error = name + " is cut short", false;
  if (closed != 0) return error = name + " is damaged: " + ZipError(closed), false;
  return true;
}

}  // namespace

// The size is taken once, for both the limit and the buffer. A file that shrinks before the read
// fails on gcount; one that grows is read only up to the size taken.
bool ReadWholeFile(const std::string& path, std::uint64_t maxSize, std::string& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return error = "no file " + path, false;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return error = "cannot read " + path + ": " + ec.message(), false;
  if (size > maxSize) return error = path + " is larger than " + std::to_string(maxSize) + " bytes", false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return error = "cannot read " + path + ": " + std::strerror(errno), false;
  out.assign(static_cast<std::size_t>(size), '\0');
  in.read(out.data(), static_cast<std::streamsize>(size));
  if (static_cast<std::uint64_t>(in.gcount()) != size) return error = "cannot read " + path + ": read error", false;
  return true;
}

bool AssetSource::Read(const AssetEntry& entry, std::string& out, std::string& error) {
  if (entry.inlined) {
    out = entry.data;
    return true;
  }
  return ReadFile(entry.file, out, error);
}

std::shared_ptr<ZipSource> ZipSource::Open(const std::string& path, std::uint32_t crc, std::uint64_t offset,
                                           AssetTable& table, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return error = "no bundle file " + path, nullptr;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  if (ec) return error = "cannot read " + path + ": " + ec.message(), nullptr;
  if (size == 0) return error = path + " is empty", nullptr;
  // The archive needs at least one byte after offset; this also keeps size - offset below from
  // wrapping around.
  if (size <= offset) return error = path + " ends before its archive (" + std::to_string(size) + " bytes)", nullptr;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return error = "cannot read " + path + ": " + std::strerror(errno), nullptr;
    // The prefix is compared only when offset equals its length; with another offset the header is
    // skipped unread.
    if (offset == AssetBundle::kPrefix.size()) {
      char head[AssetBundle::kPrefix.size()];
      in.read(head, sizeof head);
      if (in.gcount() != static_cast<std::streamsize>(sizeof head) ||
          std::string_view(head, sizeof head) != AssetBundle::kPrefix)
        return error = path + " does not begin with the bundle prefix", nullptr;
    }
    // A crc of 0 means no check. Otherwise the sum covers the bytes from offset to the end, not
    // the header.
    if (crc != 0) {
      in.seekg(static_cast<std::streamoff>(offset));
      std::vector<char> buffer(1 << 16);
      uLong sum = crc32(0, nullptr, 0);
      while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last block is usually short: read then sets the fail state, but gcount still gives
        // its length, so it is summed before the loop ends.
        sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<uInt>(in.gcount()));
      }
      if (in.bad()) return error = "cannot read " + path, nullptr;
      if (static_cast<std::uint32_t>(sum) != crc)
        return error =
                   path + " fails its CRC check (" + std::to_string(sum) + " instead of " + std::to_string(crc) + ")",
               nullptr;
    }
  }
  zip_error_t zerr;
  zip_error_init(&zerr);
  zip_source_t* src = zip_source_file_create(path.c_str(), offset, static_cast<zip_int64_t>(size - offset), &zerr);
  if (src == nullptr) {
    error = "cannot read " + path + ": " + zip_error_strerror(&zerr);
    zip_error_fini(&zerr);
    return nullptr;
  }
  // On success the archive takes over src; on failure the caller still owns it, hence the
  // zip_source_free below.
  zip_t* archive = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &zerr);
  if (archive == nullptr) {
    const int code = zip_error_code_zip(&zerr);
    error = path + (code == ZIP_ER_NOZIP ? " holds no ZIP archive after its header"
                                         : " holds a damaged archive: " + std::string(zip_error_strerror(&zerr)));
    zip_error_fini(&zerr);
    zip_source_free(src);
    return nullptr;
  }
  zip_error_fini(&zerr);
  // From here the ZipSource owns the archive, so each early return below discards it through the
  // destructor.
  std::shared_ptr<ZipSource> source(new ZipSource(archive));
  std::string json;
  if (zip_name_locate(archive, std::string(AssetBundle::kTableName).c_str(), 0) < 0)
    return error = path + " has no " + std::string(AssetBundle::kTableName), nullptr;
  if (!ReadEntry(archive, std::string(AssetBundle::kTableName), kMaxTableSize, json, error))
    return error = path + ": " + error, nullptr;
  std::string why;
  if (!ParseAssetTable(json, TableKind::Bundle, table, why))
    return error = path + ": malformed " + std::string(AssetBundle::kTableName) + ": " + why, nullptr;
  return source;
}

ZipSource::~ZipSource() {
  if (_archive != nullptr) zip_discard(_archive);
}

bool ZipSource::ReadFile(const std::string& file, std::string& out, std::string& error) {
  // Held from lookup to close, as each step uses the shared archive and its error state. Reads
  // from one bundle therefore queue here, while different bundles can be read side by side.
  std::lock_guard lock(_mutex);
  return ReadEntry(_archive, file, kMaxEntrySize, out, error);
}

bool DirectorySource::ReadFile(const std::string& file, std::string& out, std::string& error) {
  return ReadWholeFile((std::filesystem::path(_root) / file).string(), kMaxEntrySize, out, error);
}

}  // namespace engine
