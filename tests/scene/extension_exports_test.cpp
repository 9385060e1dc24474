// The scene extension operations as members of the engine classes in a real Lua state,
// started with the engine list and these registrations: out-parameters come back as extra
// results, one name is several operations told apart by the number of arguments, tweens
// come back as handles, and a Lua function stands in for the pick and click callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SceneExtensionExports.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "exports/ExportSurface.h"
#include "input/ClickEventTriggerListener.h"
#include "luabind/Luabind.h"
#include "luabind/MainState.h"
#include "scene/Followers.h"
#include "testsupport/LuaMembers.h"
#include "tween/Tween.h"

using namespace client;

namespace {

// Each test gets its own engine, Lua state and small scene, and the scene's objects are published
// as Lua globals. A test acts through Run, reads script values through Eval, and checks the effect
// in C++ through the pointers kept here. The child under root lets a test tell an operation on one
// object from one that reaches its children.
class SceneExtensionScripts : public ::testing::Test {
 protected:
  SceneExtensionScripts() {
    // At ten frames a second, the two frames run in the tween test come to about 0.2 seconds,
    // short of its 0.5 second move.
    engine::Application::SetTargetFrameRate(10);
    std::vector<lua::Binding> all = EngineListBindings();
    // The extensions go after the engine list because they add members to classes which that list
    // registers.
    all.push_back({"custom.90.TransformExtension", &RegisterTransformExtension});
    all.push_back({"custom.91.GameObjectExtension", &RegisterGameObjectExtension});
    all.push_back({"custom.92.CameraExtension", &RegisterCameraExtension});
    all.push_back({"custom.93.Texture2DExtension", &RegisterTexture2DExtension});
    all.push_back({"custom.94.PhysicsRaycasterExtension", &RegisterPhysicsRaycasterExtension});
    // Set before Start so that errors raised while the registrations run are collected too. The
    // delegate gets a view, so the text is copied into a string the fixture owns.
    state.SetErrorDelegate([this](std::string_view text) { errors.emplace_back(text); });
    state.Start(all, [](float) {}, [] {}, lua::StartOptions{all.size()});
    // The state has to be started before this, and Global below needs L, so no object can be
    // published earlier.
    L = state.GetState();

    root = engine::GameObject::Create("root");
    child = engine::GameObject::Create("child");
    child->transform().SetParent(&root->transform(), false);
    camObj = engine::GameObject::Create("camera");
    camera = camObj->AddComponent<engine::Camera>();
    raycaster = camObj->AddComponent<engine::PhysicsRaycaster>();
    Global("t", root->GetTransform());
    Global("go", root);
    Global("kid", child->GetTransform());
    Global("cam", camera);
    Global("raycaster", raycaster);
  }
  // The body of a destructor runs before the members are destroyed, so tweens still running are
  // ended while their objects and the Lua state exist. The call is static, so it also keeps them
  // out of the next test.
  ~SceneExtensionScripts() override { tween::Tween::KillAll(); }

  template <class T>
  void Global(const char* name, const std::shared_ptr<T>& value) {
    // Push leaves the value on top of the stack and lua_setglobal pops it, so the stack is level
    // again after each call.
    lua::Push(L, value);
    lua_setglobal(L, name);
  }
  // The result is text whatever the type of the value, which is why numbers, booleans and nil are
  // compared with strings below.
  std::string Eval(const std::string& expr) { return testsupport::EvalText(state, L, expr); }
  // Only success is reported, and any results of the chunk are dropped. Tests wrap it in
  // ASSERT_TRUE so that a failed script ends the test before later checks build on it.
  bool Run(const std::string& code) { return state.DoString(code).has_value(); }

  // Declared first, so it is built before the Lua state and the scene pointers and destroyed after
  // them. The screen size matters to the camera checks: its centre is (400, 300) and its height of
  // 600 enters the UI distance.
  engine::Engine engine{engine::EngineOptions{.screenWidth = 800, .screenHeight = 600}};
  lua::MainState state;
  lua_State* L = nullptr;
  std::vector<std::string> errors;
  std::shared_ptr<engine::GameObject> root, child, camObj;
  std::shared_ptr<engine::Camera> camera;
  std::shared_ptr<engine::PhysicsRaycaster> raycaster;
};

}  // namespace

