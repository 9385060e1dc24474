// The log's hold: lines written before the configuration has said whether the log is on
// wait for that decision, which prints or drops them; a forced log is never held.
#include <gtest/gtest.h>

#include <string>

#include "engine/Log.h"

using namespace engine;

namespace {

class LogHold : public ::testing::Test {
 protected:
  void TearDown() override {
    Log::SetEnabled(true);  // also ends a hold a failed case left
    Log::SetForced(false);
    Log::SetFrame(0);
  }
};

TEST_F(LogHold, ASwitchedOffLogDropsWhatWasHeldErrorsIncluded) {
  LogCapture log(true);
  Log::Hold();
  Log::Error("early {}", "error");
  Log::Warning("early warning");
  EXPECT_TRUE(log.Lines().empty());  // held, not shown yet
  Log::SetEnabled(false);
  Log::Error("late error");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(Log::IsHolding());
}

TEST_F(LogHold, ASwitchedOnLogShowsWhatWasHeldInOrderWithItsFrames) {
  LogCapture log(true);
  Log::Hold();
  Log::SetFrame(1);
  Log::Error("first");
  Log::SetFrame(2);
  Log::Info("second");
  Log::SetEnabled(true);
  Log::Info("third");
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].text, "first");
  EXPECT_EQ(lines[0].frame, 1);
  EXPECT_EQ(lines[0].level, LogLevel::Error);
  EXPECT_EQ(lines[1].text, "second");
  EXPECT_EQ(lines[1].frame, 2);
  EXPECT_EQ(lines[2].text, "third");
  // A second decision has nothing left to show.
  log.Clear();
  Log::SetEnabled(true);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LogHold, AForcedLogShowsEveryLineAtOnce) {
  LogCapture log(true);
  Log::SetForced(true);
  Log::Hold();
  Log::Error("before the decision");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "before the decision"));
  Log::SetEnabled(false);
  Log::Info("after it");
  EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(LogHold, TheHoldKeepsABoundedNumberOfLinesAndSaysHowManyWent) {
  LogCapture log(true);
  Log::Hold();
  for (std::size_t i = 0; i < Log::kMaxHeldLines + 5; ++i) Log::Info("line {}", i);
  Log::SetEnabled(true);
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), Log::kMaxHeldLines + 1);
  EXPECT_EQ(lines.front().text, "line 0");
  EXPECT_EQ(lines[Log::kMaxHeldLines - 1].text, "line " + std::to_string(Log::kMaxHeldLines - 1));
  EXPECT_EQ(lines.back().text, "Log: 5 early lines were not kept");
}

}  // namespace
