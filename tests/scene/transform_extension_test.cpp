// The scripts' operations on transforms and scene objects: placement in plain numbers, the
// hierarchy and layers, the listener and collider operations, forwarding to the material,
// model and follow components (and doing nothing without them), and the tweens on the
// virtual clock.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/MeshRenderer.h"
#include "engine/Physics.h"
#include "engine/RectTransform.h"
#include "engine/UIComponents.h"
#include "input/ClickEventTriggerListener.h"
#include "input/EventCollider.h"
#include "input/EventTriggerListener.h"
#include "scene/Followers.h"
#include "scene/MaterialController.h"
#include "scene_extensions/GameObjectExtension.h"
#include "scene_extensions/TransformExtension.h"
#include "tween/Tween.h"

using namespace client;
using X = TransformExtension;

namespace {

class TransformExt : public scenetest::SceneWorld {
 protected:
  // At 10 frames a second each frame moves the virtual clock by 0.1 s, so a 0.5 s tween needs five
  // frames. The frame counts in the tween tests below rest on this number.
  TransformExt() { engine::Application::SetTargetFrameRate(10); }
  // Tweens are held globally and would carry over into the next test. This body runs before the
  // base class takes the engine down, so they are gone by then.
  ~TransformExt() override { tween::Tween::KillAll(); }

  // The parent is set without keeping the world position, so the new object starts with its local
  // values untouched, whatever the parent's placement.
  static std::shared_ptr<engine::GameObject> Make(const std::string& name, engine::GameObject* parent = nullptr) {
    auto go = engine::GameObject::Create(name);
    if (parent != nullptr) go->transform().SetParent(&parent->transform(), false);
    return go;
  }
  // Reads through the extension's own getter, so the placement checks cover the reading side as
  // well as the writing side.
  static glm::vec3 Local(engine::Transform& t) {
    glm::vec3 v;
    X::GetPosition(t, v.x, v.y, v.z);
    return v;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.RunFrame();
  }
};

// Compares part by part with a tolerance, since values that pass through a parent or a rotation
// pick up rounding errors.
void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// The same rotation, whichever sign the quaternion has.
bool SameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1.0f - 1e-5f; }

}  // namespace

TEST_F(TransformExt, EulerAnglesComeBackAsSetAndMeanTheEnginesRotation) {
  auto parent = Make("parent");
  // The parent is turned so that local and world angles differ: a world angle of 90 about Y is a
  // local one of 60 here. Mixing up the two forms would fail the loop below.
  X::SetRotation(parent->transform(), 0.0f, 30.0f, 0.0f);
  auto go = Make("o", parent.get());
  engine::Transform& t = go->transform();
  // The negative cases require signed answers, -90 and not 270. Y at 90 or -90 is the pole, but
  // with the other two angles zero the set values must still come back unchanged.
  const std::vector<glm::vec3> cases{{0, 90, 0}, {0, -90, 0}, {30, 45, 60}, {-20, 80, 5}, {10, 0, -120}};
  for (const glm::vec3& e : cases) {
    // Packs X and Y into one number for the failure trace: {30, 45, 60} shows as 45030 and {-20,
    // 80, 5} as 79980.
    SCOPED_TRACE(e.x + e.y * 1000.0f);
    glm::vec3 got;
    X::SetRotation(t, e.x, e.y, e.z);
    X::GetRotation(t, got.x, got.y, got.z);
    ExpectNear(got, e);
    // The world form, and the engine's own reading of the angles.
    X::SetGlobalRotation(t, e.x, e.y, e.z);
    X::GetGlobalRotation(t, got.x, got.y, got.z);
    ExpectNear(got, e);
    // glm takes the angles in radians and applies X first, then Y, then Z. Y is the middle turn,
    // which is why the pole lies at 90 degrees about Y.
    EXPECT_TRUE(SameRotation(t.rotation(), glm::quat(glm::radians(e))));
  }
  // At the pole only the rotation is kept, not the split between the other two angles.
  X::SetRotation(t, 30.0f, 90.0f, 10.0f);
  // With Y at 90 the X and Z turns share one axis and only their difference counts: 30 and 10 give
  // the same rotation as 20 and 0. So the rotation is saved here and compared, not the three
  // angles.
  const glm::quat q = t.localRotation();
  glm::vec3 got;
  X::GetRotation(t, got.x, got.y, got.z);
  EXPECT_NEAR(got.y, 90.0f, 1e-3f);
  // Writing the angles just read must rebuild the saved rotation, however the getter chose to
  // split them.
  X::SetRotation(t, got.x, got.y, got.z);
  EXPECT_TRUE(SameRotation(t.localRotation(), q));
}

