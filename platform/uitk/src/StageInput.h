// The stage's touch handling, shared by the stage and the kinds that take part in it.
#pragma once

#include <glm/vec2.hpp>

#include "Context.h"

namespace uitk {

struct StageInput {
  static void ProcessQueue(detail::Context& c);
  static GObject* HitTest(detail::Context& c, glm::vec2 stagePoint);

  static void StartObjectDrag(GObject& obj, int touchId);
  static void StopObjectDrag(GObject& obj);
  static bool IsDragging(const GObject& obj);
  // A part that handles the touch itself asks that no drag or scroll starts from it.
  static void CaptureTouch(int touchId);
  static bool JustClosedPopup(const GObject* popup);
  // The object is going: nothing of the stage may refer to it any more.
  static void ForgetObject(detail::Context& c, GObject& obj);
  static detail::TouchState* FindTouch(detail::Context& c, int touchId);
  static void SetFocus(detail::Context& c, GObject* obj);

 private:
  static void HandleDown(detail::Context& c, const detail::QueuedTouch& q);
  static void HandleMove(detail::Context& c, const detail::QueuedTouch& q);
  static void HandleUp(detail::Context& c, const detail::QueuedTouch& q);
  static void CheckDragStart(detail::Context& c, detail::TouchState& t);
  static void BeginObjectDrag(detail::TouchState& t, GObject& obj, glm::vec2 grabbedAt);
  static void MoveDraggedObject(detail::TouchState& t, GObject& obj);
  static void DispatchToMonitors(detail::TouchState& t, GObject* hit, EventType type);
  static void ClosePopupsOutside(detail::Context& c, GObject* hit);
};

}  // namespace uitk
