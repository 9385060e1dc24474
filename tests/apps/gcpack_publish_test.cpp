// gcpack publish on a server tree that gcpack app built from the sample project: what a
// new version stores, what it prints, and the republishes it refuses.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/ZipUtility.h"
#include "testsupport/TestSupport.h"

namespace {

namespace fs = std::filesystem;

testsupport::ToolRun Gcpack(const std::vector<std::string>& args) { return testsupport::RunTool(GCPACK_EXE, args); }

// Each file of a tree by its path: the inode, which tells a file rewritten or renamed into
// place from one left alone, and the bytes.
struct Seen {
  ino_t inode;
  std::string bytes;
  bool operator==(const Seen&) const = default;
};
std::map<std::string, Seen> Snapshot(const fs::path& root) {
  std::map<std::string, Seen> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file()) continue;
    struct stat st {};
    EXPECT_EQ(::stat(e.path().c_str(), &st), 0);
    out[e.path().lexically_relative(root).generic_string()] = {st.st_ino, testsupport::ReadFile(e.path())};
  }
  return out;
}

std::string ListText(const fs::path& p) {
  const std::string packed = testsupport::ReadFile(p);
  const auto text = client::ZipUtility::UnzipData({packed.begin(), packed.end()});
  return text ? std::string(text->begin(), text->end()) : std::string();
}

bool Verifies(const fs::path& keyFile, const std::string& message, const std::string& sig) {
  FILE* f = std::fopen(keyFile.c_str(), "r");
  EVP_PKEY* key = f ? PEM_read_PrivateKey(f, nullptr, nullptr, nullptr) : nullptr;
  if (f) std::fclose(f);
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  const bool ok = key && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key) == 1 &&
                  EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(sig.data()), sig.size(),
                                   reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  EVP_PKEY_free(key);
  return ok;
}

TEST(GcpackPublish, StoresOnlyWhatChangedAndRefusesADifferentContentUnderAnExistingVersion) {
  constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";  // a bundle of the sample's
  if (!fs::exists(kFont)) GTEST_SKIP() << kFont << " is missing (fonts-dejavu-core, see scripts/setup)";
  testsupport::TempDir dir;
  const fs::path project = dir.Path() / "project";
  fs::copy(SAMPLE_PROJECT, project, fs::copy_options::recursive);
  const fs::path out = dir.Path() / "out";
  ASSERT_EQ(Gcpack({"app", project.string(), out.string(), "--port", "4567"}).status, 0);
  const fs::path tree = out / "server";
  const fs::path android = tree / "android";

  // The project as gcpack app built it: nothing to publish, and nothing touched.
  auto before = Snapshot(tree);
  auto run = Gcpack({"publish", project.string(), tree.string()});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("nothing changed since version 2: nothing published"), std::string::npos) << run.out;
  EXPECT_EQ(Snapshot(tree), before);

  // A changed script, a new file, a dropped file and a new priority.
  std::ofstream(project / "scripts/main.lua", std::ios::app) << "\n-- version 3\n";
  dir.Write("project/update/files/extra/new.txt", "new in 3");
  fs::remove(project / "update/files/events.json");
  std::ofstream(project / "update/priorities", std::ios::app) << "notes.ab 7\n";
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  ASSERT_NE(key, nullptr);
  const fs::path keyFile = dir.Path() / "key.pem";
  {
    FILE* f = std::fopen(keyFile.c_str(), "w");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
    std::fclose(f);
    EVP_PKEY_free(key);
  }
  run = Gcpack({"publish", project.string(), tree.string(), "--sign-key", keyFile.string()});
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("version 3 (after 2): 1 added, 1 changed, 1 removed"), std::string::npos) << run.out;
  for (const char* line : {"  added    extra/new.txt (8 bytes)", "  changed  game.ab (", "  removed  events.json",
                           "  priority notes.ab (0 -> 7)", "stored 2 files ("})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  EXPECT_EQ(run.out.find("PRIVATE"), std::string::npos) << run.out;

  const auto after = Snapshot(tree);
  // Exactly the two new files, the new list with its signature and the version changed;
  // every other file is the same file as before, and the dropped one stays for clients
  // of version 2.
  for (const auto& [path, seen] : after) {
    const bool isNew = path == "android/extra/new.txt" || path == "android/game.ab" ||
                       path == "android/filelist_3.db" || path == "android/filelist_3.db.sig" ||
                       path == "android/version";
    if (isNew) {
      EXPECT_FALSE(before.contains(path) && before.at(path) == seen) << path;
    } else {
      EXPECT_TRUE(before.contains(path) && before.at(path) == seen) << path;
    }
  }
  EXPECT_EQ(after.size(), before.size() + 3);  // extra/new.txt, filelist_3.db and its .sig
  EXPECT_EQ(testsupport::ReadFile(android / "version"), "3");
  EXPECT_FALSE(fs::exists(tree / ".gcpack-publish.tmp"));
  EXPECT_TRUE(Verifies(keyFile, testsupport::ReadFile(android / "filelist_3.db"),
                       testsupport::ReadFile(android / "filelist_3.db.sig")));
  const std::string list3 = ListText(android / "filelist_3.db");
  EXPECT_NE(list3.find("extra/new.txt|extra/new.txt|8|"), std::string::npos) << list3;
  EXPECT_EQ(list3.find("events.json"), std::string::npos) << list3;
  EXPECT_NE(list3.find("|7\n"), std::string::npos) << list3;

  // The same content again, under its number: said and done, nothing written.
  before = after;
  run = Gcpack({"publish", project.string(), tree.string(), "--res-version", "3"});
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("version 3 is already published with this content: nothing to do"), std::string::npos)
      << run.out;
  EXPECT_EQ(Snapshot(tree), before);

  // Different content under an existing number, or under a number below the server's:
  // refused, and the tree is as it was.
  std::ofstream(project / "scripts/main.lua", std::ios::app) << "\n-- not version 3\n";
  const struct {
    const char* version;
    const char* message;
  } refusals[] = {
      {"3", "gcpack: publish: version 3 is already published with different content"},
      {"2", "gcpack: publish: version 2 is already published with different content"},
      {"1", "gcpack: publish: version 1 is not above the server's version 3"},
  };
  for (const auto& r : refusals) {
    run = Gcpack({"publish", project.string(), tree.string(), "--res-version", r.version});
    EXPECT_EQ(run.status, 1) << r.version << ": " << run.out;
    EXPECT_NE(run.out.find(r.message), std::string::npos) << run.out;
    EXPECT_EQ(Snapshot(tree), before) << r.version;
    EXPECT_FALSE(fs::exists(tree / ".gcpack-publish.tmp"));
  }

  // A tree that is not a content server's.
  run = Gcpack({"publish", project.string(), dir.Path().string()});
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(run.out.find("not a content server's tree"), std::string::npos) << run.out;
}