TEST_F(TransformExt, PlacementReadsAndWritesLocalAndWorldValues) {
  auto parent = Make("parent");
  // The offset separates local from world values: world x 12 minus the parent's 10 is local x 2.
  parent->transform().SetLocalPosition({10, 0, 0});
  auto go = Make("o", parent.get());
  engine::Transform& t = go->transform();
  X::SetGlobalPosition(t, 12, 3, 4);
  ExpectNear(Local(t), {2, 3, 4});
  // Only y may change; x and z keep the values that came from the world position set before.
  X::SetPositionY(t, 7);
  ExpectNear(Local(t), {2, 7, 4});
  glm::vec3 w;
  X::GetGlobalPosition(t, w.x, w.y, w.z);
  ExpectNear(w, {12, 7, 4});
  // Scale and rotation are moved off their defaults first, so the reset has something to undo in
  // all three parts.
  X::SetScale(t, 2, 3, 4);
  X::SetRotation(t, 0, 45, 0);
  X::ResetPRS(t);
  ExpectNear(Local(t), {0, 0, 0});
  ExpectNear(t.localScale(), {1, 1, 1});
  EXPECT_TRUE(SameRotation(t.localRotation(), glm::quat(1, 0, 0, 0)));

  // Looking along +X with the world's up, and at a point straight below.
  X::SetLookDir(t, 1, 0, 0);
  // Forward is +Z in the object's own space, and the parent is not rotated, so the local rotation
  // can be checked against world directions.
  ExpectNear(t.localRotation() * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(t.localRotation() * glm::vec3(0, 1, 0), {0, 1, 0});
  // After the reset the object stands at world (10, 0, 0), so the direction is (0, -5, 0). That is
  // parallel to the world's up, which then cannot settle the roll, so only the forward is checked.
  X::SetLookAt(t, 10, -5, 0);
  ExpectNear(t.forward(), {0, -1, 0});
  const glm::quat before = t.localRotation();
  // A zero vector has no direction to normalise. The rotation is compared exactly, because it must
  // not be written at all.
  X::SetLookDir(t, 0, 0, 0);
  EXPECT_EQ(t.localRotation(), before) << "a zero direction changes nothing";
}

TEST_F(TransformExt, AddChildFindsThePathOrLeavesTheObjectWhereItWas) {
  auto root = Make("root");
  // The offset tells the two ways of reparenting apart: keeping the world position would give obj
  // a local x of 1 - 100 = -99 under b, while keeping the local one leaves it at 1.
  root->transform().SetLocalPosition({100, 0, 0});
  auto a = Make("a", root.get());
  auto b = Make("b", a.get());
  auto home = Make("home");
  auto obj = Make("obj", home.get());
  obj->transform().SetLocalPosition({1, 2, 3});

  // The path must be resolved before the object is detached. A missing last step returns false,
  // with parent and position as they were.
  EXPECT_FALSE(X::AddChild(root->transform(), &obj->transform(), "a/missing"));
  EXPECT_EQ(obj->transform().parent(), &home->transform());
  ExpectNear(Local(obj->transform()), {1, 2, 3});

  // The path starts below the given transform, so root's own name is not part of it.
  EXPECT_TRUE(X::AddChild(root->transform(), &obj->transform(), "a/b"));
  EXPECT_EQ(obj->transform().parent(), &b->transform());
  // The local position is kept, not the world one.
  ExpectNear(Local(obj->transform()), {1, 2, 3});

  // Without a path the object goes directly under the given transform.
  EXPECT_TRUE(X::AddChild(home->transform(), &obj->transform()));
  EXPECT_EQ(obj->transform().parent(), &home->transform());
  // A null child is answered with false, like a path that is not found.
  EXPECT_FALSE(X::AddChild(home->transform(), nullptr));
}

TEST_F(TransformExt, SetLayerAnswersTheOldLayerOfTheTransformOnly) {
  auto root = Make("root");
  auto child = Make("child", root.get());
  auto grandchild = Make("grandchild", child.get());
  // Three different layers, so that an answer taken from the wrong object would show.
  root->SetLayer(3);
  child->SetLayer(5);
  grandchild->SetLayer(6);

  EXPECT_EQ(X::SetLayer(root->transform(), 8), 3);
  EXPECT_EQ(child->layer(), 5) << "without the flag the children keep theirs";
  // The answer is the root's own previous layer, 8 from the call above, and not the 5 or 6 of the
  // objects below it.
  EXPECT_EQ(X::SetLayer(root->transform(), 9, true), 8);
  EXPECT_EQ(child->layer(), 9);
  EXPECT_EQ(grandchild->layer(), 9);
  // The child was moved to 9 by the recursive call before, so that is the old layer here.
  EXPECT_EQ(GameObjectExtension::SetLayer(*child, 2), 9);
  GameObjectExtension::SetLayer(*root, 4, true);
  EXPECT_EQ(grandchild->layer(), 4);
}

TEST_F(TransformExt, ClearAllChildDestroysEveryChildObject) {
  auto root = Make("root");
  auto a = Make("a", root.get());
  auto b = Make("b", root.get());
  X::ClearAllChild(root->transform());
  // Destruction is checked after a frame has run. The shared pointers keep a and b readable
  // although the engine has destroyed them.
  Frames(1);
  EXPECT_FALSE(a->IsAlive());
  EXPECT_FALSE(b->IsAlive());
  EXPECT_TRUE(root->IsAlive());
}

TEST_F(TransformExt, ClickListenersGetTheirColliderAndHandler) {
  auto go = Make("button");
  engine::Transform& t = go->transform();
  int clicks = 0;
  // The handler adds 1 and its later replacement adds 10, so the total tells which of them ran.
  X::AddSphereClickEventListener(t, 0.5f, [&](float, float) { ++clicks; });
  auto sphere = go->GetComponent<engine::SphereCollider>();
  ASSERT_TRUE(sphere);
  // The centre is raised by the radius, so the sphere rests on the object's origin instead of
  // being half below it.
  ExpectNear(sphere->center, {0, 0.5f, 0});
  EXPECT_FLOAT_EQ(sphere->radius, 0.5f);
  auto listener = go->GetComponent<ClickEventTriggerListener>();
  ASSERT_TRUE(listener);
  listener->InvokeClick();
  EXPECT_EQ(clicks, 1);
  // Again: the same collider and listener take the new values.
  X::AddSphereClickEventListener(t, 2.0f, [&](float, float) { clicks += 10; });
  EXPECT_EQ(go->GetComponent<engine::SphereCollider>(), sphere);
  EXPECT_FLOAT_EQ(sphere->radius, 2.0f);
  listener->InvokeClick();
  // 1 + 10 = 11. Had the first handler stayed attached next to the second, the count would be 12.
  EXPECT_EQ(clicks, 11);

  auto boxed = Make("box");
  auto box = boxed->AddComponent<engine::BoxCollider>();
  box->size = {3, 4, 5};
  X::AddBoxClickEventListener(boxed->transform(), [](float, float) {});
  // The box form takes no size, so a collider that is already there keeps its own; the size and
  // centre are changed by the separate calls below.
  ExpectNear(box->size, {3, 4, 5});
  ASSERT_TRUE(boxed->GetComponent<ClickEventTriggerListener>());
  X::SetBoxColliderSize(boxed->transform(), 1, 1, 1);
  X::SetBoxColliderCenter(boxed->transform(), 0, 2, 0);
  ExpectNear(box->size, {1, 1, 1});
  ExpectNear(box->center, {0, 2, 0});

  X::RemoveColliderClickEventListener(t);
  Frames(1);
  // Asking for the base class covers a collider of whatever shape, so nothing that could take a
  // hit is left on the object.
  EXPECT_FALSE(go->GetComponent<engine::Collider>());
  EXPECT_FALSE(go->GetComponent<ClickEventTriggerListener>());
}

TEST_F(TransformExt, PickListenersGetTheirColliderAndTheTouchSwitchReachesIt) {
  auto go = Make("npc");
  engine::Transform& t = go->transform();
  std::vector<glm::vec3> picks;
  // The arguments are the centre, then radius and height, then the handler that receives the
  // picked point.
  X::AddCapsuleEventListener(t, 0, 1, 0, 0.4f, 1.8f, [&](float x, float y, float z) { picks.push_back({x, y, z}); });
  auto capsule = go->GetComponent<engine::CapsuleCollider>();
  ASSERT_TRUE(capsule);
  ExpectNear(capsule->center, {0, 1, 0});
  EXPECT_FLOAT_EQ(capsule->radius, 0.4f);
  EXPECT_FLOAT_EQ(capsule->height, 1.8f);
  // Radius and height are changed on the collider that exists; its pointer from above stays valid.
  X::SetCapsuleCollider(t, 0.6f, 2.0f);
  EXPECT_FLOAT_EQ(capsule->radius, 0.6f);
  EXPECT_FLOAT_EQ(capsule->height, 2.0f);

  X::InvokeEventCallback(t, 1, 2, 3);
  ASSERT_EQ(picks.size(), 1u);
  ExpectNear(picks[0], {1, 2, 3});
  // The switch acts on the collider itself, not only on the handler, so that objects behind this
  // one can be hit.
  X::SetTouchable(t, false);
  EXPECT_FALSE(capsule->enabled()) << "an untouchable object lets rays through";
  X::SetTouchable(t, true);
  EXPECT_TRUE(capsule->enabled());

  // A pick component made before the collider still switches the collider added later.
  auto late = Make("late");
  // There is neither a handler nor a collider yet; the call has to cope with both missing and
  // still leaves the pick component behind.
  X::InvokeEventCallback(late->transform(), 0, 0, 0);
  auto pick = late->GetComponent<EventCollider>();
  ASSERT_TRUE(pick) << "invoking finds or adds the pick component";
  X::SetTouchable(late->transform(), false);
  X::AddSphereEventListener(late->transform(), 1.0f, [](float, float, float) {});
  auto sphere = late->GetComponent<engine::SphereCollider>();
  ASSERT_TRUE(sphere);
  // The off state was stored in the pick component before there was a collider, and the collider
  // added later has to take it over instead of starting enabled.
  EXPECT_FALSE(sphere->enabled());
  EXPECT_EQ(late->GetComponent<EventCollider>(), pick);

  X::RemoveEventListener(t);
  Frames(1);
  EXPECT_FALSE(go->GetComponent<engine::Collider>());
  EXPECT_FALSE(go->GetComponent<EventCollider>());

  // Without a pick component the touch switch adds none.
  auto bare = Make("bare");
  X::SetTouchable(bare->transform(), false);
  EXPECT_FALSE(bare->GetComponent<EventCollider>());
}

TEST_F(TransformExt, TouchEnabledReachesEveryTouchComponentPresentAndAddsNone) {
  auto go = Make("widget");
  // One component of each kind the switch knows, each with its own flag; the call is expected to
  // find them all on the same object.
  auto selectable = go->AddComponent<engine::Selectable>();
  auto graphic = go->AddComponent<engine::Graphic>();
  auto click = go->AddComponent<ClickEventTriggerListener>();
  auto drag = go->AddComponent<DragEventTriggerListener>();
  X::SetTouchEnabled(go->transform(), false);
  EXPECT_FALSE(selectable->interactable);
  EXPECT_FALSE(graphic->raycastTarget);
  EXPECT_FALSE(click->_touchEnabled);
  EXPECT_FALSE(drag->_touchEnabled);
  X::SetTouchEnabled(go->transform(), true);
  EXPECT_TRUE(selectable->interactable && graphic->raycastTarget && click->_touchEnabled && drag->_touchEnabled);

  auto bare = Make("bare");
  X::SetTouchEnabled(bare->transform(), false);
  // The count, and not a lookup per type, shows that nothing of any kind was added.
  EXPECT_EQ(bare->components().size(), 1u) << "the transform only";
}

TEST_F(TransformExt, PivotOperationsActOnTheRectangleOnly) {
  auto go = Make("panel");
  auto rect = go->AddComponent<engine::RectTransform>();
  X::SetPivotX(go->transform(), 0.0f);
  // The untouched y of 0.5 shows that the single-axis call keeps the other value.
  EXPECT_EQ(rect->pivot, glm::vec2(0.0f, 0.5f));
  X::SetPivotY(go->transform(), 1.0f);
  EXPECT_EQ(rect->pivot, glm::vec2(0.0f, 1.0f));
  X::SetPivot(go->transform(), 0.25f, 0.75f);
  EXPECT_EQ(rect->pivot, glm::vec2(0.25f, 0.75f));

  auto plain = Make("plain");
  // An object without a rectangle is left alone; the pivot call must not add one.
  X::SetPivot(plain->transform(), 0.0f, 0.0f);
  EXPECT_FALSE(plain->GetComponent<engine::RectTransform>());
}

TEST_F(TransformExt, ACanvasPointIsTheWorldPointSeenThroughTheCanvasCamera) {
  auto camObj = Make("camera");
  auto camera = camObj->AddComponent<engine::Camera>();
  auto canvasObj = Make("canvas");
  // The canvas lies 10 in front of the camera, and the marker is put in the same plane. Projecting
  // it to the screen and back onto the canvas then returns its own x and y, so 1.5 and -0.5 can be
  // expected directly.
  canvasObj->transform().SetLocalPosition({0, 0, 10});
  auto canvas = canvasObj->AddComponent<engine::Canvas>();
  canvasObj->AddComponent<engine::RectTransform>();
  canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
  canvas->worldCamera = camera;
  auto marker = Make("marker");
  marker->transform().SetLocalPosition({1.5f, -0.5f, 10});

  // Started at 9, so that a call which leaves the outputs unwritten fails.
  float x = 9, y = 9;
  X::TransformToCanvasLocalPosition(marker->transform(), *canvas, x, y);
  EXPECT_NEAR(x, 1.5f, 1e-3f);
  EXPECT_NEAR(y, -0.5f, 1e-3f);

  // A canvas object without a rectangle answers (0, 0).
  auto flat = Make("flat")->AddComponent<engine::Canvas>();
  // x and y still hold the previous result, so the zeros have to be written by this call.
  X::TransformToCanvasLocalPosition(marker->transform(), *flat, x, y);
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
}

TEST_F(TransformExt, FollowOperationsAddTheComponentOnlyWhereTheyMust) {
  auto go = Make("fx");
  auto target = Make("hero");
  target->transform().SetLocalPosition({5, 0, 0});
  // The offset and the billboard camera only change a component that is there. This offset is
  // therefore lost, and it is set again further down once the follow component exists.
  X::SetFollowTargetOffset(go->transform(), 0, 1, 0);
  X::SetBillboardCamera(go->transform(), target->GetTransform());
  EXPECT_FALSE(go->GetComponent<FollowTarget>());
  EXPECT_FALSE(go->GetComponent<Billboard>());

  // Enabling and setting a target do add the component, even when the call is to switch it off.
  X::SetFollowEnable(go->transform(), false);
  auto follow = go->GetComponent<FollowTarget>();
  ASSERT_TRUE(follow);
  EXPECT_FALSE(follow->_enable);

  X::SetFollowTarget(go->transform(), target->GetTransform(), true, true);
  EXPECT_EQ(follow->GetTarget(), target->GetTransform());
  EXPECT_TRUE(follow->_followRotation && follow->_followScale);
  // The two flags default to false and are written each time, so leaving them out clears what the
  // earlier call switched on.
  X::SetFollowTarget(go->transform(), target->GetTransform());
  EXPECT_FALSE(follow->_followRotation || follow->_followScale);
  X::SetFollowTargetOffset(go->transform(), 0, 1, 0);
  X::SetFollowEnable(go->transform(), true);
  Frames(1);
  // Target (5, 0, 0) plus offset (0, 1, 0). The follower moves during a frame, not when the target
  // is set.
  ExpectNear(go->transform().position(), {5, 1, 0});
}

TEST_F(TransformExt, MaterialOperationsForwardAndTheRimColourArrivesAsFloats) {
  auto go = Make("mesh");
  auto renderer = go->AddComponent<engine::MeshRenderer>();
  auto asset = std::make_shared<engine::Material>("hero", shader);
  renderer->SetSharedMaterial(asset);
  auto ctl = go->AddComponent<MaterialController>();
  // Colour channels come in as 0 to 255 and are divided by 255, so 51 becomes 0.2. The power is
  // not a channel and is passed on as it is.
  X::SetRimLight(go->transform(), true, 255, 0, 51, 255, 2.0f);
  // Read from the controller's main material, which is where the forwarded values are written.
  const glm::vec4 rim = ctl->mainMaterial()->GetColor("_RimColor");
  EXPECT_NEAR(rim.r, 1.0f, 1e-6f);
  EXPECT_NEAR(rim.g, 0.0f, 1e-6f);
  EXPECT_NEAR(rim.b, 0.2f, 1e-6f);
  EXPECT_NEAR(rim.a, 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(ctl->mainMaterial()->GetFloat("_RimPower"), 2.0f);
  X::SetGray(go->transform(), true);
  EXPECT_TRUE(ctl->mainMaterial()->IsKeywordEnabled("GRAY_ON"));

  // The transform gives the renderer a copy; the scene object the material itself.
  auto plain = Make("plain");
  auto plainRenderer = plain->AddComponent<engine::MeshRenderer>();
  auto stone = std::make_shared<engine::Material>("stone", shader);
  X::SetMaterial(plain->transform(), stone);
  ASSERT_TRUE(plainRenderer->sharedMaterial());
  // The pointer differs but the name is the same: the copy can be changed without touching the
  // material that was passed in.
  EXPECT_NE(plainRenderer->sharedMaterial(), stone);
  EXPECT_EQ(plainRenderer->sharedMaterial()->GetName(), "stone");
  GameObjectExtension::SetMaterial(*plain, stone);
  EXPECT_EQ(plainRenderer->sharedMaterial(), stone);

  // Without the components: nothing happens, and no animation is left to wait for.
  auto bare = Make("bare");
  X::SetRimLight(bare->transform(), true, 1, 2, 3, 4, 1.0f);
  X::SetMaterial(bare->transform(), stone);
  X::PlayAnimation(bare->transform(), 7, 1.0f, 0.0f);
  X::PlayEffect(bare->transform(), 1.0f);
  // True without a model, so a script that waits for the end of an animation is not left waiting.
  EXPECT_TRUE(X::IsAnimationEnd(bare->transform()));
  EXPECT_EQ(bare->components().size(), 1u);
}

TEST_F(TransformExt, TheInertOperationsAnswerNone) {
  auto go = Make("ui");
  engine::Transform& t = go->transform();
  // These calls must return an empty handle, which tests as false, so a caller can check it like
  // that of a real tween.
  EXPECT_FALSE(X::DOMoveUI(t, 1, 2, 0.5f, false));
  EXPECT_FALSE(X::DOMoveDeltaUI(t, 1, 2, 0.5f, false));
  EXPECT_FALSE(X::DOScaleUI(t, 1, 2, 0.5f, false));
  EXPECT_FALSE(X::DORotateUI(t, 90, 0.5f));
  EXPECT_FALSE(X::DOColor(t, 1, 0, 0, 0.5f, false));
  EXPECT_FALSE(X::DOAlphaF(t, 0.5f, 0.5f, false));
  EXPECT_FALSE(X::DOSpriteAnimation(t, "b", "a"));
  EXPECT_EQ(X::EnablePostEffect(t), nullptr);
  X::DisablePostEffect(t);
  EXPECT_FALSE(X::SetMiniMap(t, "b", "s"));
  // An empty handle alone would not prove that nothing runs, so the tween count and the component
  // count are checked as well.
  EXPECT_EQ(tween::Tween::ActiveCount(), 0u);
  EXPECT_EQ(go->components().size(), 1u);
}

TEST_F(TransformExt, DOMoveRunsOverGameTimeAndKillingWithCompleteJumpsToTheEnd) {
  auto go = Make("mover");
  engine::Transform& t = go->transform();
  t.SetLocalPosition({1, 0, 0});
  const tween::TweenHandle h = X::DOMove(t, 5, 0, 0, 0.5f, true);
  EXPECT_TRUE(h.IsActive());
  EXPECT_TRUE(tween::Tween::IsTweening(&t)) << "registered under the transform";
  // Three frames are 0.3 s of the 0.5 s. Only a position strictly between start and end is
  // expected, so the check does not depend on the easing curve.
  Frames(3);
  const float mid = t.localPosition().x;
  EXPECT_GT(mid, 1.0f);
  EXPECT_LT(mid, 5.0f);
  // Six frames in all, 0.6 s, one more than the tween needs.
  Frames(3);
  ExpectNear(t.localPosition(), {5, 0, 0});
  EXPECT_FALSE(h.IsActive());

  // Relative to where the object is when the tween starts.
  const tween::TweenHandle delta = X::DOMoveDelta(t, 0, 2, 0, 1.0f, false);
  Frames(2);
  // Only 0.2 s of 1 s has passed. Completing puts the object on the end value at once: the start
  // (5, 0, 0) plus the delta (0, 2, 0).
  X::KillTweener(t, delta, true);
  ExpectNear(t.localPosition(), {5, 2, 0});
  EXPECT_FALSE(delta.IsActive());

  const tween::TweenHandle stopped = X::DOMove(t, 0, 0, 0, 1.0f, false);
  Frames(3);
  const glm::vec3 at = t.localPosition();
  // Without completing, the object stays where the kill found it; the three further frames show
  // that nothing goes on moving it.
  X::KillTweener(t, stopped, false);
  Frames(3);
  ExpectNear(t.localPosition(), at);
}

TEST_F(TransformExt, RotationTweensEndOnTheirTargetRotation) {
  auto go = Make("turner");
  engine::Transform& t = go->transform();
  X::DORotate(t, 0, 90, 0, 0.5f);
  // Seven frames are 0.7 s, past the 0.5 s that each of these tweens lasts.
  Frames(7);
  EXPECT_TRUE(SameRotation(t.localRotation(), glm::quat(glm::radians(glm::vec3(0, 90, 0)))));
  // The target is a world point, and the object stands at the origin, so the end direction is
  // straight along -Z.
  X::DOLookAt(t, 0, 0, -10, 0.5f);
  Frames(7);
  ExpectNear(t.forward(), {0, 0, -1});

  // From 170 to -170 about Y is 20 degrees through 180, not 340 through 0: every frame of
  // the way the forward keeps pointing backwards.
  X::SetRotation(t, 0, 170, 0);
  X::DORotate(t, 0, -170, 0, 0.5f);
  for (int i = 0; i < 7; ++i) {
    Frames(1);
    // At 170 and at -170 degrees the forward has z = -cos(10°), about -0.985, and it reaches -1 at
    // 180. The limit of -0.98 thus holds along the short way and breaks as soon as the turn goes
    // through 0.
    EXPECT_LT(t.forward().z, -0.98f) << "frame " << i;
  }
  EXPECT_TRUE(SameRotation(t.localRotation(), glm::quat(glm::radians(glm::vec3(0, -170, 0)))));

  // The look tween ends on a rotation with the world's up, whatever the start was rolled.
  X::SetRotation(t, 0, 0, 60);
  X::DOLookAt(t, 10, 0, 0, 0.5f);
  Frames(7);
  ExpectNear(t.forward(), {1, 0, 0});
  // The start was rolled by 60 degrees about Z. A tween that only turned the forward onto the
  // target could end tilted, so the up direction is checked too.
  ExpectNear(t.up(), {0, 1, 0});
}

TEST_F(TransformExt, ATweenWhoseObjectDiedStops) {
  auto go = Make("doomed");
  const tween::TweenHandle h = X::DOMove(go->transform(), 5, 5, 5, 1.0f, false);
  Frames(2);
  // Destroyed in mid-tween, 0.2 s into 1 s, with the tween neither killed nor completed by hand;
  // it has to notice by itself that its object is gone.
  engine.Destroy(go);
  Frames(2);
  EXPECT_FALSE(h.IsActive());
  go.reset();
  Frames(2);  // nothing left to write to, and nothing tries
}

TEST_F(TransformExt, SceneObjectParentingAndReset) {
  auto parent = Make("parent");
  parent->transform().SetLocalPosition({10, 0, 0});
  auto go = Make("o");
  go->transform().SetLocalPosition({1, 0, 0});
  // Keeping the world position means the local x becomes 1 - 10 = -9 under this parent.
  GameObjectExtension::SetParent(*go, &parent->transform(), true);
  ExpectNear(go->transform().position(), {1, 0, 0});  // the world position kept
  // There is an overload for a transform and one for a scene object, and a bare nullptr would fit
  // both, so the cast picks one. A null parent detaches the object.
  GameObjectExtension::SetParent(*go, static_cast<engine::GameObject*>(nullptr), false);
  EXPECT_EQ(go->transform().parent(), nullptr);
  // Detaching without keeping the world position leaves the local -9 in place, so the position is
  // set anew before the next step.
  go->transform().SetLocalPosition({1, 0, 0});
  GameObjectExtension::SetParent(*go, parent.get(), false);
  EXPECT_EQ(go->transform().parent(), &parent->transform());
  ExpectNear(go->transform().position(), {11, 0, 0});  // the local position kept

  // Switched off first, because Reset is also expected to activate the object, besides restoring
  // position, scale and rotation.
  go->SetActive(false);
  GameObjectExtension::SetScale(*go, 2, 2, 2);
  GameObjectExtension::SetRotation(*go, 0, 45, 0);
  GameObjectExtension::Reset(*go);
  EXPECT_TRUE(go->activeSelf());
  ExpectNear(go->transform().localPosition(), {0, 0, 0});
  ExpectNear(go->transform().localScale(), {1, 1, 1});
  EXPECT_TRUE(SameRotation(go->transform().localRotation(), glm::quat(1, 0, 0, 0)));
}
