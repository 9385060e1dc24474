#include "files/ZipUtility.h"

#include <bzlib.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <string_view>
#include <system_error>

#include "engine/Log.h"
#include "files/FileUtils.h"

namespace client {
namespace fs = std::filesystem;

namespace {

// Every entry is dated 1980-01-01 00:00:00, the earliest time the format can store, so
// that the same tree always gives the same bytes. DOS date: day 1 | month 1 << 5 |
// (year - 1980) << 9; DOS time 0.
constexpr zip_uint16_t kDosDate = (1u << 5) | 1u;
constexpr zip_uint16_t kDosTime = 0;
constexpr zip_uint32_t kDeflateLevel = 6;
constexpr int kBzipBlockSize = 9;  // 900,000-byte blocks
// Pieces in which compressed data is decoded and entries are copied to disk.
constexpr std::size_t kPiece = 1024;
// GetUnzipData allocates no more than this up front, whatever an entry's header claims.
constexpr std::size_t kReserveCap = std::size_t{16} << 20;

constexpr std::string_view kUnzipData = "[ZipUtility.UnzipData]: ";
constexpr std::string_view kZipData = "[ZipUtility.ZipData]: ";
constexpr std::string_view kZipFile = "[ZipUtility.ZipFile]: ";
constexpr std::string_view kZipDirectory = "[ZipUtility.ZipDirectory]: ";
constexpr std::string_view kZipFileList = "[ZipUtility.ZipFileList]: ";
constexpr std::string_view kUnzipFile = "[ZipUtility.UnzipFile]: ";
constexpr std::string_view kCreateZipFile = "[ZipUtility.CreateZipFile]: ";
constexpr std::string_view kGetUnzipData = "[ZipUtility.GetUnzipData]: ";

void Fail(std::string_view prefix, std::string_view text) { engine::Log::Error("{}{}", prefix, text); }

std::string ZipErrorText(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  std::string text = zip_error_strerror(&e);
  zip_error_fini(&e);
  return text;
}

// ---------------------------------------------------------------------------------------
// bzip2

const char* BzipErrorText(int rc) {
  switch (rc) {
    case BZ_DATA_ERROR_MAGIC:
      return "the data is not a bzip2 stream";
    case BZ_DATA_ERROR:
      return "the compressed data is damaged";
    case BZ_MEM_ERROR:
      return "out of memory";
    case BZ_PARAM_ERROR:
      return "bad parameters for bzip2";
    case BZ_CONFIG_ERROR:
      return "bzip2 is built for another platform";
    case BZ_SEQUENCE_ERROR:
      return "bzip2 calls out of sequence";
    default:
      return "bzip2 failed";
  }
}

// Ends the stream however the function leaves.
struct BzStream {
  bz_stream s{};
  bool decompress = true;
  bool open = false;
  ~BzStream() {
    if (!open) return;
    if (decompress)
      BZ2_bzDecompressEnd(&s);
    else
      BZ2_bzCompressEnd(&s);
  }
};

unsigned int Chunk(std::size_t remaining) {
  return static_cast<unsigned int>(std::min<std::size_t>(remaining, UINT_MAX));
}

// ---------------------------------------------------------------------------------------
// Writing archives

struct Writer {
  zip_t* za = nullptr;
  std::string password;
};

// The archive time as a calendar time of this machine's zone, which is how libzip turns
// times into DOS fields.
std::time_t ArchiveTime() {
  std::tm tm{};
  tm.tm_year = 80;
  tm.tm_mday = 1;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// A file's content as a libzip source that owns it and reports the archive time as its
// own. libzip takes the check byte of the traditional encryption header from the
// source's time rather than from the time set on the entry, so a source that reported
// the current time (as a buffer source does) would write entries that no reader accepts
// with the right password.
struct ContentSource {
  std::vector<std::uint8_t> bytes;
  std::size_t position = 0;
  zip_error_t error;

  static zip_int64_t Callback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<ContentSource*>(user);
    switch (command) {
      case ZIP_SOURCE_OPEN:
        self->position = 0;
        return 0;
      case ZIP_SOURCE_READ: {
        const std::size_t n = std::min<std::size_t>(length, self->bytes.size() - self->position);
        if (n > 0) std::memcpy(data, self->bytes.data() + self->position, n);
        self->position += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE:
        return 0;
      case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) break;
        auto* st = static_cast<zip_stat_t*>(data);
        zip_stat_init(st);
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        st->size = self->bytes.size();
        st->mtime = ArchiveTime();
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&self->error, data, length);
      case ZIP_SOURCE_FREE:
        zip_error_fini(&self->error);
        delete self;
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return ZIP_SOURCE_SUPPORTS_READABLE | ZIP_SOURCE_MAKE_COMMAND_BITMASK(ZIP_SOURCE_SUPPORTS);
      default:
        break;
    }
    zip_error_set(&self->error, ZIP_ER_OPNOTSUPP, 0);
    return -1;
  }

