// The input classes in a running script VM: the class tables hold exactly the members the
// scripts are written against, and Lua functions stand in for every handler — the listener
// fields, the picking camera's idle call and the UI objects' "OnWidgetClicked". One VM per
// process, so the cases share it (and one engine) and run in file order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <typeinfo>

#include "InputExports.h"
#include "UiExtensionExports.h"
#include "config/GameConfig.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/Input.h"
#include "engine/Physics.h"
#include "exports/ExportSurface.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventCollider.h"
#include "input/EventTriggerListener.h"
#include "input/StageTouchBridge.h"
#include "luabind/Luabind.h"
#include "script/ScriptManager.h"
#include "testsupport/LuaMembers.h"
#include "testsupport/TestSupport.h"
#include "uitk/GImage.h"
#include "uitk/RootView.h"

using namespace client;

namespace {

// Runs the exported input classes inside a live script VM and checks them from both sides: Lua
// snippets call the C++ components, and touches sent through the engine call back into Lua
// functions. The binding list built here extends the engine's own and is handed to the script
// manager before it starts. Suite setup then writes a small main script, loads it and builds a
// scene with a camera, an event system and a target. Results come back as text from evaluated Lua
// expressions, and Lua globals carry values from one snippet to the next.
std::vector<lua::Binding> Bindings() {
  std::vector<lua::Binding> all = EngineListBindings();
  all.push_back({"custom.00.ui", &RegisterUiObjectClasses});
  all.push_back({"custom.02.ClickEventTriggerListener", &RegisterClickEventTriggerListener});
  all.push_back({"custom.03.DragEventTriggerListener", &RegisterDragEventTriggerListener});
  all.push_back({"custom.05.EventTriggerListener", &RegisterEventTriggerListener});
  all.push_back({"custom.34.EventCamera", &RegisterEventCamera});
  all.push_back({"custom.99.GObjectListeners", &RegisterGObjectListenerExtension});
  return all;
}

class InputScripts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new testsupport::TempDir();
    // The script's table counts the clicks and idle calls it receives. Cases read the counters
    // back through require('main'), which returns this same table.
    dir->Write("Data/lua/main.lua", R"(
      local M = { clicked = 0, idle = 0 }
      function M.OnWidgetClicked(x, y) M.clicked = M.clicked + 1; M.at = x .. "," .. y end
      function M.OnEventIdleTooLong() M.idle = M.idle + 1 end
      function __G__TRACEBACK__(msg) lastTrace = msg end
      return M)");
    engine::EngineOptions o;
    o.dataPath = (dir->Path() / "Data").string();
    o.persistentDataPath = (dir->Path() / "w").string();
    eng = new engine::Engine(o);
    engine::Application::SetTargetFrameRate(45);
    StageTouchBridge::Connect();
    GameConfig::SetClientConfig("ScriptRawMode", "true");
    GameConfig::SetClientConfig("ScriptRawPath", "lua");
    // The script settings and the binding function are in place before Start. The function is
    // passed by pointer, to be called by the manager, so it must not depend on state of a single
    // case.
    ScriptManager::SetBindings(&Bindings);
    auto& sm = ScriptManager::Instance();
    sm.Start();
    // Start does not finish at once, so frames are run until the manager reports success, 20 at
    // most. A failure is not reported here: loading is skipped, and the first case stops at its
    // IsLoadFinish check.
    for (int i = 0; i < 20 && !sm.InitSuccess(); ++i) eng->RunFrame();
    if (sm.InitSuccess()) sm.StartLoadScript();

    auto cam = engine::GameObject::Create("camera");
    // The camera component goes on before the picking component, which looks for a camera on its
    // own object.
    cam->AddComponent<engine::Camera>();
    cam->AddComponent<engine::PhysicsRaycaster>();
    // Only raw pointers are kept. The scene owns the objects, so these stay valid for as long as
    // no case destroys them.
    picker = cam->AddComponent<EventCamera>().get();
    engine::GameObject::Create("events")->AddComponent<engine::EventSystem>();
    target = engine::GameObject::Create("target").get();
    target->transform().SetPosition({0, 0, 10});
    target->AddComponent<engine::BoxCollider>();
  }

  static std::string Eval(const std::string& expr) {
    auto& sm = ScriptManager::Instance();
    return testsupport::EvalText(sm.GetMainState(), sm.GetLuaState(), expr);
  }
  // Wraps the chunk in a function that is called at once, which lets statements and locals stand
  // where Eval expects an expression. A name assigned without local becomes a global and can be
  // read by a later Eval.
  static std::string Run(const std::string& chunk) { return Eval("(function() " + chunk + " end)()"); }
  template <class T>
  static void SetGlobal(const char* name, const T& value) {
    lua_State* L = ScriptManager::Instance().GetLuaState();
    // The push leaves one value on the Lua stack and lua_setglobal pops it, so the stack ends as
    // it began.
    lua::Push(L, value);
    lua_setglobal(L, name);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) eng->RunFrame();
  }
  static void Tap(float x, float y) {
    engine::Input::InjectTouch(0, {x, y}, engine::TouchAction::Down);
    engine::Input::InjectTouch(0, {x, y}, engine::TouchAction::Up);
    Frames(1);
  }

  static inline testsupport::TempDir* dir = nullptr;
  static inline engine::Engine* eng = nullptr;
  static inline EventCamera* picker = nullptr;
  static inline engine::GameObject* target = nullptr;
};

