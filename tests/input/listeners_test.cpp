// The listener components on scene objects, driven through the frame loop by touches:
// every pointer event, clicks with long presses, passing clicks down, drags only.
#include <string>
#include <vector>

#include "input_fixture.h"
#include "engine/Log.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventTriggerListener.h"

using client::ClickEventTriggerListener;
using client::DragEventTriggerListener;
using client::EventTriggerListener;
using inputtest::InputTest;

namespace {

// Builds the short strings with which the listener cases record their callbacks, so that one
// comparison checks which handlers ran, in what order and with which coordinates. Each case gets a
// listener through its static Get, sets handler fields that append to the fixture's log, and then
// sends touches through the frame loop or calls the listener directly. The log is cleared between
// steps, since handlers stay attached until they are replaced. Coordinates are cut to whole
// pixels.
std::string At(const char* what, float x, float y) {
  return std::string(what) + "(" + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) + ") ";
}

class Listeners : public InputTest {
 protected:
  // A click listener on a box at the centre of the view, recording into log.
  std::shared_ptr<ClickEventTriggerListener> ClickBox(const char* name = "button", float z = 10.0f) {
    auto go = Box(name, {0, 0, z});
    auto l = ClickEventTriggerListener::Get(&go->transform());
    // The handler keeps the name as a bare pointer, so callers must pass text that outlives the
    // listener, as the string literals here do.
    l->_onClick = [this, name](float x, float y) { log += std::string(name) + ":" + At("click", x, y); };
    return l;
  }
  void WithLongPress(ClickEventTriggerListener& l) {
    l._onLongPress = [this](int n) { log += "tick" + std::to_string(n) + " "; };
    l._onLongPressEnd = [this] { log += "end "; };
  }
  std::string log;
};

TEST_F(Listeners, GetAddsOnceAndRefusesAMissingTransform) {
  auto go = Box("b", {0, 0, 10});
  auto a = EventTriggerListener::Get(&go->transform());
  ASSERT_TRUE(a);
  EXPECT_EQ(EventTriggerListener::Get(&go->transform()), a);
  EXPECT_EQ(ClickEventTriggerListener::Get(nullptr), nullptr);
  engine.DestroyImmediate(go);
  // The local shared pointer keeps the destroyed object's memory alive, so its transform can still
  // be passed in. Get refuses it because the object has been destroyed, not because the pointer is
  // null.
  EXPECT_EQ(DragEventTriggerListener::Get(&go->transform()), nullptr);
}

TEST_F(Listeners, TheTriggerListenerHearsEveryEventUnlessTouchIsOff) {
  auto go = Box("b", {0, 0, 10});
  auto l = EventTriggerListener::Get(&go->transform());
  l->_onClick = [&] { log += "click "; };
  l->_onTouchDown = [&](float x, float y) { log += At("down", x, y); };
  l->_onTouchUp = [&](float x, float y) { log += At("up", x, y); };
  l->_onMove = [&](float x, float y) { log += At("move", x, y); };
  l->_onDragBegin = [&](float x, float y) { log += At("begin", x, y); };
  l->_onDrag = [&](float x, float y) { log += At("drag", x, y); };
  l->_onDragEnd = [&](float x, float y) { log += At("dragend", x, y); };

  Tap();
  EXPECT_EQ(log, "down(640,360) up(640,360) click ");
  log.clear();
  Down();
  Move(700, 360);
  Up(700, 360);
  // This listener takes both the press and the drag, so the press is not released early: the up
  // comes with the real lift, just before the drag's end. No click follows a drag.
  EXPECT_EQ(log, "down(640,360) begin(700,360) drag(700,360) up(700,360) dragend(700,360) ");
  log.clear();
  // Move events have no position and go to the selected object, so one must be selected first.
  // Left arrives as (-1, 0).
  eventSystem->SetSelectedGameObject(go.get());
  EXPECT_TRUE(eventSystem->SendMove(engine::MoveDirection::Left));
  EXPECT_EQ(log, "move(-1,0) ");

  log.clear();
  l->SetTouchEnabled(false);
  Tap();
  eventSystem->SendMove(engine::MoveDirection::Up);
  EXPECT_EQ(log, "");
  // InvokeClick ignores the switch; without a click handler it fails to the caller.
  EXPECT_TRUE(l->InvokeClick());
  EXPECT_EQ(log, "click ");
  l->_onClick = nullptr;
  engine::LogCapture capture;
  EXPECT_FALSE(l->InvokeClick());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "no click handler"));
}