  // A source for the archive, or null (the bytes are then gone).
  static zip_source_t* Create(zip_t* za, std::vector<std::uint8_t> bytes) {
    auto* self = new ContentSource{std::move(bytes)};
    zip_error_init(&self->error);
    zip_source_t* source = zip_source_function(za, &Callback, self);
    if (source == nullptr) {
      zip_error_fini(&self->error);
      delete self;
    }
    return source;
  }
};

// The last component of a path, which names the item in the archive: "a/b/" and "a/b"
// both give "b"; "." and ".." give the name of the directory they stand for.
std::string LastComponent(const std::string& path) {
  auto p = fs::path(path).lexically_normal();
  if (p.filename().empty()) p = p.parent_path();
  auto name = p.filename().string();
  if (name == "." || name == "..") {
    std::error_code ec;
    p = fs::absolute(p, ec).lexically_normal();
    if (p.filename().empty()) p = p.parent_path();
    name = p.filename().string();
  }
  return name;
}

bool SetEntryProperties(Writer& w, zip_int64_t index, bool encrypt, std::string& error) {
  const auto i = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(w.za, i, ZIP_CM_DEFLATE, kDeflateLevel) != 0 ||
      zip_file_set_dostime(w.za, i, kDosTime, kDosDate, 0) != 0 ||
      (encrypt && !w.password.empty() &&
       zip_file_set_encryption(w.za, i, ZIP_EM_TRAD_PKWARE, w.password.c_str()) != 0)) {
    error = zip_strerror(w.za);
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const fs::path& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) {
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  return bytes;
}

bool AddFile(const fs::path& path, const std::string& parent, const ZipUtility::ZipFilter& filter, Writer& w) {
  const std::string name = LastComponent(path.string());
  const std::string entryName = FileUtils::CombinePath(parent, name);
  if (filter && filter(name, false)) return true;
  if (name.empty()) {
    Fail(kZipFile, path.string() + " has no name to archive it under");
    return false;
  }
  std::string error;
  auto bytes = ReadWholeFile(path, error);
  if (!bytes) {
    Fail(kZipFile, error);
    return false;
  }
  // libzip reads the source when the archive is closed; the source holds the bytes.
  zip_source_t* source = ContentSource::Create(w.za, std::move(*bytes));
  if (source == nullptr) {
    Fail(kZipFile, entryName + ": " + zip_strerror(w.za));
    return false;
  }
  const zip_int64_t index = zip_file_add(w.za, entryName.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    Fail(kZipFile, entryName + ": " + zip_strerror(w.za));
    zip_source_free(source);
    return false;
  }
  if (!SetEntryProperties(w, index, true, error)) {
    Fail(kZipFile, entryName + ": " + error);
    return false;
  }
  return true;
}

bool AddDirectory(const fs::path& path, const std::string& parent, const ZipUtility::ZipFilter& filter, Writer& w) {
  const std::string name = LastComponent(path.string());
  const std::string entryName = FileUtils::CombinePath(parent, name);
  if (filter && filter(name, true)) return true;
  if (name.empty()) {
    Fail(kZipDirectory, path.string() + " has no name to archive it under");
    return false;
  }
  // The entry carries no data, so a password has nothing to encipher in it.
  const zip_int64_t index = zip_dir_add(w.za, entryName.c_str(), ZIP_FL_ENC_UTF_8);
  std::string error;
  if (index < 0) {
    Fail(kZipDirectory, entryName + "/: " + zip_strerror(w.za));
    return false;
  }
  if (!SetEntryProperties(w, index, false, error)) {
    Fail(kZipDirectory, entryName + "/: " + error);
    return false;
  }

  std::vector<fs::path> files;
  std::vector<fs::path> dirs;
  std::error_code ec;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    const auto& entry = it->path();
    std::error_code sec;
    if (fs::is_symlink(fs::symlink_status(entry, sec)) && fs::is_directory(entry, sec)) {
      // A linked directory can lead back up the tree and would never end.
      engine::Log::Warning("{}{}: a linked directory is left out", kZipDirectory, entry.string());
    } else if (fs::is_directory(entry, sec)) {
      dirs.push_back(entry);
    } else if (fs::is_regular_file(entry, sec)) {
      files.push_back(entry);
    } else {
      // Pipes and sockets would block the read, and a dangling link has nothing to read.
      engine::Log::Warning("{}{}: not a regular file, left out", kZipDirectory, entry.string());
    }
  }
  if (ec) {
    Fail(kZipDirectory, path.string() + ": " + ec.message());
    return false;
  }
  // The file system's own order differs between systems; byte order of the names is one
  // of its possible orders and makes the archive the same everywhere.
  auto byName = [](const fs::path& a, const fs::path& b) { return a.filename().string() < b.filename().string(); };
  std::sort(files.begin(), files.end(), byName);
  std::sort(dirs.begin(), dirs.end(), byName);

