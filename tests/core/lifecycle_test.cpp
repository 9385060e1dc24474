/*
 * Checks how host messages become SDK events and how the engine-side components behave over
 * virtual frames. The parser test is pure: a table of strings goes through NativeMessage::Parse
 * without an engine. The other two tests share a fixture and move time forward by calling
 * RunFrame, so what they expect depends on how many frames have run. The entry test also goes
 * through process-wide state, the AppInterface services and the SdkHelper queue.
 */
#include <gtest/gtest.h>

#include "base/AppInterface.h"
#include "core/FPSMonitor.h"
#include "core/GameClient.h"
#include "core/NativeMessage.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "sdk/SdkHelper.h"

using namespace client;
using Params = std::map<std::string, std::string>;

TEST(NativeMessage, TheFirstMatchingRuleDecides) {
  struct Case {
    std::string msg;
    NativeMessage::Kind kind;
    std::string event;
    // nullopt stands for an event without parameters, which compares unequal to an empty map.
    SdkParams params;
  };
  using K = NativeMessage::Kind;
  // The event name comes from the rule, not from the text: "PayLimitXYZ#50" matches by its
  // beginning, yields "PayLimit" and keeps "50" from after the '#'.
  const std::vector<Case> cases = {
      {"LoginSuccess#acc42", K::Event, "LoginSuccess", Params{{"account", "acc42"}}},
      {"LoginSuccess", K::Event, "LoginSuccess", Params{{"account", "LoginSuccess"}}},  // no '#': the whole message
      {"LoginSuccess#a#b", K::Event, "LoginSuccess", Params{{"account", "a#b"}}},       // only the first '#' splits
      {"LoginFail", K::Event, "LoginFail", std::nullopt},
      {"LoginFail#x", K::Ignored, "", std::nullopt},  // exact kinds match the whole message only
      {"AuthSuccess#c0de", K::Event, "AuthSuccess", Params{{"code", "c0de"}}},
      {"AuthFail", K::Event, "AuthFail", std::nullopt},
      {"SwitchAccount", K::Event, "SwitchAccount", std::nullopt},
      {"LogoutSuccess", K::Event, "LogoutSuccess", std::nullopt},
      {"LogoutFail", K::Event, "LogoutFail", std::nullopt},
      {"PayLimitXYZ#50", K::Event, "PayLimit", Params{{"limit", "50"}}},
      {"AntiSign#info", K::Event, "AntiSign", Params{{"anti_info", "info"}}},
      {"QuitGame", K::Quit, "", std::nullopt},
      {"QuitGame#now", K::Ignored, "", std::nullopt},
      {"", K::Ignored, "", std::nullopt},
      {"loginsuccess#x", K::Ignored, "", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.msg);
    const auto m = NativeMessage::Parse(c.msg);
    EXPECT_EQ(m.kind, c.kind);
    EXPECT_EQ(m.event, c.event);
    EXPECT_EQ(m.params, c.params);
  }
}

class EntryTest : public ::testing::Test {
 protected:
  // A fresh engine for each test, as GoogleTest builds a new fixture every time. The member does
  // not hide the namespace, because a name before :: is looked up among namespaces and types.
  engine::Engine engine{engine::EngineOptions{}};
};

TEST_F(EntryTest, TheEntryComponentBindsTheServicesAndQueuesHostEvents) {
  auto go = engine::GameObject::Create("GameClient");
  auto gc = go->AddComponent<GameClient>();
  // Adding the component binds nothing yet; the services appear with the first frame.
  EXPECT_FALSE(static_cast<bool>(AppInterface::StartCoroutine));
  engine.RunFrame();
  ASSERT_TRUE(static_cast<bool>(AppInterface::StartCoroutine));
  EXPECT_EQ(engine::Application::targetFrameRate(), 45);
  EXPECT_EQ(engine::Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);

  // A routine started through the services runs on the entry component.
  int steps = 0;
  // Captures nothing and takes a pointer, so the suspended coroutine does not depend on the lambda
  // object, but steps must outlive it.
  auto routine = [](int* n) -> engine::Routine {
    for (;;) {
      ++*n;
      co_await engine::NextFrame{};
    }
  };
  AppInterface::StartCoroutine(routine(&steps));
  engine.RunFrame();
  // One step on starting, up to the first co_await, and one when the frame resumes it.
  EXPECT_EQ(steps, 2);

  // The queue belongs to a singleton and may already hold events, so growth is compared, not the
  // total.
  const auto before = SdkHelper::Instance().PendingEvents().size();
  gc->OnNativeMessage("AuthSuccess#xyz");
  gc->OnNativeMessage("nonsense");
  ASSERT_EQ(SdkHelper::Instance().PendingEvents().size(), before + 1);
  EXPECT_EQ(SdkHelper::Instance().PendingEvents().back()._event, "AuthSuccess");

  gc->OnNativeMessage("QuitGame");
  EXPECT_TRUE(engine::Application::IsQuitRequested());

  // The entry object survives scene loads; destroying it ends its routines and unbinds.
  engine.LoadEmptyScene("next");
  EXPECT_TRUE(gc->IsAlive());
  engine.DestroyImmediate(go);
  // The routine loops forever, so zero shows that the destruction ended it.
  EXPECT_EQ(engine.RunningRoutineCount(), 0u);
  EXPECT_FALSE(static_cast<bool>(AppInterface::StartCoroutine));
}

TEST_F(EntryTest, FpsMonitorShowsZeroUntilTheFirstFullSecond) {
  engine::Application::SetTargetFrameRate(32);  // 1/32 s per virtual frame, exact in binary
  auto go = engine::GameObject::Create("fps");
  auto fps = go->AddComponent<FPSMonitor>();
  for (int i = 0; i < 31; ++i) engine.RunFrame();  // 31/32 s: not a full second yet
  EXPECT_EQ(fps->fps(), 0);
  ASSERT_EQ(engine::GUI::DrawnLabels().size(), 1u);
  const auto& label = engine::GUI::DrawnLabels()[0];
  EXPECT_EQ(label.text, "FPS: 0");
  EXPECT_EQ(label.rect, (engine::Rect{0, static_cast<float>(engine::Screen::height() - 50), 100, 50}));
  EXPECT_EQ(label.style.fontSize, 14);
  EXPECT_FALSE(label.style.background);
  EXPECT_EQ(label.style.textColor, (engine::Color{1.0f, 0.5f, 0.0f, 1.0f}));
  // The 32nd step of 1/32 s brings the sum to exactly 1, and 32 frames in one second give 32.
  engine.RunFrame();
  EXPECT_EQ(fps->fps(), 32);
  EXPECT_EQ(engine::GUI::DrawnLabels()[0].text, "FPS: 32");
}