// A key that cannot sign is refused before anything is written, without asking for a
// passphrase, and its text never reaches the output.
TEST(GcpackSign, KeysThatCannotSignAreRefusedAndNothingIsWritten) {
  testsupport::TempDir dir;
  dir.Write("res/a.ab", "abc");
  const auto writeKey = [&](const char* name, EVP_PKEY* key, const EVP_CIPHER* cipher) {
    const fs::path path = dir.Path() / name;
    FILE* f = std::fopen(path.c_str(), "w");
    EXPECT_NE(key, nullptr);
    EXPECT_EQ(PEM_write_PrivateKey(f, key, cipher, reinterpret_cast<const unsigned char*>("pass"), cipher ? 4 : 0,
                                   nullptr, nullptr),
              1);
    std::fclose(f);
    EVP_PKEY_free(key);
    return path;
  };
  const struct {
    const char* what;
    fs::path key;
    const char* message;
  } cases[] = {
      {"RSA key", writeKey("rsa.pem", EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", std::size_t{2048}), nullptr),
       "is not an Ed25519 key"},
      {"key with a passphrase",
       writeKey("locked.pem", EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_aes_256_cbc()),
       "is not a PEM private key without a passphrase"},
      {"not a key", dir.Write("text.pem", "hello"), "is not a PEM private key"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = dir.Path() / "server";
    const auto run = testsupport::RunTool(GCPACK_EXE, {"filelist", (dir.Path() / "res").string(), out.string(),
                                                       "--res-version", "1", "--sign-key", c.key.string()});
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(out / "filelist_1.db"));
    EXPECT_FALSE(fs::exists(out / "version"));
    const auto pub = testsupport::RunTool(GCPACK_EXE, {"pubkey", c.key.string()});
    EXPECT_EQ(pub.status, 1) << pub.out;
    EXPECT_EQ(pub.out.find("FileListPublicKey"), std::string::npos) << pub.out;
    EXPECT_EQ(pub.out.find("PRIVATE"), std::string::npos) << pub.out;
  }
}

}  // namespace