  for (const auto& file : files) AddFile(file, entryName, filter, w);  // a failed file has logged and is left out
  for (const auto& dir : dirs)
    if (!AddDirectory(dir, entryName, filter, w)) return false;
  return true;
}

// An archive with no entries: only the end-of-central-directory record. libzip deletes
// the file instead of writing an empty archive, but callers expect an archive there.
bool WriteEmptyArchive(const std::string& savePath) {
  static const char kEmpty[22] = {'P', 'K', 5, 6};
  std::ofstream out(savePath, std::ios::binary | std::ios::trunc);
  out.write(kEmpty, sizeof kEmpty);
  out.close();
  return static_cast<bool>(out);
}

// Creates or replaces the archive at savePath, lets add fill it, then always finishes it.
template <class AddItems>
bool WriteArchive(const std::string& savePath, const std::string& password, std::string_view prefix, AddItems&& add) {
  {
    std::ofstream probe(savePath, std::ios::binary | std::ios::trunc);
    if (!probe) {
      Fail(prefix, "cannot create the archive " + savePath + ": " + std::strerror(errno));
      return false;
    }
  }
  if (!password.empty() && zip_encryption_method_supported(ZIP_EM_TRAD_PKWARE, 1) == 0) {
    Fail(prefix, "this libzip cannot write enciphered entries");
    WriteEmptyArchive(savePath);
    return false;
  }
  int code = 0;
  zip_t* za = zip_open(savePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (za == nullptr) {
    Fail(prefix, "cannot open the archive " + savePath + ": " + ZipErrorText(code));
    WriteEmptyArchive(savePath);
    return false;
  }
  Writer w;
  w.za = za;
  w.password = password;
  bool ok = add(w);
  if (zip_get_num_entries(za, 0) == 0) {
    zip_discard(za);
    if (!WriteEmptyArchive(savePath)) {
      Fail(prefix, "cannot write the archive " + savePath);
      ok = false;
    }
  } else if (zip_close(za) != 0) {
    Fail(prefix, "cannot write the archive " + savePath + ": " + zip_strerror(za));
    zip_discard(za);
    WriteEmptyArchive(savePath);
    ok = false;
  }
  return ok;
}

// ---------------------------------------------------------------------------------------
// Extracting

// The entry's place below the target, or none for a name that is absolute, starts with a
// drive letter, or climbs above the target with "..". Backslashes count as separators,
// since the archive may come from a system that writes them.
std::optional<fs::path> SafeRelativePath(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  if (!name.empty() && name.front() == '/') return std::nullopt;
  if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return std::nullopt;
  std::vector<std::string_view> parts;
  std::string_view rest = name;
  while (!rest.empty()) {
    const auto slash = rest.find('/');
    const auto part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  fs::path out;
  for (auto part : parts) out /= fs::path(std::string(part));
  return out;
}

bool IsLinkEntry(zip_t* za, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(za, index, 0, &opsys, &attributes) != 0) return false;
  constexpr zip_uint32_t kTypeMask = 0170000;
  constexpr zip_uint32_t kLink = 0120000;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & kTypeMask) == kLink;
}

struct ArchiveCloser {
  zip_t* za;
  ~ArchiveCloser() {
    if (za != nullptr) zip_discard(za);
  }
};