TEST_F(SceneExtensionScripts, RegistrationsRunCleanly) {
  // The message after the macro is evaluated only when the check fails, so front() is not called
  // on an empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  // The type names are joined without separators: four members found through objects, then the
  // tween class table.
  EXPECT_EQ(Eval("type(t.SetPosition) .. type(go.SetParent) .. type(cam.GetSceneUIDistance) .. "
                 "type(raycaster.SetEventMask) .. type(tween.Tweener)"),
            "functionfunctionfunctionfunctiontable");
}

TEST_F(SceneExtensionScripts, OutParametersComeBackAsExtraResults) {
  ASSERT_TRUE(Run("t:SetPosition(1, 2, 3); t:SetRotation(0, 90, 0)"));
  EXPECT_EQ(Eval("string.format('%g,%g,%g', t:GetPosition())"), "1,2,3");
  // Counting the results shows that there is no leading nil or status value ahead of the three
  // coordinates.
  EXPECT_EQ(Eval("select('#', t:GetPosition())"), "3");
  // select(2, ...) drops the x angle, and the format uses only the next value, which is y.
  EXPECT_EQ(Eval("string.format('%.3f', select(2, t:GetRotation()))"), "90.000");
  // A point straight ahead of the camera falls on the centre of the 800 by 600 screen.
  EXPECT_EQ(Eval("string.format('%g,%g', cam:WorldToScreenPos(0, 0, 10))"), "400,300");
  EXPECT_EQ(Eval("string.format('%.4f', cam:GetSceneUIDistance(0.01))"),
            "5.1962");  // 600 * 0.01 / 2 / tan(30 degrees)
  EXPECT_EQ(Eval("string.format('%g', cam:ScreenPointToRay(400, 300).direction.z)"), "1");

  // The UI conversions: the rectangle or canvas argument first, the point after the result.
  auto panel = engine::GameObject::Create("panel");
  // The panel lies ten units in front of the camera and is not turned, so a world point on its
  // plane has the same x and y in the panel's own space.
  panel->transform().SetLocalPosition({0, 0, 10});
  auto canvas = panel->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  // The rectangle and the canvas sit on one object, so both conversions below are expected to give
  // the same local point.
  Global("rect", panel->AddComponent<engine::RectTransform>());
  Global("canvas", canvas);
  // The screen position is worked out from a known world point, so the conversion back must return
  // 1.5 and -0.5 without pixel values written into the test.
  const glm::vec3 screen = camera->WorldToScreenPoint({1.5f, -0.5f, 10});
  EXPECT_EQ(Eval("string.format('%.3f,%.3f', cam:ScreenToUIPos(rect, " + std::to_string(screen.x) + ", " +
                 std::to_string(screen.y) + "))"),
            "1.500,-0.500");
  // The root was moved to (1, 2, 3) and turned by 90 degrees above, so writing these numbers as a
  // local position would put the child somewhere else.
  ASSERT_TRUE(Run("kid:SetGlobalPosition(1.5, -0.5, 10)"));
  EXPECT_EQ(Eval("string.format('%.3f,%.3f', kid:TransformToCanvasLocalPosition(canvas))"), "1.500,-0.500");
  EXPECT_EQ(Eval("tostring(cam:IsTouchInsideUI(rect, 400, 300))"), "true");
}

