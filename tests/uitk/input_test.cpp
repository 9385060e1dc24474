// Touches through the frame loop: hit testing, clicks, double clicks, long presses,
// drags, monitoring, drag and drop, scrolling, focus, listener lists, and that handling
// touches allocates nothing once warm.
#include "testsupport/AllocationCounter.h"
#include "uitk/DragDropManager.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GList.h"
#include "uitk/GTextField.h"
#include "uitk/LongPressGesture.h"
#include "uitk/UIPanel.h"
#include "uitk_test.h"

using namespace uitk;
using uitktest::UitkTest;

namespace {

std::shared_ptr<GImage> Box(const std::string& name, float x, float y, float w, float h) {
  auto i = std::make_shared<GImage>();
  i->SetName(name);
  i->SetXY(x, y);
  i->SetSize(w, h);
  return i;
}

std::shared_ptr<GComponent> Comp(const std::string& name, float x, float y, float w, float h) {
  auto c = std::make_shared<GComponent>();
  c->SetName(name);
  c->SetXY(x, y);
  c->SetSize(w, h);
  return c;
}

class InputTest : public UitkTest {};

}  // namespace

TEST_F(InputTest, HitTestTakesTheTopMostShownTouchableObject) {
  auto c = OnRoot(Comp("c", 0, 0, 400, 400));
  auto low = Box("low", 0, 0, 100, 100), high = Box("high", 50, 50, 100, 100);
  c->AddChild(high);
  c->AddChild(low);
  high->SetSortingOrder(1);
  EXPECT_EQ(Stage::HitTest({75, 75}), high.get());  // sorting order puts it above the later child
  EXPECT_EQ(Stage::HitTest({25, 25}), low.get());
  high->SetVisible(false);
  EXPECT_EQ(Stage::HitTest({75, 75}), low.get());
  low->SetTouchable(false);
  EXPECT_EQ(Stage::HitTest({75, 75}), c.get());  // the opaque component itself
  c->SetOpaque(false);
  EXPECT_EQ(Stage::HitTest({75, 75}), nullptr);
  c->SetOpaque(true);
  high->SetVisible(true);
  c->SetTouchable(false);  // an untouchable component hides its children from touches
  EXPECT_EQ(Stage::HitTest({75, 75}), nullptr);
  c->SetTouchable(true);

  // Panels sit above the root view by their sorting order; an inactive one is skipped.
  auto makePanel = [](const char* name, int order) {
    auto go = engine::GameObject::Create(name);
    auto panel = go->AddComponent<UIPanel>();
    panel->SetSortingOrder(order, true);
    auto cover = Box(std::string(name) + "_cover", 0, 0, 200, 200);
    panel->container().AddChild(cover);
    return std::make_pair(go, cover);
  };
  auto [goA, coverA] = makePanel("A", 2);
  auto [goB, coverB] = makePanel("B", 1);
  EXPECT_EQ(Stage::HitTest({75, 75}), coverA.get());
  goA->SetActive(false);
  EXPECT_EQ(Stage::HitTest({75, 75}), coverB.get());
  goB->GetComponent<UIPanel>()->SetSortingOrder(3, false);
  goA->SetActive(true);
  EXPECT_EQ(Stage::HitTest({75, 75}), coverB.get());
  EXPECT_EQ(Stage::HitTest({300, 300}), c.get());
}

TEST_F(InputTest, ClickBubblesWithItsEventContext) {
  auto c = OnRoot(Comp("c", 100, 100, 300, 300));
  auto a = Box("a", 0, 0, 100, 100), b = Box("b", 150, 0, 100, 100);
  c->AddChild(a);
  c->AddChild(b);
  struct Seen {
    std::string sender, initiator;
    float x, y;
    int touch;
    bool isDouble;
  };
  std::vector<Seen> seen;
  auto record = [&](EventContext& e) {
    seen.push_back({static_cast<GObject*>(e.sender())->GetName(), e.initiator()->GetName(), e.inputEvent().x,
                    e.inputEvent().y, e.inputEvent().touchId, e.inputEvent().isDoubleClick});
  };
  a->onClick.Add(record);
  c->onClick.Add(record);

  Tap(150, 150, 3);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].sender, "a");
  EXPECT_EQ(seen[1].sender, "c");
  EXPECT_EQ(seen[1].initiator, "a");
  EXPECT_EQ(seen[0].x, 150);
  EXPECT_EQ(seen[0].y, 150);
  EXPECT_EQ(seen[0].touch, 3);

  // A stopped event goes no further up.
  seen.clear();
  a->onClick.Set([&](EventContext& e) {
    record(e);
    e.StopPropagation();
  });
  Frames(5);  // long enough that this is no double click
  Tap(150, 150);
  ASSERT_EQ(seen.size(), 1u);

  // Pressed on one child and released on another: the click goes to what holds both.
  seen.clear();
  Frames(5);
  Down(196, 150);
  Up(204, 150);  // past a's right edge, on c
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].sender, "c");
  EXPECT_EQ(seen[0].initiator, "c");

  // Moving further than the click distance is no click.
  seen.clear();
  Down(150, 150);
  Move(170, 150);
  Up(150, 150);
  EXPECT_TRUE(seen.empty());
  // Released away from everything: no click either.
  Down(150, 150);
  Up(700, 700);
  EXPECT_TRUE(seen.empty());
}

