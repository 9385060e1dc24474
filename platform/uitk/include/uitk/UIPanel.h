// Panels: an engine component that hosts a package component on its scene object. The
// component is the only child of the panel's container, a root of the stage sorted by
// the panel's sorting order and scaled like the root view.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "uitk/GComponent.h"

namespace uitk {

class UIPanel;

class PanelContainer final : public GComponent {
 public:
  PanelContainer(std::shared_ptr<engine::GameObject> host, UIPanel* panel);
  const char* TypeName() const override { return "PanelContainer"; }
  ObjectKind kind() const override { return ObjectKind::Container; }

  // Only screen-space panels are hit-tested; the others need a camera ray.
  RenderMode renderMode() const { return _renderMode; }
  void SetRenderMode(RenderMode m) { _renderMode = m; }
  bool batching() const { return _batching; }
  void SetBatching(bool v) { _batching = v; }
  UIPanel* panel() const { return _panel; }
  // Touches reach it while the panel is enabled on an active object.
  bool IsActive() const;

 private:
  friend class UIPanel;
  UIPanel* _panel;  // cleared when the panel goes
  RenderMode _renderMode = RenderMode::ScreenSpaceOverlay;
  bool _batching = false;
};

class UIPanel final : public engine::Component {
 public:
  UIPanel();
  ~UIPanel() override;
  const char* TypeName() const override { return "UIPanel"; }

  const std::string& packageName() const { return _packageName; }
  void SetPackageName(std::string name) { _packageName = std::move(name); }
  const std::string& componentName() const { return _componentName; }
  void SetComponentName(std::string name) { _componentName = std::move(name); }
  FitScreen fitScreen() const { return _fitScreen; }
  void SetFitScreen(FitScreen f);

  PanelContainer& container();
  // Creates the component now (disposing one made before). On failure ui() stays null and
  // the container stays empty.
  void CreateUI();
  GComponentPtr ui() const { return _ui && _ui->IsAlive() ? _ui : nullptr; }

  int sortingOrder() const { return _sortingOrder; }
  // apply re-sorts the stage's roots now; otherwise before the next touch.
  void SetSortingOrder(int value, bool apply);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ApplyFitScreen();

  std::string _packageName;
  std::string _componentName;
  FitScreen _fitScreen = FitScreen::None;
  int _sortingOrder = 0;
  std::shared_ptr<PanelContainer> _container;
  GComponentPtr _ui;
  bool _uiCreated = false;
};

}  // namespace uitk
