// Picking 3D objects through the camera: the frame's touch or mouse release becomes a ray,
// and the EventCollider of the object hit hears the world point.
#include <vector>

#include "input_fixture.h"
#include "input/EventCollider.h"
#include "uitk/GImage.h"
#include "uitk/RootView.h"

using client::EventCamera;
using client::EventCollider;
using inputtest::InputTest;

namespace {

class Picking : public InputTest {
 protected:
  Picking() {
    picker = cameraObject->AddComponent<EventCamera>();
    picker->SetLayerMask(1 << 0);
    target = Box("target", {0, 0, 10}, glm::vec3(2.0f));
    collider = EventCollider::Get(&target->transform());
    collider->SetClickCallback([this](float x, float y, float z) { picks.push_back({x, y, z}); });
  }
  std::shared_ptr<EventCamera> picker;
  std::shared_ptr<engine::GameObject> target;
  std::shared_ptr<EventCollider> collider;
  std::vector<glm::vec3> picks;
};

TEST_F(Picking, ATapPicksTheWorldPointAndAHeldFingerPicksEveryFrame) {
  Tap();
  ASSERT_EQ(picks.size(), 1u);
  EXPECT_NEAR(glm::distance(picks[0], glm::vec3(0, 0, 9)), 0.0f, 1e-4f);
  EXPECT_EQ(EventCamera::hitInfo.collider.lock()->gameObject(), target.get());

  picks.clear();
  Down();
  Frames(3);
  Up();
  EXPECT_EQ(picks.size(), 5u) << "the press, three held frames and the release";

  picks.clear();
  Tap(10, 10);
  EXPECT_TRUE(picks.empty()) << "nothing under the corner";
  // An object without an EventCollider is hit but tells nobody.
  engine.DestroyImmediate(collider);
  Tap();
  EXPECT_TRUE(picks.empty());
}

TEST_F(Picking, TheLayerMaskAndTheTouchableSwitchDecideWhatIsPicked) {
  picker->SetLayerMask(0);
  EXPECT_EQ(picker->layerMask(), 0);
  Tap();
  EXPECT_TRUE(picks.empty()) << "mask 0 picks nothing";
  picker->SetLayerMask(~0);

  collider->SetTouchable(false);
  EXPECT_FALSE(target->GetComponent<engine::Collider>()->enabled());
  Tap();
  EXPECT_TRUE(picks.empty());
  collider->SetTouchable(true);
  Tap();
  EXPECT_EQ(picks.size(), 1u);

  // The switch only follows changes: a collider turned off elsewhere stays off when the
  // value written is the one already held.
  target->GetComponent<engine::Collider>()->SetEnabled(false);
  collider->SetTouchable(true);
  EXPECT_FALSE(target->GetComponent<engine::Collider>()->enabled());

  collider->InvokeCallback(1, 2, 3);
  EXPECT_EQ(picks.back(), glm::vec3(1, 2, 3));
}

TEST_F(Picking, WithoutATouchScreenOnlyAMouseReleasePicks) {
  engine::Input::SetTouchSupported(false);
  Down();
  Frames(2);
  EXPECT_TRUE(picks.empty());
  Up();
  EXPECT_EQ(picks.size(), 1u);
}

TEST_F(Picking, ATouchOnTheUIPicksNothingAndRestartsTheIdleCount) {
  auto button = std::make_shared<uitk::GImage>();
  button->SetSize(1280, 720);  // over the whole screen, the target included
  uitk::RootView::inst().AddChild(button);
  picker->CheckEventIdle(true, 100);
  Frames(10);
  EXPECT_GT(picker->_idleDur, 0.0f);
  Down();
  EXPECT_EQ(picker->_idleDur, 0.0f);
  Frames(5);
  EXPECT_EQ(picker->_idleDur, 0.0f) << "held on the UI";
  Up();
  EXPECT_TRUE(picks.empty());

  // Once the finger has lifted the count runs again, though the stage still names the
  // last object pressed.
  Frames(10);
  EXPECT_NEAR(picker->_idleDur, 10.0f / 45.0f, 1e-4f);
  button->SetVisible(false);
  Tap();
  EXPECT_EQ(picks.size(), 1u);
  EXPECT_EQ(picker->_idleDur, 0.0f) << "a pick ray restarts it";

  picker->CheckEventIdle(false, 5);
  EXPECT_EQ(picker->_maxIdleDur, 5);
  Frames(10);
  EXPECT_EQ(picker->_idleDur, 0.0f) << "off: no counting";
}

TEST_F(Picking, ACameraWithoutItsCameraComponentDoesNothing) {
  auto bare = engine::GameObject::Create("bare")->AddComponent<EventCamera>();
  bare->CheckEventIdle(true, 0);
  Frames(5);
  EXPECT_EQ(bare->_idleDur, 0.0f);
}

}  // namespace