struct EntryCloser {
  zip_file_t* file;
  ~EntryCloser() {
    if (file != nullptr) zip_fclose(file);
  }
  // The entry's last word: a checksum that does not match shows only here.
  int Close() {
    const int rc = zip_fclose(file);
    file = nullptr;
    return rc;
  }
};

// Copies one entry in pieces into the file below root; on failure nothing is left of it.
RootedError ExtractEntry(zip_t* za, zip_uint64_t index, const std::string& name, const std::string& root,
                         const std::string& relative, std::string& error) {
  zip_stat_t st;
  zip_stat_init(&st);
  const bool sizeKnown = zip_stat_index(za, index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) != 0;
  EntryCloser entry{zip_fopen_index(za, index, 0)};
  if (entry.file == nullptr) {
    error = name + ": " + zip_strerror(za);
    return RootedError::Io;
  }
  RootedError result = RootedError::None;
  RootedFile out = RootedFile::Create(root, relative, result, error);
  if (result != RootedError::None) return result;
  auto failed = [&](std::string why) {
    error = std::move(why);
    out.Discard();
    return RootedError::Io;
  };
  char piece[kPiece];
  std::uint64_t total = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(entry.file, piece, sizeof piece);
    if (n < 0) return failed(name + ": " + zip_file_strerror(entry.file));
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n);
    if (sizeKnown && total > st.size) return failed(name + ": the entry is longer than its header says");
    std::string why;
    if (!out.Write(piece, static_cast<std::size_t>(n), why)) return failed(why);
  }
  if (sizeKnown && total != st.size) return failed(name + ": the entry is shorter than its header says");
  if (const int rc = entry.Close(); rc != 0) return failed(name + ": " + ZipErrorText(rc));
  return out.Commit(error);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The in-memory reader

struct ZipArchiveReader::Impl {
  std::vector<std::uint8_t> bytes;  // libzip reads these in place
  zip_t* za = nullptr;
  ~Impl() {
    if (za != nullptr) zip_discard(za);
  }
};

ZipArchiveReader::ZipArchiveReader(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
ZipArchiveReader::~ZipArchiveReader() = default;

std::size_t ZipArchiveReader::EntryCount() const {
  std::lock_guard lock(_mutex);
  const zip_int64_t n = zip_get_num_entries(_impl->za, 0);
  return n < 0 ? 0 : static_cast<std::size_t>(n);
}

std::vector<std::string> ZipArchiveReader::EntryNames() const {
  std::lock_guard lock(_mutex);
  std::vector<std::string> names;
  const zip_int64_t n = zip_get_num_entries(_impl->za, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char* name = zip_get_name(_impl->za, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    names.emplace_back(name != nullptr ? name : "");
  }
  return names;
}

// ---------------------------------------------------------------------------------------
// ZipUtility

std::optional<std::vector<std::uint8_t>> ZipUtility::UnzipData(const std::vector<std::uint8_t>& data) {
  try {
    if (data.empty()) {
      Fail(kUnzipData, "no data");
      return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    std::size_t pos = 0;
    // One stream, or several back to back as the bzip2 tool writes for joined files.
    while (pos < data.size()) {
      BzStream bz;
      if (const int rc = BZ2_bzDecompressInit(&bz.s, 0, 0); rc != BZ_OK) {
        Fail(kUnzipData, BzipErrorText(rc));
        return std::nullopt;
      }
      bz.open = true;
      for (;;) {
        char piece[kPiece];
        const unsigned int offered = Chunk(data.size() - pos);
        bz.s.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data.data() + pos));
        bz.s.avail_in = offered;
        bz.s.next_out = piece;
        bz.s.avail_out = sizeof piece;
        const int rc = BZ2_bzDecompress(&bz.s);
        const std::size_t consumed = offered - bz.s.avail_in;
        const std::size_t produced = sizeof piece - bz.s.avail_out;
        pos += consumed;
        out.insert(out.end(), piece, piece + produced);
        if (rc == BZ_STREAM_END) break;
        if (rc != BZ_OK) {
          Fail(kUnzipData, BzipErrorText(rc));
          return std::nullopt;
        }
        if (consumed == 0 && produced == 0) {
          Fail(kUnzipData, "the compressed data ends early");
          return std::nullopt;
        }
      }
    }
    return out;
  } catch (const std::bad_alloc&) {
    Fail(kUnzipData, "out of memory");
    return std::nullopt;
  }
}

std::vector<std::uint8_t> ZipUtility::ZipData(const std::vector<std::uint8_t>& data) {
  try {
    BzStream bz;
    bz.decompress = false;
    if (const int rc = BZ2_bzCompressInit(&bz.s, kBzipBlockSize, 0, 0); rc != BZ_OK) {
      Fail(kZipData, BzipErrorText(rc));
      return {};
    }
    bz.open = true;
    std::vector<std::uint8_t> out;
    out.reserve(data.size() / 4 + 64);
    std::size_t pos = 0;
    for (;;) {
      char piece[64 * 1024];
      const unsigned int offered = Chunk(data.size() - pos);
      bz.s.next_in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data.data() + pos));
      bz.s.avail_in = offered;
      bz.s.next_out = piece;
      bz.s.avail_out = sizeof piece;
      const bool last = data.size() - pos == offered;
      const int rc = BZ2_bzCompress(&bz.s, last ? BZ_FINISH : BZ_RUN);
      pos += offered - bz.s.avail_in;
      out.insert(out.end(), piece, piece + (sizeof piece - bz.s.avail_out));
      if (rc == BZ_STREAM_END) break;
      if (rc != BZ_RUN_OK && rc != BZ_FINISH_OK) {
        Fail(kZipData, BzipErrorText(rc));
        return {};
      }
    }
    return out;
  } catch (const std::bad_alloc&) {
    Fail(kZipData, "out of memory");
    return {};
  }
}

