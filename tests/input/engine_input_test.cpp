// The engine's side of input: the frame's touch list and mouse, ray casts against
// colliders, screen rays of cameras, and the pointer-event system's routing.
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "input_fixture.h"
#include "engine/Log.h"

using engine::Input;
using engine::TouchAction;
using engine::TouchPhase;
using inputtest::InputTest;

namespace {

// Drives the engine's touch, physics, camera and event system code through the shared fixture and
// compares what comes back with worked positions and event orders. An injected touch only waits in
// a queue; the next frame turns it into the touch list, the emulated mouse button and the pointer
// events, so checks follow the helper that runs that frame. Ray casts and screen rays are asked
// for directly and need no frame. The routing case puts recording components on a parent and its
// child and reads the order of events from their strings. Changes made to objects within a case
// stay in force for its later checks.
class EngineInput : public InputTest {};

TEST_F(EngineInput, TouchesGoThroughTheirPhasesFrameByFrame) {
  std::vector<engine::TouchEvent> seen;
  // The listener writes to the local vector by reference, so it has to be removed before the case
  // returns. It hears injected events, not frames: a frame without an event adds nothing to the
  // vector.
  const int listener = Input::AddEventListener([&](const engine::TouchEvent& e) { seen.push_back(e); });

  Input::InjectTouch(3, {10, 20}, TouchAction::Down);
  EXPECT_EQ(Input::touchCount(), 0) << "an event waits for the next frame";
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  // No event is injected here. The touch stays in the list because the finger is still down, while
  // Began and the button-down flag last one frame only.
  Frames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  Move(40, 60, 3);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the way covered since the last known position: (40, 60) minus (10, 20) gives (30,
  // 40).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, 40));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 60));
  Up(50, 60, 3);
  ASSERT_EQ(Input::touchCount(), 1) << "an ended touch is seen in the frame it ended";
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  // A tap within one frame: down and up at once, and the touch shows as ended.
  Tap(5, 5, 1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));

  // Finger 3 gave down, move and up, and the tap gave down and up: five events, with the lift at
  // index 2. The tap's two events were both delivered although they shared a frame.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[2].action, TouchAction::Up);
  EXPECT_EQ(seen[2].position, glm::vec2(50, 60));
  Input::RemoveEventListener(listener);
  Tap();
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(EngineInput, TheMouseIsTheFirstFingerAndStrayEventsAreRefused) {
  engine::LogCapture log;
  Down(100, 100, 0);
  Down(300, 300, 1);
  EXPECT_EQ(Input::touchCount(), 2);
  // The mouse position stays with finger 0 although finger 1 went down later and elsewhere.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 100));
  Up(300, 300, 1);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "lifting the second finger leaves the mouse down";
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  // Finger 7 was never pressed and finger 0 has not been lifted, so each of these three calls is
  // refused with a warning of its own.
  Move(1, 1, 7);
  Up(1, 1, 7);
  Down(100, 100, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "finger 7 moved without being down"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "finger 7 lifted without being down"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "finger 0 went down twice"));
  // Finger 1 dropped out in the frame after its lift and the refused events added no entry, which
  // leaves finger 0 alone.
  EXPECT_EQ(Input::touchCount(), 1);
}

TEST_F(EngineInput, RaycastsFindTheNearestHittableColliderOnTheMask) {
  auto nearBox = Box("near", {0, 0, 5});
  auto farBox = Box("far", {0, 0, 10}, glm::vec3(4.0f));
  auto ball = engine::GameObject::Create("ball");
  ball->transform().SetPosition({0, 0, 20});
  ball->transform().SetLocalScale({1, 3, 1});  // a sphere keeps round: radius 0.5 x 3
  ball->AddComponent<engine::SphereCollider>();
  // The layer is changed so that a mask of 1 << 8 singles out this box; the near box and the ball
  // stay on their default layer.
  farBox->SetLayer(8);

  // The direction is given with length 2 and normalised by the ray, so the distances below are in
  // world units and not in multiples of the vector passed in.
  const engine::Ray ahead({0, 0, 0}, {0, 0, 2});
  EXPECT_EQ(ahead.direction, glm::vec3(0, 0, 1));
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast(ahead, hit));
  EXPECT_EQ(hit.collider.lock()->gameObject(), nearBox.get());
  // The box is centred at z 5 with size 1, so its front face is at 4.5. The normal points back
  // towards the ray's origin.
  EXPECT_FLOAT_EQ(hit.distance, 4.5f);
  EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1));

  std::vector<engine::RaycastHit> all;
  engine::Physics::RaycastAll(ahead, all);
  ASSERT_EQ(all.size(), 3u);
  // Hits come sorted by distance: the far box starts at 10 - 4 / 2 = 8, and the ball at 20 - 0.5 x
  // 3 = 18.5.
  EXPECT_FLOAT_EQ(all[1].distance, 8.0f);
  EXPECT_FLOAT_EQ(all[2].distance, 18.5f);

  struct Case {
    const char* what;
    std::function<void()> change;
    engine::GameObject* expected;
  };
  // The changes add up from row to row, so the order matters. The last row enables the collider
  // again to show that the inactive object alone is enough to prevent the hit, and it leaves the
  // far box inactive for the rest of the case.
  const Case cases[] = {
      {"only layer 8", [] {}, farBox.get()},
      {"a disabled collider is never hit", [&] { farBox->GetComponent<engine::Collider>()->SetEnabled(false); }, nullptr},
      {"an inactive object neither", [&] {
         farBox->GetComponent<engine::Collider>()->SetEnabled(true);
         farBox->SetActive(false);
       }, nullptr},
  };
  for (const auto& c : cases) {
    c.change();
    engine::RaycastHit h;
    const bool any = engine::Physics::Raycast(ahead, h, 100.0f, 1 << 8);
    EXPECT_EQ(any ? h.collider.lock()->gameObject() : nullptr, c.expected) << c.what;
  }
  EXPECT_FALSE(engine::Physics::Raycast(ahead, hit, 4.0f)) << "beyond the maximum distance";
  // The limit of 5 ends the ray at z 10, short of the ball at 18.5, which would otherwise be hit.
  EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({0, 0, 5}, {0, 0, 1}), hit, 5.0f)) << "from inside the box it is not hit";
  EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({0, 0, 0}, {0, 0, -1}), hit)) << "behind the ray";

  // Rotation and scale apply to a box: turned 45 degrees and stretched along its x.
  auto turned = Box("turned", {0, 10, 10});
  turned->transform().SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  // Half extents of 2 and 0.5 turned by 45 degrees reach (2 + 0.5) x 0.707, about 1.77, along the
  // world's x. The ray at 1.2 therefore hits and the one at 2.0 misses; without the stretch the
  // box would reach only about 0.71.
  turned->transform().SetLocalScale({4, 1, 1});
  ASSERT_TRUE(engine::Physics::Raycast(engine::Ray({1.2f, 10, 0}, {0, 0, 1}), hit));
  EXPECT_EQ(hit.collider.lock()->gameObject(), turned.get()) << "the stretched box reaches x 1.2";
  EXPECT_FALSE(engine::Physics::Raycast(engine::Ray({2.0f, 10, 0}, {0, 0, 1}), hit));

  nearBox->GetComponent<engine::Collider>()->SetEnabled(true);
  engine.DestroyImmediate(nearBox);
  // With the near box gone and the far box still inactive from the table above, the ball is the
  // next thing along the ray.
  ASSERT_TRUE(engine::Physics::Raycast(ahead, hit));
  EXPECT_EQ(hit.collider.lock()->gameObject(), ball.get()) << "a destroyed object is not hit";
}

