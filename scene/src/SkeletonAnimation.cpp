/*
 * Shows a skeleton animation as a child object made from a bundle's template. Play keeps the child
 * while bundle and object name stay the same and only starts the new animation; otherwise it
 * destroys the old child and builds another. The free functions at the end do the same for any
 * object, adding the component when needed. RegisterSkeletonComponents must have run before a
 * template that names an Armature is instantiated.
 */
#include "scene/SkeletonAnimation.h"

#include <fmt/format.h>

#include "assets/AssetDesc.h"
#include "assets/AssetManager.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "skeleton/Armature.h"
#include "skeleton/SkeletonData.h"

namespace client {

void SkeletonAnimation::Play(const std::string& bundlePath, const std::string& objName, const std::string& animName,
                             std::int32_t playTimes) {
  if (bundlePath != _bundlePath || objName != _objName) ClearAnimObj();
  if (!_animObj) {
    // The descriptor is not initialised here: whoever loaded the bundle's UI or scene has
    // used it before, and GetObj builds its table on first use anyway.
    auto desc = AssetManager::Instance().GetAssetDesc(bundlePath, std::string(AssetDesc::Name));
    // Each early return leaves _animObj empty and the stored names untouched, so the next Play
    // tries to build the child again.
    if (!desc) return;
    auto tpl = desc->GetGameObject(objName);
    if (!tpl) return;
    auto self = GetGameObject();
    if (!self) return;
    _animObj = engine::Instantiate(tpl, &self->transform());
    if (!_animObj) return;
    _dbsComponent = _animObj->GetComponent<skeleton::Armature>();
    _bundlePath = bundlePath;
    _objName = objName;
  }
  _animName = animName;
  if (_dbsComponent) _dbsComponent->Play(animName, playTimes);
}

void SkeletonAnimation::Stop() {
  // The armature may have been destroyed with its object while this pointer still holds it, hence
  // the IsAlive test.
  if (_dbsComponent && _dbsComponent->IsAlive()) _dbsComponent->Stop();
}

void SkeletonAnimation::ClearAnimObj() {
  // The references are dropped even when there is no engine left to destroy the object.
  if (_animObj && _animObj->IsAlive() && engine::Engine::Exists()) engine::Engine::Current().Destroy(_animObj);
  _animObj.reset();
  _dbsComponent.reset();
}

void SkeletonAnimation::Clear() {
  ClearAnimObj();
  _bundlePath.clear();
  _objName.clear();
  _animName.clear();
}

void SkeletonAnimation::OnDestroy() { Clear(); }

void RegisterSkeletonComponents() {
  if (engine::ComponentRegistry::IsRegistered("Armature")) return;
  engine::ComponentRegistry::Register(
      "Armature", [](engine::GameObject& go, const engine::TemplateProperties& props) -> std::shared_ptr<engine::Component> {
        auto armature = go.AddComponent<skeleton::Armature>();
        auto text = props.Get<engine::TextAsset>("data");
        // Missing or unreadable data is logged, and the armature is still returned: the object
        // keeps its component but has nothing to play.
        if (!text) {
          engine::Log::Error(fmt::format("Armature on '{0}': no skeleton data", go.GetName()));
          return armature;
        }
        std::string error;
        auto data = skeleton::SkeletonData::Parse(text->text(), &error);
        if (!data) {
          engine::Log::Error(fmt::format("Armature on '{0}': skeleton data '{1}': {2}", go.GetName(), text->GetName(), error));
          return armature;
        }
        armature->SetData(std::move(data), props.String("armature"));
        return armature;
      });
}

void PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath, const std::string& objName,
                           const std::optional<std::string>& animName, std::optional<std::int32_t> playTimes) {
  auto anim = go.GetComponent<SkeletonAnimation>();
  if (!anim) anim = go.AddComponent<SkeletonAnimation>();
  // An omitted animation name goes on as an empty one and an omitted play count as -1.
  anim->Play(bundlePath, objName, animName.value_or(std::string{}), playTimes.value_or(-1));
}

void StopSkeletonAnimation(engine::GameObject& go) {
  if (auto anim = go.GetComponent<SkeletonAnimation>()) anim->Stop();
}

void ClearSkeletonAnimation(engine::GameObject& go) {
  if (auto anim = go.GetComponent<SkeletonAnimation>()) anim->Clear();
}

}  // namespace client
