/*
 * Offers the object-level form of the scene calls, so that callers holding a game object need not
 * fetch its transform. Placement, layer and map tile calls pass straight on to TransformExtension
 * and follow its rules, local space included. Skeleton calls check that the object is alive and
 * then reach the free functions of the same names. Reset and SetMaterial do their own work and
 * differ from their nearest TransformExtension counterparts.
 */
#include "scene_extensions/GameObjectExtension.h"

#include <glm/gtc/quaternion.hpp>

#include <utility>

#include "ExtensionSupport.h"
#include "engine/MeshRenderer.h"
#include "scene/SkeletonAnimation.h"
#include "scene_extensions/TransformExtension.h"

namespace client {

void GameObjectExtension::SetParent(engine::GameObject& go, engine::Transform* parent, bool posStay) {
  go.transform().SetParent(parent, posStay);
}
// A null parentObj goes on as a null parent transform instead of being dereferenced.
void GameObjectExtension::SetParent(engine::GameObject& go, engine::GameObject* parentObj, bool posStay) {
  go.transform().SetParent(parentObj != nullptr ? &parentObj->transform() : nullptr, posStay);
}
// Does what TransformExtension::ResetPRS does and also switches the object on. The values are
// local, so the object ends up at its parent's origin; parent and layer stay as they are. The
// quaternion is written w first, which makes it the identity.
void GameObjectExtension::Reset(engine::GameObject& go) {
  go.SetActive(true);
  engine::Transform& t = go.transform();
  t.SetLocalScale(glm::vec3(1.0f));
  t.SetLocalPosition(glm::vec3(0.0f));
  t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}
void GameObjectExtension::SetPosition(engine::GameObject& go, float x, float y, float z) {
  TransformExtension::SetPosition(go.transform(), x, y, z);
}
void GameObjectExtension::SetScale(engine::GameObject& go, float x, float y, float z) {
  TransformExtension::SetScale(go.transform(), x, y, z);
}
void GameObjectExtension::SetRotation(engine::GameObject& go, float x, float y, float z) {
  TransformExtension::SetRotation(go.transform(), x, y, z);
}
// Hands the renderer the very material passed in, while TransformExtension::SetMaterial gives it a
// copy. A later change to this material therefore shows on each object that shares it.
void GameObjectExtension::SetMaterial(engine::GameObject& go, std::shared_ptr<engine::Material> material) {
  if (auto renderer = extdetail::Find<engine::MeshRenderer>(&go)) renderer->SetSharedMaterial(std::move(material));
}
// Returns the layer the object had before, and leaves its children alone.
std::int32_t GameObjectExtension::SetLayer(engine::GameObject& go, std::int32_t layerName) {
  return TransformExtension::SetLayer(go.transform(), layerName, false);
}
void GameObjectExtension::SetLayer(engine::GameObject& go, std::int32_t layerName, bool changeChildren) {
  TransformExtension::SetLayer(go.transform(), layerName, changeChildren);
}
void GameObjectExtension::SetMapTile(engine::GameObject& go, std::int32_t resId, std::int32_t x, std::int32_t y) {
  TransformExtension::SetMapTile(go.transform(), resId, x, y);
}
// The client:: prefix is needed here and below: inside the class the plain name finds only the
// member overloads, which hide the free functions.
void GameObjectExtension::PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath,
                                                const std::string& objName) {
  if (go.IsAlive()) client::PlaySkeletonAnimation(go, bundlePath, objName);
}
void GameObjectExtension::PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath,
                                                const std::string& objName, const std::string& animName) {
  if (go.IsAlive()) client::PlaySkeletonAnimation(go, bundlePath, objName, animName);
}
void GameObjectExtension::PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath,
                                                const std::string& objName, const std::string& animName,
                                                std::int32_t playTimes) {
  if (go.IsAlive()) client::PlaySkeletonAnimation(go, bundlePath, objName, animName, playTimes);
}
void GameObjectExtension::StopSkeletonAnimation(engine::GameObject& go) {
  if (go.IsAlive()) client::StopSkeletonAnimation(go);
}
void GameObjectExtension::ClearSkeletonAnimation(engine::GameObject& go) {
  if (go.IsAlive()) client::ClearSkeletonAnimation(go);
}

}  // namespace client