TEST_F(InputTest, SecondClickSoonAfterIsADoubleClick) {
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  std::vector<bool> doubles;
  a->onClick.Add([&](EventContext& e) { doubles.push_back(e.inputEvent().isDoubleClick); });
  Tap(10, 10);
  Tap(12, 10);  // 0.1 s later
  Tap(10, 10);  // a third click starts again
  Frames(4);    // 0.5 s later: too late
  Tap(10, 10);
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false, false}));
}

TEST_F(InputTest, LongPressBeginsAfterItsTriggerAndRepeatsWhileHeld) {
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  auto gesture = std::make_shared<LongPressGesture>(*a);
  LongPressGesture& g = *gesture;
  g.trigger = 0.3f;
  g.interval = 0.1f;
  std::vector<std::string> events;
  auto at = [&](const char* what) {
    return [&, what](EventContext& e) {
      events.push_back(fmt::format("{}@{:.1f}", what, engine::Time::time()));
      EXPECT_EQ(e.inputEvent().x, 20);
    };
  };
  g.onBegin.Add(at("begin"));
  g.onAction.Add(at("action"));
  g.onEnd.Add(at("end"));
  int clicks = 0;
  a->onClick.Add([&] { ++clicks; });

  Down(20, 20);  // frame 1, time 0
  Frames(5);     // time 0.5
  Up(20, 20);    // time 0.6
  EXPECT_EQ(events, (std::vector<std::string>{"begin@0.3", "action@0.4", "action@0.5", "end@0.6"}));
  EXPECT_EQ(clicks, 1);  // the gesture does not swallow the click; the scripts' listeners decide

  // Released before the trigger: nothing; moved beyond the hold radius: cancelled.
  events.clear();
  Down(20, 20);
  Frames(1);
  Up(20, 20);
  Down(20, 20);
  Move(90, 20);
  Frames(5);
  Up(90, 20);
  EXPECT_TRUE(events.empty());

  // Disposed, it sends nothing.
  g.Dispose();
  Down(20, 20);
  Frames(5);
  Up(20, 20);
  EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, DraggingMovesTheObjectAndCancelsTheClick) {
  auto c = OnRoot(Comp("c", 100, 0, 600, 600));
  auto a = Box("a", 0, 0, 100, 100);
  c->AddChild(a);
  a->SetDraggable(true);
  std::vector<std::string> events;
  a->onDragStart.Add([&] { events.push_back("start"); });
  a->onDragMove.Add([&](EventContext& e) { events.push_back(fmt::format("move {}", e.inputEvent().x)); });
  a->onDragEnd.Add([&] { events.push_back("end"); });
  a->onClick.Add([&] { events.push_back("click"); });

  Down(110, 10);
  Move(115, 10);  // within the drag threshold
  EXPECT_FALSE(a->dragging());
  Move(160, 40);
  EXPECT_TRUE(a->dragging());
  EXPECT_EQ(a->xy(), glm::vec2(50, 30));
  a->SetDragBounds({0, 0, 300, 300});  // in root coordinates
  Move(500, 40);
  EXPECT_EQ(a->xy(), glm::vec2(100, 30));  // its right edge at the bound (x 300 of the root)
  Up(500, 40);
  EXPECT_FALSE(a->dragging());
  EXPECT_EQ(events, (std::vector<std::string>{"start", "move 160", "move 500", "end"}));

  // A prevented drag start starts no drag.
  events.clear();
  a->onDragStart.Set([&](EventContext& e) {
    events.push_back("start");
    e.PreventDefault();
  });
  Down(210, 40);
  Move(260, 40);
  Up(260, 40);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(a->xy(), glm::vec2(100, 30));
}

