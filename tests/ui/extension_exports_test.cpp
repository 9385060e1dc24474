// The UI extension operations as the scripts reach them: members of the UI objects'
// classes, out-parameters as extra results, each kind's own forms beside the inherited
// ones, Lua functions as listeners, and exactly the members each class table holds.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "UiExtensionExports.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "exports/ExportSurface.h"
#include "luabind/Luabind.h"
#include "testsupport/LuaMembers.h"
#include "ui/GObjectExtension.h"
#include "ui/UIDelegate.h"
#include "uitk/GButton.h"
#include "uitk/GComboBox.h"
#include "uitk/GComponent.h"
#include "uitk/GImage.h"
#include "uitk/GLoader.h"
#include "uitk/GProgressBar.h"
#include "uitk/GTextField.h"
#include "uitk/RootView.h"
#include "uitk/Stage.h"

using namespace client;

namespace {

// Runs short Lua chunks against live toolkit objects and compares the text they return, and often
// the C++ objects too, with what is expected. The fixture starts an engine and a Lua state and
// fills the state with the engine bindings, the UI classes and the extension operations. A test
// hands an object to the scripts with Global, which must come before the Run that uses its name.
// Globals last from one Run to the next, so a later chunk can read what a listener recorded. Text
// given to the error delegate gathers in errors, which most tests expect to end empty.
class UiExports : public ::testing::Test {
 protected:
  UiExports() : engine(engine::EngineOptions{}) {
    engine::Application::SetTargetFrameRate(10);
    state.SetErrorDelegate([this](std::string_view text) { errors += std::string(text) + "\n"; });
    lua_State* L = state.GetState();
    for (const lua::Binding& b : EngineListBindings()) b.fn(L);
    // RegisterUiObjectClasses stands first because the extension functions add to the class
    // tables; the last test runs it alone to see those tables without extensions. The list deduces
    // a single function pointer type, so each registration must keep the same signature.
    for (auto fn :
         {&RegisterUiObjectClasses, &RegisterGObjectExtension, &RegisterGComponentExtension, &RegisterGImageExtension,
          &RegisterGTextExtension, &RegisterGComboBoxExtension, &RegisterGSliderExtension})
      fn(L);
  }
  // The body of the destructor runs before the members are destroyed, so the stage lets go of its
  // objects while the engine and the Lua state still exist.
  ~UiExports() override { uitk::Stage::Reset(); }

  // lua_setglobal pops the value that Push leaves, so the stack ends at the height it had.
  template <class T>
  void Global(const char* name, const std::shared_ptr<T>& obj) {
    lua::Push(state.GetState(), obj);
    lua_setglobal(state.GetState(), name);
  }
  // Runs a chunk and gives its result as text ("error" when it raised).
  std::string Run(const std::string& code) { return testsupport::RunText(state, code); }

