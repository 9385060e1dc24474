// Each crash happens in a forked child, which enables the reporter and then dies; the
// parent checks how it died and what report it left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "crash/CrashReporter.h"
#include "testsupport/TestSupport.h"

namespace {
volatile int g_sink = 0;
volatile int g_depthLimit = 1 << 30;  // never reached: the stack ends first
}  // namespace

// External and kept whole (no inlining, cloning or splitting), so that the backtrace can
// name them. Clang has no noipa; it does not clone or split what it may not inline.
#if defined(__clang__)
#define CRASH_TEST_WHOLE [[gnu::noinline]]
#else
#define CRASH_TEST_WHOLE [[gnu::noipa]]
#endif
extern "C" CRASH_TEST_WHOLE int CrashTestRecurse(int depth) {
  volatile char frame[1024];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  g_sink = frame[0];
  if (depth >= g_depthLimit) return 0;
  return CrashTestRecurse(depth + 1) + frame[1];
}

CRASH_TEST_WHOLE void CrashTestThrow() { throw std::runtime_error("the reason in the report"); }

// The exception cannot leave this function, so it ends in std::terminate rather than in
// the test framework's own catch.
CRASH_TEST_WHOLE void CrashTestThrowThroughNoexcept() noexcept { CrashTestThrow(); }

// Called through pointers the optimiser cannot see through: a direct call of a function
// that never returns would move to a cold, unnamed part of the caller.
void (*volatile g_abort)() = &std::abort;
void (*volatile g_terminate)() = &std::terminate;
void (*volatile g_throw)() noexcept = &CrashTestThrowThroughNoexcept;

extern "C" CRASH_TEST_WHOLE void CrashTestTrigger(int kind) {
  switch (kind) {
    case 0:
      g_abort();
      break;
    case 1:
      std::raise(SIGSEGV);
      break;
    case 2:
      std::raise(SIGFPE);
      break;
    case 3:
      std::raise(SIGBUS);
      break;
    case 4:
      std::raise(SIGILL);
      break;
    case 5:
      g_throw();
      break;
    case 6:
      g_terminate();
      break;
    case 7:
      CrashTestRecurse(0);
      break;
  }
  g_sink = kind;
}

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Reports(const fs::path& dir) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("crash-") && name.ends_with(".txt")) found.push_back(entry.path());
  }
  return found;
}

// Forks a child that enables the reporter on dir and crashes; returns its wait status.
int CrashChild(const fs::path& dir, int kind) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!crash::Enable("test-app-7", dir.string())) _exit(3);
    CrashTestTrigger(kind);
    _exit(4);  // not reached
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

TEST(CrashReporter, WritesAReportAndDiesOfTheSameCause) {
  const struct {
    int kind;
    int signal;
    const char* reason;
  } cases[] = {
      {0, SIGABRT, "Reason: SIGABRT (signal 6)"},
      {1, SIGSEGV, "Reason: SIGSEGV (signal 11), address 0x"},
      {2, SIGFPE, "Reason: SIGFPE"},
      {3, SIGBUS, "Reason: SIGBUS"},
      {4, SIGILL, "Reason: SIGILL"},
      {5, SIGABRT, "Reason: std::terminate, uncaught exception of type std::runtime_error: the reason in the report"},
      {6, SIGABRT, "Reason: std::terminate without an active exception"},
      {7, SIGSEGV, "Reason: SIGSEGV"},  // a stack overflow, reported from the alternate stack
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    testsupport::TempDir dir;
    const fs::path reports = dir.Path() / "made" / "by-enable";
    const int status = CrashChild(reports, c.kind);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.signal);

    const auto found = Reports(reports);
    ASSERT_EQ(found.size(), 1u);  // one report, even when terminate ends in SIGABRT
    const std::string text = testsupport::ReadFile(found[0]);
    EXPECT_NE(text.find("Application: test-app-7\n"), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
    EXPECT_NE(text.find("\nProcess: "), std::string::npos) << text;
    const std::size_t trace = text.find("Backtrace:\n");
    ASSERT_NE(trace, std::string::npos) << text;
    // The crashing thread's frames, by name.
    const char* frame = c.kind == 7 ? "CrashTestRecurse" : "CrashTestTrigger";
    EXPECT_NE(text.find(frame, trace), std::string::npos) << text;
  }
}

TEST(CrashReporter, RefusesAnEmptyIdentifierOrAnUnusableDirectory) {
  testsupport::TempDir dir;
  EXPECT_FALSE(crash::Enable("", dir.Str()));
  const fs::path file = dir.Write("plain-file", "x");
  EXPECT_FALSE(crash::Enable("app", (file / "sub").string()));
  EXPECT_FALSE(crash::IsEnabled());
}

}  // namespace