TEST_F(InputTest, ListenerListsAddReplaceAndClear) {
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  std::vector<int> calls;
  const int first = a->onClick.Add([&] { calls.push_back(1); });
  a->onClick.Add([&] { calls.push_back(2); });
  Tap(10, 10);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  a->onClick.Remove(first);
  calls.clear();
  Frames(5);
  Tap(10, 10);
  EXPECT_EQ(calls, (std::vector<int>{2}));

  // A handler that replaces the list: the new one runs from the next click on, and the
  // replaced handler (running at that moment) is not freed under its feet.
  calls.clear();
  a->onClick.Set([&, a = a.get()](EventContext&) {
    std::string big(100, 'x');  // touches the captured state after the list changed
    calls.push_back(3);
    a->onClick.Set([&] { calls.push_back(4); });
    calls.push_back(static_cast<int>(big.size()));
  });
  a->onClick.Add([&] { calls.push_back(5); });  // removed by the Set above before it runs
  Frames(5);
  Tap(10, 10);
  Frames(5);
  Tap(10, 10);
  EXPECT_EQ(calls, (std::vector<int>{3, 100, 4}));
  a->onClick.Clear();
  EXPECT_TRUE(a->onClick.isEmpty());
}

TEST_F(InputTest, AListenerMayDropTheLastReferenceToWhatSendsItsEvent) {
  // A component held only by the root view, disposed by its own controller's listener.
  auto c = Comp("c", 0, 0, 10, 10);
  Controller* ctl = &c->AddController("x", {"a", "b"});
  ctl->onChanged.Add([raw = c.get()] { raw->Dispose(); });
  RootView::inst().AddChild(c);
  c.reset();
  ctl->SetSelectedIndex(1);
  EXPECT_EQ(RootView::inst().numChildren(), 0);

  // A gesture dropped by its own begin.
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  auto g = std::make_shared<LongPressGesture>(*a);
  g->trigger = 0.1f;
  bool began = false;
  g->onBegin.Add([&] {
    began = true;
    g.reset();
  });
  Down(10, 10);
  Frames(3);
  Up(10, 10);
  EXPECT_TRUE(began);
  EXPECT_TRUE(a->gestures().empty());

  // A transition whose hook disposes its owner, held only by the root view.
  auto owner = Comp("owner", 0, 0, 10, 10);
  owner->AddChild(Box("k", 0, 0, 1, 1));
  Transition& t = owner->AddTransition("t");
  TransitionItem item;
  item.time = 0.1f;
  item.targetName = "k";
  item.action = TransitionAction::Alpha;
  item.label = "end";
  t.AddItem(item);
  t.SetHook("end", [raw = owner.get()] { raw->Dispose(); });
  RootView::inst().AddChild(owner);
  t.Play(-1);
  owner.reset();
  Frames(3);
  EXPECT_EQ(RootView::inst().numChildren(), 1);  // only a
}

TEST_F(InputTest, MonitoredTouchesReachTheirTargetAwayFromIt) {
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  std::vector<std::string> events;
  a->onTouchBegin.Add([&](EventContext& e) {
    events.push_back("begin");
    Stage::AddTouchMonitor(e.inputEvent().touchId, a.get());
  });
  a->onTouchMove.Add([&](EventContext& e) { events.push_back(fmt::format("move {}", e.inputEvent().x)); });
  a->onTouchEnd.Add([&](EventContext& e) { events.push_back(fmt::format("end {}", e.inputEvent().x)); });
  Down(50, 50);
  Move(80, 50);
  Move(500, 50);
  Up(600, 50);
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "move 80", "move 500", "end 600"}));
  // The monitoring ended with the touch.
  events.clear();
  Down(500, 500);
  Up(600, 600);
  EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, DragAndDropCarriesDataToTheDropTarget) {
  loader.descriptions["icons"] = R"({"atlases": [{"width": 64, "height": 64}],
    "sprites": {"gem": {"rect": [0, 0, 32, 32]}}, "components": {"Empty": {"size": [1, 1]}}})";
  ASSERT_TRUE(UIPackage::AddPackage("icons", loader.Fn()));
  auto source = OnRoot(Box("source", 0, 0, 100, 100));
  auto target = OnRoot(Comp("target", 400, 0, 200, 200));
  auto payload = std::make_shared<GComponent>();
  source->SetDraggable(true);
  source->onDragStart.Add([&](EventContext& e) {
    e.PreventDefault();  // the source stays; its icon travels
    DragDropManager::inst().StartDrag(source.get(), "uitk://icons/gem", payload, -1);
  });
  std::shared_ptr<engine::Object> dropped;
  glm::vec2 dropAt(0.0f);
  target->onDrop.Add([&](EventContext& e) {
    dropped = e.dataObject();
    dropAt = {e.inputEvent().x, e.inputEvent().y};
  });
  int ends = 0;
  DragDropManager::inst().dragAgent().onDragEnd.Add([&] { ++ends; });
  DragDropManager::inst().dragAgent().onDragEnd.Add([&] { ++ends; });

  Down(50, 50);
  Move(100, 50);
  EXPECT_TRUE(DragDropManager::inst().dragging());
  EXPECT_EQ(DragDropManager::inst().dragAgent().texture()->width(), 32);
  Move(450, 60);
  EXPECT_EQ(DragDropManager::inst().dragAgent().xy(), glm::vec2(450, 60));
  EXPECT_EQ(source->xy(), glm::vec2(0, 0));
  Up(450, 60);
  EXPECT_EQ(dropped, payload);
  EXPECT_EQ(dropAt, glm::vec2(450, 60));
  EXPECT_EQ(ends, 2);
  EXPECT_FALSE(DragDropManager::inst().dragging());
}

