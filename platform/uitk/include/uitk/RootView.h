// The root view: the top component of the UI, scaled from the design size to the screen.
// Its width and height are the screen's in design units.
#pragma once

#include <memory>

#include "uitk/GComponent.h"

namespace uitk {

class RootView final : public GComponent {
 public:
  RootView();
  const char* TypeName() const override { return "RootView"; }
  ObjectKind kind() const override { return ObjectKind::Root; }

  // The root view of the running engine.
  static RootView& inst();
  static std::shared_ptr<RootView> instShared();

  // The scale that fits a design size to the screen. The design size is taken in the
  // screen's orientation (720 x 1280 on a landscape screen is 1280 x 720). Match width or
  // height takes the smaller of the two ratios, so the design fits inside the screen.
  void SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode = ScreenMatchMode::MatchWidthOrHeight);
  void SetContentScaleFactor(float constantFactor);
  float contentScaleFactor() const { return _scaleFactor; }
  // Recomputes the scale after the screen's size changed.
  void ApplyContentScaleFactor();

  // Popups: shown above the other children of the target's root (this root without a
  // target), below the target; closed by a touch outside them.
  void ShowPopup(GObjectPtr popup, GObject* target = nullptr);
  void HidePopup(GObject* popup = nullptr);
  bool hasAnyPopup() const;

 private:
  int _designWidth = 0;
  int _designHeight = 0;
  ScreenMatchMode _matchMode = ScreenMatchMode::MatchWidthOrHeight;
  float _constantFactor = 0.0f;
  float _scaleFactor = 1.0f;
};

}  // namespace uitk