bool ZipUtility::ZipFileList(const std::vector<std::string>& fileList, const std::string& savePath,
                             const std::string& psw, ZipFilter filterFunc) {
  return WriteArchive(savePath, psw, kZipFileList, [&](Writer& w) {
    for (const auto& item : fileList) {
      std::error_code ec;
      if (fs::is_directory(item, ec)) {
        if (!AddDirectory(item, {}, filterFunc, w)) return false;
      } else if (fs::is_regular_file(item, ec)) {
        if (!AddFile(item, {}, filterFunc, w)) return false;
      } else {
        Fail(kZipFileList, "no such file or directory: " + item);
        return false;
      }
    }
    return true;
  });
}

bool ZipUtility::ZipDir(const std::string& dirPath, const std::string& savePath, const std::string& pwd,
                        ZipFilter filterFunc) {
  return WriteArchive(savePath, pwd, kZipDirectory, [&](Writer& w) {
    std::error_code ec;
    if (!fs::is_directory(dirPath, ec)) {
      Fail(kZipDirectory, "no such directory: " + dirPath);
      return false;
    }
    return AddDirectory(dirPath, {}, filterFunc, w);
  });
}

bool ZipUtility::ZipFile(const std::string& filePath, const std::string& savePath, const std::string& pwd) {
  return WriteArchive(savePath, pwd, kZipFile, [&](Writer& w) {
    std::error_code ec;
    if (!fs::is_regular_file(filePath, ec)) {
      Fail(kZipFile, "no such file: " + filePath);
      return false;
    }
    return AddFile(filePath, {}, nullptr, w);
  });
}

bool ZipUtility::UnzipFile(const std::string& filePath, const std::string& savePath, const std::string& psw) {
  int code = 0;
  ArchiveCloser archive{zip_open(filePath.c_str(), ZIP_RDONLY, &code)};
  if (archive.za == nullptr) {
    Fail(kUnzipFile, filePath + ": " + ZipErrorText(code));
    return false;
  }
  if (savePath.empty()) {
    Fail(kUnzipFile, "no target directory for " + filePath);
    return false;
  }
  // The target itself is the caller's choice and may be reached through links; below it
  // the entries are written by RootedFile, which follows none.
  std::error_code ec;
  fs::create_directories(savePath, ec);
  if (ec) {
    Fail(kUnzipFile, "cannot create " + savePath + ": " + ec.message());
    return false;
  }
  if (!psw.empty()) zip_set_default_password(archive.za, psw.c_str());

  const zip_int64_t count = zip_get_num_entries(archive.za, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* rawName = zip_get_name(archive.za, index, ZIP_FL_ENC_RAW);
    if (rawName == nullptr || rawName[0] == '\0') continue;
    const std::string name = rawName;
    const auto relative = SafeRelativePath(name);
    if (!relative) {
      engine::Log::Warning("{}{}: skipped, it would land outside {}", kUnzipFile, name, savePath);
      continue;
    }
    if (IsLinkEntry(archive.za, index)) {
      engine::Log::Warning("{}{}: skipped, links are not extracted", kUnzipFile, name);
      continue;
    }
    const bool isDir = name.back() == '/' || name.back() == '\\';
    if (relative->empty()) continue;  // names the target itself ("./")
    std::string error;
    const RootedError result = isDir
                                   ? RootedFile::MakeDirectories(savePath, relative->generic_string(), error)
                                   : ExtractEntry(archive.za, index, name, savePath, relative->generic_string(), error);
    if (result == RootedError::Link) {
      // A link that sits in the target already is never followed, inside or out.
      engine::Log::Warning("{}{}: skipped, {} in {}", kUnzipFile, name, error, savePath);
      continue;
    }
    if (result != RootedError::None) {
      Fail(kUnzipFile, error);
      return false;
    }
  }
  return true;
}

