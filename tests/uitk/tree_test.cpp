// The object tree: order, disposal, content scaling, coordinates, centring, groups,
// controllers with display gears, and the JSON dump.

#include "engine/Json.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "uitk/Dump.h"
#include "uitk/GButton.h"
#include "uitk/GGroup.h"
#include "uitk/GImage.h"
#include "uitk/GProgressBar.h"
#include "uitk_test.h"

using namespace uitk;
using uitktest::UitkTest;

namespace {

// Listing the children front to back as one vector lets a single comparison check both the order
// and the number of children.
std::vector<std::string> Names(const GComponent& c) {
  std::vector<std::string> out;
  for (const auto& ch : c.children()) out.push_back(ch->GetName());
  return out;
}

// The image comes back without a parent, so each test chooses where to attach it and in which
// order. Position and size are in design units.
std::shared_ptr<GImage> Box(const std::string& name, float x, float y, float w, float h) {
  auto i = std::make_shared<GImage>();
  i->SetName(name);
  i->SetXY(x, y);
  i->SetSize(w, h);
  return i;
}

// The tolerance of 0.001 absorbs the float error that scaling and rotating leave behind.
void ExpectNear(glm::vec2 a, glm::vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

class TreeTest : public UitkTest {};

}  // namespace

// Children with sorting order 0 come first, in the order they were given. Those with a higher
// order follow, sorted by that value.
TEST_F(TreeTest, ChildrenKeepTheirDrawingOrderBySortingOrder) {
  auto c = std::make_shared<GComponent>();
  auto a = Box("a", 0, 0, 1, 1), b = Box("b", 0, 0, 1, 1), d = Box("d", 0, 0, 1, 1), e = Box("e", 0, 0, 1, 1);
  c->AddChild(a);
  c->AddChild(b);
  b->SetSortingOrder(5);
  // Added after b but with sorting order 0, d still lands before b, whose order is 5.
  c->AddChild(d);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"a", "d", "b"}));
  d->SetSortingOrder(2);
  c->AddChildAt(e, 0);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"e", "a", "d", "b"}));
  c->SetChildIndex(b.get(), 0);  // sorted children keep their place
  c->SetChildIndex(a.get(), 0);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"a", "e", "d", "b"}));
  // Order 9 passes b's 5, so a becomes the last child.
  a->SetSortingOrder(9);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"e", "d", "b", "a"}));
  // Going back to 0 puts a at the end of the unsorted children, behind e, and not at index 0 where
  // it stood before.
  a->SetSortingOrder(0);
  EXPECT_EQ(Names(*c), (std::vector<std::string>{"e", "a", "d", "b"}));
  // Adding a child that has a parent moves it; a component cannot hold its own ancestor.
  auto other = std::make_shared<GComponent>();
  other->AddChild(e);
  EXPECT_EQ(c->numChildren(), 3);
  EXPECT_EQ(e->parent(), other.get());
  engine::LogCapture log;
  // Of these three calls only the second is legal: other goes into c. The first would make other
  // its own parent, and the last would close the loop c, other, c, so c must still have no parent.
  other->AddChild(other);
  c->AddChild(other);
  other->AddChild(c);
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "inside itself"));
}

TEST_F(TreeTest, DisposeDetachesEverythingAndDestroysTheDisplayObjects) {
  auto parent = OnRoot(std::make_shared<GComponent>());
  auto child = Box("child", 0, 0, 10, 10);
  parent->AddChild(child);
  // Display objects follow the UI tree.
  EXPECT_EQ(child->displayObject()->transform().parent(), &parent->displayObject()->transform());
  int clicks = 0;
  child->onClick.Add([&] { ++clicks; });
  // Holding a pointer of its own lets the test ask the display object whether it is alive after
  // the dispose has detached it.
  auto childDisplay = child->displayObject();
  parent->Dispose();
  EXPECT_FALSE(parent->IsAlive());
  EXPECT_FALSE(child->IsAlive());
  EXPECT_FALSE(childDisplay->IsAlive());
  EXPECT_EQ(child->parent(), nullptr);
  EXPECT_EQ(RootView::inst().numChildren(), 0);
  // Disposal also empties the listener list, which is why the direct Call below leaves clicks at
  // 0.
  EXPECT_TRUE(child->onClick.isEmpty());
  child->onClick.Call();
  EXPECT_EQ(clicks, 0);
  parent->Dispose();  // a second dispose does nothing

  // A removed child's display object goes back below the stage object.
  auto c2 = std::make_shared<GComponent>();
  auto k = Box("k", 0, 0, 1, 1);
  c2->AddChild(k);
  c2->RemoveChild(k.get());
  EXPECT_EQ(k->displayObject()->transform().parent(), &Stage::gameObject()->transform());
  EXPECT_TRUE(k->IsAlive());
}

