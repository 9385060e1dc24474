// The operations the scripts call on every UI object: geometry, switches, text, colour,
// children, coordinate conversion, progress, and the controller and transition operations
// of containers.
//
// Each operation takes the object first; the scripts call it on the object itself
// (obj:SetPositionX(10)), and results after the first come back as extra results
// (local x, y = obj:GetPivot()). An operation meant for one kind of object (a button, a
// loader, a progress bar, a component, an object that carries a colour) does nothing on
// another kind, and a getter then gives its default: false, 0, index -1, page none.
//
// The click, link, touch, drag and long-press listeners are not here: they come with the
// touch listeners of the input folder.
//
// Main thread only: the scratch values below are shared by all calls.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/GComponentExtension.h"
#include "ui/UIDelegate.h"
#include "uitk/GObject.h"
#include "uitk/Types.h"

namespace client {

class GObjectExtension {
 public:
  // --- plain properties
  static void SetPivotX(uitk::GObject& obj, float value);
  static void SetPivotY(uitk::GObject& obj, float value);
  static void SetPivotAsAnchor(uitk::GObject& obj, bool value);
  static void GetPivot(uitk::GObject& obj, float& x, float& y);
  static void GetSize(uitk::GObject& obj, float& width, float& height);
  static void SetPositionX(uitk::GObject& obj, float value);
  static void SetPositionY(uitk::GObject& obj, float value);
  static void SetPositionZ(uitk::GObject& obj, float value);
  static void GetPosition(uitk::GObject& obj, float& x, float& y, float& z);
  static void SetRotation(uitk::GObject& obj, float value);
  static void SetRotationX(uitk::GObject& obj, float value);
  static void SetRotationY(uitk::GObject& obj, float value);
  static float GetRotation(uitk::GObject& obj);
  static void SetScaleX(uitk::GObject& obj, float value);
  static void SetScaleY(uitk::GObject& obj, float value);
  static void GetScale(uitk::GObject& obj, float& x, float& y);
  static void SetEnabled(uitk::GObject& obj, bool value);
  static bool IsEnabled(uitk::GObject& obj);
  static void SetVisible(uitk::GObject& obj, bool value);
  static bool IsVisible(uitk::GObject& obj);
  static void SetTouchable(uitk::GObject& obj, bool value);
  static bool IsTouchable(uitk::GObject& obj);
  static void SetSortingOrder(uitk::GObject& obj, std::int32_t value);
  static std::int32_t GetSortingOrder(uitk::GObject& obj);
  static void SetAlpha(uitk::GObject& obj, float value);
  static float GetAlpha(uitk::GObject& obj);
  static void SetGray(uitk::GObject& obj, bool value);
  static bool IsGray(uitk::GObject& obj);
  static void SetText(uitk::GObject& obj, const std::string& text);
  static std::string GetText(uitk::GObject& obj);

  // --- by kind
  // Buttons; false for anything else.
  static void SetSelected(uitk::GObject& obj, bool value);
  static bool IsSelected(uitk::GObject& obj);
  // Objects that carry a colour. The three-component form keeps the alpha of the last
  // four-component call (1 until there is one), whichever object that call was on; the
  // four-component form stores its alpha for the next calls even when the object carries
  // no colour.
  static void SetColor(uitk::GObject& obj, float r, float g, float b);
  static void SetColor(uitk::GObject& obj, float r, float g, float b, float a);
  // Loaders: the package item URL they show.
  static void SetUIUrl(uitk::GObject& obj, const std::string& url);
  // Components. A child that has a parent moves; an index beyond the children is clamped.
  static void AddChild(uitk::GObject& obj, const std::shared_ptr<uitk::GObject>& child);
  static void AddChildAt(uitk::GObject& obj, const std::shared_ptr<uitk::GObject>& child, std::int32_t index);
  // Any object: its local space and the stage (screen pixels from the top-left corner).
  static void LocalToGlobal(uitk::GObject& obj, float lx, float ly, float& gx, float& gy);
  static void GlobalToLocal(uitk::GObject& obj, float gx, float gy, float& lx, float& ly);
  // A rectangle of the object's space in the target's (nil: the stage).
  static void TransformRect(uitk::GObject& obj, float ix, float iy, float iw, float ih, uitk::GObject* targetSpace,
                            float& ox, float& oy, float& ow, float& oh);
  // Progress bars (sliders too); 0 for anything else.
  static void SetProgress(uitk::GObject& obj, float value);
  static float GetProgress(uitk::GObject& obj);

