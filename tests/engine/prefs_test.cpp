/*
 * Checks that preferences outlive the process that wrote them, keep their type, can be deleted,
 * and report a store that cannot be read or written. The restart test runs a helper program twice,
 * and only the directory passed to it links the two runs. The other tests first construct an
 * Engine on a data directory and then go through the static PlayerPrefs calls.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "testsupport/TestSupport.h"

using namespace engine;

namespace {
// Returns the child's standard output if it exits with 0, otherwise "exit " and the raw pclose
// status: on Linux an exit code of 1 reads "exit 256". The shell sees the directory in single
// quotes, so the path must not contain one.
std::string RunChild(const std::string& dir, const char* mode) {
  const std::string cmd = std::string(PREFS_CHILD) + " '" + dir + "' " + mode;
  std::FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return "popen failed";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p) != nullptr) out += buf;
  const int rc = pclose(p);
  return rc == 0 ? out : "exit " + std::to_string(rc);
}
}  // namespace

TEST(Preferences, SurviveARestartOfTheProcess) {
  testsupport::TempDir dir;
  EXPECT_EQ(RunChild(dir.Str(), "write"), "");
  EXPECT_EQ(RunChild(dir.Str(), "read"), "42|0.25|2026-12-23 \"quoted\" \xE4\xB8\xAD\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.tmp"));
}

TEST(Preferences, TypesDefaultsAndDeletion) {
  testsupport::TempDir dir;
  Engine e(EngineOptions{.persistentDataPath = dir.Str()});
  PlayerPrefs::SetInt("n", 7);
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 7);
  EXPECT_EQ(PlayerPrefs::GetString("n", "other type"), "other type");
  EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
  EXPECT_TRUE(PlayerPrefs::HasKey("n"));
  PlayerPrefs::DeleteKey("n");
  EXPECT_FALSE(PlayerPrefs::HasKey("n"));
  PlayerPrefs::SetString("s", "x");
  PlayerPrefs::DeleteAll();
  EXPECT_FALSE(PlayerPrefs::HasKey("s"));
}

TEST(Preferences, ADamagedStoreIsKeptAsideAndTheGameStartsEmpty) {
  testsupport::TempDir dir;
  dir.Write("prefs.json", "{\"ResVersion\": [\"i\", 3");  // cut short
  // Begins before the engine, so an error logged during its construction is captured too.
  LogCapture capture;
  Engine e(EngineOptions{.persistentDataPath = dir.Str()});
  EXPECT_EQ(PlayerPrefs::GetInt("ResVersion", -1), -1);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "prefs.json.damaged"));
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.damaged"));
  PlayerPrefs::SetInt("ResVersion", 4);
  EXPECT_TRUE(PlayerPrefs::Save());
}

TEST(Preferences, AnUnwritableDirectoryFailsTheSaveAndSaysSo) {
  LogCapture capture;
  Engine e(EngineOptions{.persistentDataPath = "/proc/no-such-dir"});
  PlayerPrefs::SetInt("k", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "PlayerPrefs: cannot save"));
}