// A plain TEST without the fixture, because each case needs an engine with its own screen size.
TEST(ContentScale, DesignSizeFitsTheScreenInItsOrientation) {
  struct Case {
    int sw, sh, dw, dh;
    ScreenMatchMode mode;
    float factor, rootW, rootH;
  };
  // A worked row: 1440 x 720 against the turned design 1280 x 720 gives the ratios 1.125 and 1.
  // MatchWidth takes 1.125, and the root becomes 1440 / 1.125 = 1280 by 720 / 1.125 = 640. The
  // last screen is upright, so its design is not turned: 1920 / 1280 = 1.5.
  const Case cases[] = {
      {1280, 720, 720, 1280, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1280, 720},  // design turned to the screen
      {640, 360, 720, 1280, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1280, 720},
      {1440, 720, 720, 1280, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 1440, 720},  // the smaller ratio wins
      {1440, 720, 720, 1280, ScreenMatchMode::MatchWidth, 1.125f, 1280, 640},
      {1080, 1920, 720, 1280, ScreenMatchMode::MatchHeight, 1.5f, 720, 1280},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " mode " << static_cast<int>(c.mode));
    engine::EngineOptions o;
    o.screenWidth = c.sw;
    o.screenHeight = c.sh;
    engine::Engine engine(o);  // each engine starts from an empty toolkit
    RootView& root = RootView::inst();
    EXPECT_EQ(root.numChildren(), 0);
    root.SetContentScaleFactor(c.dw, c.dh, c.mode);
    EXPECT_FLOAT_EQ(root.contentScaleFactor(), c.factor);
    EXPECT_FLOAT_EQ(root.width(), c.rootW);
    EXPECT_FLOAT_EQ(root.height(), c.rootH);
    // Touches come in screen pixels and land in design units.
    auto box = Box("box", 100, 100, 50, 50);
    root.AddChild(box);
    // With factor 0.5 the touch at pixel 60 is design 120, inside the box's 100 to 150. The next
    // one, at pixel 45, is design 90 and misses. The root view itself does not count as a hit,
    // hence nullptr.
    EXPECT_EQ(Stage::HitTest({120 * c.factor, 120 * c.factor}), box.get());
    EXPECT_EQ(Stage::HitTest({90 * c.factor, 120 * c.factor}), nullptr);
    ExpectNear(box->LocalToGlobal({0, 0}), {100 * c.factor, 100 * c.factor});
    // Clears the toolkit while this case's engine still exists, so that the next case finds a root
    // view without children.
    uitk::Stage::Reset();
  }
}

class ScaledTreeTest : public UitkTest {
 protected:
  // 640 x 360 pixels for a 1280 x 720 design give a factor of 0.5, so global coordinates in this
  // fixture are half the design units.
  ScaledTreeTest() : UitkTest(640, 360) { RootView::inst().SetContentScaleFactor(1280, 720); }
};

