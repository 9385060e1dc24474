// Skeleton data and the armature's timed play.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "skeleton/Armature.h"

using namespace skeleton;

namespace {

// 10 frames a second of game time; the data's durations are at 10 frames a second too,
// so an animation of 3 frames lasts 3 engine frames.
const char* kData = R"({
  "name": "initial_anim", "frameRate": 10,
  "armatures": [{
    "name": "armature",
    "bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
    "slots": [{"name": "body", "bone": "body"}],
    "defaultAnimation": "show",
    "animations": [{"name": "show", "duration": 3}, {"name": "hide", "duration": 2, "playTimes": 1}]
  }]
})";

// Fixture that plays one parsed armature and notes its events. The engine is declared first, so it
// is there before the object is built and is destroyed after it. The listeners capture this and
// append to events, so the tests can compare order, count and timing in one list.
class ArmatureTest : public ::testing::Test {
 protected:
  ArmatureTest() {
    engine::Application::SetTargetFrameRate(10);
    std::string error;
    data = SkeletonData::Parse(kData, &error);
    EXPECT_TRUE(data) << error;
    go = BuildArmatureObject(data, "armature", "anim");
    armature = go->GetComponent<Armature>();
    armature->AddEventListener(ArmatureEventType::Start, [this](const ArmatureEvent& e) { Note("start", e); });
    armature->AddEventListener(ArmatureEventType::LoopComplete, [this](const ArmatureEvent& e) { Note("loop", e); });
    armature->AddEventListener(ArmatureEventType::Complete, [this](const ArmatureEvent& e) { Note("complete", e); });
  }
  // Writes an event as kind:animation:loops@frame; "loop:show:1@4" is the first finished loop of
  // show, seen in frame 4.
  void Note(const char* what, const ArmatureEvent& e) {
    events.push_back(fmt::format("{}:{}:{}@{}", what, e.animationName, e.playedTimes, engine::Time::frameCount()));
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }

  engine::Engine engine;
  std::shared_ptr<SkeletonData> data;
  std::shared_ptr<engine::GameObject> go;
  std::shared_ptr<Armature> armature;
  std::vector<std::string> events;
};

}  // namespace

TEST_F(ArmatureTest, PlayTimesCountLoopsAndZeroLoopsForever) {
  Frames(1);
  ASSERT_TRUE(armature->Play("show", 2));
  Frames(7);
  // Played in frame 1 with loops of three frames, it ends them in frames 4 and 7. The last loop
  // reports its own end before the completion, both in the same frame, and the eighth frame adds
  // nothing.
  EXPECT_EQ(events, (std::vector<std::string>{"start:show:0@1", "loop:show:1@4", "loop:show:2@7", "complete:show:2@7"}));
  EXPECT_FALSE(armature->isPlaying());
  EXPECT_TRUE(armature->isCompleted());

  events.clear();
  armature->Play("show", 0);
  Frames(30);
  EXPECT_TRUE(armature->isPlaying());
  // Thirty frames at three a loop.
  EXPECT_EQ(armature->playedTimes(), 10);
  EXPECT_EQ(events.size(), 11u);  // the start and ten loops, never a completion
  armature->Stop();
  const float stoppedAt = armature->currentTime();
  Frames(5);
  EXPECT_FALSE(armature->isPlaying());
  // Stopping is not completing: both flags are false after Stop, while a play that ran out leaves
  // isCompleted true.
  EXPECT_FALSE(armature->isCompleted());
  EXPECT_FLOAT_EQ(armature->currentTime(), stoppedAt);
  EXPECT_EQ(armature->lastAnimationName(), "show");
}

TEST_F(ArmatureTest, ANegativeCountOrNoNameTakeTheDataDefaults) {
  armature->Play("hide", -1);  // its data says once
  EXPECT_EQ(armature->playTimes(), 1);
  armature->Play({}, -1);  // the default animation, which loops
  EXPECT_EQ(armature->lastAnimationName(), "show");
  // The data gives "show" no playTimes, which reads as 0, the value that loops forever.
  EXPECT_EQ(armature->playTimes(), 0);

  engine::LogCapture log;
  // An unknown name is refused before anything changes, so the caller gets false and a warning
  // while the current animation keeps playing.
  EXPECT_FALSE(armature->Play("dance", 1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "has no animation 'dance'"));
  EXPECT_EQ(armature->lastAnimationName(), "show");  // what played goes on
  EXPECT_TRUE(armature->isPlaying());

  // A listener that plays another animation at a completion takes over cleanly.
  armature->AddEventListener(ArmatureEventType::Complete, [this](const ArmatureEvent& e) {
    // The name check matters: the completion of show reaches this listener too, and without it
    // show would be started again each time.
    if (e.animationName == "hide") armature->Play("show", 1);
  });
  events.clear();
  armature->Play("hide", 1);
  // Two frames of hide and then three of show make five, so the sixth finds show completed.
  Frames(6);
  EXPECT_EQ(armature->lastAnimationName(), "show");
  EXPECT_TRUE(armature->isCompleted());
}

TEST(SkeletonData, BadDataSaysWhy) {
  struct Case {
    const char* json;
    const char* reason;
  };
  // Each text has one defect, and reason is a part of the message that must name it, so a text
  // rejected for some other cause fails the test.
  const Case cases[] = {
      {"[", "not JSON"},
      {R"({"armatures": []})", "no \"armatures\""},
      {R"({"armatures": [{"name": "a", "bones": [{"name": "b", "parent": "nope"}]}]})", "parent of bone 'b'"},
      {R"({"armatures": [{"name": "a", "slots": [{"name": "s", "bone": "x"}]}]})", "slot 's' names no bone"},
      {R"({"armatures": [{"name": "a", "animations": [{"name": "run"}]}]})", "animation 'run' has no duration"},
      {R"({"armatures": [{"name": "a", "defaultAnimation": "x"}]})", "default animation"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(SkeletonData::Parse(c.json, &error), nullptr) << c.json;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  engine::Engine engine;
  std::string error;
  auto data = SkeletonData::Parse(kData, &error);
  engine::LogCapture log;
  // Asking for an armature the data does not have gives null and a logged error, not an exception.
  EXPECT_EQ(BuildArmatureObject(data, "nope", "x"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no armature 'nope'"));
  // Parents are kept as indices into bones: "body" names "root", which is bone 0.
  EXPECT_EQ(data->GetArmature("armature")->bones[1].parent, 0);
  // Durations are turned from frames into seconds, 3 / 10 = 0.3. An empty name finds the armature
  // here, the only one in the data.
  EXPECT_FLOAT_EQ(data->GetArmature("")->GetAnimation("show")->duration, 0.3f);
}