// The members of a class table in the script manager's state.
template <class T>
std::set<std::string> MembersOf() {
  return testsupport::MembersOf<T>(ScriptManager::Instance().GetLuaState());
}
using testsupport::Expect;

TEST_F(InputScripts, ClassTablesHoldExactlyTheExportedMembers) {
  ASSERT_TRUE(ScriptManager::Instance().IsLoadFinish());
  // The comparison is exact, so a member too many fails just like a missing one. Under "i" are the
  // methods and the fields that can be read, under "set" those that can be written: _touchEnabled
  // is in both, the handler fields only in the second.
  EXPECT_EQ(MembersOf<ClickEventTriggerListener>(),
            Expect({{"s", {"Get"}},
                    {"i", {"SetTouchEnabled", "PassEventEnabled", "OnPointerClick", "OnPointerDown", "OnPointerUp",
                           "OnMove", "InvokeClick", "PassEvent", "_touchEnabled", "_passEvent"}},
                    {"set", {"_touchEnabled", "_passEvent", "_onClick", "_onTouchDown", "_onMove", "_onTouchUp",
                             "_onLongPress", "_onLongPressEnd"}}}));
  EXPECT_EQ(MembersOf<DragEventTriggerListener>(),
            Expect({{"s", {"Get"}},
                    {"i", {"SetTouchEnabled", "OnBeginDrag", "OnEndDrag", "OnDrag", "_touchEnabled"}},
                    {"set", {"_touchEnabled", "_onDragBegin", "_onDragEnd", "_onDrag"}}}));
  EXPECT_EQ(MembersOf<EventTriggerListener>(),
            Expect({{"s", {"Get"}},
                    {"i", {"SetTouchEnabled", "OnPointerClick", "InvokeClick", "OnPointerDown", "OnPointerUp", "OnMove",
                           "OnBeginDrag", "OnEndDrag", "OnDrag", "_touchEnabled"}},
                    {"set", {"_touchEnabled", "_onClick", "_onTouchDown", "_onMove", "_onTouchUp", "_onDragBegin",
                             "_onDrag", "_onDragEnd"}}}));
  EXPECT_EQ(MembersOf<EventCamera>(), Expect({{"i", {"CheckEventIdle", "SetLayerMask", "LayerMask"}}}));
  const auto ui = MembersOf<uitk::GObject>();
  // Here the listed names only have to be present, because the UI object's table holds other
  // members too.
  for (const char* op : {"AddClickListener", "RemoveClickListener", "AddClickLinkListener", "AddTouchListener",
                         "RemoveTouchListener", "SetDragable", "SetDragBounds", "AddDragStartListener",
                         "AddDragMoveListener", "AddDragEndListener", "AddLongPressListener", "RemoveLongPressListener"})
    EXPECT_TRUE(ui.count(std::string("i:") + op)) << op;
}

