// The root view, panels and the stage camera.
#include <algorithm>
#include <climits>
#include <cmath>

#include "Context.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "uitk/RootView.h"
#include "uitk/StageCamera.h"
#include "uitk/UIPackage.h"
#include "uitk/UIPanel.h"

namespace uitk {

// ---------------------------------------------------------------------------------------
// RootView

RootView::RootView() {
  displayObject()->SetName("RootView");
  _isStageRoot = true;
  SetOpaque(false);
}

// The new root is stored in c.root before it is scaled, because ApplyRootScale reads the factor
// from there and does nothing while it is empty.
std::shared_ptr<RootView> RootView::instShared() {
  detail::Context& c = detail::Ctx();
  if (!c.root || !c.root->IsAlive()) {
    c.root = std::make_shared<RootView>();
    detail::RegisterRoot(c.root, 0);
    c.root->ApplyContentScaleFactor();
  }
  return c.root;
}

RootView& RootView::inst() { return *instShared(); }

void RootView::SetContentScaleFactor(int designWidth, int designHeight, ScreenMatchMode mode) {
  _designWidth = designWidth;
  _designHeight = designHeight;
  _matchMode = mode;
  // A positive constant outranks the design size in ApplyContentScaleFactor, so it has to be
  // cleared here.
  _constantFactor = 0.0f;
  ApplyContentScaleFactor();
}

void RootView::SetContentScaleFactor(float constantFactor) {
  _constantFactor = constantFactor > 0.0f ? constantFactor : 1.0f;
  ApplyContentScaleFactor();
}

void RootView::ApplyContentScaleFactor() {
  const float sw = static_cast<float>(engine::Screen::width());
  const float sh = static_cast<float>(engine::Screen::height());
  float f = 1.0f;
  if (_constantFactor > 0.0f) {
    f = _constantFactor;
  } else if (_designWidth > 0 && _designHeight > 0 && sw > 0.0f && sh > 0.0f) {
    float dw = static_cast<float>(_designWidth), dh = static_cast<float>(_designHeight);
    // The design turns with the screen: 720x1280 on a 1920x1080 screen is read as 1280x720, giving
    // 1.5.
    if ((sw > sh && dw < dh) || (sw < sh && dw > dh)) std::swap(dw, dh);
    switch (_matchMode) {
      case ScreenMatchMode::MatchWidthOrHeight: f = std::min(sw / dw, sh / dh); break;
      case ScreenMatchMode::MatchWidth: f = sw / dw; break;
      case ScreenMatchMode::MatchHeight: f = sh / dh; break;
    }
  }
  _scaleFactor = f;
  SetScale(f, f);
  SetSize(sw / f, sh / f);
  if (detail::Context* c = detail::LiveCtx()) detail::ApplyRootScale(*c);
}

void RootView::ShowPopup(GObjectPtr popup, GObject* target) {
  if (!popup || !popup->IsAlive()) return;
  GComponent* root = target != nullptr ? target->stageRoot() : nullptr;
  if (root == nullptr) root = this;
  if (popup->parent() != root) root->AddChild(popup);
  if (target != nullptr) {
    // In a root 640 high, a target at y 500 and 40 high puts a popup of height 200 at 540; it
    // would end at 740, so it goes to 500 - 200 = 300 instead.
    glm::vec2 p = root->GlobalToLocal(target->LocalToGlobal({0.0f, target->height()}));
    // Above the target when there is no room below it.
    if (p.y + popup->height() > root->height()) p = root->GlobalToLocal(target->LocalToGlobal({0.0f, 0.0f})) - glm::vec2(0.0f, popup->height());
    popup->SetXY(p.x, std::max(0.0f, p.y));
  }
  detail::Context& c = detail::Ctx();
  for (const auto& w : c.popups)
    if (w.lock() == popup) return;
  c.popups.push_back(popup);
}

// Null closes every listed popup. A popup is taken off its parent, not disposed, and entries whose
// object has gone are dropped on the way.
void RootView::HidePopup(GObject* popup) {
  detail::Context* c = detail::LiveCtx();
  if (c == nullptr) return;
  std::erase_if(c->popups, [&](const std::weak_ptr<GObject>& w) {
    auto p = w.lock();
    if (!p) return true;
    if (popup != nullptr && p.get() != popup) return false;
    p->RemoveFromParent();
    return true;
  });
}

bool RootView::hasAnyPopup() const {
  const detail::Context* c = detail::LiveCtx();
  if (c == nullptr) return false;
  // A popup taken off its parent by other means can still be listed, so the parent is checked too.
  return std::any_of(c->popups.begin(), c->popups.end(), [](const std::weak_ptr<GObject>& w) {
    auto p = w.lock();
    return p && p->IsAlive() && p->parent() != nullptr;
  });
}

// ---------------------------------------------------------------------------------------
// Panels

PanelContainer::PanelContainer(std::shared_ptr<engine::GameObject> host, UIPanel* panel)
    : GComponent(std::move(host)), _panel(panel) {
  _isStageRoot = true;
  SetOpaque(false);
}

bool PanelContainer::IsActive() const { return _panel != nullptr && _panel->IsActiveAndEnabled(); }

UIPanel::UIPanel() = default;

UIPanel::~UIPanel() {
  // The container is shared and may outlive the panel, so its raw back pointer is cleared;
  // IsActive then answers false.
  if (_container) _container->_panel = nullptr;
}

void UIPanel::Awake() { container(); }

// Created on first use, which may come before Awake. The scale and size are copied from the root
// view because ApplyRootScale reaches just the roots registered when it runs.
PanelContainer& UIPanel::container() {
  if (!_container) {
    _container = std::make_shared<PanelContainer>(GetGameObject(), this);
    _container->SetName(GetName());
    _container->_sortingOrder = _sortingOrder;
    detail::RegisterRoot(_container, _sortingOrder);
    const RootView& root = RootView::inst();
    _container->SetScale(root.contentScaleFactor(), root.contentScaleFactor());
    _container->SetSize(root.width(), root.height());
  }
  return *_container;
}

void UIPanel::SetFitScreen(FitScreen f) {
  _fitScreen = f;
  ApplyFitScreen();
}

void UIPanel::CreateUI() {
  // Set before anything can fail, so Start does not repeat an attempt that produced no component.
  _uiCreated = true;
  if (_ui) {
    _ui->Dispose();
    _ui.reset();
  }
  GObjectPtr obj = UIPackage::CreateObject(_packageName, _componentName);
  if (!obj) return;  // the package said why
  auto comp = std::dynamic_pointer_cast<GComponent>(obj);
  if (!comp) {
    engine::Log::Error("UIPanel {}: {}/{} is not a component", GetName(), _packageName, _componentName);
    obj->Dispose();
    return;
  }
  _ui = std::move(comp);
  container().AddChild(_ui);
  ApplyFitScreen();
}

// Does nothing until a component exists; CreateUI calls it again then. Positions are worked out
// after SetSize and rounded down: a component 200 high in an area of 641 lands at y 220.
void UIPanel::ApplyFitScreen() {
  if (!_ui || !_ui->IsAlive()) return;
  const glm::vec2 area = container().size();
  switch (_fitScreen) {
    case FitScreen::None: break;
    case FitScreen::FitSize:
      _ui->SetSize(area.x, area.y);
      _ui->SetXY(0.0f, 0.0f);
      break;
    case FitScreen::FitWidthAndSetMiddle:
      _ui->SetSize(area.x, _ui->height());
      _ui->SetXY(0.0f, std::floor((area.y - _ui->height()) / 2.0f));
      break;
    case FitScreen::FitHeightAndSetCenter:
      _ui->SetSize(_ui->width(), area.y);
      _ui->SetXY(std::floor((area.x - _ui->width()) / 2.0f), 0.0f);
      break;
  }
}

// With apply false the new order waits for the next sort, which HitTest makes when it finds the
// roots marked dirty.
void UIPanel::SetSortingOrder(int value, bool apply) {
  _sortingOrder = value;
  container()._sortingOrder = value;
  detail::SetRootOrder(_container.get(), value, apply);
}

void UIPanel::Start() {
  // Only a panel whose component nobody made yet makes it here (one configured in a
  // template). A component made and closed again before the panel's first frame stays
  // closed: a box shut by a tap in the frame after it opened must not come back.
  if (!_uiCreated && !_packageName.empty() && !_componentName.empty()) CreateUI();
}

void UIPanel::OnDestroy() {
  if (_ui) {
    _ui->Dispose();
    _ui.reset();
  }
  if (_container) {
    // The entry goes before the container is disposed, so hit tests no longer reach it.
    detail::UnregisterRoot(_container.get());
    _container->_panel = nullptr;
    _container->Dispose();
  }
}

// ---------------------------------------------------------------------------------------
// Stage camera

void StageCamera::Ensure() {
  // May be called repeatedly: a living stage camera is reused and repaired, otherwise a new object
  // is made that survives scene loads.
  detail::Context& c = detail::Ctx();
  if (auto cam = c.stageCamera.lock(); cam && cam->IsAlive()) {
    // Someone may have taken the camera off; the stage is not a stage without one.
    if (auto go = cam->GetGameObject(); go && !go->GetComponent<engine::Camera>()) go->AddComponent<engine::Camera>();
    if (auto engineCam = cam->cachedCamera()) engineCam->AddDrawSource(c.drawSource);
    return;
  }
  auto go = engine::GameObject::Create(kName);
  engine::Engine::Current().DontDestroyOnLoad(*go);
  // The stage is drawn by its camera, after the camera's clear.
  go->AddComponent<engine::Camera>()->AddDrawSource(c.drawSource);
  c.stageCamera = go->AddComponent<StageCamera>();
}

std::shared_ptr<engine::Camera> StageCamera::cachedCamera() const {
  auto go = GetGameObject();
  return go && go->IsAlive() ? go->GetComponent<engine::Camera>() : nullptr;
}

// Unlike Ensure, this creates nothing and returns null when there is no living stage camera.
std::shared_ptr<StageCamera> StageCamera::main() {
  detail::Context* c = detail::LiveCtx();
  if (c == nullptr) return nullptr;
  auto cam = c->stageCamera.lock();
  return cam && cam->IsAlive() ? cam : nullptr;
}

}  // namespace uitk
