// Signed file lists: lists and signatures written by "gcpack filelist --sign-key", fetched
// by the update manager from the loopback content server under each key setting.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/GameConfig.h"
#include "engine/Log.h"
#include "testsupport/TestSupport.h"
#include "update/AssetPathCache.h"
#include "update/ResDownloadMgr.h"
#include "update/ResService.h"
#include "updatetest/ContentServer.h"
#include "updatetest/UpdateFixture.h"

using client::GameConfig;
using updatetest::ContentServer;

namespace {

namespace fs = std::filesystem;

testsupport::ToolRun Gcpack(const std::vector<std::string>& args) { return testsupport::RunTool(GCPACK_EXE, args); }

// A fresh Ed25519 private key in PEM, as `openssl genpkey -algorithm ed25519` writes it.
fs::path NewKey(testsupport::TempDir& dir, const std::string& name) {
  // The null library context and property query select OpenSSL's defaults. The caller owns the
  // returned key and has to free it once the PEM text is written.
  EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  EXPECT_NE(key, nullptr);
  const fs::path path = dir.Path() / name;
  FILE* f = std::fopen(path.c_str(), "w");
  EXPECT_NE(f, nullptr);
  // A null cipher writes the key unencrypted, so the tool can load the file without a passphrase.
  EXPECT_EQ(PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr), 1);
  // Closing flushes the buffered text; a tool started before this could read an incomplete key.
  std::fclose(f);
  EVP_PKEY_free(key);
  return path;
}

// The configuration value that `gcpack pubkey` prints for a key file.
std::string PublicKey(const fs::path& keyFile) {
  const auto run = testsupport::RunTool(GCPACK_EXE, {"pubkey", keyFile.string()}, true);
  EXPECT_EQ(run.status, 0) << run.out;
  const std::string prefix = "\"FileListPublicKey\": \"";
  // A reverse search limited to position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
  // An Ed25519 public key has 32 bytes: ten groups of 3 become 40 base64 characters, and the last
  // 2 bytes become 3 characters and one "=", 44 in all.
  return run.out.substr(prefix.size(), 44);
}

// Points the client at a loopback server and shortens the request timeouts, both through static
// settings that outlive a test. The destructor therefore stops the manager and then puts the
// settings back, or later tests in the process would inherit them.
class FileListSignatureTest : public updatetest::EngineFixture {
 protected:
  FileListSignatureTest() {
    GameConfig::ClearServerConfig();
    GameConfig::SetServerConfig("res_url", server.Url("/r/"));
    client::ResService::RequestTimeout = 1000;
    client::ResService::ReadWriteTimeout = 1000;
  }
  ~FileListSignatureTest() override {
    mgr.Stop();
    GameConfig::ClientConfigMap.clear();
    GameConfig::ClearServerConfig();
    client::ResService::RequestTimeout = 5000;
    client::ResService::ReadWriteTimeout = 10000;
  }

  // Declared before the manager, so it is destroyed after it and the manager never outlives the
  // server it fetches from.
  ContentServer server;
  client::ResDownloadMgr mgr;
  testsupport::TempDir dir;
};

TEST_F(FileListSignatureTest, AListIsUsedOnlyWhenItsSignatureVerifiesWithTheConfiguredKey) {
  const fs::path key = NewKey(dir, "key.pem");
  const fs::path otherKey = NewKey(dir, "other.pem");
  dir.Write("res/a.ab", "abc");
  const fs::path out = dir.Path() / "server";
  const auto run = Gcpack(
      {"filelist", (dir.Path() / "res").string(), out.string(), "--res-version", "0", "--sign-key", key.string()});
  ASSERT_EQ(run.status, 0) << run.out;
  // The private key reaches neither the output nor the server's files.
  const std::string pem = testsupport::ReadFile(key);
  EXPECT_EQ(run.out.find("PRIVATE"), std::string::npos) << run.out;
  const std::string list = testsupport::ReadFile(out / "filelist_0.db");
  const std::string sig = testsupport::ReadFile(out / "filelist_0.db.sig");
  ASSERT_EQ(sig.size(), 64u);

  std::string tampered = list;
  // Flipping one bit keeps the length of the list, so a size comparison could not notice the
  // change.
  tampered[tampered.size() / 2] ^= 0x01;
  const std::string rightKey = PublicKey(key);
  // One list and signature pair is varied row by row. The refusal text is a part of the logged
  // cause and is null exactly in the rows that succeed.
  const struct {
    const char* what;
    std::string keyText;  // empty: no key configured
    std::string list;
    std::optional<std::string> sig;  // nothing: no signature on the server
    bool success;
    const char* refusal;
  } cases[] = {
      {"signed and verified", rightKey, list, sig, true, nullptr},
      {"key with blanks around it", " " + rightKey + "\n", list, sig, true, nullptr},
      {"tampered list", rightKey, tampered, sig, false, "does not match"},
      {"missing signature", rightKey, list, std::nullopt, false, "no signature at "},
      {"truncated signature", rightKey, list, sig.substr(0, 63), false, "63 bytes, not 64"},
      {"wrong key", PublicKey(otherKey), list, sig, false, "does not match"},
      {"key that does not decode", "not a key", list, sig, false, "not the base64 text"},
      {"no key, no signature", "", list, std::nullopt, true, nullptr},
      {"no key, a bad signature", "", list, std::string(64, 'x'), true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The key of the previous row must go, or the rows without a key would still verify.
    GameConfig::ClientConfigMap.clear();
    if (!c.keyText.empty()) GameConfig::SetClientConfig("FileListPublicKey", c.keyText);
    server.Put("/r/android/filelist_0.db", c.list);
    if (c.sig) {
      server.Put("/r/android/filelist_0.db.sig", *c.sig);
    } else {
      // The server keeps files between rows, so a signature put there by an earlier row has to be
      // removed.
      server.Remove("/r/android/filelist_0.db.sig");
    }
    // The server's counters run on across rows, so each row compares against the counts taken
    // here.
    const int lists = server.Requests("/r/android/filelist_0.db");
    const int sigs = server.Requests("/r/android/filelist_0.db.sig");
    engine::LogCapture log;
    mgr.StartGetFileList();
    RunUntil([&] { return mgr.IsGetFileListFinish(); });
    EXPECT_EQ(mgr.IsGetFileListSuccess(), c.success);
    // A refused list is not fetched again: the phase ends at once, with one line.
    EXPECT_EQ(server.Requests("/r/android/filelist_0.db") - lists, 1);
    // Without a key the signature is not even requested, which is why a bad one does no harm to
    // the keyless row.
    EXPECT_EQ(server.Requests("/r/android/filelist_0.db.sig") - sigs, c.keyText.empty() ? 0 : 1);
    if (c.refusal) {
      EXPECT_EQ(log.Count("Get File List Fail : filelist_0.db refused: "), 1u);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.refusal));
      EXPECT_EQ(log.Count("Get File List Fail : "), 1u);
      // The existing failure path: no data, so the comparison fails and the boot goes on.
      mgr.StartCompareFileList();
      EXPECT_TRUE(mgr.IsCompareFileListFinish());
      EXPECT_FALSE(mgr.IsCompareFileListSuccess());
    } else {
      EXPECT_EQ(log.Count("Get File List Fail : "), 0u);
    }
    // The PEM header line takes 28 characters with its newline, so 20 characters from offset 30
    // lie within the base64 body. The log must not contain them.
    EXPECT_EQ(log.Count(pem.substr(30, 20)), 0u);
  }
}

}  // namespace