TEST_F(Listeners, LongPressesTickFromTheirDelayAndSwallowTheClick) {
  struct Case {
    double hold;
    bool longPressHandler;
    const char* expected;
  };
  // At 45 frames a second the release falls on a whole frame: a hold of 0.35 s lasts 16 frames
  // (0.356 s) and one of 0.55 s lasts 25 (0.556 s). A tick that has fired replaces the click,
  // while a hold too short for the first tick still clicks.
  const Case cases[] = {
      {0.2, true, "button:click(640,360) "},
      {0.35, true, "tick1 end "},
      {0.55, true, "tick1 tick2 tick3 end "},
      {1.0, false, "button:click(640,360) "},  // without a long-press handler every click counts
  };
  auto l = ClickBox();
  for (const auto& c : cases) {
    log.clear();
    // All rows share one listener, so both handlers are reset first; otherwise the last row would
    // keep the long-press handler of the row before it.
    l->_onLongPress = nullptr;
    l->_onLongPressEnd = nullptr;
    if (c.longPressHandler) WithLongPress(*l);
    Hold(c.hold);
    EXPECT_EQ(log, c.expected) << "held " << c.hold << " s";
    EXPECT_EQ(l->_longPressCounter, 0);
    // 20 frames are about 0.44 s, longer than the hold that was enough for a first tick, so a
    // press still being counted would show up in the log.
    Frames(20);
    EXPECT_EQ(log, c.expected) << "nothing ticks after the release";
  }
}

TEST_F(Listeners, TouchOffSilencesTheClickButNotTheLongPress) {
  auto l = ClickBox();
  WithLongPress(*l);
  l->_onTouchDown = [&](float, float) { log += "down "; };
  l->_onTouchUp = [&](float, float) { log += "up "; };
  l->_onMove = [&](float, float) { log += "move "; };
  l->SetTouchEnabled(false);
  Hold(0.35);
  Tap();
  eventSystem->SetSelectedGameObject(l->gameObject());
  eventSystem->SendMove(engine::MoveDirection::Right);
  // Down, up, click and move are all silenced, and only the long press gets through.
  EXPECT_EQ(log, "tick1 end ");

  log.clear();
  // A direct call ignores the switch, and with no touch behind it the click reports (0, 0).
  l->InvokeClick();
  EXPECT_EQ(log, "button:click(0,0) ");
  l->_onClick = nullptr;
  l->InvokeClick();  // nothing to call, and no failure
}

TEST_F(Listeners, APassedClickReachesOnlyTheFirstLowerListenerThatKeepsIt) {
  auto top = ClickBox("top", 5);
  auto middle = ClickBox("middle", 10);
  auto low = ClickBox("low", 15);
  auto lowest = ClickBox("lowest", 20);
  // The four boxes stand in one line at growing depth. The middle one passes clicks on as well, so
  // it is skipped without hearing this one; the low one keeps the click, and the lowest is never
  // reached.
  top->PassEventEnabled(true);
  middle->PassEventEnabled(true);
  Tap();
  EXPECT_EQ(log, "top:click(640,360) low:click(640,360) ");

  // Without passing, only the top one.
  log.clear();
  top->PassEventEnabled(false);
  Tap();
  EXPECT_EQ(log, "top:click(640,360) ");

  // Nothing below that keeps clicks: the click ends with the top one.
  log.clear();
  top->PassEventEnabled(true);
  // This leaves the middle box as the only one below, and it still passes clicks on.
  engine.DestroyImmediate(low->GetGameObject());
  engine.DestroyImmediate(lowest->GetGameObject());
  Tap();
  EXPECT_EQ(log, "top:click(640,360) ");
}

TEST_F(Listeners, AClickOnlyObjectLeavesItsDragsToADragListenerAbove) {
  auto list = engine::GameObject::Create("list");
  auto item = Box("item", {0, 0, 10}, glm::vec3(2.0f), &list->transform());
  auto click = ClickEventTriggerListener::Get(&item->transform());
  click->_onClick = [&](float, float) { log += "click "; };
  click->_onTouchUp = [&](float, float) { log += "up "; };
  auto drag = DragEventTriggerListener::Get(&list->transform());
  drag->_onDragBegin = [&](float x, float) { log += "begin" + std::to_string(int(x)) + " "; };
  drag->_onDrag = [&](float x, float) { log += "drag" + std::to_string(int(x)) + " "; };
  drag->_onDragEnd = [&](float x, float) { log += "end" + std::to_string(int(x)) + " "; };

  Down();
  Move(600, 360);
  Up(560, 360);
  // The item's press is released between the drag's begin and its first drag, which is also why no
  // click follows. The lift at 560 is away from the last position, so it adds one more drag before
  // the end.
  EXPECT_EQ(log, "begin600 up drag600 drag560 end560 ");

  log.clear();
  drag->SetTouchEnabled(false);
  Down();
  Move(600, 360);
  Up(600, 360);
  EXPECT_EQ(log, "up ") << "a drag listener with touch off still takes the drag, silently";
}

}  // namespace
