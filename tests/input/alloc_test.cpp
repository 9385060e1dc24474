// A finger held and dragged over a pickable object, frame after frame: the touch list, the
// pointer events, the casts and the handlers allocate nothing once warm.
#include "testsupport/AllocationCounter.h"
#include "input_fixture.h"
#include "input/EventCollider.h"
#include "input/EventTriggerListener.h"

using inputtest::InputTest;

namespace {

class InputAllocations : public InputTest {};

TEST_F(InputAllocations, AHeldDragOverAPickedObjectAllocatesNothingOnceWarm) {
  auto picker = cameraObject->AddComponent<client::EventCamera>();
  picker->SetLayerMask(~0);
  picker->CheckEventIdle(true, 1000);
  auto target = Box("target", {0, 0, 10}, glm::vec3(8.0f));
  int picks = 0, drags = 0;
  client::EventCollider::Get(&target->transform())->SetClickCallback([&picks](float, float, float) { ++picks; });
  client::DragEventTriggerListener::Get(&target->transform())->_onDrag = [&drags](float, float) { ++drags; };

  Down();
  for (int i = 1; i <= 20; ++i) Move(kCenterX + static_cast<float>(i), kCenterY);  // warm: the drag has begun
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 100; ++i) Move(kCenterX + 20.0f + static_cast<float>(i % 10), kCenterY);
  const long allocated = testsupport::AllocationCount() - before;
  EXPECT_EQ(allocated, 0);
  EXPECT_EQ(picks, 121);
  EXPECT_GE(drags, 100);
  Up();
}

}  // namespace
