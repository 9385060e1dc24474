/*
 * Checks ZipUtility in two parts: bzip2 data packed and unpacked in memory, and zip archives
 * written, read and extracted in a temporary directory. The archive tests share a fixture that
 * writes a small source tree before each test. What the framework writes is parsed here byte by
 * byte as a central directory, while unusual inputs are built with libzip directly or by patching
 * the bytes of a good archive. A patched archive goes back to disk before it is extracted.
 * Failures are judged by the return value, the captured log lines and what is left on disk.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"

using client::ZipUtility;
namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }
std::vector<std::uint8_t> FileBytes(const fs::path& p) { return Bytes(testsupport::ReadFile(p)); }

// Reads n bytes as a little-endian number, for n up to 4, by starting at the last byte and
// shifting each lower one in. The bytes 50 4b 05 06 give 0x06054b50. A position past the end makes
// at() throw, so a malformed archive ends the test instead of reading stray memory.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return v;
}

// One central-directory record as the bytes say, read without libzip so that the test
// checks what is written rather than how libzip reads it back.
struct RawEntry {
  std::string name;
  // The 16-bit fields of the record are widened to 32 bits here, so that one reader serves all of
  // them. localOffset leads to the entry's local header, which repeats several of these values.
  std::uint32_t flags, method, dosTime, dosDate, compressedSize, size, localOffset;
  // Where this record begins in the archive, so that a test can patch a field of it in place.
  std::size_t recordOffset;
};

// Finds the end record in the last 22 bytes, takes the entry count and the directory's start from
// it, then walks the records in order. The expectations are not fatal, because a function that
// returns a value cannot use the ASSERT forms.
std::vector<RawEntry> CentralDirectory(const std::vector<std::uint8_t>& zip) {
  EXPECT_GE(zip.size(), 22u);
  const std::size_t eocd = zip.size() - 22;  // the writer adds no archive comment
  EXPECT_EQ(Le(zip, eocd, 4), 0x06054b50u);
  const auto count = Le(zip, eocd + 10, 2);
  std::size_t at = Le(zip, eocd + 16, 4);
  std::vector<RawEntry> out;
  for (std::uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(Le(zip, at, 4), 0x02014b50u);
    RawEntry e{};
    e.flags = Le(zip, at + 8, 2);
    e.method = Le(zip, at + 10, 2);
    e.dosTime = Le(zip, at + 12, 2);
    e.dosDate = Le(zip, at + 14, 2);
    e.compressedSize = Le(zip, at + 20, 4);
    e.size = Le(zip, at + 24, 4);
    e.localOffset = Le(zip, at + 42, 4);
    e.recordOffset = at;
    const auto nameLen = Le(zip, at + 28, 2);
    // The name follows the 46 fixed bytes of the record and has no terminator, so its length field
    // alone bounds it.
    e.name.assign(zip.begin() + static_cast<std::ptrdiff_t>(at + 46),
                  zip.begin() + static_cast<std::ptrdiff_t>(at + 46 + nameLen));
    // A record is 46 bytes plus name, extra field and comment, each with its own length. With the
    // name "root/a.txt" and neither of the others, the next record starts 56 bytes on.
    at += 46 + nameLen + Le(zip, at + 30, 2) + Le(zip, at + 32, 2);
    out.push_back(e);
  }
  return out;
}

// Keeps the order of the records, so a comparison with a list checks the order of writing as well
// as the names.
std::vector<std::string> Names(const std::vector<RawEntry>& entries) {
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  return names;
}

// Builds an archive with libzip directly, for inputs the framework would never write.
struct Item {
  std::string name;
  std::string content;
  // Marks the entry as a Unix symbolic link; content then holds the path the link points to.
  bool link = false;
};
// Writes the items in the order given and returns the bytes of the finished file. With stored set,
// the contents go in uncompressed, so the size in the headers can be compared directly with the
// number of bytes present.
std::vector<std::uint8_t> BuildArchive(const fs::path& at, const std::vector<Item>& items, bool stored = false) {
  int err = 0;
  zip_t* za = zip_open(at.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  EXPECT_NE(za, nullptr);
  for (const auto& item : items) {
    // The final 0 leaves the buffer with the caller. libzip reads it only in zip_close, so the
    // items must live until then.
    zip_source_t* src = zip_source_buffer(za, item.content.data(), item.content.size(), 0);
    const zip_int64_t i = zip_file_add(za, item.name.c_str(), src, ZIP_FL_ENC_UTF_8);
    EXPECT_GE(i, 0) << item.name;
    if (stored) zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    // The upper 16 bits of the external attributes hold the Unix mode: 0120000 is the link type
    // and 0777 the permissions.
    if (item.link)
      zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
  }
  // libzip writes the archive on closing, so the file can be read back only after this call.
  EXPECT_EQ(zip_close(za), 0);
  return FileBytes(at);
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& b) {
  // The temporary stream is closed at the end of the statement, so the file is complete when the
  // caller opens it. Opening also truncates, which matters where a test writes several lengths
  // under one name.
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Every regular file below root, relative to it.
std::vector<std::string> TreeFiles(const fs::path& root) {
  std::vector<std::string> out;
  // Directories are listed too, with a trailing slash, so a stray empty directory also shows up in
  // a comparison.
  for (const auto& e : fs::recursive_directory_iterator(root))
    out.push_back(fs::relative(e.path(), root).generic_string() + (e.is_directory() ? "/" : ""));
  // Directory iteration has no fixed order; sorting makes the lists comparable.
  std::sort(out.begin(), out.end());
  return out;
}

// ---------------------------------------------------------------------------------------
// bzip2

TEST(ZipUtilityBzip2, RoundTripsAndUsesTheLargestBlocks) {
  std::string big;
  // Varied numbers with changing separators ("0", newline, "7919," and so on) up to 2,000,000
  // characters, which is more than one bzip2 block of 900,000 bytes can hold.
  for (long long i = 0; big.size() < 2'000'000; ++i) big += std::to_string(i * 7919 % 100003) + (i % 13 ? "," : "\n");
  for (const std::string& text : {std::string(), std::string("x"), std::string(1024, 'a') + "tail", big}) {
    const auto packed = ZipUtility::ZipData(Bytes(text));
    ASSERT_GE(packed.size(), 4u);
    // The digit after "BZh" is the block size in units of 100,000 bytes. The empty text must
    // produce this header as well.
    EXPECT_EQ(std::string(packed.begin(), packed.begin() + 4), "BZh9");
    EXPECT_EQ(ZipUtility::UnzipData(packed), Bytes(text)) << text.size();
  }
}

TEST(ZipUtilityBzip2, JoinsStreamsWrittenBackToBack) {
  // A bzip2 decoder reports the end at the close of each stream. Unpacking has to start again on
  // the bytes that remain, or the result would be just "first,".
  auto joined = ZipUtility::ZipData(Bytes("first,"));
  const auto second = ZipUtility::ZipData(Bytes("second"));
  joined.insert(joined.end(), second.begin(), second.end());
  EXPECT_EQ(ZipUtility::UnzipData(joined), Bytes("first,second"));
}

TEST(ZipUtilityBzip2, BadInputIsNoneWithTheErrorLine) {
  const auto good = ZipUtility::ZipData(Bytes(std::string(5000, 'q') + "end"));
  auto damaged = good;
  // The mask is not zero, so the byte surely changes; the checksums in the stream exist to catch
  // such a change.
  damaged[damaged.size() / 2] ^= 0x55;
  auto trailing = good;
  // Joined streams are accepted, so bytes after the first stream are read as another one; a single
  // '!' cannot begin a stream.
  trailing.push_back('!');
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
      {"not bzip2", Bytes("plain text, not compressed")},
      {"empty", {}},
      {"truncated", {good.begin(), good.end() - 5}},
      {"header only", {good.begin(), good.begin() + 4}},
      {"damaged", damaged},
      {"garbage after the stream", trailing},
  };
  for (const auto& [what, input] : cases) {
    // One capture per input, so that the count of 1 below belongs to that input alone.
    engine::LogCapture log;
    EXPECT_EQ(ZipUtility::UnzipData(input), std::nullopt) << what;
    EXPECT_EQ(log.Count("[ZipUtility.UnzipData]: "), 1u) << what;
  }
}

// ---------------------------------------------------------------------------------------
// Writing archives

class ZipArchives : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("root/b.txt", "bee");
    dir.Write("root/a.txt", "ay");
    dir.Write("root/sub/c.txt", std::string(3000, 'c'));
    // A directory ending in .meta beside a file ending in .meta shows whether a filter is told
    // which of the two it is looking at.
    dir.Write("root/x.meta/d.txt", "in a directory whose name looks like a file");
    dir.Write("root/skip.meta", "dropped by the file filter");
    dir.Write("root/empty.txt", "");
  }
  fs::path P(const std::string& rel) const { return dir.Path() / rel; }

  testsupport::TempDir dir;
};

TEST_F(ZipArchives, DirectoryEntriesComeFirstAndEveryEntryHasTheArchiveProperties) {
  ASSERT_TRUE(ZipUtility::ZipDir(P("root").string(), P("out.zip").string()));
  const auto entries = CentralDirectory(FileBytes(P("out.zip")));
  // Within a directory the files come first, sorted by name, and then each subdirectory followed
  // by its own contents.
  EXPECT_EQ(Names(entries),
            (std::vector<std::string>{"root/", "root/a.txt", "root/b.txt", "root/empty.txt", "root/skip.meta",
                                      "root/sub/", "root/sub/c.txt", "root/x.meta/", "root/x.meta/d.txt"}));
  for (const auto& e : entries) {
    EXPECT_EQ(e.method, 8u) << e.name;
    EXPECT_EQ(e.flags & 0x0006u, 0u) << e.name;  // level 6: neither the fastest nor the maximum flag
    EXPECT_EQ(e.flags & 0x0001u, 0u) << e.name;  // no password, no encryption
    // A DOS date is the years since 1980 shifted by 9, the month shifted by 5, and the day: 0 + 32
    // + 1 = 0x0021. The constant date keeps the time of the run out of the archive.
    EXPECT_EQ(e.dosDate, 0x0021u) << e.name;     // 1980-01-01
    EXPECT_EQ(e.dosTime, 0x0000u) << e.name;     // 00:00:00
  }
  // Index 6 is root/sub/c.txt in the list above, the file of 3000 equal bytes.
  EXPECT_EQ(entries[6].size, 3000u);
  EXPECT_LT(entries[6].compressedSize, 100u);  // deflated
  // The same tree gives the same bytes.
  ASSERT_TRUE(ZipUtility::ZipDir(P("root/").string(), P("again.zip").string()));
  // The second run passes the directory with a trailing slash, which must not change the name of
  // the root entry.
  EXPECT_EQ(FileBytes(P("out.zip")), FileBytes(P("again.zip")));
}

TEST_F(ZipArchives, FilterDropsASubtreeByDirectoryNameAndFilesByName) {
  std::vector<std::pair<std::string, bool>> asked;
  auto filter = [&](const std::string& name, bool isDir) {
    asked.emplace_back(name, isDir);
    // Returning true drops the entry. The filter gets the bare name, not the path, so "sub"
    // matches without its parent.
    return (isDir && name == "sub") || (!isDir && name.ends_with(".meta"));
  };
  ASSERT_TRUE(ZipUtility::ZipDir(P("root").string(), P("out.zip").string(), {}, filter));
  EXPECT_EQ(Names(CentralDirectory(FileBytes(P("out.zip")))),
            (std::vector<std::string>{"root/", "root/a.txt", "root/b.txt", "root/empty.txt", "root/x.meta/",
                                      "root/x.meta/d.txt"}));
  EXPECT_EQ(std::count(asked.begin(), asked.end(), std::pair<std::string, bool>{"c.txt", false}), 0)
      << "nothing below a dropped directory is even looked at";
}

TEST_F(ZipArchives, NamesAreUtf8BytesFlaggedAsSuch) {
  dir.Write("u/\xC3\xBC.txt", "u");
  ASSERT_TRUE(ZipUtility::ZipDir(P("u").string(), P("out.zip").string()));
  const auto entries = CentralDirectory(FileBytes(P("out.zip")));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "u/\xC3\xBC.txt");
  // Bit 11 of the flags declares the name to be UTF-8; without it a reader may take the bytes for
  // an older code page.
  EXPECT_NE(entries[1].flags & 0x0800u, 0u);
  auto reader = ZipUtility::CreateZipFile(FileBytes(P("out.zip")));
  ASSERT_TRUE(reader);
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "u/\xC3\xBC.txt"), Bytes("u"));
}

TEST_F(ZipArchives, ZipFileOfAMissingFileIsFalseAndLeavesAnEmptyArchive) {
  dir.Write("out.zip", "an older archive that must be replaced");
  engine::LogCapture log;
  EXPECT_FALSE(ZipUtility::ZipFile(P("missing.txt").string(), P("out.zip").string()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ZipUtility.ZipFile]: "));
  // The older text is gone, and what remains is an end record that counts no entries.
  EXPECT_TRUE(CentralDirectory(FileBytes(P("out.zip"))).empty());
  auto reader = ZipUtility::CreateZipFile(FileBytes(P("out.zip")));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->EntryCount(), 0u);

  EXPECT_FALSE(ZipUtility::ZipFile(P("root").string(), P("dir.zip").string()));  // a directory is no file
  EXPECT_FALSE(ZipUtility::ZipDir(P("missing").string(), P("dir.zip").string()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ZipUtility.ZipDirectory]: "));
}

TEST_F(ZipArchives, ZipFileNamesTheEntryAfterTheFileAlone) {
  ASSERT_TRUE(ZipUtility::ZipFile(P("root/sub/c.txt").string(), P("one.zip").string()));
  EXPECT_EQ(Names(CentralDirectory(FileBytes(P("one.zip")))), std::vector<std::string>{"c.txt"});
}

TEST_F(ZipArchives, FileListPutsEachItemAtTheTopAndStopsAtTheFirstMissingOne) {
  ASSERT_TRUE(ZipUtility::ZipFileList({P("root/a.txt").string(), P("root/sub").string()}, P("list.zip").string()));
  EXPECT_EQ(Names(CentralDirectory(FileBytes(P("list.zip")))),
            (std::vector<std::string>{"a.txt", "sub/", "sub/c.txt"}));

  engine::LogCapture log;
  EXPECT_FALSE(ZipUtility::ZipFileList({P("root/a.txt").string(), P("nope").string(), P("root/b.txt").string()},
                                       P("list.zip").string()));
  // The archive keeps what was added before the missing item, while b.txt, which comes after it,
  // is left out. The sub entries of the first call are gone as well, since the file is written
  // anew.
  EXPECT_EQ(Names(CentralDirectory(FileBytes(P("list.zip")))), std::vector<std::string>{"a.txt"});
  // Two items of one name cannot both be at the top.
  EXPECT_FALSE(ZipUtility::ZipFileList({P("root/a.txt").string(), P("root/a.txt").string()}, P("dup.zip").string()));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ZipUtility.ZipFile]: "));
}

TEST_F(ZipArchives, ASavePathThatCannotBeCreatedIsFalseWithALine) {
  engine::LogCapture log;
  // The parent directories of the save path are not created on the caller's behalf.
  EXPECT_FALSE(ZipUtility::ZipDir(P("root").string(), P("no/such/dir/out.zip").string()));
  EXPECT_FALSE(ZipUtility::ZipFile(P("root/a.txt").string(), P("root").string()));  // a directory is there
  EXPECT_EQ(log.Count("cannot create the archive"), 2u);
}

TEST_F(ZipArchives, RoundTripWithoutPassword) {
  ASSERT_TRUE(ZipUtility::ZipDir(P("root").string(), P("out.zip").string()));
  ASSERT_TRUE(ZipUtility::UnzipFile(P("out.zip").string(), P("x").string()));
  // The entry names carry the "root/" prefix, so the tree appears one level below the target.
  EXPECT_EQ(TreeFiles(P("x/root")), TreeFiles(P("root")));
  for (const auto* f : {"a.txt", "b.txt", "empty.txt", "sub/c.txt", "x.meta/d.txt"})
    EXPECT_EQ(FileBytes(P("x/root") / f), FileBytes(P("root") / f)) << f;
}

TEST_F(ZipArchives, PasswordEnciphersFileEntriesAndIsNeededToExtract) {
  ASSERT_TRUE(ZipUtility::ZipDir(P("root").string(), P("locked.zip").string(), "s3cret"));
  const auto bytes = FileBytes(P("locked.zip"));
  for (const auto& e : CentralDirectory(bytes)) {
    const bool isDir = e.name.ends_with("/");
    // Bit 0 marks an enciphered entry. Directory entries stay without it.
    EXPECT_EQ((e.flags & 1u) != 0, !isDir) << e.name;
    EXPECT_EQ(e.method, 8u) << e.name;
    EXPECT_EQ(e.dosDate, 0x0021u) << e.name;
  }
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()).find(std::string(3000, 'c').substr(0, 50)), std::string::npos);

  ASSERT_TRUE(ZipUtility::UnzipFile(P("locked.zip").string(), P("ok").string(), "s3cret"));
  EXPECT_EQ(FileBytes(P("ok/root/sub/c.txt")), FileBytes(P("root/sub/c.txt")));

  engine::LogCapture log;
  EXPECT_FALSE(ZipUtility::UnzipFile(P("locked.zip").string(), P("none").string()));
  EXPECT_FALSE(ZipUtility::UnzipFile(P("locked.zip").string(), P("wrong").string(), "guess"));
  // One line for each failed extraction, not one for each entry that could not be read.
  EXPECT_EQ(log.Count("[ZipUtility.UnzipFile]: "), 2u);
  EXPECT_FALSE(fs::exists(P("wrong/root/a.txt")));  // no half-written file stays behind

  // The in-memory reader takes no password: an enciphered entry is an error, not data.
  auto reader = ZipUtility::CreateZipFile(bytes, "s3cret");
  // Opening succeeds because the names and headers are readable without the password; the error
  // comes only when the entry's data is asked for.
  ASSERT_TRUE(reader);
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "root/a.txt", "s3cret"), std::nullopt);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[ZipUtility.GetUnzipData]: "));
}

// ---------------------------------------------------------------------------------------
// Reading and extracting untrusted archives

TEST_F(ZipArchives, InMemoryReaderFindsEntriesByFullName) {
  ASSERT_TRUE(ZipUtility::ZipDir(P("root").string(), P("out.zip").string()));
  auto reader = ZipUtility::CreateZipFile(FileBytes(P("out.zip")));
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->EntryNames().front(), "root/");
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "root/sub/c.txt"), Bytes(std::string(3000, 'c')));
  // An empty file gives an empty vector, which differs from the nullopt of an absent entry.
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "root/empty.txt"), std::vector<std::uint8_t>{});
  engine::LogCapture log;
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "c.txt"), std::nullopt);
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "ROOT/A.TXT"), std::nullopt);
  // The explicit length 12 keeps the NUL and the x after the ten characters of the name. A lookup
  // that stopped at the NUL would wrongly find root/a.txt.
  EXPECT_EQ(ZipUtility::GetUnzipData(*reader, std::string("root/a.txt\0x", 12)), std::nullopt);
  EXPECT_TRUE(log.Lines().empty()) << "an absent entry is no error";
}

TEST_F(ZipArchives, HostileNamesNeverLandOutsideTheTarget) {
  const auto zip = P("hostile.zip");
  BuildArchive(zip, {
                        {"../evil.txt", "up one"},
                        {"a/../../evil2.txt", "climbs after a step down"},
                        {dir.Str() + "/abs.txt", "absolute"},
                        {"..\\evil3.txt", "climbs with a backslash"},
                        {"C:/evil4.txt", "drive letter"},
                        {"link", "/etc/passwd", true},
                        {"ok/../fine.txt", "stays inside"},
                        {"deep/er/file.txt", "no directory entries before it"},
                    });
  engine::LogCapture log;
  // Refused entries do not fail the call: they are skipped and the others are still extracted.
  ASSERT_TRUE(ZipUtility::UnzipFile(zip.string(), P("t/target").string()));
  // "ok/../fine.txt" is reduced to fine.txt before anything is created, so no ok directory
  // appears. The parents of file.txt are made on demand.
  EXPECT_EQ(TreeFiles(P("t/target")), (std::vector<std::string>{"deep/", "deep/er/", "deep/er/file.txt", "fine.txt"}));
  // The target directory itself plus the four paths above. A name that climbed one level would
  // have landed here.
  EXPECT_EQ(TreeFiles(P("t")).size(), 5u);  // nothing beside the target
  EXPECT_FALSE(fs::exists(P("evil.txt")));
  EXPECT_FALSE(fs::exists(P("abs.txt")));
  // Of the eight entries two are extracted; the other six leave one line each, the symbolic link
  // among them.
  EXPECT_EQ(log.Count("[ZipUtility.UnzipFile]: "), 6u);
}

// Links that already sit in the target, to a folder or a file, at the first or a deeper
// component, leading out or back in, are never written through nor replaced: each entry
// that would pass one is skipped with a line, and the rest is extracted.
TEST_F(ZipArchives, ALinkAlreadyInTheTargetIsNeverFollowed) {
  dir.Write("outside/victim.txt", "outside");
  fs::create_directories(P("t/sub"));
  fs::create_directories(P("t/real"));
  fs::create_directory_symlink(P("outside"), P("t/escape"));
  fs::create_directory_symlink(P("outside"), P("t/sub/escape"));
  fs::create_symlink(P("outside/victim.txt"), P("t/victim.txt"));
  fs::create_symlink(P("outside/victim.txt"), P("t/sub/victim.txt"));
  fs::create_directory_symlink(P("t/real"), P("t/inward"));
  // Six of these seven entries meet a link, either as a parent or as the final name; only
  // sub/fine.txt has a path free of links.
  BuildArchive(P("l.zip"), {{"escape/x.txt", "through a folder link"},
                            {"escape/", ""},
                            {"sub/escape/deeper/y.txt", "through a deeper folder link"},
                            {"victim.txt", "over a file link"},
                            {"sub/victim.txt", "over a deeper file link"},
                            {"inward/z.txt", "through a link that leads back in"},
                            {"sub/fine.txt", "goes in"}});
  engine::LogCapture log;
  ASSERT_TRUE(ZipUtility::UnzipFile(P("l.zip").string(), P("t").string()));
  EXPECT_EQ(TreeFiles(P("outside")), std::vector<std::string>{"victim.txt"});
  EXPECT_EQ(testsupport::ReadFile(P("outside/victim.txt")), "outside");
  EXPECT_TRUE(fs::is_empty(P("t/real")));
  for (const char* link : {"t/escape", "t/sub/escape", "t/victim.txt", "t/sub/victim.txt", "t/inward"})
    EXPECT_TRUE(fs::is_symlink(P(link))) << link;
  EXPECT_EQ(testsupport::ReadFile(P("t/sub/fine.txt")), "goes in");
  EXPECT_EQ(log.Count("is a symbolic link in"), 6u);
  // The line names the entry and the part of its path where the link was met, here the second
  // component.
  EXPECT_TRUE(
      log.Contains(engine::LogLevel::Warning,
                   "[ZipUtility.UnzipFile]: sub/escape/deeper/y.txt: skipped, sub/escape is a symbolic link in"));
}

TEST_F(ZipArchives, SizesThatLieAreErrors) {
  const std::string content(700, 'z');
  const auto good = BuildArchive(P("stored.zip"), {{"f.bin", content}}, true);
  const auto entry = CentralDirectory(good).at(0);
  // Writes a false uncompressed size into both the central record and the local header, so that
  // comparing the two shows no difference. The compressed size and the checksum stay true. For
  // 701, which is 0x2BD, the bytes are BD 02 00 00.
  auto withSize = [&](std::uint32_t size) {
    auto b = good;
    for (int i = 0; i < 4; ++i) {
      b[entry.recordOffset + 24 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
      b[entry.localOffset + 22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(size >> (8 * i));
    }
    return b;
  };
  // One below and one above the true 700, zero, the largest signed 32-bit value, and all ones,
  // which the zip format uses to say that the size is in a ZIP64 field.
  for (const std::uint32_t size : {699u, 701u, 0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    engine::LogCapture log;
    const auto bytes = withSize(size);
    // Refusing the archive on opening is as good as failing on the read, so a null reader passes.
    if (auto reader = ZipUtility::CreateZipFile(bytes)) {
      EXPECT_EQ(ZipUtility::GetUnzipData(*reader, "f.bin"), std::nullopt) << size;
      EXPECT_TRUE(log.Contains("[ZipUtility.GetUnzipData]: ")) << size;
    }
    WriteBytes(P("lying.zip"), bytes);
    // A directory of its own for each size, so that a file left by one case cannot be taken for
    // another's.
    const auto target = P("lie" + std::to_string(size));
    EXPECT_FALSE(ZipUtility::UnzipFile(P("lying.zip").string(), target.string())) << size;
    EXPECT_FALSE(fs::exists(target / "f.bin")) << size;
  }
}

TEST_F(ZipArchives, DamagedOrTruncatedArchivesGiveErrorsOrTheTrueContent) {
  ASSERT_TRUE(ZipUtility::ZipFileList({P("root/a.txt").string(), P("root/sub").string()}, P("small.zip").string()));
  const auto good = FileBytes(P("small.zip"));
  const auto expectedA = Bytes("ay");
  const auto expectedC = Bytes(std::string(3000, 'c'));
  engine::LogCapture log;  // the many error lines stay out of the output
  // Accepts a refused archive, a refused entry or the exact content; wrong data is the one outcome
  // that fails. Some flipped bytes, such as those of a date, need not affect the content at all.
  auto check = [&](const std::vector<std::uint8_t>& bytes, const std::string& what) {
    auto reader = ZipUtility::CreateZipFile(bytes);
    if (!reader) return;
    for (const auto& [name, expected] : {std::pair{"a.txt", expectedA}, std::pair{"sub/c.txt", expectedC}}) {
      const auto got = ZipUtility::GetUnzipData(*reader, name);
      if (got) {
        EXPECT_EQ(*got, expected) << what << " " << name;
      }
    }
  };
  // Each proper prefix is tried, from no bytes to all but the last. The end record closes the
  // archive, so every cut damages or removes it.
  for (std::size_t len = 0; len < good.size(); ++len) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    check(cut, "cut at " + std::to_string(len));
    EXPECT_EQ(ZipUtility::CreateZipFile(cut), nullptr) << "no prefix of an archive opens as one: " << len;
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    auto flipped = good;
    flipped[at] ^= 0xA5;
    check(flipped, "flipped at " + std::to_string(at));
  }
  EXPECT_TRUE(log.Contains("[ZipUtility.CreateZipFile]: "));

  // The file form: truncations and a damaged entry end with false, never a crash.
  for (const std::size_t len : {std::size_t{0}, std::size_t{30}, good.size() / 2, good.size() - 1}) {
    WriteBytes(P("cut.zip"), {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len)});
    EXPECT_FALSE(ZipUtility::UnzipFile(P("cut.zip").string(), P("cut").string())) << len;
  }
  auto damaged = good;
  // The entries are a.txt, sub/ and sub/c.txt, so index 2 is the large file.
  const auto c = CentralDirectory(good).at(2);
  // The data follows the 30 fixed bytes of the local header, the name and the extra field. Both
  // lengths are taken from the local header, since its extra field may differ from the central
  // one. For "sub/c.txt" without an extra field that is 39 bytes past the header's start.
  const std::size_t data = c.localOffset + 30 + Le(good, c.localOffset + 26, 2) + Le(good, c.localOffset + 28, 2);
  damaged[data + 5] ^= 0xFF;  // inside c.txt's deflated data
  WriteBytes(P("damaged.zip"), damaged);
  EXPECT_FALSE(ZipUtility::UnzipFile(P("damaged.zip").string(), P("dmg").string()));
  // A file whose data turns out to be bad must not remain in the target.
  EXPECT_FALSE(fs::exists(P("dmg/sub/c.txt")));
  EXPECT_FALSE(ZipUtility::UnzipFile(P("no-such.zip").string(), P("dmg").string()));
  // An empty target path is refused even though the archive itself is good.
  EXPECT_FALSE(ZipUtility::UnzipFile(P("small.zip").string(), ""));
}

}  // namespace