  engine::Engine engine;
  lua::MainState state;
  std::string errors;
};

TEST_F(UiExports, ObjectsReachTheScriptsAsTheirKindWithTheExtensionsAsMembers) {
  auto panel = std::make_shared<uitk::GComponent>();
  auto title = std::make_shared<uitk::GTextField>();
  title->SetName("title");
  auto button = std::make_shared<uitk::GButton>();
  button->SetName("quitBtn");
  button->SetMode(uitk::ButtonMode::Check);
  panel->AddChild(title);
  panel->AddChild(button);
  Global("panel", panel);
  // The pattern keeps the class name and stops at the first character that is neither alphanumeric
  // nor a dot, so whatever tostring adds after the name does not matter. GetChild hands each child
  // over as its own class; a text field answers IsSelected with false, and an unknown child name
  // gives nil.
  EXPECT_EQ(Run(R"(
    local t = panel:GetChild("title")
    t:SetText("hello")
    local b = panel:GetChild("quitBtn")
    b:SetSelected(true)
    return tostring(t):match("^[%w.]+") .. " " .. tostring(b):match("^[%w.]+") .. " " .. t:GetText() .. " " ..
        tostring(b:IsSelected()) .. " " .. tostring(t:IsSelected()) .. " " .. tostring(panel:GetChild("none")))"),
            "uitk.GTextField uitk.GButton hello true false nil");
  EXPECT_EQ(title->text(), "hello");
  EXPECT_TRUE(button->selected());
  // GetChild is a toolkit member and SetBlur an extension operation; both must be reachable
  // through the class tables themselves, without an object.
  EXPECT_EQ(Run("return uitk.GObject ~= nil and uitk.GComponent.GetChild ~= nil and uitk.GImage.SetBlur ~= nil"),
            "true");
  EXPECT_EQ(errors, "");
}

TEST_F(UiExports, TheToolkitsOwnStateIsReadAndWrittenAsProperties) {
  auto panel = std::make_shared<uitk::GComponent>();
  auto a = std::make_shared<uitk::GButton>();
  a->SetMode(uitk::ButtonMode::Check);  // a common button is never selected
  auto b = std::make_shared<uitk::GTextField>();
  panel->AddChild(a);
  panel->AddChild(b);
  auto bar = std::make_shared<uitk::GProgressBar>();
  Global("panel", panel);
  Global("bar", bar);
  // Floats print with ".0" and integers without, so 12.0 is a float and 2 an integer. The percent
  // is 25 / 50 = 0.5, a title is read back as text, and index 5 of two children gives nil, not an
  // error. The tostring calls are needed because table.concat takes only strings and numbers.
  EXPECT_EQ(Run(R"(
    panel.x = 12; panel:SetSize(200, 100); panel.visible = false
    local second = panel:GetChildAt(1)
    second.text = "hi"; second.fontSize = 30
    local first = panel:GetChildAt(0)
    first.title = "go"; first.selected = true
    panel:SetChildIndex(second, 0)
    bar.max = 50; bar.value = 25
    return table.concat({panel.x, panel.width, tostring(panel.visible), panel.numChildren,
                         panel:GetChildIndex(second), first.text, tostring(first.selected), bar.percent,
                         tostring(second.parent == panel), tostring(panel:GetChildAt(5))}, " "))"),
            "12.0 200.0 false 2 0 go true 0.5 true nil");
  EXPECT_FLOAT_EQ(panel->x(), 12.0f);
  EXPECT_FALSE(panel->visible());
  EXPECT_EQ(b->text(), "hi");
  EXPECT_FLOAT_EQ(b->fontSize(), 30.0f);
  EXPECT_EQ(a->title(), "go");
  // Removing through the script detaches the child; read-only state refuses a write.
  EXPECT_EQ(Run("panel:RemoveChild(panel:GetChildAt(0)); return panel.numChildren"), "1");
  // pcall catches the refusal inside the chunk, so nothing reaches the error delegate and errors
  // can still be empty below.
  EXPECT_EQ(Run("return tostring(pcall(function() panel.numChildren = 4 end))"), "false");
  EXPECT_EQ(errors, "");
}

TEST_F(UiExports, OutParametersComeBackAsExtraResultsInOrder) {
  auto comp = std::make_shared<uitk::GComponent>();
  uitk::RootView::inst().AddChild(comp);
  comp->SetXY(100, 200);
  comp->SetSize(300, 400);
  comp->SetOverflow(uitk::OverflowType::Scroll, uitk::ScrollType::Vertical);
  // 1200 of content in a 400 high view leaves 1200 - 400 = 800 to scroll. Position 800 is
  // therefore the end, percent 1.0, and the third page, index 2. The width equals the view's, so x
  // stays 0.
  auto tall = std::make_shared<uitk::GImage>();
  tall->SetSize(300, 1200);
  comp->AddChild(tall);
  Global("comp", comp);
  // A call in last place passes on its results in full, so add sees each out-parameter as an
  // argument of its own; select("#") proves that GetPosition gives three. Page numbers are
  // integers and print without ".0".
  EXPECT_EQ(Run(R"(
    comp:SetPositionZ(5); comp:SetPivotX(0.5); comp:SetPivotY(0.25); comp:SetScaleX(2); comp:SetScaleY(3)
    local parts = {}
    local function add(...) parts[#parts + 1] = table.concat({...}, ",") end
    add(select("#", comp:GetPosition()))
    add(comp:GetPosition())
    add(comp:GetSize())
    add(comp:GetPivot())
    add(comp:GetScale())
    comp:SetScrollPosY(800, false)
    add(comp:GetScrollPos())
    add(comp:GetScrollCurPage())
    add(comp:GetScrollPercent())
    return table.concat(parts, " "))"),
            "3 100.0,200.0,5.0 300.0,400.0 0.5,0.25 2.0,3.0 0.0,800.0 0,2 0.0,1.0");
  Global("tall", tall);
  // The expected text comes from the same conversions called in C++ after the script has set
  // pivot, scale and scroll position. What is checked is that the results cross into Lua complete
  // and in order, not the geometry itself.
  float gx = 0, gy = 0;
  GObjectExtension::LocalToGlobal(*tall, 10, 10, gx, gy);
  const uitk::Rect r = tall->TransformRect({0, 0, 10, 20}, comp.get());
  char expected[128];
  std::snprintf(expected, sizeof expected, "%.1f,%.1f %.1f,%.1f,%.1f,%.1f", gx, gy, r.x, r.y, r.width, r.height);
  EXPECT_EQ(Run("return string.format('%.1f,%.1f', tall:LocalToGlobal(10, 10)) .. ' ' .. "
                "string.format('%.1f,%.1f,%.1f,%.1f', tall:TransformRect(0, 0, 10, 20, comp))"),
            expected);
  EXPECT_EQ(Run("return select('#', tall:TransformRect(0, 0, 10, 20, nil))"), "4");
  EXPECT_EQ(errors, "");
}

TEST_F(UiExports, WrongKindsGiveTheirDefaultsFromLua) {
  auto image = std::make_shared<uitk::GImage>();
  Global("image", image);
  // An image is no button, bar or component, so the setters do nothing and the getters give
  // neutral values: false for states, 0.0 for float amounts, -1 for an index, 0 for a count and
  // nil for a page name.
  EXPECT_EQ(Run(R"(
    image:SetSelected(true); image:SetProgress(5); image:SetSelectedIndex("c", 1)
    image:AddChangeListener("c", function() error("never") end)
    return table.concat({tostring(image:IsSelected()), image:GetProgress(), image:GetSelectedIndex("c"),
        tostring(image:GetSelectedPage("c")), image:GetPageCount("c"), tostring(image:IsTransitionPlaying("t")),
        image:GetTransitionTimeScale("t"), tostring(image:GetPrevisousPage("c"))}, " "))"),
            "false 0.0 -1 nil 0 false 0.0 nil");
  // Scroll operations are a component's only; an image has no such member.
  EXPECT_EQ(Run("return tostring(image.ScrollTop) .. ' ' .. tostring(uitk.GComponent.ScrollTop ~= nil)"), "nil true");
  auto comp = std::make_shared<uitk::GComponent>();
  Global("comp", comp);
  // No overflow was set, so this component has no scroll pane: the calls are accepted, the
  // position is zero, and it does not count as being at the bottom.
  EXPECT_EQ(Run("comp:ScrollTop(true) comp:AddScrollListener(function() end) "
                "return table.concat({comp:GetScrollPos()}, ',') .. ' ' .. tostring(comp:IsScrollBottomMost())"),
            "0.0,0.0 false");
  EXPECT_EQ(errors, "");
}

TEST_F(UiExports, KindFormsSitBesideTheControllerFormsTheyShareANameWith) {
  auto box = std::make_shared<uitk::GComboBox>();
  box->AddController("look", {"plain", "fancy"});
  Global("box", box);
  // The first argument picks the form: a number or a function goes to the combo box's own
  // operation, a controller name to the inherited one. Listeners added the same way replace each
  // other, and "look" has its own, untouched by the other two.
  EXPECT_EQ(Run(R"(
    box:SetItems({"Low", "High"}); box:SetValues({"l", "h"})
    local changes, looks = 0, 0
    box:AddChangeListener(function() changes = changes + 100 end)
    box:AddChangeListener(function() changes = changes + 1 end)
    box:AddChangeListener("look", function() looks = looks + 1 end)
    box:SetSelectedIndex(1)
    box:SetSelectedIndex("look", 1)
    M = { get = function() return changes .. " " .. looks end }
    return box:GetSelectedIndex() .. " " .. box:GetSelectedIndex("look") .. " " .. box:GetText())"),
            "1 1 High");
  // Only this call raises the box's change event; SetSelectedIndex(1) from the script did not, or
  // the count would be 2. Had the first listener survived, it would be 101.
  box->onChanged.Call();  // the player picked an item
  EXPECT_EQ(Run("return M.get()"), "1 1");

  auto slider = std::make_shared<uitk::GSlider>();
  Global("slider", slider);
  // got is a global so that the later chunk can read it. Only the second listener remains,
  // otherwise "first 4.0" would stand before it.
  EXPECT_EQ(Run(R"(
    slider:SetMaxValue(10); slider:SetValue(4)
    got = {}
    slider:AddChangeListener(function(v) got[#got + 1] = "first " .. v end)
    slider:AddChangeListener(function(v) got[#got + 1] = "second " .. v end)
    return slider:GetProgress())"),
            "4.0");
  slider->onChanged.Call();
  EXPECT_EQ(Run("return table.concat(got, ';')"), "second 4.0");

  auto input = std::make_shared<uitk::GTextInput>();
  Global("input", input);
  // The two-argument form names a controller the input lacks, and it must not displace the text
  // listener set just before.
  EXPECT_EQ(Run("typed = '' input:AddChangeListener(function(s) typed = s end) "
                "input:AddChangeListener('c', function() end) return 'ok'"),
            "ok");
  input->TypeText("abc");
  EXPECT_EQ(Run("return typed"), "abc");
  EXPECT_EQ(errors, "");
}

TEST_F(UiExports, ColourTransitionValuesAndBadArguments) {
  auto a = std::make_shared<uitk::GImage>(), b = std::make_shared<uitk::GImage>();
  Global("a", a);
  Global("b", b);
  // The three-component call on b takes its alpha from the four-component call on a: the 0.5 is
  // carried between objects, not kept by one.
  ASSERT_EQ(Run("a:SetColor(1, 0, 0, 0.5) b:SetColor(0, 1, 0) return 'ok'"), "ok");
  EXPECT_EQ(b->color(), uitk::Color(0, 1, 0, 0.5f));
  // Puts the carried alpha back to 1, since it outlives the objects it was set through.
  ASSERT_EQ(Run("a:SetColor(0, 0, 0, 1) return 'ok'"), "ok");

  auto comp = std::make_shared<uitk::GComponent>();
  auto child = std::make_shared<uitk::GTextField>();
  child->SetName("label");
  comp->AddChild(child);
  // Scripts reach an item by its own label, "say" or "show", while targetName is the name of the
  // child it acts on, here "label" for both.
  uitk::Transition& t = comp->AddTransition("t");
  uitk::TransitionItem text;
  text.targetName = "label";
  text.action = uitk::TransitionAction::Text;
  text.label = "say";
  t.AddItem(text);
  uitk::TransitionItem hide;
  hide.targetName = "label";
  hide.action = uitk::TransitionAction::Visible;
  hide.label = "show";
  // Starts as true, so the child can end hidden only through the false that the script passes in.
  hide.boolValue = true;
  t.AddItem(hide);
  Global("comp", comp);
  ASSERT_EQ(Run("comp:SetTransitionValue('t', 'say', {'hi'}) comp:SetTransitionValue('t', 'show', {false}) "
                "comp:PlayTransition('t') return 'ok'"),
            "ok");
  engine.RunFrame();
  engine.RunFrame();
  EXPECT_EQ(child->text(), "hi");
  EXPECT_FALSE(child->visible());

  // Arguments of the wrong type are Lua errors that name the member; nothing changes.
  EXPECT_EQ(Run("return pcall(function() a:SetPositionX('ten') end)"), "false");
  EXPECT_EQ(Run("local ok, e = pcall(function() a:SetFlipType('x') end) return e:match('SetFlipType') ~= nil"), "true");
  // Called with a dot, so nil takes the place of the object itself; that too must come back as a
  // Lua error.
  EXPECT_EQ(Run("return pcall(function() a.SetText(nil, 'x') end)"), "false");
  EXPECT_EQ(a->x(), 0.0f);
  // Both the test and the Lua global still refer to the object, so what the call must notice is
  // the disposal, not a missing reference.
  a->Dispose();
  EXPECT_EQ(Run("local ok, e = pcall(function() a:SetText('x') end) return e:match('destroyed') ~= nil"), "true");
}

// The five callback kinds as Lua functions: each bridge hands its arguments over with
// their Lua types.
TEST_F(UiExports, EachCallbackKindBridgesALuaFunction) {
  lua_State* L = state.GetState();
  // Concatenation binds tighter than "or", so a number yields just its math type, such as "float",
  // and anything else yields type and value, such as "boolean:true".
  ASSERT_EQ(
      Run("got = {} "
          "function rec(...) local t = {} for i = 1, select('#', ...) do t[i] = math.type(select(i, ...)) "
          "or type(select(i, ...)) .. ':' .. tostring(select(i, ...)) end got[#got + 1] = table.concat(t, ' ') end "
          "return 'ok'"),
      "ok");
  lua_getglobal(L, "rec");
  // An absolute index stays right whatever the bridges push on the stack; -1 would not.
  const int fn = lua_gettop(L);
  lua::MakeBridge<void()>(L, fn)();
  lua::MakeBridge<void(float, float)>(L, fn)(1.5f, 2.0f);
  lua::MakeBridge<void(float, float, bool)>(L, fn)(3.0f, 4.0f, true);
  lua::MakeBridge<void(const std::string&)>(L, fn)("text");
  lua::MakeBridge<void(float)>(L, fn)(0.25f);
  lua_pop(L, 1);
  // The C++ kinds are exactly these signatures.
  static_assert(std::is_same_v<UIDelegate::VoidDelegate, std::function<void()>>);
  static_assert(std::is_same_v<UIDelegate::PosDelegate, std::function<void(float, float)>>);
  static_assert(std::is_same_v<UIDelegate::ClickDelegete, std::function<void(float, float, bool)>>);
  static_assert(std::is_same_v<UIDelegate::StringDelegate, std::function<void(const std::string&)>>);
  static_assert(std::is_same_v<UIDelegate::FloatDelegate, std::function<void(float)>>);
  // The leading bar is the empty entry of the call without arguments.
  EXPECT_EQ(Run("return table.concat(got, '|')"), "|float float|float float boolean:true|string:text|float");
  EXPECT_EQ(errors, "");
}

// What the class tables hold ("i": instance members); the scripts' surface of these
// classes, for the export surface's own check.
std::set<std::string> Own(lua_State* L, const std::type_info& type) {
  const lua::detail::ClassRecord* rec = lua::detail::ReopenClass(L, type);
  // Indexed by the same number as rec->own, so order and count must match the binding layer's
  // namespaces.
  static const char* kNs[] = {"i", "set", "s", "sg", "ss"};
  std::set<std::string> out;
  // own holds what the class itself registered, not what it inherits; that is why GTextField can
  // come out empty below although SetText works on it.
  for (int ns = 0; ns < lua::detail::kNsCount; ++ns)
    for (const auto& [name, member] : rec->own[ns]) out.insert(std::string(kNs[ns]) + ":" + name);
  return out;
}

std::set<std::string> I(std::initializer_list<const char*> names) {
  std::set<std::string> out;
  for (const char* n : names) out.insert(std::string("i:") + n);
  return out;
}

TEST_F(UiExports, EachClassTableHoldsExactlyItsOperations) {
  // These names are compared letter for letter, as the scripts call them. The set goes into both
  // the GObject and the GComponent expectation, since each of the two tables has its own entries
  // for them.
  const std::set<std::string> controllerOps = I(
      {"GetSelectedIndex", "SetSelectedIndex", "SetSelectedPage", "GetSelectedPage", "GetPrevisousIndex",
       "GetPrevisousPage", "GetPageCount", "AddChangeListener", "PlayTransition", "PlayTransitionReverse",
       "SetTransitionAutoPlay", "StopTransition", "SetTransitionPause", "IsTransitionPlaying", "SetTransitionTimeScale",
       "GetTransitionTimeScale", "SetTransitionValue", "SetTransitionHook", "SetTransitionTarget"});
  std::set<std::string> object =
      I({"SetPivotX",     "SetPivotY",     "SetPivotAsAnchor", "GetPivot",    "GetSize",         "SetPositionX",
         "SetPositionY",  "SetPositionZ",  "GetPosition",      "SetRotation", "SetRotationX",    "SetRotationY",
         "GetRotation",   "SetScaleX",     "SetScaleY",        "GetScale",    "SetEnabled",      "IsEnabled",
         "SetVisible",    "IsVisible",     "SetTouchable",     "IsTouchable", "SetSortingOrder", "GetSortingOrder",
         "SetAlpha",      "GetAlpha",      "SetGray",          "IsGray",      "SetText",         "GetText",
         "SetSelected",   "IsSelected",    "SetColor",         "SetUIUrl",    "AddChild",        "AddChildAt",
         "LocalToGlobal", "GlobalToLocal", "TransformRect",    "SetProgress", "GetProgress"});
  object.insert(controllerOps.begin(), controllerOps.end());
  std::set<std::string> component = I(
      {"AddDropListener", "AddScrollListener", "AddScrollEndListener", "GetScrollPos", "GetScrollPercent",
       "SetScrollPosX", "SetScrollPosY", "SetScrollPercentX", "SetScrollPercentY", "IsScrollBottomMost",
       "IsScrollRightMost", "GetScrollCurPage", "SetScrollCurPageX", "SetScrollCurPageY", "ScrollTop", "ScrollBottom"});
  component.insert(controllerOps.begin(), controllerOps.end());
  // The classes also carry the toolkit's own members; a state with the classes alone tells
  // them apart, and no extension operation may share a name with one of them.
  lua::MainState plain;
  for (const lua::Binding& b : EngineListBindings()) b.fn(plain.GetState());
  RegisterUiObjectClasses(plain.GetState());
  lua_State* L = state.GetState();
  // Takes the plain state's members away from the full state's, leaving the extensions. An
  // extension that shared a toolkit member's name would be erased with it and then be missing from
  // the comparison; a toolkit member that has gone fails the count check.
  auto ext = [&](const std::type_info& type) {
    std::set<std::string> all = Own(L, type);
    for (const auto& m : Own(plain.GetState(), type)) {
      EXPECT_TRUE(all.count(m)) << m;
      all.erase(m);
    }
    return all;
  };
  // Guards the subtraction: if the plain state listed nothing, toolkit members would not be told
  // apart.
  EXPECT_FALSE(Own(plain.GetState(), typeid(uitk::GObject)).empty());
  EXPECT_EQ(ext(typeid(uitk::GObject)), object);
  EXPECT_EQ(ext(typeid(uitk::GComponent)), component);
  EXPECT_EQ(ext(typeid(uitk::GImage)),
            I({"SetFlipType", "SetFillMethod", "SetFillOrigin", "SetFillClockwise", "SetFillAmount", "SetTexture",
               "SetBlendMode", "SetShader", "SetSAssetSprite", "SetBlur", "SetUrl"}));
  EXPECT_EQ(ext(typeid(uitk::GTextInput)), I({"AddChangeListener", "AddFocusInListener", "AddFocusOutListener"}));
  EXPECT_EQ(ext(typeid(uitk::GComboBox)),
            I({"SetItems", "SetValues", "SetSelectedIndex", "GetSelectedIndex", "AddChangeListener"}));
  EXPECT_EQ(ext(typeid(uitk::GSlider)), I({"SetValue", "SetMaxValue", "AddChangeListener"}));
  // These kinds add no operations of their own and rely on what they inherit, such as SetUIUrl for
  // a loader.
  for (const std::type_info* kind :
       {&typeid(uitk::GTextField), &typeid(uitk::GLoader), &typeid(uitk::GButton), &typeid(uitk::GProgressBar)})
    EXPECT_EQ(ext(*kind), std::set<std::string>{}) << kind->name();
}

}  // namespace
