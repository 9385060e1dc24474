// The kinds made of parts: progress bars, sliders, buttons, lists and combo boxes.
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GList.h"
#include "uitk/GProgressBar.h"
#include "uitk_test.h"

using namespace uitk;
using uitktest::UitkTest;

namespace {

// The tests aim their touches by the positions and sizes given here, so moving or resizing a part
// means changing the taps as well. Tests also look parts up by name ("grip", "list", "button").
// The slider's title spans both the bar and the grip, and is untouchable so that touches reach
// them.
const char* kWidgets = R"({
  "components": {
    "Slider": {"extension": "slider", "size": [300, 20], "min": 0, "max": 100, "value": 50, "children": [
      {"kind": "graph", "name": "bar", "size": [300, 20], "shape": "rect"},
      {"kind": "graph", "name": "grip", "size": [20, 20], "shape": "rect"},
      {"kind": "text", "name": "title", "size": [300, 20], "touchable": false}]},
    "Check": {"extension": "button", "mode": "check", "size": [100, 40],
      "controllers": [{"name": "button", "pages": ["up", "down", "disabled"]}],
      "children": [{"kind": "text", "name": "title", "size": [100, 40]}]},
    "Item": {"extension": "button", "mode": "radio", "size": [200, 30],
      "children": [{"kind": "text", "name": "title", "size": [200, 30]}]},
    "Popup": {"size": [200, 90], "children": [
      {"kind": "list", "name": "list", "size": [200, 90], "defaultItem": "Item"}]},
    "Combo": {"extension": "comboBox", "size": [200, 30], "dropdown": "Popup", "children": [
      {"kind": "graph", "name": "bg", "size": [200, 30], "shape": "rect"},
      {"kind": "text", "name": "title", "size": [200, 30]}]},
    "Screen": {"size": [1280, 720], "children": [
      {"kind": "comboBox", "name": "combo", "src": "Combo", "xy": [100, 100],
       "items": ["a", "b", "c"], "values": ["1", "2", "3"]},
      {"kind": "list", "name": "menu", "xy": [600, 0], "size": [200, 200], "defaultItem": "Item", "lineGap": 10,
       "overflow": "scroll", "items": [{"name": "first", "text": "One"}, {"text": "Two"}]},
      {"kind": "slider", "name": "volume", "src": "Slider", "xy": [100, 400], "wholeNumbers": true},
      {"kind": "progressBar", "name": "plain", "xy": [100, 500], "size": [10, 10], "max": 200, "value": 50}]}
  }
})";

// Gives each test a fresh copy of the screen, already on the root view at the origin, so that
// positions in the description are also stage points.
class WidgetsTest : public UitkTest {
 protected:
  // The text must be in the loader before AddPackage asks for it; the loader drops the "_fui"
  // suffix, hence the bare key "w". EXPECT is used because gtest's fatal assertions cannot stand
  // in a constructor.
  WidgetsTest() {
    loader.descriptions["w"] = kWidgets;
    EXPECT_TRUE(UIPackage::AddPackage("w", loader.Fn()));
    screen = OnRoot(std::dynamic_pointer_cast<GComponent>(UIPackage::CreateObject("w", "Screen")));
  }
  // Keeps the tree alive while tests hold raw pointers to its children. It is released before the
  // base destructor resets the stage.
  std::shared_ptr<GComponent> screen;
};

}  // namespace

