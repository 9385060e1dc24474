// The task queue on scripted tasks and a hand-moved clock: batching by type, the solo
// release, the running limit, PreCheck of the head, the time budget and the node pool.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetTask.h"
#include "assets/AssetTaskManager.h"
#include "engine/Log.h"
#include "testsupport/AllocationCounter.h"

// Every allocation of the process is counted (client_test_allocation_counter), so that a
// test can show that a pass over the queue and a steady stream of tasks allocate nothing.

namespace {

using client::AssetTask;
using client::AssetTaskManager;
using Journal = std::vector<std::string>;

// "t3": appended, not `"t" + std::to_string(i)`, whose temporary makes GCC 12 at -O2 report
// a -Wrestrict overlap in the string's insert that cannot happen.
std::string Numbered(const char* prefix, int i) { return std::string(prefix).append(std::to_string(i)); }

// A task that writes what the queue does with it into a journal.
class ScriptedTask final : public AssetTask {
 public:
  ScriptedTask(std::string name, std::int32_t type, Journal& journal)
      : _name(std::move(name)), _type(type), _journal(journal) {}

  bool solo = false;
  bool startable = true;
  bool precheck = true;
  int pollsToEnd = 1;  // OnUpdate answers true at this poll after the start
  std::function<void()> onStart;

  std::int32_t TaskType() const override { return _type; }
  bool IsSolo() const override { return solo; }
  bool PreCheck() override {
    _journal.push_back(_name + "?");
    return precheck;
  }
  bool resetDone = false;

 protected:
  bool OnStart() override {
    if (onStart) onStart();
    if (!startable) return false;
    _journal.push_back(_name + "+");
    return true;
  }
  bool OnUpdate() override { return ++_polls >= pollsToEnd; }
  void OnEnd() override { _journal.push_back(_name + "-"); }
  void OnReset() override { resetDone = true; }

 private:
  std::string _name;
  std::int32_t _type;
  Journal& _journal;
  int _polls = 0;
};

class QueueTest : public ::testing::Test {
 protected:
  QueueTest() { AssetTask::SetMaxTaskNum(AssetTask::kDefaultMaxTaskNum); }
  ~QueueTest() override {
    _queue.reset();
    EXPECT_EQ(AssetTask::CurTaskNum(), 0);
    AssetTask::SetMaxTaskNum(AssetTask::kDefaultMaxTaskNum);
  }

  std::shared_ptr<ScriptedTask> Add(const std::string& name, std::int32_t type) {
    auto t = std::make_shared<ScriptedTask>(name, type, _journal);
    EXPECT_TRUE(_queue->AddTask(t));
    return t;
  }
  // One pass; what it did, without the PreCheck questions unless asked for.
  Journal Pass(bool withPreChecks = false) {
    _journal.clear();
    _queue->Update();
    Journal j;
    for (auto& e : _journal)
      if (withPreChecks || e.back() != '?') j.push_back(e);
    return j;
  }