TEST_F(InputScripts, LuaHandlersHearTheListenersOfSceneObjects) {
  SetGlobal("target", target->GetTransform());
  // rawequal compares identity without metamethods, so both calls to Get must give Lua the very
  // same object and not two wrappers of one listener.
  ASSERT_EQ(Run(R"(
    local l = ClickEventTriggerListener.Get(target)
    if not rawequal(l, ClickEventTriggerListener.Get(target)) then return "two listeners" end
    clicks = {}
    l._onClick = function(x, y) clicks[#clicks + 1] = x .. "," .. y end
    l._onLongPress = function(n) ticks = n end
    return tostring(l._touchEnabled))"),
            "true");
  Tap(640, 360);
  // Coordinates reach Lua as floats, which is why they print with a trailing .0.
  EXPECT_EQ(Eval("#clicks .. ':' .. clicks[1]"), "1:640.0,360.0");
  // A click made by the script has no touch behind it, so the handler gets zeros. It is the second
  // entry because the tap's click is still in the table.
  EXPECT_EQ(Run("ClickEventTriggerListener.Get(target):InvokeClick() return clicks[2]"), "0.0,0.0");
  // Assigning something that is not a function raises a Lua error, which pcall turns into false.
  EXPECT_EQ(Run("return pcall(function() ClickEventTriggerListener.Get(target)._onClick = 5 end)"), "false");
  // Reading a handler back is not offered.
  EXPECT_EQ(Run("return ClickEventTriggerListener.Get(target)._onClick"), "nil");

  // The trigger listener's InvokeClick without a handler is an error to the script.
  EXPECT_EQ(Run("return pcall(function() EventTriggerListener.Get(target):InvokeClick() end)"), "false");
  EXPECT_EQ(Run(R"(local t = EventTriggerListener.Get(target)
    t._onClick = function() triggered = true end
    t:InvokeClick() return triggered)"),
            "true");
  EXPECT_EQ(Run("return DragEventTriggerListener.Get(nil)"), "nil");
}

TEST_F(InputScripts, ScriptsAddThePickComponentsByName) {
  // Unregistered, the names are unknown to AddComponent; registered, they make the real
  // components.
  if (!engine::ComponentRegistry::IsRegistered("EventCamera")) {
    EXPECT_EQ(Run(R"(local go = engine.GameObject.New("script camera")
      return tostring(pcall(function() return go:AddComponent("EventCamera") end)))"),
              "false");
  }
  RegisterInputComponents();
  RegisterInputComponents();  // twice is harmless
  // The camera is added first so that the picking component can find it. The pattern keeps just
  // the leading word of the object's text form, its class name, and drops whatever follows.
  EXPECT_EQ(Run(R"(local go = engine.GameObject.New("script camera 2")
    go:AddComponent("Camera")
    local picker = go:AddComponent("EventCamera")
    picker:SetLayerMask(1)
    local pick = engine.GameObject.New("script target"):AddComponent("EventCollider")
    scriptPicker = picker
    return tostring(picker):match("^%w+") .. " " .. tostring(picker.LayerMask) .. " " .. tostring(pick ~= nil))"),
            "EventCamera 1 true");
  // Reads the script's object back as a C++ pointer, to show that the component made by name is a
  // real EventCamera holding the mask set from Lua. The pop balances the getglobal; the pointer
  // stays usable because the scene still holds the component.
  lua_State* L = ScriptManager::Instance().GetLuaState();
  lua_getglobal(L, "scriptPicker");
  auto* picked = lua::Get<EventCamera*>(L, -1);
  lua_pop(L, 1);
  ASSERT_NE(picked, nullptr);
  EXPECT_EQ(picked->layerMask(), 1);
  EXPECT_FALSE(picked->_camera.expired());  // it found the camera added before it
}

TEST_F(InputScripts, TheIdleWatchCallsTheScriptsEveryLimitWithoutInput) {
  SetGlobal("picker", picker);
  ASSERT_EQ(Run("picker:SetLayerMask(1) picker:CheckEventIdle(true, 5) return picker.LayerMask"), "1");
  // The limit of 5 s is exactly 225 frames at 45 a second. Stopping at 224 and then at 227 (5.04
  // s) stays clear of rounding on the limit itself.
  Frames(224);  // 4.98 s
  EXPECT_EQ(Eval("require('main').idle"), "0");
  Frames(3);  // a little more than 5 s
  EXPECT_EQ(Eval("require('main').idle"), "1");
  // These 100 frames make the restart visible: together with the 224 after the tap they come to
  // 7.2 s, which would pass the limit if the tap had not set the count back to zero.
  Frames(100);
  Tap(640, 360);  // a pick ray starts the count again
  Frames(224);
  EXPECT_EQ(Eval("require('main').idle"), "1");
  Frames(3);
  EXPECT_EQ(Eval("require('main').idle"), "2");
  // The engine is shared with the cases that follow, so the watch is turned off to keep it from
  // calling the scripts during them.
  Run("picker:CheckEventIdle(false, 5)");
}

TEST_F(InputScripts, UiClickListenersTellTheScriptsOncePerClick) {
  auto box = std::make_shared<uitk::GImage>();
  box->SetSize(200, 200);
  uitk::RootView::inst().AddChild(box);
  // The pointer is pushed as the base class because the click, touch and drag functions are
  // exported on GObject.
  SetGlobal("box", std::static_pointer_cast<uitk::GObject>(box));
  // The second call replaces the first listener instead of joining it, so after one tap first is
  // still nil and second is 1.
  Run(R"(box:AddClickListener(function() first = (first or 0) + 1 end)
    box:AddClickListener(function(x, y, isDouble) second = (second or 0) + 1; double = isDouble end))");
  // The stage counts y from the top, so 720 - 700 = 20. That lies inside the 200 x 200 box in the
  // top left corner.
  Tap(50, 700);  // stage (50, 20)
  // The main script's OnWidgetClicked is called besides the listener, once per click and with the
  // stage position.
  EXPECT_EQ(Eval("require('main').clicked"), "1");
  EXPECT_EQ(Eval("require('main').at"), "50.0,20.0");
  EXPECT_EQ(Eval("first"), "nil");
  EXPECT_EQ(Eval("second"), "1");
  EXPECT_EQ(Eval("double"), "false");
  // With only one of its three handlers given, the touch listener is refused with false, while the
  // long press below accepts the same pattern of nils.
  EXPECT_EQ(Run("return box:AddTouchListener(function() end, nil, nil)"), "false");
  EXPECT_EQ(Run("return box:AddLongPressListener(0.5, 0.5, function() end, nil, nil)"), "true");
  // The UI root outlives this case, so the box is disposed of here and does not stay on the shared
  // stage.
  box->Dispose();
}

}  // namespace