// What a mask or a clipped area hides cannot be touched: the touch falls through to
// whatever lies below (here an opaque backdrop), and the mask itself never takes it.
TEST_F(InputTest, MasksAndClippingLimitHitTesting) {
  auto back = OnRoot(Comp("back", 0, 0, 400, 400));
  back->SetOpaque(true);
  auto c = Comp("c", 0, 0, 400, 400);
  c->SetOpaque(false);
  back->AddChild(c);
  auto item = Box("item", 0, 0, 400, 400);
  c->AddChild(item);
  auto ring = std::make_shared<GGraph>();  // an ellipse in 100..300, centred at 200,200
  ring->SetXY(100, 100);
  ring->SetSize(200, 200);
  ring->DrawEllipse(0, Color(1, 1, 1, 1), Color(1, 1, 1, 1));
  c->AddChild(ring);

  struct Case {
    glm::vec2 at;
    bool insideShape;
  };
  const Case cases[] = {{{200, 200}, true},   // the centre
                        {{110, 110}, false},  // inside the box, outside the ellipse
                        {{50, 50}, false},    // outside the mask's box
                        {{290, 200}, true}};  // near the right edge, still on the ellipse
  for (bool reversed : {false, true}) {
    c->SetMask(ring.get(), reversed);
    for (const Case& k : cases) {
      const bool shown = k.insideShape != reversed;
      EXPECT_EQ(Stage::HitTest(k.at), shown ? static_cast<GObject*>(item.get()) : back.get())
          << "at " << k.at.x << "," << k.at.y << (reversed ? " reversed" : "");
    }
  }
  c->SetMask(nullptr);
  EXPECT_EQ(Stage::HitTest({200, 200}), ring.get());  // no longer a mask: an ordinary graph
  ring->SetTouchable(false);
  EXPECT_EQ(Stage::HitTest({200, 200}), item.get());

  // A scroll pane clips to its view: content scrolled out of it takes no touches, and a
  // touch on the pane reaches what is scrolled into view.
  auto pane = Comp("pane", 0, 0, 100, 100);
  pane->SetOverflow(OverflowType::Scroll, ScrollType::Vertical);
  back->AddChild(pane);
  auto tall = Box("tall", 0, 0, 300, 300);  // wider than the pane, too
  pane->AddChild(tall);
  auto dot = std::make_shared<GGraph>();
  dot->SetSize(100, 100);
  dot->DrawRect(0, Color(1, 1, 1, 1), Color(1, 1, 1, 1));
  pane->AddChild(dot);
  pane->SetMask(dot.get(), true);  // reversed: the top-left 50x50 is hidden
  dot->SetSize(50, 50);
  EXPECT_EQ(Stage::HitTest({150, 50}), item.get());  // beside the pane: clipped away
  EXPECT_EQ(Stage::HitTest({75, 75}), tall.get());
  EXPECT_NE(Stage::HitTest({25, 25}), tall.get());  // under the reversed mask
  pane->scrollPane()->SetPosY(100, false);          // the mask scrolls out with the content
  EXPECT_EQ(Stage::HitTest({25, 25}), tall.get());
  EXPECT_EQ(Stage::HitTest({50, 150}), item.get());  // below the pane: clipped although tall reaches there
}

