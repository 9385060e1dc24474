/*
 * Drives a state machine with recorder states that write their enter, update and quit calls into
 * one shared log, then compares that log with the expected order. The fixture gives each test a
 * new machine and an empty log. The cases cover a change made inside an update, entering the
 * current state again, the two identifier errors and a null state. The last test checks the
 * loading percentage and needs no machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameStateMachine.h"
#include "core/StartupStates.h"

using namespace client;

namespace {

struct Recorder : GameStateBase {
  Recorder(std::string n, std::vector<std::string>* log) : name(std::move(n)), log(log) {}
  void StateEnter() override { log->push_back(name + ".enter"); }
  void StateUpdate() override {
    // The entry is written before the hook runs, so a change made in the hook logs its quit and
    // enter after this update.
    log->push_back(name + ".update");
    if (onUpdate) onUpdate();
  }
  void StateQuit() override { log->push_back(name + ".quit"); }
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> onUpdate;
};

}  // namespace

// The machine is a process-wide singleton; a fresh one per test keeps the cases apart.
class StateMachineTest : public ::testing::Test {
 protected:
  GameStateMachine machine;
  std::vector<std::string> log;
};

TEST_F(StateMachineTest, ChangesAreSynchronousAndRestartingRunsQuitThenEnter) {
  auto a = std::make_shared<Recorder>("a", &log);
  auto b = std::make_shared<Recorder>("b", &log);
  machine.AddState(GameStateID::Init, a);
  machine.AddState(GameStateID::FirstEnter, b);
  machine.Update();  // no current state: nothing
  EXPECT_TRUE(log.empty());
  machine.ChangeState(GameStateID::Init);
  a->onUpdate = [this] { machine.ChangeState(GameStateID::FirstEnter); };
  machine.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "a.update", "a.quit", "b.enter"}));
  log.clear();
  machine.ChangeState(GameStateID::FirstEnter);
  machine.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"b.quit", "b.enter", "b.update"}));
}

TEST_F(StateMachineTest, DuplicateAndUnregisteredIdentifiersAreErrorsToTheCaller) {
  machine.AddState(GameStateID::Init, std::make_shared<Recorder>("a", &log));
  EXPECT_THROW(machine.AddState(GameStateID::Init, std::make_shared<Recorder>("x", &log)), GameStateError);
  EXPECT_THROW(machine.ChangeState(GameStateID::Playing), GameStateError);
  machine.AddState(GameStateID::Loading, nullptr);
  machine.ChangeState(GameStateID::Init);
  // The identifier is registered, so nothing is thrown, and the current state is not even quit.
  machine.ChangeState(GameStateID::Loading);  // a null state: nothing happens
  EXPECT_EQ(log, (std::vector<std::string>{"a.enter"}));
}

TEST(LoadingPercent, ScalesTheScriptsPreloadFromTwentyToOneHundred) {
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(0, 4), 20.0f);
  // 20 + 80 * 1/4 = 40.
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(1, 4), 40.0f);
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(4, 4), 100.0f);
  EXPECT_FLOAT_EQ(LoadingState::PreloadPercent(0, 0), 100.0f);  // nothing to preload: no division by zero
}