  std::chrono::steady_clock::time_point _now{};
  Journal _journal;
  std::unique_ptr<AssetTaskManager> _queue = std::make_unique<AssetTaskManager>(64, [this] { return _now; });
};

TEST_F(QueueTest, OnlyTheLeadingRunOfOneTypeAdvances) {
  Add("load1", 1);
  Add("unload", 2);
  Add("load2", 1);
  // A task never starts and ends in one pass; an ended task leaves the queue at once, so
  // the next one is compared with what is in front of it then.
  EXPECT_EQ(Pass(), (Journal{"load1+"}));
  EXPECT_EQ(Pass(), (Journal{"load1-", "unload+"}));
  EXPECT_EQ(Pass(), (Journal{"unload-", "load2+"}));
  EXPECT_EQ(Pass(), (Journal{"load2-"}));
  EXPECT_EQ(_queue->GetTaskNum(), 0);
}

TEST_F(QueueTest, TheSixthTaskStartsInThePassInWhichTheFirstEnds) {
  std::vector<std::shared_ptr<ScriptedTask>> t;
  for (int i = 1; i <= 6; ++i) t.push_back(Add(Numbered("t", i), 1));
  for (int i = 1; i < 5; ++i) t[i]->pollsToEnd = 100;
  int asked6 = 0;
  t[5]->onStart = [&] { ++asked6; };

  EXPECT_EQ(Pass(), (Journal{"t1+", "t2+", "t3+", "t4+", "t5+"}));
  EXPECT_EQ(asked6, 0) << "OnStart is not asked while the limit is reached";
  EXPECT_EQ(AssetTask::CurTaskNum(), 5);
  EXPECT_EQ(Pass(), (Journal{"t1-", "t6+"}));
  EXPECT_EQ(AssetTask::CurTaskNum(), 5);
}

TEST_F(QueueTest, ASoloReleaseWaitsForWhatIsBeforeItAndHoldsBackWhatIsBehind) {
  Add("load", 1);
  Add("release1", 3)->solo = true;
  Add("release2", 3)->solo = true;
  Add("after", 1);
  EXPECT_EQ(Pass(), (Journal{"load+"}));
  EXPECT_EQ(Pass(), (Journal{"load-", "release1+"}));
  EXPECT_EQ(Pass(), (Journal{"release1-", "release2+"})) << "a solo task advances only at the head";
  EXPECT_EQ(Pass(), (Journal{"release2-", "after+"}));
}

TEST_F(QueueTest, AWaitingTaskKeepsItsPlaceAndIsAskedAgain) {
  auto first = Add("first", 1);
  first->startable = false;
  Add("second", 1);
  EXPECT_EQ(Pass(), (Journal{"second+"}));
  first->startable = true;
  EXPECT_EQ(Pass(), (Journal{"first+", "second-"}));
  EXPECT_EQ(Pass(), (Journal{"first-"}));
}

TEST_F(QueueTest, TheBudgetIsLookedAtBeforeEachVisitAndTheFirstTaskIsAlwaysVisited) {
  struct Case {
    int microsPerStart;
    int started;
  };
  for (const Case c : {Case{0, 10}, Case{700, 3}, Case{1000, 3}, Case{2000, 2}, Case{5000, 1}}) {
    SCOPED_TRACE(c.microsPerStart);
    _queue = std::make_unique<AssetTaskManager>(64, [this] { return _now; });
    AssetTask::SetMaxTaskNum(100);
    for (int i = 0; i < 10; ++i) {
      auto t = Add(Numbered("t", i), 1);
      t->pollsToEnd = 1000;
      t->onStart = [this, c] { _now += std::chrono::microseconds(c.microsPerStart); };
    }
    EXPECT_EQ(Pass().size(), static_cast<std::size_t>(c.started));
  }
}

TEST_F(QueueTest, PreCheckIsAskedOfTheHeadInEveryPassAndAFailureDropsIt) {
  auto head = Add("head", 1);
  head->pollsToEnd = 100;
  auto next = Add("next", 1);
  next->pollsToEnd = 100;
  EXPECT_EQ(Pass(true), (Journal{"head?", "head+", "next+"}));
  EXPECT_EQ(Pass(true), (Journal{"head?"})) << "asked again while running";

  // A head dropped while running no longer counts as running, and the task behind it is
  // asked in the same pass, being the head now.
  head->precheck = false;
  EXPECT_EQ(Pass(true), (Journal{"head?", "next?"}));
  EXPECT_TRUE(head->resetDone);
  EXPECT_EQ(_queue->GetTaskNum(), 1);
  EXPECT_EQ(AssetTask::CurTaskNum(), 1);
}

TEST_F(QueueTest, AFullQueueRefusesTasksAndReusesTheNodesOfEndedOnes) {
  _queue = std::make_unique<AssetTaskManager>(2, [this] { return _now; });
  Add("a", 1);
  Add("b", 1);
  {
    engine::LogCapture log;
    EXPECT_FALSE(_queue->AddTask(std::make_shared<ScriptedTask>("c", 1, _journal)));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the queue is full (2 tasks)"));
  }
  Pass();
  Pass();
  EXPECT_EQ(_queue->GetTaskNum(), 0);
  Add("c", 1);
  Add("d", 1);
  EXPECT_EQ(_queue->GetTaskNum(), 2);
}

TEST_F(QueueTest, ASteadyStreamOfTasksAllocatesNothing) {
  // Tasks made once and handed in again and again: what is measured is the queue.
  std::vector<std::shared_ptr<ScriptedTask>> pool;
  for (int i = 0; i < 8; ++i) pool.push_back(std::make_shared<ScriptedTask>("s", 1, _journal));
  _journal.reserve(1024);
  auto frame = [&](int f) {
    // Two tasks in, and (from the second frame on) the two of the frame before end.
    _queue->AddTask(pool[(2 * f) % 8]);
    _queue->AddTask(pool[(2 * f + 1) % 8]);
    _journal.clear();
    _queue->Update();
  };
  for (int f = 0; f < 4; ++f) frame(f);
  const long before = testsupport::AllocationCount();
  for (int f = 4; f < 100; ++f) frame(f);
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
  EXPECT_EQ(_queue->GetTaskNum(), 2);
}

TEST_F(QueueTest, ALimitBelowOneIsRefused) {
  engine::LogCapture log;
  AssetTask::SetMaxTaskNum(0);
  EXPECT_EQ(AssetTask::MaxTaskNum(), AssetTask::kDefaultMaxTaskNum);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "would stop every load"));
  AssetTask::SetMaxTaskNum(2);
  EXPECT_EQ(AssetTask::MaxTaskNum(), 2);
}

TEST_F(QueueTest, ATornDownQueueStopsCountingItsRunningTasks) {
  auto a = Add("a", 1);
  a->pollsToEnd = 100;
  Pass();
  ASSERT_EQ(AssetTask::CurTaskNum(), 1);
  _queue.reset();
  EXPECT_EQ(AssetTask::CurTaskNum(), 0);
  EXPECT_TRUE(a->resetDone);
}

}  // namespace
