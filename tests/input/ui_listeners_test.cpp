// The listener operations on UI objects, with the engine's touches handed on to the stage:
// clicks, links, touches with monitoring, drags and drag and drop, long presses.
#include <optional>
#include <string>

#include "input_fixture.h"
#include "engine/Log.h"
#include "input/GObjectListeners.h"
#include "uitk/DragDropManager.h"
#include "uitk/GComponent.h"
#include "uitk/GImage.h"
#include "uitk/LongPressGesture.h"
#include "uitk/RootView.h"
#include "uitk/UIPackage.h"

using client::GObjectListeners;
using client::LongPressListener;
using inputtest::InputTest;

namespace {

// Puts one image on the stage and records what its listeners hear in a string, so a case can check
// the calls, their order and their positions in one comparison.
class UiListeners : public InputTest {
 protected:
  // The box covers (100, 100) to (200, 200) on the stage. The cases touch (150, 150) to hit it and
  // (600, 500) to miss it.
  UiListeners() {
    box = std::make_shared<uitk::GImage>();
    box->SetXY(100, 100);
    box->SetSize(100, 100);
    uitk::RootView::inst().AddChild(box);
  }
  // Stage points (from the top-left) as the engine's touches (from the bottom-left).
  void StageTap(float x, float y) { Tap(x, 720 - y); }
  // The y axis is turned round: stage y 150 becomes engine y 570 on the 720-high screen.
  void StageDown(float x, float y) { Down(x, 720 - y); }
  void StageMove(float x, float y) { Move(x, 720 - y); }
  void StageUp(float x, float y) { Up(x, 720 - y); }
  // Makes a handler that appends its name and position, cut to whole numbers, with a trailing
  // space. It keeps the pointer and not a copy of the name, so pass string literals.
  GObjectListeners::PosDelegate Rec(const char* what) {
    return [this, what](float x, float y) {
      log += std::string(what) + "(" + std::to_string(int(x)) + "," + std::to_string(int(y)) + ") ";
    };
  }
  std::shared_ptr<uitk::GImage> box;
  std::string log;
};

TEST_F(UiListeners, AClickListenerReplacesTheOneBefore) {
  // The casts choose between the overloads: one handler without arguments, one with the position
  // and the double-click flag.
  GObjectListeners::AddClickListener(*box, GObjectListeners::VoidDelegate([&] { log += "first "; }));
  GObjectListeners::AddClickListener(*box, GObjectListeners::ClickDelegete([&](float x, float y, bool isDouble) {
    log += "second(" + std::to_string(int(x)) + "," + std::to_string(int(y)) + (isDouble ? ",double) " : ") ");
  }));
  StageTap(150, 120);
  // The second tap follows at once on the same spot, so it is reported as a double click.
  StageTap(150, 120);
  EXPECT_EQ(log, "second(150,120) second(150,120,double) ");
  // The count shows that the first handler was taken off the event and not merely silenced.
  EXPECT_EQ(box->onClick.count(), 1u);

  log.clear();
  GObjectListeners::RemoveClickListener(*box);
  StageTap(150, 120);
  EXPECT_EQ(log, "");

  // A link click hands on the event's link text.
  GObjectListeners::AddClickLinkListener(*box, [&](const std::string& link) { log += "link:" + link; });
  // The event is raised directly, without a touch; its data is a string_view, which the listener
  // receives as a string.
  box->onClickLink.Call(std::string_view("shop"));
  EXPECT_EQ(log, "link:shop");
}

TEST_F(UiListeners, ATouchListenerFollowsItsTouchAwayFromTheObject) {
  engine::LogCapture capture;
  // The missing end handler makes the call fail before it touches the object's events.
  EXPECT_FALSE(GObjectListeners::AddTouchListener(*box, Rec("begin"), Rec("move"), nullptr));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "begin and end handlers are required"));
  EXPECT_TRUE(box->onTouchBegin.isEmpty()) << "a refused call changes nothing";

  ASSERT_TRUE(GObjectListeners::AddTouchListener(*box, Rec("begin"), Rec("move"), Rec("end")));
  // The touch begins inside the box and is followed from there, so the move and the end are heard
  // even where the pointer is outside.
  StageDown(150, 150);
  StageMove(600, 500);  // far outside the box
  StageUp(600, 500);
  EXPECT_EQ(log, "begin(150,150) move(600,500) end(600,500) ");

  // Without a move handler the earlier one goes.
  log.clear();
  // Adding again replaces the whole set. The null move handler must remove the earlier one,
  // otherwise "move(160,160)" would appear between begin and end.
  ASSERT_TRUE(GObjectListeners::AddTouchListener(*box, Rec("begin"), nullptr, Rec("end")));
  StageDown(150, 150);
  StageMove(160, 160);
  StageUp(160, 160);
  EXPECT_EQ(log, "begin(150,150) end(160,160) ");

  // After the end the object is not followed any more: a touch beginning elsewhere misses it.
  log.clear();
  // Had the earlier touch left the box still listening, this one would log a move and an end.
  StageDown(600, 500);
  StageMove(610, 500);
  StageUp(610, 500);
  EXPECT_EQ(log, "");

  GObjectListeners::RemoveTouchListener(*box);
  StageTap(150, 150);
  EXPECT_EQ(log, "");
}

