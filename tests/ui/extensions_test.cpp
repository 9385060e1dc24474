// The UI extension operations on toolkit objects made in code: each kind's operations,
// the defaults on the wrong kind, listeners that replace their event's handlers, the
// colour's carried-over alpha, and the image operations that fetch textures (from the
// asset manager's streaming files and over a web request).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/AppInterface.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "ui/GComboBoxExtension.h"
#include "ui/GComponentExtension.h"
#include "ui/GImageExtension.h"
#include "ui/GObjectExtension.h"
#include "ui/GSliderExtension.h"
#include "ui/GTextExtension.h"
#include "ui_world.h"
#include "uitk/DragDropManager.h"
#include "uitk/Filter.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"
#include "uitk/Transition.h"

using namespace client;
using X = GObjectExtension;
using C = GComponentExtension;

namespace {

// An engine at ten frames a second of virtual time, the toolkit fresh in it.
class Extensions : public ::testing::Test {
 protected:
  // The rate is set in the body, once the engine member exists. One RunFrame then stands for 0.1
  // s, so Frames(5) is half a second and Frames(10) a full one; the tests that wait for a tween or
  // an animated scroll count on this.
  Extensions() : engine(Options()) { engine::Application::SetTargetFrameRate(10); }
  // A destructor's body runs before the members are destroyed, so the stage is reset while its
  // engine still exists.
  ~Extensions() override { uitk::Stage::Reset(); }
  static engine::EngineOptions Options() {
    engine::EngineOptions o;
    o.screenWidth = 720;
    o.screenHeight = 1280;
    return o;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
  // The object gets a place and a size but no parent. A test that needs it on the stage, for
  // touches or stage coordinates, passes the result on to OnRoot.
  template <class T>
  std::shared_ptr<T> Make(float x = 0, float y = 0, float w = 100, float h = 100) {
    auto o = std::make_shared<T>();
    o->SetXY(x, y);
    o->SetSize(w, h);
    return o;
  }
  // Hands back the pointer it was given, so it can wrap a Make call and the typed object is still
  // at hand.
  template <class T>
  std::shared_ptr<T> OnRoot(std::shared_ptr<T> o) {
    uitk::RootView::inst().AddChild(o);
    return o;
  }
  // Each phase gets a frame of its own, so the Down, Move and Up of a gesture are handled one
  // after another and not within one frame.
  void Touch(float x, float y, uitk::TouchPhase phase) {
    uitk::Stage::InjectTouch(0, x, y, phase);
    Frames(1);
  }
  engine::Engine engine;
};

TEST_F(Extensions, PlainPropertiesPassThroughAndReadBack) {
  // The numbers within each pair or triple differ, so a setter or getter that mixes up its axes
  // fails the comparison.
  auto obj = Make<uitk::GImage>(0, 0, 40, 20);
  X::SetPivotX(*obj, 0.5f);
  X::SetPivotY(*obj, 0.25f);
  X::SetPivotAsAnchor(*obj, true);
  X::SetPositionX(*obj, 10);
  X::SetPositionY(*obj, 20);
  X::SetPositionZ(*obj, 30);
  X::SetRotation(*obj, 45);
  X::SetRotationX(*obj, 5);
  X::SetRotationY(*obj, 6);
  X::SetScaleX(*obj, 2);
  X::SetScaleY(*obj, 3);
  X::SetAlpha(*obj, 0.4f);
  X::SetSortingOrder(*obj, 7);
  // These are out-parameters that one getter after another fills. A getter that wrote nothing
  // would leave the previous result, which differs from the next one expected: (0.5, 0.25), then
  // (40, 20), then (10, 20, 30).
  float a = 0, b = 0, c = 0;
  X::GetPivot(*obj, a, b);
  EXPECT_EQ(glm::vec2(a, b), glm::vec2(0.5f, 0.25f));
  EXPECT_TRUE(obj->pivotAsAnchor());
  X::GetSize(*obj, a, b);
  EXPECT_EQ(glm::vec2(a, b), glm::vec2(40, 20));
  X::GetPosition(*obj, a, b, c);
  EXPECT_EQ(glm::vec3(a, b, c), glm::vec3(10, 20, 30));
  EXPECT_EQ(X::GetRotation(*obj), 45.0f);
  // The tilt about x and y is read from the toolkit object itself, as is the pivot's anchor flag,
  // so these setters are checked without going through an extension getter.
  EXPECT_EQ(glm::vec2(obj->rotationX(), obj->rotationY()), glm::vec2(5, 6));
  X::GetScale(*obj, a, b);
  EXPECT_EQ(glm::vec2(a, b), glm::vec2(2, 3));
  EXPECT_FLOAT_EQ(X::GetAlpha(*obj), 0.4f);
  EXPECT_EQ(X::GetSortingOrder(*obj), 7);

  // The switches: each read back, and enabled is "not grey and touchable".
  struct Switch {
    const char* name;
    // Plain function pointers are enough because the extension's operations are static and take
    // the object as their first argument.
    void (*set)(uitk::GObject&, bool);
    bool (*get)(uitk::GObject&);
  };
  for (const Switch& s :
       {Switch{"visible", &X::SetVisible, &X::IsVisible}, Switch{"touchable", &X::SetTouchable, &X::IsTouchable},
        Switch{"gray", &X::SetGray, &X::IsGray}, Switch{"enabled", &X::SetEnabled, &X::IsEnabled}}) {
    // A fresh object for each switch: enabled also moves gray and touchable, so a shared object
    // would carry one switch's effect into the next.
    auto o = Make<uitk::GImage>();
    // The test flips whatever the object starts with. Setting a switch to the value it already has
    // would pass even if the setter did nothing.
    const bool initial = s.get(*o);
    s.set(*o, !initial);
    EXPECT_EQ(s.get(*o), !initial) << s.name;
  }
  auto o = Make<uitk::GImage>();
  // One call has to show in both of the other switches.
  X::SetEnabled(*o, false);
  EXPECT_TRUE(X::IsGray(*o));
  EXPECT_FALSE(X::IsTouchable(*o));
}

TEST_F(Extensions, TextGoesToWhatEachKindShows) {
  auto text = Make<uitk::GTextField>();
  X::SetText(*text, "hello");
  EXPECT_EQ(X::GetText(*text), "hello");
  auto button = Make<uitk::GButton>();
  X::SetText(*button, "Quit");
  EXPECT_EQ(button->title(), "Quit");
  // A component's text is its "title" child's.
  auto comp = Make<uitk::GComponent>();
  auto title = Make<uitk::GTextField>();
  title->SetName("title");
  comp->AddChild(title);
  X::SetText(*comp, "Sample");
  // The text is read from the child first and then through the component, so both the setting and
  // the reading are seen to go by way of the child.
  EXPECT_EQ(title->text(), "Sample");
  EXPECT_EQ(X::GetText(*comp), "Sample");
  // An image shows no text: nothing to set, nothing to read.
  auto image = Make<uitk::GImage>();
  X::SetText(*image, "x");
  EXPECT_EQ(X::GetText(*image), "");
}

TEST_F(Extensions, KindOperationsActOnTheirKindAndGiveDefaultsElsewhere) {
  auto button = Make<uitk::GButton>();
  auto bar = Make<uitk::GProgressBar>();
  auto loader = Make<uitk::GLoader>();
  auto comp = Make<uitk::GComponent>();
  auto image = Make<uitk::GImage>();

  button->SetMode(uitk::ButtonMode::Check);  // a common button has no selected state
  X::SetSelected(*button, true);
  EXPECT_TRUE(X::IsSelected(*button));
  // The image gets the same calls as the proper kind before it is read, so the default that comes
  // back shows that the value was dropped and not merely never given.
  X::SetSelected(*image, true);
  EXPECT_FALSE(X::IsSelected(*image));

  X::SetProgress(*bar, 30);
  EXPECT_EQ(X::GetProgress(*bar), 30.0f);
  X::SetProgress(*image, 30);
  EXPECT_EQ(X::GetProgress(*image), 0.0f);
  EXPECT_EQ(X::GetProgress(*comp), 0.0f);

  X::SetUIUrl(*loader, "uitk://p/icon");
  EXPECT_EQ(loader->url(), "uitk://p/icon");
  auto text = Make<uitk::GTextField>();
  X::SetUIUrl(*text, "uitk://p/icon");
  // A text field has no URL to set, and the address must not turn up as its text either.
  EXPECT_EQ(text->text(), "");

  auto a = Make<uitk::GImage>(), b = Make<uitk::GImage>();
  X::AddChild(*comp, a);
  // Index 0 puts b in front of a, which was added first; appending it would leave a at index 0.
  X::AddChildAt(*comp, b, 0);
  ASSERT_EQ(comp->numChildren(), 2);
  EXPECT_EQ(comp->GetChildAt(0), b);
  X::AddChildAt(*comp, Make<uitk::GImage>(), 99);  // beyond the end: at the end
  EXPECT_EQ(comp->numChildren(), 3);
  X::AddChild(*image, Make<uitk::GImage>());  // an image holds no children
  EXPECT_EQ(image->parent(), nullptr);

  // The component operations on an object that is no component: nothing, and defaults.
  X::SetSelectedIndex(*image, "c", 1);
  EXPECT_EQ(X::GetSelectedIndex(*image, "c"), -1);
  // An empty optional means there is no page at all, which a caller can tell from a page whose
  // name is empty.
  EXPECT_EQ(X::GetSelectedPage(*image, "c"), std::nullopt);
  EXPECT_EQ(X::GetPrevisousIndex(*image, "c"), -1);
  EXPECT_EQ(X::GetPrevisousPage(*image, "c"), std::nullopt);
  EXPECT_EQ(X::GetPageCount(*image, "c"), 0);
  EXPECT_FALSE(X::IsTransitionPlaying(*image, "t"));
  EXPECT_EQ(X::GetTransitionTimeScale(*image, "t"), 0.0f);
  // One counter serves both callbacks. The play callback is not run as if the transition had
  // finished at once, and the change listener is not called on being added.
  int called = 0;
  X::PlayTransition(*image, "t", [&] { ++called; });
  X::AddChangeListener(*image, "c", [&] { ++called; });
  EXPECT_EQ(called, 0);
}

TEST_F(Extensions, ColourAlphaCarriesOverFromTheLastFourComponentCall) {
  auto first = Make<uitk::GImage>(), second = Make<uitk::GImage>();
  X::SetColor(*first, 1, 0, 0, 0.5f);
  // With three components the alpha comes from state that belongs to no object: the 0.5 given to
  // the first image appears on the second. The result therefore depends on the order of the calls,
  // even between unrelated objects.
  X::SetColor(*second, 0, 1, 0);
  EXPECT_EQ(first->color(), uitk::Color(1, 0, 0, 0.5f));
  EXPECT_EQ(second->color(), uitk::Color(0, 1, 0, 0.5f));
  // An object without a colour keeps nothing, but its four-component call still sets the
  // alpha that follows.
  auto comp = Make<uitk::GComponent>();
  X::SetColor(*comp, 0, 0, 1, 0.25f);
  EXPECT_FALSE(comp->HasColor());
  auto text = Make<uitk::GTextField>();
  // The text gets 0.25 from the component's call just above and not 0.5 from the first image's, so
  // the latest call wins even though its own object took no colour.
  X::SetColor(*text, 0, 0, 1);
  EXPECT_EQ(text->color(), uitk::Color(0, 0, 1, 0.25f));
  EXPECT_EQ(X::CarriedAlpha(), 0.25f);
  // The carried alpha outlives the objects and the fixture. Left at 0.25, it would reach any later
  // three-component call in the same process.
  X::SetColor(*text, 0, 0, 0, 1);  // what the next suite finds
}

TEST_F(Extensions, CoordinatesConvertBetweenTheObjectAndTheStage) {
  auto parent = OnRoot(Make<uitk::GComponent>(100, 200, 300, 300));
  auto child = Make<uitk::GImage>(10, 20, 50, 50);
  parent->AddChild(child);
  float x = 0, y = 0;
  X::LocalToGlobal(*child, 5, 5, x, y);
  // The expected point comes from the toolkit's own conversion and not from fixed numbers, so the
  // check holds whatever position or scale the root view has.
  const glm::vec2 expected = child->LocalToGlobal({5, 5});
  EXPECT_EQ(glm::vec2(x, y), expected);
  float lx = 0, ly = 0;
  X::GlobalToLocal(*child, x, y, lx, ly);
  // The way to the stage and back goes through floating point, so the point is compared with a
  // small tolerance.
  EXPECT_NEAR(lx, 5, 1e-3);
  EXPECT_NEAR(ly, 5, 1e-3);
  float w = 0, h = 0;
  // Into the parent's space only the child's own offset counts: the rectangle at (0, 0) moves to
  // (10, 20) and keeps its 10 x 10 size. The parent's (100, 200) must not appear.
  X::TransformRect(*child, 0, 0, 10, 10, parent.get(), x, y, w, h);
  EXPECT_EQ((uitk::Rect{x, y, w, h}), (uitk::Rect{10, 20, 10, 10}));
  X::TransformRect(*child, 0, 0, 10, 10, nullptr, x, y, w, h);  // into the stage
  EXPECT_EQ((uitk::Rect{x, y, w, h}), child->TransformRect({0, 0, 10, 10}, nullptr));
}

TEST_F(Extensions, ControllersByNameAndTheirChangeListenerReplacesTheLastOne) {
  auto comp = Make<uitk::GComponent>();
  comp->AddController("tabs", {"a", "b", "c"});
  EXPECT_EQ(C::GetPageCount(*comp, "tabs"), 3);
  C::SetSelectedIndex(*comp, "tabs", 1);
  EXPECT_EQ(C::GetSelectedIndex(*comp, "tabs"), 1);
  EXPECT_EQ(C::GetSelectedPage(*comp, "tabs"), "b");
  // Choosing by page name moves the index from 1 to 2, so the previous index is 1 and the previous
  // page "b".
  C::SetSelectedPage(*comp, "tabs", "c");
  EXPECT_EQ(C::GetSelectedIndex(*comp, "tabs"), 2);
  EXPECT_EQ(C::GetPrevisousIndex(*comp, "tabs"), 1);
  EXPECT_EQ(C::GetPrevisousPage(*comp, "tabs"), "b");
  // Through the object form too: a component is one.
  EXPECT_EQ(X::GetSelectedPage(*comp, "tabs"), "c");

  // A name the component lacks: defaults, and setting changes nothing.
  C::SetSelectedIndex(*comp, "nope", 0);
  EXPECT_EQ(C::GetSelectedIndex(*comp, "nope"), -1);
  EXPECT_EQ(C::GetPageCount(*comp, "nope"), 0);
  EXPECT_EQ(C::GetSelectedPage(*comp, "nope"), std::nullopt);

  std::vector<std::string> calls;
  // This handler is added straight to the controller's event, as one that is there before the
  // extension is used. Adding a listener through the extension clears it too, not just listeners
  // the extension added earlier.
  comp->GetController("tabs")->onChanged.Add([&] { calls.push_back("designed"); });
  C::AddChangeListener(*comp, "tabs", [&] { calls.push_back("first"); });
  C::AddChangeListener(*comp, "tabs", [&] { calls.push_back("second"); });
  // The selection moves from 2 to 0, a real change, and just one handler is left to record it.
  C::SetSelectedIndex(*comp, "tabs", 0);
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  C::AddChangeListener(*comp, "tabs", nullptr);  // nil: no handler left
  C::SetSelectedIndex(*comp, "tabs", 1);
  // The selection changed again, from 0 to 1, yet the list still holds the single entry from
  // before: a null listener removes the old handler and puts none in its place.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(Extensions, TransitionsByName) {
  auto comp = OnRoot(Make<uitk::GComponent>());
  auto box = Make<uitk::GImage>();
  box->SetName("box");
  comp->AddChild(box);
  auto other = Make<uitk::GImage>();
  other->SetName("other");
  comp->AddChild(other);
  // The reference is kept to read the paused and auto-play states from the toolkit's transition
  // further down.
  uitk::Transition& t = comp->AddTransition("move");
  uitk::TransitionItem item;
  // The target is found by the child's name, while the label "go" is what the value, target and
  // hook setters below use to find this item.
  item.targetName = "box";
  item.action = uitk::TransitionAction::XY;
  item.label = "go";
  item.tween = true;
  item.duration = 0.5f;
  item.ease = tween::Ease::Linear;
  item.start = {0, 0};
  item.end = {100, 0};
  t.AddItem(item);

  int done = 0;
  C::PlayTransition(*comp, "move", [&] { ++done; });
  EXPECT_TRUE(C::IsTransitionPlaying(*comp, "move"));
  // Ten frames are a full second, twice the 0.5 s of the tween, so the end does not hang on the
  // exact frame in which it finishes.
  Frames(10);
  EXPECT_FALSE(C::IsTransitionPlaying(*comp, "move"));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(box->x(), 100.0f);

  C::SetTransitionTimeScale(*comp, "move", 2);
  EXPECT_EQ(C::GetTransitionTimeScale(*comp, "move"), 2.0f);
  EXPECT_EQ(C::GetTransitionTimeScale(*comp, "nope"), 0.0f);

  // New values and a new target for the labelled item, a hook at its point.
  C::SetTransitionValue(*comp, "move", "go", {0.0, 0.0, 40.0, 10.0});
  // The item was aimed at "box" by name; from here on it moves the object given. The next run is
  // therefore checked on other, which ends at (40, 10).
  C::SetTransitionTarget(*comp, "move", "go", other);
  int hooked = 0;
  C::SetTransitionHook(*comp, "move", "go", [&] { ++hooked; });
  C::PlayTransition(*comp, "move");
  Frames(10);
  EXPECT_EQ(other->xy(), glm::vec2(40, 10));
  EXPECT_EQ(hooked, 1);
  // A list that fits no item kind changes nothing.
  {
    // The capture lives for this block alone, so the count of one belongs to the refused list and
    // not to the calls before it.
    engine::LogCapture log;
    C::SetTransitionValue(*comp, "move", "go", {1.0, true});
    EXPECT_EQ(log.Count("SetTransitionValue"), 1u);
  }

  // Stopping: without flags the items go to their end and no callback runs; with
  // processCallback it does.
  C::PlayTransitionReverse(*comp, "move", [&] { done += 10; });
  C::StopTransition(*comp, "move");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(C::IsTransitionPlaying(*comp, "move"));
  C::PlayTransition(*comp, "move", 1, 0.0f, [&] { done += 100; });
  C::StopTransition(*comp, "move", true, true);
  EXPECT_EQ(done, 101);

  C::PlayTransition(*comp, "move", 2, 0.2f);
  C::SetTransitionPause(*comp, "move", true);
  EXPECT_TRUE(t.paused());
  // Ends the paused run, so the auto-play setting that follows is made on a transition that is no
  // longer playing.
  C::StopTransition(*comp, "move", false, false);
  C::SetTransitionAutoPlay(*comp, "move", true, 1, 0);
  EXPECT_TRUE(t.autoPlay());
  // A transition the component lacks: nothing is called.
  C::PlayTransition(*comp, "nope", [&] { done = -1; });
  C::StopTransition(*comp, "nope", true, true);
  EXPECT_EQ(done, 101);
}

TEST_F(Extensions, ScrollingWithAndWithoutAScrollPane) {
  auto pane = OnRoot(Make<uitk::GComponent>(0, 0, 200, 200));
  pane->SetOverflow(uitk::OverflowType::Scroll, uitk::ScrollType::Vertical);
  // The content is 600 high in a view of 200. That leaves a scroll range of 400 and three pages of
  // 200, from which the positions and page numbers below follow.
  pane->AddChild(Make<uitk::GImage>(0, 0, 200, 600));
  int scrolls = 0, ends = 0;
  // Adding 100 here and 1 in the next listener makes the sum tell them apart: 1 if the second
  // replaced the first, 101 if both were called.
  C::AddScrollListener(*pane, [&] { scrolls += 100; });
  C::AddScrollListener(*pane, [&] { ++scrolls; });  // replaces the first
  C::AddScrollEndListener(*pane, [&] { ++ends; });
  // The last argument turns the animation off. No frame runs before the checks, so both the new
  // position and the scroll event have to come within the call.
  C::SetScrollPosY(*pane, 150, false);
  float x = -1, y = -1;
  C::GetScrollPos(*pane, x, y);
  EXPECT_EQ(glm::vec2(x, y), glm::vec2(0, 150));
  EXPECT_EQ(scrolls, 1);
  // One hundred percent is the position 400, the end of the range. With pages of 200 counted from
  // zero that is page 2, the last one.
  C::SetScrollPercentY(*pane, 1.0f, false);
  EXPECT_TRUE(C::IsScrollBottomMost(*pane));
  C::GetScrollPercent(*pane, x, y);
  EXPECT_EQ(y, 1.0f);
  std::int32_t px = -1, py = -1;
  C::GetScrollCurPage(*pane, px, py);
  EXPECT_EQ(py, 2);
  C::SetScrollCurPageY(*pane, 1, false);
  EXPECT_EQ(pane->scrollPane()->posY(), 200.0f);
  C::ScrollTop(*pane, true);  // animated: 0.3 s
  // The animation takes three frames at ten a second; five leave room for it to settle.
  Frames(5);
  EXPECT_EQ(pane->scrollPane()->posY(), 0.0f);
  C::ScrollBottom(*pane, false);
  EXPECT_EQ(pane->scrollPane()->posY(), 400.0f);

  // Without a scroll pane everything is a no-op with zero results.
  auto plain = OnRoot(Make<uitk::GComponent>());
  C::ScrollTop(*plain, false);
  C::SetScrollPosY(*plain, 10, false);
  C::AddScrollListener(*plain, [&] { ++scrolls; });
  // The out-parameters still hold results from the pane: y is 1 here, and py is 1 or 2 before the
  // page call below. Reading zero shows that they are written even when there is nothing to
  // scroll.
  C::GetScrollPos(*plain, x, y);
  EXPECT_EQ(glm::vec2(x, y), glm::vec2(0, 0));
  C::GetScrollPercent(*plain, x, y);
  EXPECT_EQ(glm::vec2(x, y), glm::vec2(0, 0));
  C::GetScrollCurPage(*plain, px, py);
  EXPECT_EQ(px + py, 0);
  EXPECT_FALSE(C::IsScrollBottomMost(*plain));
  EXPECT_FALSE(C::IsScrollRightMost(*plain));
}

TEST_F(Extensions, ADropListenerGetsWhereTheDropEndedAndReplacesTheOthers) {
  auto source = OnRoot(Make<uitk::GImage>(0, 0, 100, 100));
  auto target = OnRoot(Make<uitk::GComponent>(400, 0, 200, 200));
  target->AddChild(Make<uitk::GImage>(0, 0, 200, 200));
  source->SetDraggable(true);
  source->onDragStart.Add([&](uitk::EventContext& e) {
    // The object's own drag is cancelled and the manager's drag takes over. The source stays where
    // it is, and the target is told of the drop when the finger lifts.
    e.PreventDefault();
    uitk::DragDropManager::inst().StartDrag(source.get(), "", nullptr, -1);
  });
  std::vector<glm::vec2> drops;
  // The marker (-1, -1) would show up as an extra entry if this listener survived the next one.
  C::AddDropListener(*target, [&](float, float) { drops.push_back({-1, -1}); });
  C::AddDropListener(*target, [&](float x, float y) { drops.push_back({x, y}); });
  Touch(50, 50, uitk::TouchPhase::Down);
  // The first move goes 50 pixels, far enough to count as a drag and not a click. The second
  // brings the finger over the target, which spans 400 to 600 across and 0 to 200 down.
  Touch(100, 50, uitk::TouchPhase::Move);
  Touch(450, 60, uitk::TouchPhase::Move);
  Touch(450, 60, uitk::TouchPhase::Up);
  // The listener gets stage coordinates. Measured from the target's corner the same point would be
  // (50, 60).
  EXPECT_EQ(drops, std::vector<glm::vec2>{glm::vec2(450, 60)});
}

TEST_F(Extensions, TextInputListenersHandOverTheCurrentText) {
  auto input = OnRoot(Make<uitk::GTextInput>(0, 0, 300, 40));
  std::vector<std::string> calls;
  GTextExtension::AddChangeListener(*input, [&](const std::string& s) { calls.push_back("old " + s); });
  GTextExtension::AddChangeListener(*input, [&](const std::string& s) { calls.push_back("changed " + s); });
  GTextExtension::AddFocusInListener(*input, [&](const std::string& s) { calls.push_back("in " + s); });
  GTextExtension::AddFocusOutListener(*input, [&](const std::string& s) { calls.push_back("out " + s); });
  // Inside the 300 x 40 input, so the touch gives it the focus before any text is typed.
  Touch(10, 10, uitk::TouchPhase::Down);
  Touch(10, 10, uitk::TouchPhase::Up);
  input->TypeText("hi");
  // Outside the input, so the focus leaves it and the focus-out listener runs.
  Touch(500, 500, uitk::TouchPhase::Down);
  Touch(500, 500, uitk::TouchPhase::Up);
  // Each listener gets the text as it stands at its moment: empty on focus in, "hi" afterwards.
  // Typing two characters in one call counts as one change, and the "old" listener was replaced
  // before it could run.
  EXPECT_EQ(calls, (std::vector<std::string>{"in ", "changed hi", "out hi"}));
  GTextExtension::AddChangeListener(*input, nullptr);
  EXPECT_TRUE(input->onChanged.isEmpty());
}

TEST_F(Extensions, ComboBoxesAndSliders) {
  auto box = Make<uitk::GComboBox>();
  // Items and values run in parallel: index 1 selects "High" as the text shown and "h" as the
  // value behind it.
  GComboBoxExtension::SetItems(*box, {"Low", "High"});
  GComboBoxExtension::SetValues(*box, {"l", "h"});
  GComboBoxExtension::SetSelectedIndex(*box, 1);
  EXPECT_EQ(GComboBoxExtension::GetSelectedIndex(*box), 1);
  EXPECT_EQ(box->value(), "h");
  EXPECT_EQ(box->text(), "High");
  int first = 0, second = 0;
  GComboBoxExtension::AddChangeListener(*box, [&] { ++first; });
  GComboBoxExtension::AddChangeListener(*box, [&] { ++second; });
  // Raising the event by hand tests the handlers alone, with no need to open the list and touch an
  // item.
  box->onChanged.Call();
  // The second counter weighs ten, so one comparison covers both: 10 means only the second ran, 1
  // only the first, 11 both.
  EXPECT_EQ(first + 10 * second, 10);

  // Two listeners on one slider: only the second is called, with the slider's value.
  auto slider = Make<uitk::GSlider>();
  // The maximum goes first, so that 150 lies within the range by the time the value is set.
  GSliderExtension::SetMaxValue(*slider, 200);
  GSliderExtension::SetValue(*slider, 150);
  EXPECT_EQ(slider->max(), 200.0);
  EXPECT_EQ(slider->value(), 150.0);
  std::vector<float> got;
  GSliderExtension::AddChangeListener(*slider, [&](float) { got.push_back(-1); });
  GSliderExtension::AddChangeListener(*slider, [&](float v) { got.push_back(v); });
  slider->onChanged.Call();
  EXPECT_EQ(got, std::vector<float>{150.0f});
}

TEST_F(Extensions, ImageSettingsInRangeAndOutOfIt) {
  auto image = Make<uitk::GImage>();
  // The settings arrive as plain integers and become the toolkit's enumerators. The 3, 5 and 11
  // used here turn into Both, Radial360 and Custom3.
  GImageExtension::SetFlipType(*image, 3);
  GImageExtension::SetFillMethod(*image, 5);
  GImageExtension::SetFillOrigin(*image, 2);
  GImageExtension::SetFillClockwise(*image, false);
  GImageExtension::SetFillAmount(*image, 0.3f);
  GImageExtension::SetBlendMode(*image, 11);
  EXPECT_EQ(image->flip(), uitk::FlipType::Both);
  EXPECT_EQ(image->fillMethod(), uitk::FillMethod::Radial360);
  EXPECT_EQ(image->fillOrigin(), 2);
  EXPECT_FALSE(image->fillClockwise());
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.3f);
  EXPECT_EQ(image->blendMode(), uitk::BlendMode::Custom3);
  // The capture starts after the valid calls, so it counts the refused ones alone: 4 and 12 lie
  // one above the valid numbers used before, and -1 lies below zero.
  engine::LogCapture log;
  GImageExtension::SetFlipType(*image, 4);
  GImageExtension::SetFillMethod(*image, -1);
  GImageExtension::SetBlendMode(*image, 12);
  EXPECT_EQ(log.Count("GImageExtension."), 3u);
  // A refused number leaves the earlier setting in place; it neither resets it nor moves it to the
  // nearest valid one.
  EXPECT_EQ(image->flip(), uitk::FlipType::Both);
  EXPECT_EQ(image->fillMethod(), uitk::FillMethod::Radial360);
  EXPECT_EQ(image->blendMode(), uitk::BlendMode::Custom3);