TEST_F(EngineInput, ScreenPointsBecomeRaysThroughTheView) {
  camera->SetNearClipPlane(0.5f);
  cameraObject->transform().SetPosition({1, 2, 3});
  engine::Ray r = camera->ScreenPointToRay({kCenterX, kCenterY, 0});
  // The ray starts on the near plane and not at the camera: z 3 plus the near distance of 0.5 is
  // 3.5.
  EXPECT_NEAR(glm::distance(r.origin, glm::vec3(1, 2, 3.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(r.direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);

  // The top edge lies half the field of view above the view's axis.
  r = camera->ScreenPointToRay({kCenterX, 720, 0});
  EXPECT_NEAR(glm::degrees(std::atan2(r.direction.y, r.direction.z)), 30.0f, 1e-3f);
  // The right edge: the same, widened by the screen's width over its height.
  r = camera->ScreenPointToRay({1280, kCenterY, 0});
  EXPECT_NEAR(r.direction.x / r.direction.z, std::tan(glm::radians(30.0f)) * 1280.0f / 720.0f, 1e-4f);

  // Turned to look along +x, the centre ray follows.
  cameraObject->transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  r = camera->ScreenPointToRay({kCenterX, kCenterY, 0});
  EXPECT_NEAR(glm::distance(r.direction, glm::vec3(1, 0, 0)), 0.0f, 1e-5f);

  // Orthographic: parallel rays, shifted across the view.
  cameraObject->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(5.0f);
  r = camera->ScreenPointToRay({kCenterX, 0, 0});
  // The orthographic size is half the view's height, so the bottom edge lies at y 2 - 5 = -3. The
  // origin moves while the direction stays the same.
  EXPECT_NEAR(glm::distance(r.origin, glm::vec3(1, -3, 3.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(r.direction, glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
}

// Records what reached it.
class Recorder final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler {
 public:
  void OnPointerDown(engine::PointerEventData&) override { log += "down "; }
  void OnPointerUp(engine::PointerEventData&) override { log += "up "; }
  void OnPointerClick(engine::PointerEventData&) override { log += "click "; }
  std::string log;
};
// Takes drag events only, so a press or click that climbs to its object finds no handler there.
// Positions are cut to whole pixels to keep the expected strings short.
class DragRecorder final : public engine::Component,
                           public engine::IBeginDragHandler,
                           public engine::IDragHandler,
                           public engine::IEndDragHandler {
 public:
  void OnBeginDrag(engine::PointerEventData& e) override { log += "begin(" + std::to_string(int(e.position.x)) + ") "; }
  void OnDrag(engine::PointerEventData& e) override { log += "drag(" + std::to_string(int(e.position.x)) + ") "; }
  void OnEndDrag(engine::PointerEventData&) override { log += "end "; }
  std::string log;
};

TEST_F(EngineInput, PointerEventsGoToTheNearestHandlerUpTheHierarchy) {
  auto list = engine::GameObject::Create("list");
  // Only the item has a collider. The list can be reached solely by climbing from the item to its
  // parent.
  auto item = Box("item", {0, 0, 10}, glm::vec3(2.0f), &list->transform());
  auto clicks = item->AddComponent<Recorder>();
  auto drags = list->AddComponent<DragRecorder>();

  Tap();
  EXPECT_EQ(clicks->log, "down up click ");
  EXPECT_EQ(drags->log, "");

  // A drag from the item goes to the list; the item is released at once and not clicked.
  clicks->log.clear();
  Down();
  Move(kCenterX + 5, kCenterY);
  EXPECT_EQ(drags->log, "") << "within the threshold";
  // 20 pixels from the press is past the drag threshold, so this one frame brings both the begin
  // and the first drag, at 640 + 20 = 660.
  Move(kCenterX + 20, kCenterY);
  EXPECT_EQ(drags->log, "begin(660) drag(660) ");
  EXPECT_EQ(clicks->log, "down up ");
  Up(kCenterX + 20, kCenterY);
  EXPECT_EQ(drags->log, "begin(660) drag(660) end ") << "a release where the finger stood still adds no drag";
  EXPECT_EQ(clicks->log, "down up ");

  // Released over nothing: the pressed object is released but not clicked.
  clicks->log.clear();
  Down();
  Up(0, 0);
  EXPECT_EQ(clicks->log, "down up ");

  // An object the camera does not see is not under the pointer.
  clicks->log.clear();
  item->SetLayer(9);
  // The mask clears bit 9 and keeps the other layers. The item's collider is still enabled, so the
  // camera's mask is what hides it.
  camera->SetCullingMask(~(1 << 9));
  Tap();
  EXPECT_EQ(clicks->log, "");
}

}  // namespace