TEST_F(UiListeners, DraggingMovesTheObjectOrStartsADragAndDropOfItsIcon) {
  GObjectListeners::SetDragable(*box, true);
  GObjectListeners::SetDragBounds(*box, 0, 0, 400, 400);
  ASSERT_TRUE(box->dragBounds().has_value());
  EXPECT_EQ(box->dragBounds()->width, 400.0f);
  GObjectListeners::AddDragStartListener(*box, Rec("start"));
  GObjectListeners::AddDragMoveListener(*box, Rec("move"));
  GObjectListeners::AddDragEndListener(*box, Rec("end"));
  StageDown(150, 150);
  // The first move, 30 to the right, is enough to begin the drag, so the start is reported here
  // and not at the press position.
  StageMove(180, 150);
  StageMove(200, 150);
  StageUp(200, 150);
  // The 16 characters are the start entry, its space and the "m" of the first move entry, which
  // must follow directly.
  EXPECT_EQ(log.substr(0, 16), "start(180,150) m") << log;
  EXPECT_NE(log.find("end(200,150)"), std::string::npos) << log;
  EXPECT_GT(box->x(), 100.0f) << "the object itself was dragged";
  EXPECT_FALSE(uitk::DragDropManager::inst().dragging());

  // With an icon, a drag start becomes a drag and drop carrying the drag parent; drag ends
  // add up on the shared agent.
  const std::string desc = R"({"atlases": [{"width": 64, "height": 64}],
    "sprites": {"gem": {"rect": [0, 0, 32, 32]}}, "components": {"Empty": {"size": [1, 1]}}})";
  // Stands in for the atlas image; the loader below hands it over when the package asks for its
  // texture.
  auto texture = std::make_shared<engine::Object>("atlas");
  // The loader answers by resource type: the description as JSON bytes, the texture as an object,
  // and nothing for other types.
  ASSERT_TRUE(uitk::UIPackage::AddPackage("icons", [&](const std::string&, const std::string&, uitk::ResourceType type)
                                                       -> std::optional<uitk::PackageResource> {
    uitk::PackageResource r;
    if (type == uitk::ResourceType::Description) r.bytes = desc;
    else if (type == uitk::ResourceType::Texture) r.object = texture;
    else return std::nullopt;
    return r;
  }));
  auto parent = std::make_shared<uitk::GComponent>();
  GObjectListeners::SetDragable(*box, true, std::string("uitk://icons/gem"), parent);
  log.clear();
  // Read again because the first drag moved the box; the touches below are placed relative to it
  // so that the press still lands on it.
  const float x = box->x();
  GObjectListeners::AddDragStartListener(*box, Rec("start"));
  // Unlike click handlers, these do not replace one another: both must be heard when the icon is
  // dropped.
  GObjectListeners::AddDragEndListener(*box, Rec("agentEnd1"));
  GObjectListeners::AddDragEndListener(*box, Rec("agentEnd2"));
  StageDown(x + 10, 150);
  StageMove(x + 40, 150);
  // Checked while the touch is still down, since the drag and drop lasts only until the release.
  EXPECT_TRUE(uitk::DragDropManager::inst().dragging());
  EXPECT_EQ(uitk::DragDropManager::inst().sourceData(), parent);
  StageUp(x + 300, 300);
  EXPECT_EQ(box->x(), x) << "the object stayed; its icon travelled";
  EXPECT_NE(log.find("agentEnd1"), std::string::npos) << log;
  EXPECT_NE(log.find("agentEnd2"), std::string::npos) << log;

  // Without an icon given, none is kept.
  GObjectListeners::SetDragable(*box, false);
  EXPECT_EQ(box->dragIcon(), "");
  EXPECT_EQ(box->dragParent(), nullptr);
  EXPECT_FALSE(box->draggable());
}

