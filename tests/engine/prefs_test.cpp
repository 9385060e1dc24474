/*
 * Checks that preferences reach prefs.json in the engine's persistent data path and come back from
 * it. Two helpers run the separate child program: one collects its output after a normal end, the
 * other kills it after one frame, so that the values read back can only have come from disk. The
 * remaining cases run an engine inside the test process, where removing the file between frames
 * reveals whether a frame wrote it again. Each case that stores data uses its own temporary
 * directory.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Preferences.h"
#include "testsupport/TestSupport.h"

using namespace engine;

namespace {
// Returns what the child printed, or a text no case expects when it fails. The number in that text
// is the raw wait status from pclose, so an exit code of 2 reads "exit 512". The quotes let the
// shell take a path with spaces as one argument, so the path itself must hold no single quote.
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
// Starts the child in "frame" mode, waits for its "framed" line and kills it with
// SIGKILL: no destructor, no shutdown, nothing of the child runs after the frame.
std::string KillAfterAFrame(const std::string& dir) {
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  // posix_spawn takes mutable char pointers, so the arguments live in local strings that outlast
  // the call.
  std::string child = PREFS_CHILD, mode = "frame", d = dir;
  char* argv[] = {child.data(), d.data(), mode.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading: otherwise a child that died without
  // printing a newline would never give end of file, and the read loop would hang.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return "spawn failed";
  }
  std::string said;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') said += c;
  close(out[0]);
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that ended by itself would have gone through the shutdown save, so only a death by
  // SIGKILL proves that the frame did the saving.
  if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) return "the child was not killed";
  return said;
}

}  // namespace

TEST(Preferences, AFrameThatChangedThemSavesThemBeforeAKill) {
  testsupport::TempDir dir;
  ASSERT_EQ(KillAfterAFrame(dir.Str()), "framed");
  EXPECT_EQ(RunChild(dir.Str(), "read"), "42|0.25|2026-12-23 \"quoted\" \xE4\xB8\xAD\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.tmp"));
}

TEST(Preferences, OnlyAFrameThatChangedSomethingWritesTheFile) {
  testsupport::TempDir dir;
  Engine e(EngineOptions{.persistentDataPath = dir.Str()});
  const auto file = dir.Path() / "prefs.json";
  e.RunFrame();
  EXPECT_FALSE(std::filesystem::exists(file));  // nothing set yet
  PlayerPrefs::SetInt("ResVersion", 3);
  e.RunFrame();
  ASSERT_TRUE(std::filesystem::exists(file));
  // Whatever happens to the file from now on shows whether a frame rewrote it.
  std::filesystem::remove(file);
  e.RunFrame();
  PlayerPrefs::SetInt("ResVersion", 3);  // the same value again is no change
  PlayerPrefs::GetString("AppDate");
  PlayerPrefs::DeleteKey("never-set");
  e.RunFrame();
  EXPECT_FALSE(std::filesystem::exists(file));
  PlayerPrefs::SetString("AppDate", "d");
  e.RunFrame();
  ASSERT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
  PlayerPrefs::DeleteKey("AppDate");  // deleting is a change too
  e.RunFrame();
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(Preferences, SurviveARestartOfTheProcess) {
  testsupport::TempDir dir;
  // Writing prints nothing, so an empty result also means exit status 0.
  EXPECT_EQ(RunChild(dir.Str(), "write"), "");
  EXPECT_EQ(RunChild(dir.Str(), "read"), "42|0.25|2026-12-23 \"quoted\" \xE4\xB8\xAD\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "prefs.json.tmp"));
}

TEST(Preferences, TypesDefaultsAndDeletion) {
  testsupport::TempDir dir;
  Engine e(EngineOptions{.persistentDataPath = dir.Str()});
  PlayerPrefs::SetInt("n", 7);
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 7);
  // A key stored as an int counts as absent for a string read, which yields the default.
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
  // Capturing starts before the engine exists, so errors logged during its construction are seen
  // too.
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
  // Not even root can create a directory under /proc, so the save fails whoever runs the suite.
  Engine e(EngineOptions{.persistentDataPath = "/proc/no-such-dir"});
  PlayerPrefs::SetInt("k", 1);
  EXPECT_FALSE(PlayerPrefs::Save());
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "PlayerPrefs: cannot save"));
  // The end of a frame tries once per change, not once per frame.
  capture.Clear();
  // The value moves from 1 to 2 so that it counts as a change; five frames then log one failure,
  // not five.
  PlayerPrefs::SetInt("k", 2);
  for (int i = 0; i < 5; ++i) e.RunFrame();
  EXPECT_EQ(capture.Count("PlayerPrefs: cannot save"), 1u);
}