TEST_F(WidgetsTest, ProgressBarShowsItsValueInTheBarAndTheTitle) {
  ASSERT_TRUE(AddBootPackage());
  auto bar = std::dynamic_pointer_cast<GProgressBar>(UIPackage::CreateObject("ui_initial2", "ProgressBar"));
  ASSERT_TRUE(bar);
  GObject* fill = bar->GetChild("bar").get();
  GObject* title = bar->GetChild("title").get();
  struct Case {
    ProgressTitleType type;
    double value;
    const char* text;
    float width;
  };
  // The full bar is 400 wide and the maximum is 100, so 37.2 gives 0.372 * 400 = 148.8. Only the
  // fill is clamped to 0..400; the title for 120 still reads "120".
  const Case cases[] = {
      {ProgressTitleType::Percent, 37.2, "37%", 148.8f},
      {ProgressTitleType::ValueAndMax, 80, "80/100", 320},
      {ProgressTitleType::Value, 120, "120", 400},  // beyond the maximum: the bar is full
      {ProgressTitleType::Max, -5, "100", 0},
  };
  for (const auto& c : cases) {
    bar->SetTitleType(c.type);
    bar->SetValue(c.value);
    EXPECT_EQ(title->text(), c.text);
    EXPECT_NEAR(fill->width(), c.width, 1e-3);
  }
  // Without parts a bar keeps its value all the same.
  auto* plain = screen->GetChild("plain")->As<GProgressBar>();
  // 50 of 200; this one has neither a "bar" nor a "title" child.
  EXPECT_DOUBLE_EQ(plain->percent(), 0.25);
}

TEST_F(WidgetsTest, SliderFollowsItsGripAndTellsChanges) {
  auto* slider = screen->GetChild("volume")->As<GSlider>();
  ASSERT_NE(slider, nullptr);
  GObject* grip = slider->GetChild("grip").get();
  // Half of the 300 wide bar is 150, less half of the 20 wide grip.
  EXPECT_FLOAT_EQ(grip->x(), 140);  // centred on the value's place
  std::vector<float> changes;
  slider->onChanged.Add([&] { changes.push_back(static_cast<float>(slider->value())); });
  Down(250, 410);  // the grip's centre
  // The drag of 75.4 is worth 75.4 / 300 * 100 = 25.13, so 50 becomes 75.13 and is rounded to 75.
  // The grip then snaps to that whole value: 225 - 10 = 215, not 215.4.
  Move(325.4f, 410);
  EXPECT_DOUBLE_EQ(slider->value(), 75);  // whole numbers
  EXPECT_FLOAT_EQ(grip->x(), 215);
  Move(900, 600);  // away from the slider: it still follows, up to its maximum
  Up(900, 600);
  EXPECT_DOUBLE_EQ(slider->value(), 100);
  slider->SetValue(10);  // set by code: no event
  // Stage x 160 is 60 along the slider, and 60 / 300 of 100 is 20. At value 10 the grip covers
  // only 120 to 140 on the stage, so this touch misses it.
  Tap(160, 410);         // on the bar: the value jumps there
  EXPECT_DOUBLE_EQ(slider->value(), 20);
  // One entry per change of value: the release at 900 repeats 100 and adds nothing, and neither
  // does SetValue(10).
  EXPECT_EQ(changes, (std::vector<float>{75, 100, 20}));
}

TEST_F(WidgetsTest, ButtonsToggleBySelectionModeAndShowTheirState) {
  auto check = std::dynamic_pointer_cast<GButton>(UIPackage::CreateObject("w", "Check"));
  // Added after the screen, at the origin, so it lies on top there and takes the touches at (10,
  // 10).
  OnRoot<GObject>(check);
  Controller* state = check->GetController("button");
  int changed = 0;
  check->onChanged.Add([&] { ++changed; });
  Down(10, 10);
  EXPECT_EQ(state->selectedPage(), std::optional<std::string>("down"));
  Up(10, 10);
  EXPECT_TRUE(check->selected());
  EXPECT_EQ(state->selectedPage(), std::optional<std::string>("down"));  // selected shows down
  // Half a second of game time between the two clicks.
  Frames(5);
  Tap(10, 10);
  EXPECT_FALSE(check->selected());
  EXPECT_EQ(changed, 2);
  check->SetEnabled(false);
  EXPECT_EQ(state->selectedPage(), std::optional<std::string>("disabled"));
  Tap(10, 10);
  // The disabled button ignores the tap, so the count stays at one selection and one deselection.
  EXPECT_EQ(changed, 2);

  auto common = std::make_shared<GButton>();
  common->SetSelected(true);  // a common button has no selected state
  EXPECT_FALSE(common->selected());
}