std::shared_ptr<ZipArchiveReader> ZipUtility::CreateZipFile(std::vector<std::uint8_t> zipData, const std::string&) {
  if (zipData.empty()) {
    // libzip takes empty bytes for a new, empty archive; as input they are no archive.
    Fail(kCreateZipFile, "no archive bytes");
    return nullptr;
  }
  auto impl = std::make_unique<ZipArchiveReader::Impl>();
  impl->bytes = std::move(zipData);
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(impl->bytes.data(), impl->bytes.size(), 0, &error);
  if (source != nullptr) {
    impl->za = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (impl->za == nullptr) zip_source_free(source);
  }
  if (impl->za == nullptr) {
    Fail(kCreateZipFile, zip_error_strerror(&error));
    zip_error_fini(&error);
    return nullptr;
  }
  zip_error_fini(&error);
  return std::shared_ptr<ZipArchiveReader>(new ZipArchiveReader(std::move(impl)));
}

std::optional<std::vector<std::uint8_t>> ZipUtility::GetUnzipData(const ZipArchiveReader& zip,
                                                                  const std::string& fileName, const std::string&) {
  std::lock_guard lock(zip._mutex);
  zip_t* za = zip._impl->za;
  if (fileName.find('\0') != std::string::npos) return std::nullopt;
  const zip_int64_t index = zip_name_locate(za, fileName.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) return std::nullopt;
  const auto i = static_cast<zip_uint64_t>(index);
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
    Fail(kGetUnzipData, fileName + ": " + zip_strerror(za));
    return std::nullopt;
  }
  if (st.size > static_cast<zip_uint64_t>(INT32_MAX)) {
    Fail(kGetUnzipData, fileName + ": the entry is larger than 2 GiB");
    return std::nullopt;
  }
  EntryCloser entry{zip_fopen_index(za, i, 0)};
  if (entry.file == nullptr) {
    Fail(kGetUnzipData, fileName + ": " + zip_strerror(za));
    return std::nullopt;
  }
  try {
    // The header's size is a claim, not a promise: the buffer grows with what is read.
    std::vector<std::uint8_t> out;
    out.reserve(std::min<std::size_t>(st.size, kReserveCap));
    std::uint8_t piece[64 * 1024];
    for (;;) {
      const zip_int64_t n = zip_fread(entry.file, piece, sizeof piece);
      if (n < 0) {
        Fail(kGetUnzipData, fileName + ": " + zip_file_strerror(entry.file));
        return std::nullopt;
      }
      if (n == 0) break;
      if (out.size() + static_cast<std::size_t>(n) > st.size) {
        Fail(kGetUnzipData, fileName + ": the entry is longer than its header says");
        return std::nullopt;
      }
      out.insert(out.end(), piece, piece + n);
    }
    if (out.size() != st.size) {
      Fail(kGetUnzipData, fileName + ": the entry is shorter than its header says");
      return std::nullopt;
    }
    if (const int rc = entry.Close(); rc != 0) {
      Fail(kGetUnzipData, fileName + ": " + ZipErrorText(rc));
      return std::nullopt;
    }
    return out;
  } catch (const std::bad_alloc&) {
    Fail(kGetUnzipData, fileName + ": out of memory");
    return std::nullopt;
  }
}

}  // namespace client
