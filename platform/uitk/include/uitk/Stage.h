// The stage: where touches come in and UI events go out.
//
// Touches are injected with stage coordinates (screen pixels from the top-left corner),
// queued, and handled in the engine's input phase: each is hit-tested from the top-most
// root (panels by sorting order, the root view at 0), honouring visibility, touchability,
// clipping and content scaling, then dispatched:
//  - touch begin / move / end bubble from the object under the touch; objects that
//    monitor a touch receive its moves and end even away from it;
//  - a click follows a press and release within UISettings::clickDragSensitivity, on the
//    nearest object that holds both the pressed and the released object; a second click
//    within UISettings::doubleClickTime is a double click;
//  - a press that moves beyond UISettings::touchDragSensitivity starts dragging the nearest
//    draggable object (unless its drag start is prevented), or else scrolls the nearest
//    scroll pane, and no click follows;
//  - long-press gestures of the touched objects count game time from the press.
//
// The stage and everything the toolkit holds (the root view, the packages, the fonts)
// belong to the running engine: a new engine starts from an empty toolkit.
#pragma once

#include <glm/vec2.hpp>

#include <functional>
#include <memory>
#include <string_view>

#include "engine/GameObject.h"
#include "uitk/Types.h"

namespace uitk {

class GObject;
class GComponent;

class Stage {
 public:
  // How many touches may be down at once, and how many injected events wait at most.
  static constexpr int kMaxTouches = 5;
  static constexpr std::size_t kQueueCapacity = 256;

  static void InjectTouch(int touchId, float x, float y, TouchPhase phase);
  // Text typed on the keyboard, for the focused text input ('\b' removes a character).
  static void InjectText(std::string_view text);

  // The top-most object at a stage point, or null.
  static GObject* HitTest(glm::vec2 stagePoint);
  // The object under the last touch pressed (null when it hit no UI).
  static GObject* touchTarget();
  static bool isTouchOnUI() { return touchTarget() != nullptr; }
  // Where that touch is now (-1: the last touch handled).
  static glm::vec2 touchPosition(int touchId = -1);
  static int touchCount();

  // Sends the moves and the end of a touch to the target as well (until the touch ends).
  static void AddTouchMonitor(int touchId, GObject* target);
  static void RemoveTouchMonitor(GObject* target);

  static GObject* focus();
  static void SetFocus(GObject* object);

  // One-shot sounds: the volume is soundVolume times the scale. They go to the player set
  // here or, without one, to the engine's mixer (an AudioClip with samples; anything else
  // is silent).
  using SoundPlayer = std::function<void(const std::shared_ptr<engine::Object>& clip, float volume)>;
  static void SetSoundPlayer(SoundPlayer player);
  static float soundVolume();
  static void SetSoundVolume(float volume);
  static void PlayOneShotSound(const std::shared_ptr<engine::Object>& clip, float volumeScale = 1.0f);

  // The scene object "Stage" (surviving scene loads) below which UI objects are displayed.
  static std::shared_ptr<engine::GameObject> gameObject();

  // Drops everything the toolkit holds for the running engine.
  static void Reset();
};

}  // namespace uitk
