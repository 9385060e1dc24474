/*
 * Drives the boot loading screen: opening it builds the panel, fills in texts and versions, and
 * attaches a skeleton animation and a background picture. The setters look their element up by
 * name on each call and do nothing while the view is closed, except that the loading text is
 * remembered for the next opening. Closing takes the animation apart before the panel that shows
 * it.
 */
#include <cmath>

#include <fmt/format.h>

#include "assets/AssetManager.h"
#include "config/GameConfig.h"
#include "core/InitModule.h"
#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "scene/SkeletonAnimation.h"
#include "ui/UIManager.h"
#include "uitk/GComponent.h"
#include "uitk/GGraph.h"
#include "uitk/GImage.h"
#include "uitk/GProgressBar.h"
#include "uitk/UIPanel.h"
#include "uitk/UITexture.h"
#include "update/UserRecord.h"

namespace client {

// The pointer is borrowed from the component tree, so use it at once rather than store it. It is
// null when there is no live root, and callers must test for that.
uitk::GObject* InitLoadingView::GetUIObj(const std::string& name) const {
  if (!_rootComponent || !_rootComponent->IsAlive()) return nullptr;
  return _rootComponent->GetChild(name).get();
}

namespace {

// Accepting null lets callers pass a GetUIObj result straight in; a missing element is simply
// skipped.
void SetText(uitk::GObject* obj, const std::string& text) {
  if (obj) obj->SetText(text);
}
void SetVisible(uitk::GObject* obj, bool v) {
  if (obj) obj->SetVisible(v);
}

}  // namespace

void InitLoadingView::OpenView() {
  if (_isOpen) return;
  auto& ui = UIManager::Instance();
  ui.AddUIPackage(_uiPackageName);
  auto panel = ui.CreateUIPanel(_uiPackageName, _layoutName, 1, 1);
  _rootTransform = panel.transform;
  _rootComponent = panel.gcomponent;
  _rootPanel = panel.gpanel;
  ui.AddToUIRoot(_rootTransform);
  // Must be set before the calls below, since SetAppVersion and SetResVersion return early on a
  // closed view.
  _isOpen = true;

  // The iPhone build has no progress bar on its boot screen.
  SetVisible(GetUIObj("progress"), engine::Application::platform() != engine::RuntimePlatform::IPhonePlayer);
  SetText(GetUIObj("loading_tips"), _loadingText);
  SetAppVersion(GameConfig::GetClientConfig("AppVersion", "0.0.0"));
  SetResVersion(UserRecord::Instance().GetInt("ResVersion", 0));

  // The animation object is created only if the layout has a graph element to hold it.
  if (auto* anim = GetUIObj("anim"); anim != nullptr && anim->As<uitk::GGraph>() != nullptr) {
    RegisterSkeletonComponents();
    _animObj = engine::GameObject::Create("initial_anim");
    PlaySkeletonAnimation(*_animObj, kAnimBundle, kAnimObject, std::string(kAnimName), -1);
    _animWrapper = std::make_shared<uitk::GameObjectWrapper>(_animObj);
    anim->As<uitk::GGraph>()->SetEngineObject(_animWrapper);
  }

  auto* bg = GetUIObj("bg");
  auto tex = AssetManager::Instance().GetSAssetTexture(_sassetBgPath);
  if (bg != nullptr && tex && bg->As<uitk::GImage>() != nullptr) {
    bg->As<uitk::GImage>()->SetTexture(std::make_shared<uitk::UITexture>(tex, static_cast<float>(tex->width()),
                                                                         static_cast<float>(tex->height())));
    bg->SetVisible(true);
  } else {
    // Without a texture or an image element to show it, the background is hidden.
    SetVisible(bg, false);
  }
}

void InitLoadingView::CloseView() {
  if (!_isOpen) return;
  // The graph lets go of the wrapper first, then the wrapper of its target, so neither still
  // refers to the animation object when it is destroyed below.
  if (auto* anim = GetUIObj("anim"); anim != nullptr && anim->As<uitk::GGraph>() != nullptr)
    anim->As<uitk::GGraph>()->SetEngineObject(nullptr);
  if (_animWrapper) {
    _animWrapper->SetTarget(nullptr);
    _animWrapper->Dispose();
    _animWrapper.reset();
  }
  if (_animObj) {
    ClearSkeletonAnimation(*_animObj);
    // If the engine is already gone, only this view's reference is dropped.
    if (_animObj->IsAlive() && engine::Engine::Exists()) engine::Engine::Current().Destroy(_animObj);
    _animObj.reset();
  }
  UIManager::Instance().CloseUIPanel(_rootTransform, _rootComponent);
  _rootTransform.reset();
  _rootComponent.reset();
  _rootPanel.reset();
  _isOpen = false;
}

// Stored even while closed, so a text set early appears when OpenView runs.
void InitLoadingView::SetLoadingText(const std::string& str) {
  _loadingText = str;
  if (_isOpen) SetText(GetUIObj("loading_tips"), str);
}

void InitLoadingView::SetLoadingPercent(float value) {
  if (!_isOpen) return;
  if (auto* bar = GetUIObj("progress_bar"); bar != nullptr && bar->As<uitk::GProgressBar>() != nullptr)
    bar->As<uitk::GProgressBar>()->SetValue(value);
  // The label rounds up while the bar gets the exact value: 46.67 shows as "47%".
  SetText(GetUIObj("progress_value"), fmt::format("{0}%", static_cast<long long>(std::ceil(value))));
}

void InitLoadingView::SetGameTips(const std::string& tips) {
  if (!_isOpen) return;
  auto* text = GetUIObj("game_tips");
  if (text == nullptr) return;
  text->SetText(tips);
  text->SetVisible(true);
  SetVisible(GetUIObj("game_tips_bg"), true);
}

// This is the element OpenView hides on the iPhone, so passing true there shows it again.
void InitLoadingView::ShowLoading(bool isShow) {
  if (_isOpen) SetVisible(GetUIObj("progress"), isShow);
}
void InitLoadingView::ShowLoadingText(bool isShow) {
  if (_isOpen) SetVisible(GetUIObj("loading_tips"), isShow);
}
void InitLoadingView::ShowLoadingBar(bool isShow) {
  if (_isOpen) SetVisible(GetUIObj("progress_bar"), isShow);
}

void InitLoadingView::SetAppVersion(const std::string& version) {
  if (_isOpen) SetText(GetUIObj("app_version"), fmt::format("AppVersion: {0}", version));
}
void InitLoadingView::SetResVersion(int version) {
  if (_isOpen) SetText(GetUIObj("res_version"), fmt::format("ResVersion: {0}", version));
}

}  // namespace client