TEST_F(WidgetsTest, ListsLayOutRecycleAndSelectTheirItems) {
  auto* list = screen->GetChild("menu")->As<GList>();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->numItems(), 2);
  EXPECT_EQ(list->GetChildAt(0)->GetName(), "first");
  EXPECT_EQ(list->GetChildAt(1)->text(), "Two");
  EXPECT_FLOAT_EQ(list->GetChildAt(1)->y(), 40);  // 30 high and 10 apart

  // Set before the count changes, since it fills the texts of the rows made below.
  list->itemRenderer = [](int i, GObject& item) { item.SetText(fmt::format("row {}", i)); };
  GObject* firstItem = list->GetChildAt(0).get();
  // Emptying the list hands its two items to the pool; the raw pointer is kept only to compare
  // addresses afterwards.
  list->SetNumItems(0);
  list->SetNumItems(8);
  EXPECT_EQ(list->GetChildAt(0).get(), firstItem);  // the pool gives back what it was given
  EXPECT_EQ(list->GetChildAt(7)->text(), "row 7");
  // Rows are 40 apart, so row 7 starts at 7 * 40 = 280.
  EXPECT_FLOAT_EQ(list->GetChildAt(7)->y(), 280);
  ASSERT_NE(list->scrollPane(), nullptr);
  // Eight rows of 30 and seven gaps of 10; there is no gap after the last row. This exceeds the
  // list's height of 200.
  EXPECT_FLOAT_EQ(list->scrollPane()->contentSize().y, 310);

  std::vector<std::string> clicked;
  list->onClickItem.Add([&](EventContext& e) { clicked.push_back(std::dynamic_pointer_cast<GObject>(e.dataObject())->text()); });
  // Row 1 covers y 40 to 70 and row 2 covers 80 to 110; y 70 to 80 is a gap.
  Tap(650, 45);  // the second row
  Frames(5);
  Tap(650, 85);  // the third
  EXPECT_EQ(clicked, (std::vector<std::string>{"row 1", "row 2"}));
  EXPECT_EQ(list->selectedIndex(), 2);
  // The items are radio buttons, so choosing row 2 takes the selection from row 1.
  EXPECT_FALSE(list->GetChildAt(1)->As<GButton>()->selected());
  EXPECT_TRUE(list->GetChildAt(2)->As<GButton>()->selected());
}

TEST_F(WidgetsTest, ComboBoxPicksFromItsDropDown) {
  auto* combo = screen->GetChild("combo")->As<GComboBox>();
  ASSERT_NE(combo, nullptr);
  // Nothing was chosen yet: the first item is selected from the start, with its text and value.
  EXPECT_EQ(combo->selectedIndex(), 0);
  EXPECT_EQ(combo->text(), "a");
  EXPECT_EQ(combo->value(), "1");
  int changed = 0;
  combo->onChanged.Add([&] { ++changed; });

  Tap(150, 110);
  ASSERT_TRUE(combo->dropdownShown());
  auto* list = combo->dropdown()->GetChild("list")->As<GList>();
  ASSERT_EQ(list->numItems(), 3);
  EXPECT_EQ(list->GetChildAt(2)->text(), "c");
  EXPECT_EQ(combo->dropdown()->xy(), glm::vec2(100, 130));  // just below the box
  Frames(5);
  // The list starts at y 130 with rows of 30 and no gap, so the second covers 160 to 190.
  Tap(150, 175);  // the second item
  EXPECT_FALSE(combo->dropdownShown());
  EXPECT_EQ(combo->selectedIndex(), 1);
  EXPECT_EQ(combo->text(), "b");
  EXPECT_EQ(combo->value(), "2");
  EXPECT_EQ(changed, 1);

  // A touch outside closes it without a change; a touch on the box while open only closes it.
  Frames(5);
  Tap(150, 110);
  EXPECT_TRUE(combo->dropdownShown());
  Frames(5);
  Tap(1000, 700);
  EXPECT_FALSE(combo->dropdownShown());
  Frames(5);
  Tap(150, 110);
  Frames(5);
  Tap(150, 110);
  // Guards against the press closing the list and the release on the box opening it again.
  EXPECT_FALSE(combo->dropdownShown());
  EXPECT_EQ(changed, 1);
  // Selects by value, here the third item, and like the slider's SetValue raises no change event.
  combo->SetValue("3");
  EXPECT_EQ(combo->text(), "c");
  EXPECT_EQ(changed, 1);
}
