#include "scene/ModelScene.h"

#include "assets/ModelDesc.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Transform.h"
#include "scene/EffectController.h"
#include "scene/Followers.h"
#include "scene/ImageEffects.h"
#include "scene/MaterialController.h"
#include "scene/ModelController.h"

namespace client {

namespace {

template <class T>
void RegisterPlain(const char* name) {
  // A name registered earlier keeps its factory, so a repeated call changes nothing here.
  if (engine::ComponentRegistry::IsRegistered(name)) return;
  engine::ComponentRegistry::Register(
      name, [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
        return go.AddComponent<T>();
      });
}

}  // namespace

void InstallModelScene() {
  ModelDesc::SceneHooks hooks;
  hooks.setupInstance = [](ModelDesc& desc, engine::GameObject& root) {
    // Descriptors are shared objects of their bundle; one made on the stack gives none.
    root.AddComponent<ModelController>()->Init(std::static_pointer_cast<ModelDesc>(desc.weak_from_this().lock()));
    // The path is relative to the root; an empty one would name the root itself, which
    // carries no mesh.
    if (desc.GetMeshObjPath().empty()) return;
    engine::Transform* mesh = root.transform().Find(desc.GetMeshObjPath());
    if (mesh == nullptr || mesh->gameObject() == nullptr) return;
    if (!mesh->gameObject()->GetComponent<MaterialController>()) mesh->gameObject()->AddComponent<MaterialController>();
  };
  hooks.setMainMaterial = [](engine::GameObject& meshObj, std::shared_ptr<engine::Material> material) {
    if (auto controller = meshObj.GetComponent<MaterialController>()) controller->SetMainMaterial(std::move(material));
  };
  ModelDesc::SetSceneHooks(std::move(hooks));

  RegisterPlain<Billboard>(Billboard::kTypeName);
  RegisterPlain<FollowTarget>(FollowTarget::kTypeName);
  RegisterPlain<UIEffectController>(UIEffectController::kTypeName);
  // The post effects a camera may carry.
  RegisterImageEffects();
  // Templates of models carry their animator (the engine registers it, with its
  // "controller"; this is for an engine without that); ModelController sets the override.
  RegisterPlain<engine::Animator>(engine::Animator::kTypeName);
  // Effect templates.
  if (!engine::ComponentRegistry::IsRegistered(EffectController::kTypeName))
    engine::ComponentRegistry::Register(
        EffectController::kTypeName,
        [](engine::GameObject& go, const engine::TemplateProperties&) -> std::shared_ptr<engine::Component> {
          auto controller = go.AddComponent<EffectController>();
          controller->CollectLater();
          return controller;
        });
  if (!engine::ComponentRegistry::IsRegistered(engine::ParticleSystem::kTypeName))
    engine::ComponentRegistry::Register(
        engine::ParticleSystem::kTypeName,
        [](engine::GameObject& go, const engine::TemplateProperties& p) -> std::shared_ptr<engine::Component> {
          auto ps = go.AddComponent<engine::ParticleSystem>();
          ps->Configure(p);
          if (p.Bool("playOnAwake", true)) ps->Play(false);
          return ps;
        });
}

}  // namespace client
