// The operations the scripts call on UI containers: their controllers and transitions by
// name, drop and scroll listeners, and scrolling.
//
// Each operation takes the component first; the scripts call it on the object itself
// (comp:GetSelectedIndex("tabs")). A controller or transition name the component lacks, or
// a scroll operation on a component without a scroll pane, does nothing; a getter then
// gives its default (index -1, page none, count 0, playing false, time scale 0, positions
// 0). Every Add...Listener replaces all the handlers the event had with the callback; a
// nil callback clears them. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/UIDelegate.h"
#include "uitk/GComponent.h"

namespace client {

class GComponentExtension {
 public:
  // One value of SetTransitionValue's list: numbers for the geometry, colour, alpha and
  // rotation items, a flag for a visible item, a text for a text item.
  using TransitionValue = std::variant<double, bool, std::string>;

  // --- controllers
  static std::int32_t GetSelectedIndex(uitk::GComponent& comp, const std::string& name);
  static void SetSelectedIndex(uitk::GComponent& comp, const std::string& name, std::int32_t index);
  static void SetSelectedPage(uitk::GComponent& comp, const std::string& name, const std::string& page);
  static std::optional<std::string> GetSelectedPage(uitk::GComponent& comp, const std::string& name);
  // The spelling is the scripts' own.
  static std::int32_t GetPrevisousIndex(uitk::GComponent& comp, const std::string& name);
  static std::optional<std::string> GetPrevisousPage(uitk::GComponent& comp, const std::string& name);
  static std::int32_t GetPageCount(uitk::GComponent& comp, const std::string& name);
  static void AddChangeListener(uitk::GComponent& comp, const std::string& name, UIDelegate::VoidDelegate callback);

  // --- transitions
  static void PlayTransition(uitk::GComponent& comp, const std::string& name);
  static void PlayTransition(uitk::GComponent& comp, const std::string& name, UIDelegate::VoidDelegate onComplete);
  static void PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times, float delay);
  static void PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times, float delay,
                             UIDelegate::VoidDelegate onComplete);
  static void PlayTransition(uitk::GComponent& comp, const std::string& name, std::int32_t times, float delay,
                             float startTime, float endTime, UIDelegate::VoidDelegate onComplete);
  static void PlayTransitionReverse(uitk::GComponent& comp, const std::string& name);
  static void PlayTransitionReverse(uitk::GComponent& comp, const std::string& name,
                                    UIDelegate::VoidDelegate onComplete);
  static void PlayTransitionReverse(uitk::GComponent& comp, const std::string& name, std::int32_t times, float delay,
                                    UIDelegate::VoidDelegate onComplete);
  static void SetTransitionAutoPlay(uitk::GComponent& comp, const std::string& name, bool autoPlay, std::int32_t times,
                                    float delay);
  // Without the flags: every item put at its end, no completion callback.
  static void StopTransition(uitk::GComponent& comp, const std::string& name);
  static void StopTransition(uitk::GComponent& comp, const std::string& name, bool setToComplete, bool processCallback);
  static void SetTransitionPause(uitk::GComponent& comp, const std::string& name, bool paused);
  static bool IsTransitionPlaying(uitk::GComponent& comp, const std::string& name);
  static void SetTransitionTimeScale(uitk::GComponent& comp, const std::string& name, float scale);
  static float GetTransitionTimeScale(uitk::GComponent& comp, const std::string& name);
  // Numbers set the labelled items' values; one flag sets a visible item, one text a text
  // item. Any other list (mixed, empty) changes nothing and says so in the log.
  static void SetTransitionValue(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                 const std::vector<TransitionValue>& values);
  static void SetTransitionHook(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                UIDelegate::VoidDelegate hook);
  static void SetTransitionTarget(uitk::GComponent& comp, const std::string& name, const std::string& label,
                                  const std::shared_ptr<uitk::GObject>& target);

  // --- drop and scrolling
  // callback(x, y): the stage point where the drop's touch ended.
  static void AddDropListener(uitk::GComponent& comp, UIDelegate::PosDelegate callback);
  static void AddScrollListener(uitk::GComponent& comp, UIDelegate::VoidDelegate callback);
  static void AddScrollEndListener(uitk::GComponent& comp, UIDelegate::VoidDelegate callback);
  static void GetScrollPos(uitk::GComponent& comp, float& x, float& y);
  static void GetScrollPercent(uitk::GComponent& comp, float& x, float& y);
  static void SetScrollPosX(uitk::GComponent& comp, float value, bool withAnim);
  static void SetScrollPosY(uitk::GComponent& comp, float value, bool withAnim);
  static void SetScrollPercentX(uitk::GComponent& comp, float value, bool withAnim);
  static void SetScrollPercentY(uitk::GComponent& comp, float value, bool withAnim);
  static bool IsScrollBottomMost(uitk::GComponent& comp);
  static bool IsScrollRightMost(uitk::GComponent& comp);
  static void GetScrollCurPage(uitk::GComponent& comp, std::int32_t& x, std::int32_t& y);
  static void SetScrollCurPageX(uitk::GComponent& comp, std::int32_t value, bool withAnim);
  static void SetScrollCurPageY(uitk::GComponent& comp, std::int32_t value, bool withAnim);
  static void ScrollTop(uitk::GComponent& comp, bool withAnim);
  static void ScrollBottom(uitk::GComponent& comp, bool withAnim);
};

}  // namespace client