TEST_F(SceneExtensionScripts, OneNameIsSeveralOperationsByArgumentCount) {
  root->SetLayer(2);
  // The answer is the layer before the call, so each check also confirms what the previous call
  // stored. Without the second argument the child stays on layer 0.
  EXPECT_EQ(Eval("t:SetLayer(5)"), "2");
  EXPECT_EQ(child->layer(), 0);
  EXPECT_EQ(Eval("t:SetLayer(6, true)"), "5");
  EXPECT_EQ(child->layer(), 6);
  // Counting results tells "no result" from a single nil, which would count as 1.
  EXPECT_EQ(Eval("select('#', go:SetLayer(7, true))"), "0") << "the scene object's form answers nothing";
  EXPECT_EQ(child->layer(), 7);
  EXPECT_EQ(Eval("go:SetLayer(8)"), "7") << "its one-argument form answers the old layer";
  EXPECT_EQ(child->layer(), 7);

  auto loose = engine::GameObject::Create("loose");
  Global("loose", loose->GetTransform());
  // A name that finds no child gives false and must leave the object unparented, not attach it to
  // t itself.
  EXPECT_EQ(Eval("t:AddChild(loose, 'nowhere')"), "false");
  EXPECT_EQ(loose->transform().parent(), nullptr);
  EXPECT_EQ(Eval("t:AddChild(loose, 'child')"), "true");
  EXPECT_EQ(loose->transform().parent(), &child->transform());
  // Without a name the object goes directly under t, which here moves it away from the child it
  // was just given to.
  EXPECT_EQ(Eval("t:AddChild(loose)"), "true");
  EXPECT_EQ(loose->transform().parent(), &root->transform());

  // The scene object's parent as a transform or as a scene object.
  Global("looseGo", loose);
  ASSERT_TRUE(Run("looseGo:SetParent(kid, false)"));
  EXPECT_EQ(loose->transform().parent(), &child->transform());
  ASSERT_TRUE(Run("looseGo:SetParent(go, true)"));
  EXPECT_EQ(loose->transform().parent(), &root->transform());

  // The follow target with one or three arguments.
  ASSERT_TRUE(Run("kid:SetFollowTarget(loose, true, false)"));
  // The child had no such component before, so the script call has added it.
  auto follow = child->GetComponent<FollowTarget>();
  ASSERT_TRUE(follow);
  EXPECT_EQ(follow->GetTarget(), loose->GetTransform());
  EXPECT_TRUE(follow->_followRotation);
  // The component stays and only its target is cleared. The shorter form also puts the rotation
  // flag back to false, so an earlier true does not carry over.
  ASSERT_TRUE(Run("kid:SetFollowTarget(nil)"));
  EXPECT_FALSE(follow->GetTarget());
  EXPECT_FALSE(follow->_followRotation);
}

TEST_F(SceneExtensionScripts, LuaFunctionsAreTheClickAndPickCallbacks) {
  // The result goes into a Lua global because the callback runs later, in a separate chunk, where
  // a local of this one could not be seen.
  ASSERT_TRUE(Run("picked = nil; t:AddSphereEventListener(0.5, function(x, y, z) "
                  "picked = string.format('%g,%g,%g', x, y, z) end)"));
  // Calls the stored function directly with a point, so no pointer input or ray is needed.
  ASSERT_TRUE(Run("t:InvokeEventCallback(1, 2.5, 3)"));
  EXPECT_EQ(Eval("picked"), "1,2.5,3");

  ASSERT_TRUE(Run("clicks = 0; kid:AddBoxClickEventListener(function(x, y) clicks = clicks + 1 end)"));
  auto listener = child->GetComponent<ClickEventTriggerListener>();
  ASSERT_TRUE(listener);
  // Two clicks show that the Lua function is still held after its first call.
  listener->InvokeClick();
  listener->InvokeClick();
  EXPECT_EQ(Eval("clicks"), "2");
}

TEST_F(SceneExtensionScripts, TweensComeBackAsHandlesAndTheInertOnesAsNil) {
  ASSERT_TRUE(Run("t:SetPosition(0, 0, 0); tw = t:DOMove(5, 0, 0, 0.5, false)"));
  EXPECT_EQ(Eval("tw:IsActive()"), "true");
  engine.RunFrame();
  engine.RunFrame();
  // With true the tween is completed as it is killed, so x reads 5 below although the time of the
  // move is not up. The handle still answers afterwards and reports itself inactive.
  ASSERT_TRUE(Run("t:KillTweener(tw, true)"));
  EXPECT_EQ(Eval("tw:IsActive()"), "false");
  // The extra parentheses cut the three results down to the first, x.
  EXPECT_EQ(Eval("string.format('%g', (t:GetPosition()))"), "5");
  ASSERT_TRUE(Run("tw2 = t:DORotate(0, 45, 0, 1); tw2:Kill()"));
  EXPECT_EQ(Eval("tw2:IsActive()"), "false");
  // This object was given no UI component, and the call answers nil where a tween would give a
  // handle. A script has to test for nil before it calls a method on the result.
  EXPECT_EQ(Eval("t:DOMoveUI(1, 2, 0.5, false)"), "nil");
  EXPECT_EQ(Eval("t:SetMiniMap('b', 's')"), "false");
  EXPECT_EQ(Eval("t:IsAnimationEnd()"), "true");
}

TEST_F(SceneExtensionScripts, EventMaskTakesAScriptsFullMask) {
  // Lua integers have 64 bits, so this mask is the positive number 2147483649, beyond a signed
  // 32-bit int. The binding must keep bit 31, and the cast below compares the bits without regard
  // to sign.
  ASSERT_TRUE(Run("raycaster:SetEventMask((1 << 31) | 1)"));
  EXPECT_EQ(static_cast<std::uint32_t>(raycaster->eventMask), 0x80000001u);
}
