#include "core/InitModule.h"
#include "ui/UIManager.h"
#include "uitk/Controller.h"
#include "uitk/GComponent.h"
#include "uitk/UIPanel.h"

namespace client {

uitk::GObject* InitMsgBox::GetUIObj(const std::string& name) const {
  if (!_rootComponent || !_rootComponent->IsAlive()) return nullptr;
  return _rootComponent->GetChild(name).get();
}

void InitMsgBox::OpenView() {
  if (_isOpen) return;
  auto& ui = UIManager::Instance();
  ui.AddUIPackage(_uiPackageName);
  _isOpen = true;
  // Above the loading view (order 1).
  auto panel = ui.CreateUIPanel(_uiPackageName, _layoutName, 2, 1);
  _rootTransform = panel.transform;
  _rootComponent = panel.gcomponent;
  _rootPanel = panel.gpanel;
  ui.AddToUIRoot(_rootTransform);
}

void InitMsgBox::CloseView() {
  if (!_isOpen) return;
  _isOpen = false;
  UIManager::Instance().CloseUIPanel(_rootTransform, _rootComponent);
  _rootTransform.reset();
  _rootComponent.reset();
  _rootPanel.reset();
}

void InitMsgBox::SetTitle(const std::string& title) {
  if (!_isOpen) return;
  if (auto* obj = GetUIObj("title")) obj->SetText(title);
}

void InitMsgBox::SetContent(const std::string& content) {
  if (!_isOpen) return;
  if (auto* obj = GetUIObj("content")) obj->SetText(content);
}

void InitMsgBox::SetBtn(bool twoBtn, std::function<void()> okCallback, std::function<void()> cancelCallback) {
  if (!_rootComponent || !_rootComponent->IsAlive()) return;
  if (auto* ctrl = _rootComponent->GetController("btn_controller")) ctrl->SetSelectedIndex(twoBtn ? 0 : 1);
  // A handler runs with the box still open; it closes the box itself when done. Each
  // Set replaces what the button had, so a reopened box never calls an old callback.
  auto bind = [](uitk::GObject* btn, std::function<void()> cb) {
    if (btn == nullptr) return;
    if (cb) {
      btn->onClick.Set([cb = std::move(cb)]() { cb(); });
    } else {
      btn->onClick.Clear();
    }
  };
  if (auto* one = GetUIObj("okBtn1")) one->SetVisible(!twoBtn);
  // The hidden mode's buttons lose their handlers, so a box reused in the other mode can
  // never run a callback of an earlier question.
  if (twoBtn) {
    bind(GetUIObj("okBtn"), std::move(okCallback));
    bind(GetUIObj("cancelBtn"), std::move(cancelCallback));
    bind(GetUIObj("okBtn1"), nullptr);
  } else {
    bind(GetUIObj("okBtn1"), std::move(okCallback));
    bind(GetUIObj("okBtn"), nullptr);
    bind(GetUIObj("cancelBtn"), nullptr);
  }
}

}  // namespace client