TEST_F(ScaledTreeTest, LocalAndGlobalCoordinatesFollowPivotRotationScaleAndScrolling) {
  auto parent = OnRoot(std::make_shared<GComponent>());
  parent->SetXY(100, 50);
  parent->SetSize(200, 100);
  parent->SetScale(2, 2);
  auto child = Box("c", 10, 20, 40, 40);
  child->SetPivot(0.5f, 0.5f, false);
  child->SetRotation(90);  // clockwise about its centre (30, 40)
  parent->AddChild(child);

  // The corner lies (-20, -20) from the centre and turns to (20, -20), which is (50, 20) in the
  // parent. Scaled by 2 and moved by (100, 50) that is (200, 90) in design units, or (100, 45) in
  // pixels.
  ExpectNear(child->LocalToGlobal({0, 0}), {100, 45});    // its top-left turned to the top-right
  ExpectNear(child->LocalToGlobal({40, 0}), {100, 85});
  ExpectNear(child->GlobalToLocal({100, 85}), {40, 0});
  ExpectNear(parent->GlobalToLocal({150, 75}), {100, 50});
  // The result is the upright box around the turned corners. A square turned by 90 degrees about
  // its centre covers the same area, and the parent's own scale does not enter, since the target
  // space is the parent's.
  const Rect r = child->TransformRect({0, 0, 40, 40}, parent.get());
  EXPECT_NEAR(r.x, 10, 1e-3);
  EXPECT_NEAR(r.y, 20, 1e-3);
  EXPECT_NEAR(r.width, 40, 1e-3);
  EXPECT_NEAR(r.height, 40, 1e-3);

  // With pivotAsAnchor the position is the pivot's.
  auto anchored = Box("a", 0, 0, 40, 40);
  anchored->SetPivot(0.5f, 0.5f, true);
  anchored->SetXY(100, 100);
  RootView::inst().AddChild(anchored);
  ExpectNear(anchored->LocalToGlobal({0, 0}), {40, 40});  // (80, 80) in design units

  // Scrolled content moves up by the scroll position.
  auto pane = OnRoot(std::make_shared<GComponent>());
  pane->SetSize(100, 100);
  pane->SetOverflow(OverflowType::Scroll, ScrollType::Vertical);
  auto item = Box("i", 0, 0, 100, 300);
  pane->AddChild(item);
  pane->scrollPane()->SetPosY(30);
  ExpectNear(item->LocalToGlobal({0, 30}), {0, 0});
  // Pixel (10, 10) is design (20, 20), inside the 100 x 100 view. The miss below is at design (20,
  // 120), where the scrolled item still reaches down to 270, so only the clipping can exclude it.
  EXPECT_EQ(Stage::HitTest({10, 10}), item.get());
  EXPECT_EQ(Stage::HitTest({10, 60}), nullptr);  // below the view: clipped
}

TEST_F(TreeTest, CenterKeepsAnObjectCentredWithRestraint) {
  auto parent = OnRoot(std::make_shared<GComponent>());
  parent->SetSize(400, 200);
  auto held = Box("held", 0, 0, 100, 50), loose = Box("loose", 0, 0, 100, 50);
  parent->AddChild(held);
  parent->AddChild(loose);
  // The argument asks for the centring to be kept up when the parent is resized. Both start at
  // ((400 - 100) / 2, (200 - 50) / 2) = (150, 75), and only held moves on to (250, 125).
  held->Center(true);
  loose->Center(false);
  EXPECT_EQ(held->xy(), glm::vec2(150, 75));
  parent->SetSize(600, 300);
  EXPECT_EQ(held->xy(), glm::vec2(250, 125));
  EXPECT_EQ(loose->xy(), glm::vec2(150, 75));
  // Without a parent it centres in the root view.
  auto free = Box("free", 0, 0, 80, 20);
  free->Center();
  EXPECT_EQ(free->xy(), glm::vec2((RootView::inst().width() - 80) / 2, (RootView::inst().height() - 20) / 2));
}

TEST_F(TreeTest, GroupsAndDisplayGearsDecideWhatShows) {
  auto c = OnRoot(std::make_shared<GComponent>());
  c->SetSize(500, 500);
  Controller& ctl = c->AddController("tabs", {"a", "b"});
  auto onB = Box("onB", 0, 0, 100, 100);
  c->AddChild(onB);
  onB->SetGearDisplay(&ctl, {"b"});
  // visible() is the object's own flag and stays true. internalVisible() also counts gears and
  // groups, and the display object's active state follows it.
  EXPECT_TRUE(onB->visible());
  EXPECT_FALSE(onB->internalVisible());
  EXPECT_FALSE(onB->displayObject()->activeSelf());
  // A hidden child takes no touches, so the hit falls through to the component behind it.
  EXPECT_EQ(Stage::HitTest({50, 50}), c.get());

  std::vector<int> seen;
  ctl.onChanged.Add([&](EventContext& e) {
    EXPECT_EQ(e.sender(), &ctl);
    // The listener runs after the switch, so previousIndex() already names the page just left,
    // here 0. One entry in seen also proves that the calls further down raised no event.
    seen.push_back(ctl.previousIndex());
  });
  ctl.SetSelectedPage("b");
  EXPECT_TRUE(onB->internalVisible());
  EXPECT_EQ(Stage::HitTest({50, 50}), onB.get());
  EXPECT_EQ(ctl.previousPage(), std::optional<std::string>("a"));
  ctl.SetSelectedIndex(1);  // the same page: no event
  {
    // An unknown page name and an index out of range each log one line and leave the selection as
    // it was.
    engine::LogCapture log;
    ctl.SetSelectedPage("nope");
    ctl.SetSelectedIndex(7);
    EXPECT_EQ(log.Count("Controller tabs"), 2u);
  }
  EXPECT_EQ(ctl.selectedIndex(), 1);
  EXPECT_EQ(seen, (std::vector<int>{0}));

  // A hidden group hides its members; moving it moves them.
  auto g = std::make_shared<GGroup>();
  auto member = Box("member", 200, 200, 50, 50);
  c->AddChild(g);
  c->AddChild(member);
  member->SetGroup(g);
  g->SetVisible(false);
  EXPECT_TRUE(member->visible());
  EXPECT_FALSE(member->internalVisible());
  EXPECT_FALSE(member->displayObject()->activeSelf());
  EXPECT_EQ(Stage::HitTest({210, 210}), c.get());
  g->SetVisible(true);
  EXPECT_TRUE(member->displayObject()->activeSelf());
  g->SetXY(10, 0);
  EXPECT_EQ(member->xy(), glm::vec2(210, 200));
}