  // --- the controller and transition operations of GComponentExtension, for an object
  // that may be a component; on anything else they do nothing or give their defaults.
  static std::int32_t GetSelectedIndex(uitk::GObject& obj, const std::string& name);
  static void SetSelectedIndex(uitk::GObject& obj, const std::string& name, std::int32_t index);
  static void SetSelectedPage(uitk::GObject& obj, const std::string& name, const std::string& page);
  static std::optional<std::string> GetSelectedPage(uitk::GObject& obj, const std::string& name);
  static std::int32_t GetPrevisousIndex(uitk::GObject& obj, const std::string& name);
  static std::optional<std::string> GetPrevisousPage(uitk::GObject& obj, const std::string& name);
  static std::int32_t GetPageCount(uitk::GObject& obj, const std::string& name);
  static void AddChangeListener(uitk::GObject& obj, const std::string& name, UIDelegate::VoidDelegate callback);
  static void PlayTransition(uitk::GObject& obj, const std::string& name);
  static void PlayTransition(uitk::GObject& obj, const std::string& name, UIDelegate::VoidDelegate onComplete);
  static void PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay);
  static void PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay,
                             UIDelegate::VoidDelegate onComplete);
  static void PlayTransition(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay,
                             float startTime, float endTime, UIDelegate::VoidDelegate onComplete);
  static void PlayTransitionReverse(uitk::GObject& obj, const std::string& name);
  static void PlayTransitionReverse(uitk::GObject& obj, const std::string& name, UIDelegate::VoidDelegate onComplete);
  static void PlayTransitionReverse(uitk::GObject& obj, const std::string& name, std::int32_t times, float delay,
                                    UIDelegate::VoidDelegate onComplete);
  static void SetTransitionAutoPlay(uitk::GObject& obj, const std::string& name, bool autoPlay, std::int32_t times,
                                    float delay);
  static void StopTransition(uitk::GObject& obj, const std::string& name);
  static void StopTransition(uitk::GObject& obj, const std::string& name, bool setToComplete, bool processCallback);
  static void SetTransitionPause(uitk::GObject& obj, const std::string& name, bool paused);
  static bool IsTransitionPlaying(uitk::GObject& obj, const std::string& name);
  static void SetTransitionTimeScale(uitk::GObject& obj, const std::string& name, float scale);
  static float GetTransitionTimeScale(uitk::GObject& obj, const std::string& name);
  static void SetTransitionValue(uitk::GObject& obj, const std::string& name, const std::string& label,
                                 const std::vector<GComponentExtension::TransitionValue>& values);
  static void SetTransitionHook(uitk::GObject& obj, const std::string& name, const std::string& label,
                                UIDelegate::VoidDelegate hook);
  static void SetTransitionTarget(uitk::GObject& obj, const std::string& name, const std::string& label,
                                  const std::shared_ptr<uitk::GObject>& target);

  // The alpha that the next three-component SetColor gives.
  static float CarriedAlpha() { return _color.a; }

 private:
  // Scratch values shared by all calls; the colour's alpha carries over between calls.
  static inline glm::vec2 _vec2{0.0f};
  static inline glm::vec3 _vec3{0.0f};
  static inline uitk::Color _color{0.0f, 0.0f, 0.0f, 1.0f};
  static inline uitk::Rect _rect{};
};

}  // namespace client