TEST_F(UiListeners, ALongPressGestureIsHeldByTheDisplayObjectOneAtATime) {
  ASSERT_TRUE(GObjectListeners::AddLongPressListener(*box, 0.2f, 0.1f, Rec("start"), Rec("end"), Rec("action")));
  auto holder = box->displayObject()->GetComponent<LongPressListener>();
  ASSERT_TRUE(holder);
  // A weak pointer, so that the check does not itself keep the gesture alive. Later either an
  // expired pointer or a disposed gesture counts as gone.
  const std::weak_ptr<uitk::LongPressGesture> first = holder->gesture();
  StageDown(150, 150);
  // 15 frames are 0.33 s, longer than both times given above, so the press starts and an action
  // follows before the release.
  for (int i = 0; i < 15; ++i) Frames(1);  // a third of a second
  StageUp(150, 150);
  EXPECT_EQ(log.substr(0, 15), "start(150,150) ") << log;
  EXPECT_NE(log.find("action(150,150)"), std::string::npos) << log;
  EXPECT_NE(log.find("end(150,150)"), std::string::npos) << log;

  // A second listener disposes the first gesture.
  ASSERT_TRUE(GObjectListeners::AddLongPressListener(*box, Rec("start2"), Rec("end2")));
  // The component stays and just its gesture is exchanged, which keeps the display object at one
  // holder.
  EXPECT_EQ(box->displayObject()->GetComponent<LongPressListener>(), holder);
  EXPECT_TRUE(first.expired() || first.lock()->disposed());
  // This overload takes no times, so the defaults apply: 0.1 s to trigger and 0.2 s between
  // actions, unlike the values of the first call.
  EXPECT_EQ(holder->gesture()->trigger, 0.1f);
  EXPECT_EQ(holder->gesture()->interval, 0.2f);
  log.clear();
  StageDown(150, 150);
  Frames(10);
  StageUp(150, 150);
  // Searching for "start(" with the bracket does not match "start2(", so a hit could come only
  // from the first gesture.
  EXPECT_EQ(log.find("start("), std::string::npos) << "the first gesture is silent: " << log;
  EXPECT_NE(log.find("start2(150,150)"), std::string::npos) << log;

  const std::weak_ptr<uitk::LongPressGesture> second = holder->gesture();
  GObjectListeners::RemoveLongPressListener(*box);
  // Removal empties the holder but leaves the component in place.
  EXPECT_EQ(holder->gesture(), nullptr);
  EXPECT_TRUE(second.expired() || second.lock()->disposed());

  // Destroying the holder disposes what it held.
  ASSERT_TRUE(GObjectListeners::AddLongPressListener(*box, Rec("s"), Rec("e"), Rec("a")));
  const std::weak_ptr<uitk::LongPressGesture> third = holder->gesture();
  // The local pointer still refers to the holder, so the gesture must be disposed when the
  // component is destroyed, not when its last reference goes.
  engine.DestroyImmediate(holder);
  EXPECT_TRUE(third.expired() || third.lock()->disposed());
  log.clear();
  StageDown(150, 150);
  // 20 frames are 0.44 s, long past the trigger time, so silence means that the gesture is really
  // gone.
  Frames(20);
  StageUp(150, 150);
  EXPECT_EQ(log, "");
}

TEST_F(UiListeners, ADisposedObjectIsRefusedWithAnError) {
  box->Dispose();
  engine::LogCapture capture;
  GObjectListeners::AddClickListener(*box, GObjectListeners::VoidDelegate([] {}));
  EXPECT_FALSE(GObjectListeners::AddLongPressListener(*box, nullptr, nullptr));
  // One error for each of the two calls. The capture begins after Dispose, so it counts what the
  // calls themselves log.
  EXPECT_EQ(capture.Count("the UI object is missing or disposed"), 2u);
}

}  // namespace