TEST_F(TreeTest, DumpWritesKindsNamesVisibilityTextsValuesAndChildren) {
  ASSERT_TRUE(AddBootPackage());
  auto box = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_init_msg_box"));
  ASSERT_TRUE(box);
  box->GetChild("title")->SetText("Network");
  auto view = std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("ui_initial2", "ui_initial"));
  // The fraction shows which number is dumped: the bar's value stays 37.2, while its title child
  // shows the rounded "37%".
  view->GetChild("progress_bar")->As<GProgressBar>()->SetValue(37.2);
  box->AddChild(view);

  engine::Json doc;
  ASSERT_TRUE(engine::ParseJson(DumpJson(*box), doc));
  EXPECT_EQ(doc["kind"], "component");
  EXPECT_EQ(doc["name"], "ui_init_msg_box");
  EXPECT_EQ(doc["controllers"]["btn_controller"], "two");
  const auto& kids = doc["children"];
  // Returns the first child of that name, or an empty object that is static so the reference stays
  // valid. The explicit return type keeps it a reference instead of a copy.
  auto find = [](const engine::Json& list, const char* name) -> const engine::Json& {
    for (const auto& k : list)
      if (k.value("name", std::string()) == name) return k;
    static const engine::Json none = engine::Json::object();
    return none;
  };
  EXPECT_EQ(find(kids, "title").value("text", ""), "Network");
  EXPECT_EQ(find(kids, "cancelBtn").value("kind", ""), "button");
  EXPECT_EQ(find(kids, "cancelBtn").value("text", ""), "Cancel");
  EXPECT_EQ(find(kids, "okBtn").value("text", ""), "OK");
  // The button's own flag is set, yet the selected page "two" keeps it from showing. Each default
  // is the opposite of the expected value, so a missing entry fails the check too.
  EXPECT_TRUE(find(kids, "okBtn1").value("visible", false));
  EXPECT_FALSE(find(kids, "okBtn1").value("shown", true));
  const auto& viewDump = find(kids, "ui_initial");
  ASSERT_TRUE(viewDump.contains("children"));
  const auto& bar = find(viewDump["children"], "progress_bar");
  EXPECT_EQ(bar.value("kind", ""), "progressBar");
  EXPECT_DOUBLE_EQ(bar.value("value", 0.0), 37.2);
  ASSERT_TRUE(bar.contains("children"));
  EXPECT_EQ(find(bar["children"], "title").value("text", ""), "37%");
}

TEST_F(TreeTest, DestroyingTheStageObjectStartsTheToolkitAfresh) {
  auto a = OnRoot(Box("a", 0, 0, 100, 100));
  int clicksA = 0, clicksB = 0;
  a->onClick.Add([&] { ++clicksA; });
  // The touch is left down on purpose: the stage object is destroyed in the middle of a press, and
  // that press must not turn into a click later.
  Stage::InjectTouch(0, 10, 10, TouchPhase::Down);
  engine.DestroyImmediate(Stage::gameObject());
  Frames(2);  // the old state's hook finds nothing to serve
  auto b = OnRoot(Box("b", 0, 0, 100, 100));
  EXPECT_NE(&RootView::inst(), a->parent());
  b->onClick.Add([&] { ++clicksB; });
  // Same spot as the unfinished press on a. Only b may count it, exactly once.
  Tap(10, 10);
  EXPECT_EQ(clicksA, 0);
  EXPECT_EQ(clicksB, 1);
}
