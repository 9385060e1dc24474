// Buttons: components with a title, an icon, a selected state and a mode. The parts are
// the children "title" (a text) and "icon" (a loader); the controller "button", when the
// component has one, shows the state: "up", "down", "over", "selectedOver", "disabled",
// "selectedDisabled" (the pages it lacks are skipped).
#pragma once

#include <string>

#include "uitk/GComponent.h"

namespace uitk {

class GButton final : public GComponent {
 public:
  GButton();
  const char* TypeName() const override { return "GButton"; }
  ObjectKind kind() const override { return ObjectKind::Button; }

  ButtonMode mode() const { return _mode; }
  void SetMode(ButtonMode m) { _mode = m; }
  // Check buttons toggle on click, radio buttons turn on; both then dispatch onChanged.
  bool selected() const { return _selected; }
  void SetSelected(bool v);
  const std::string& title() const { return _title; }
  void SetTitle(std::string title);
  const std::string& icon() const { return _icon; }
  void SetIcon(std::string url);
  bool changeStateOnClick() const { return _changeStateOnClick; }
  void SetChangeStateOnClick(bool v) { _changeStateOnClick = v; }
  bool down() const { return _down; }

  std::string text() const override { return _title; }
  void SetText(std::string_view text) override { SetTitle(std::string(text)); }
  // The colour of the title.
  bool HasColor() const override;
  Color color() const override;
  void SetColor(const Color& c) override;

  EventListener onChanged{this, EventType::Changed};
  EventListener* FindListener(EventType type) override;

  void ConstructExtension() override;

 protected:
  void OnTouchBeginDefault(EventContext& context) override;
  void OnTouchEndDefault(EventContext& context) override;
  void OnClickDefault(EventContext& context) override;
  void HandleGrayedChanged() override;

 private:
  void SetState(const char* page);
  void UpdateState();

  ButtonMode _mode = ButtonMode::Common;
  bool _selected = false;
  bool _down = false;
  bool _changeStateOnClick = true;
  std::string _title;
  std::string _icon;
  GObject* _titleObject = nullptr;  // children of this button
  GObject* _iconObject = nullptr;
  Controller* _buttonController = nullptr;
};

}  // namespace uitk