  // The engine texture is wrapped in a toolkit texture. The wrapper must refer to the same object
  // and report its full 64 x 32 as the source size.
  auto tex = std::make_shared<engine::Texture2D>("t", 64, 32);
  GImageExtension::SetTexture(*image, tex);
  ASSERT_TRUE(image->texture());
  EXPECT_EQ(image->texture()->nativeTexture(), tex);
  EXPECT_EQ(glm::vec2(image->texture()->sourceWidth(), image->texture()->sourceHeight()), glm::vec2(64, 32));
  GImageExtension::SetTexture(*image, nullptr);
  EXPECT_FALSE(image->texture());
}

TEST_F(Extensions, BlurComesAndGoesAndLeavesOtherFiltersAlone) {
  auto image = Make<uitk::GImage>();
  GImageExtension::SetBlur(*image, true);
  auto blur = image->filter();
  ASSERT_TRUE(dynamic_cast<uitk::BlurFilter*>(blur.get()));
  GImageExtension::SetBlur(*image, true);
  // The pointers are compared, so setting the blur repeatedly must not build a filter each time.
  EXPECT_EQ(image->filter(), blur);  // the same filter, not a new one
  GImageExtension::SetBlur(*image, false);
  EXPECT_FALSE(image->filter());

  auto colour = std::make_shared<uitk::ColorFilter>();
  image->SetFilter(colour);
  // Turning the blur off removes the filter only if it is a blur. A colour filter set by other
  // code stays, as the same object.
  GImageExtension::SetBlur(*image, false);
  EXPECT_EQ(image->filter(), colour);
  GImageExtension::SetBlur(*image, true);  // a blur replaces it
  EXPECT_TRUE(dynamic_cast<uitk::BlurFilter*>(image->filter().get()));
}

// The image operations that fetch: a streaming file of the asset manager, and a web
// request run on the entry component's routines (a file path is a local web request).
class ImageFetch : public uitest::UiWorld {
 protected:
  // An empty component, there only because a coroutine needs a component to run on.
  class Host : public engine::Component {};
  void SetUp() override {
    host = engine::GameObject::Create("GameClient")->AddComponent<Host>();
    // The hook is shared by the whole program and captures a bare pointer, so it does not keep the
    // host alive.
    AppInterface::StartCoroutine = [c = host.get()](engine::Routine r) { return c->StartCoroutine(std::move(r)); };
  }
  // TearDown runs before the fixture's members are released, so the hook is cleared while the host
  // it points to is still held, and a later test cannot start a routine on it.
  void TearDown() override { AppInterface::StartCoroutine = nullptr; }
  std::shared_ptr<Host> host;
};

TEST_F(ImageFetch, SetSAssetSpriteShowsAStreamingTextureTheManagerHolds) {
  auto image = std::make_shared<uitk::GImage>();
  GImageExtension::SetSAssetSprite(*image, "ui_initial/bg.png", true);  // not read yet
  EXPECT_FALSE(image->texture());
  GImageExtension::SetSAssetSprite(*image, "", true);
  EXPECT_FALSE(image->texture());

  // The sprite call shows what the manager already holds and does not wait for a file. The load is
  // started and run to its end here, and then the sprite has to be set again.
  AssetManager::Instance().LoadStreamingAssetAsync("ui_initial/bg.png");
  ASSERT_TRUE(RunUntil([] { return AssetManager::Instance().GetSAssetTexture("ui_initial/bg.png") != nullptr; }));
  auto tex = AssetManager::Instance().GetSAssetTexture("ui_initial/bg.png");
  GImageExtension::SetSAssetSprite(*image, "ui_initial/bg.png", std::nullopt);
  ASSERT_TRUE(image->texture());
  EXPECT_EQ(image->texture()->nativeTexture(), tex);
  EXPECT_FALSE(image->texture()->rotated());
  EXPECT_EQ(image->size(), glm::vec2(0, 0));  // not resized without nativeSize
  // With nativeSize the image takes the texture's own width and height, where the call before left
  // it at (0, 0).
  GImageExtension::SetSAssetSprite(*image, "ui_initial/bg.png", true);
  EXPECT_EQ(image->size(), glm::vec2(tex->width(), tex->height()));
}

TEST_F(ImageFetch, SetUrlShowsThePictureReportsAFailureAndLeavesADisposedImageAlone) {
  const std::string png = (uitest::SampleUi() / "ui_initial/bg.png").string();
  std::vector<std::string> failures;
  auto fail = [&](const std::string& msg) { failures.push_back(msg); };

  auto shown = std::make_shared<uitk::GImage>();
  GImageExtension::SetUrl(*shown, png, fail);
  auto failing = std::make_shared<uitk::GImage>();
  GImageExtension::SetUrl(*failing, (_data.Path() / "missing.png").string(), fail);
  auto notAPicture = std::make_shared<uitk::GImage>();
  // This file exists, so fetching it works, but it holds JSON. The image stays without a texture,
  // and the one failure expected below is left to the missing file.
  GImageExtension::SetUrl(*notAPicture, (uitest::SampleUi() / "sample_hud/package.json").string(), fail);
  auto gone = std::make_shared<uitk::GImage>();
  GImageExtension::SetUrl(*gone, png, fail);
  auto goneFailing = std::make_shared<uitk::GImage>();
  GImageExtension::SetUrl(*goneFailing, (_data.Path() / "missing.png").string(), fail);
  // Both are disposed before a frame has run, while their requests are still under way, so each
  // result arrives for an image that is already gone.
  gone->Dispose();
  goneFailing->Dispose();

  ASSERT_TRUE(RunUntil([&] { return shown->texture() != nullptr && !failures.empty(); }));
  // The wait above ends with the first picture and the first failure. The extra frames give the
  // other requests time to finish, so an unwanted second callback would be seen.
  for (int i = 0; i < 5; ++i) Frame();
  ASSERT_EQ(failures.size(), 1u);  // the disposed image's failure calls nothing
  EXPECT_FALSE(failures[0].empty());
  EXPECT_GT(shown->texture()->width(), 0.0f);
  EXPECT_FALSE(failing->texture());
  EXPECT_FALSE(notAPicture->texture());
  EXPECT_FALSE(gone->texture());
}

}  // namespace