TEST_F(InputTest, DraggingAScrollPaneScrollsItInsteadOfClicking) {
  auto pane = OnRoot(Comp("pane", 0, 0, 200, 200));
  pane->SetOverflow(OverflowType::Scroll, ScrollType::Vertical);
  auto item = Box("item", 0, 0, 200, 600);
  pane->AddChild(item);
  int clicks = 0, scrolls = 0, ends = 0;
  item->onClick.Add([&] { ++clicks; });
  pane->scrollPane()->onScroll.Add([&] { ++scrolls; });
  pane->scrollPane()->onScrollEnd.Add([&] { ++ends; });

  Down(100, 150);
  Move(100, 100);
  Move(100, 20);
  EXPECT_FLOAT_EQ(pane->scrollPane()->posY(), 130);
  Move(100, -1000);
  EXPECT_FLOAT_EQ(pane->scrollPane()->posY(), 400);  // no further than the content
  EXPECT_TRUE(pane->scrollPane()->isBottomMost());
  Up(100, -1000);
  EXPECT_EQ(clicks, 0);
  EXPECT_GE(scrolls, 2);
  EXPECT_EQ(ends, 1);

  // An animated move takes 0.3 s of game time and then reports its end.
  pane->scrollPane()->ScrollTop(true);
  Frames(2);
  EXPECT_GT(pane->scrollPane()->posY(), 0);
  Frames(2);
  EXPECT_FLOAT_EQ(pane->scrollPane()->posY(), 0);
  EXPECT_EQ(ends, 2);

  // In page mode the release settles on the nearest page.
  pane->scrollPane()->SetPageMode(true);
  Down(100, 150);
  Move(100, 20);  // 130 down: nearer page 1 (200) than page 0
  Up(100, 20);
  Frames(4);
  EXPECT_EQ(pane->scrollPane()->currentPageY(), 1);
  EXPECT_FLOAT_EQ(pane->scrollPane()->posY(), 200);
}

TEST_F(InputTest, TouchingATextInputGivesItTheFocusForTypedText) {
  auto input = std::make_shared<GTextInput>();
  input->SetSize(300, 40);
  input->SetMaxLength(5);
  OnRoot<GObject>(input);
  auto other = OnRoot(Box("other", 0, 100, 100, 100));
  std::vector<std::string> events;
  input->onFocusIn.Add([&] { events.push_back("in"); });
  input->onFocusOut.Add([&] { events.push_back("out"); });
  input->onChanged.Add([&](EventContext& e) { events.push_back("changed " + e.data()); });

  Stage::InjectText("lost");  // nothing has the focus
  Tap(10, 10);
  EXPECT_TRUE(input->focused());
  Stage::InjectText("h\xC3\xA9llo world");
  Frames(1);
  EXPECT_EQ(input->text(), "h\xC3\xA9llo");  // five characters, not five bytes
  Stage::InjectText("\b\b");
  Frames(1);
  Tap(10, 150);
  EXPECT_FALSE(input->focused());
  EXPECT_EQ(events, (std::vector<std::string>{"in", "changed h\xC3\xA9llo", "changed h\xC3\xA9l", "out"}));
}

TEST_F(InputTest, HandlingTouchesAndRunningTransitionsAllocatesNothingOnceWarm) {
  auto c = OnRoot(Comp("c", 0, 0, 400, 400));
  auto a = Box("a", 0, 0, 100, 100);
  c->AddChild(a);
  // A transition looping on another child all along.
  auto spinner = Box("spinner", 300, 300, 50, 50);
  c->AddChild(spinner);
  Transition& spin = c->AddTransition("spin");
  TransitionItem turn;
  turn.targetName = "spinner";
  turn.action = TransitionAction::Rotation;
  turn.tween = true;
  turn.duration = 0.3f;
  turn.end = {360, 0, 0, 0};
  spin.AddItem(turn);
  TransitionItem blink;
  blink.time = 0.2f;
  blink.targetName = "spinner";
  blink.action = TransitionAction::Visible;
  spin.AddItem(blink);
  spin.Play(-1);
  int clicks = 0, moves = 0;
  a->onClick.Add([&] { ++clicks; });
  c->onTouchMove.Add([&] { ++moves; });
  auto round = [&] {
    Stage::InjectTouch(0, 10, 10, TouchPhase::Down);
    Stage::InjectTouch(0, 12, 10, TouchPhase::Move);
    Stage::InjectTouch(0, 12, 10, TouchPhase::Up);
    engine.RunFrame();
    engine.RunFrame();
  };
  for (int i = 0; i < 3; ++i) round();  // warm: lists reach their sizes
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 20; ++i) round();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
  EXPECT_TRUE(spin.playing());
  EXPECT_NE(spinner->rotation(), 0.0f);
  EXPECT_EQ(clicks, 23);
  EXPECT_EQ(moves, 23);
}
