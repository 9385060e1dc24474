// The operations the scripts call on a scene object: its parent, a reset, placement, its
// material and layer, map tiles and skeletal animations. Each takes the object first; the
// scripts call it on the object itself (go:SetParent(parent, true)). What they share with
// the transform extensions works as those do, on the object's transform.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace client {

class GameObjectExtension {
 public:
  // Parents the object (none: to the root of its scene), keeping its world position when
  // posStay.
  static void SetParent(engine::GameObject& go, engine::Transform* parent, bool posStay);
  static void SetParent(engine::GameObject& go, engine::GameObject* parentObj, bool posStay);
  // Activates the object; local scale one, local position zero, local rotation identity.
  static void Reset(engine::GameObject& go);
  static void SetPosition(engine::GameObject& go, float x, float y, float z);
  static void SetScale(engine::GameObject& go, float x, float y, float z);
  static void SetRotation(engine::GameObject& go, float x, float y, float z);
  // The renderer's shared material: the material itself, not a copy (unlike the transform
  // extension), so every renderer given it shows the same one.
  static void SetMaterial(engine::GameObject& go, std::shared_ptr<engine::Material> material);
  // The layer is a layer number; gives the old layer.
  static std::int32_t SetLayer(engine::GameObject& go, std::int32_t layerName);
  // With changeChildren every descendant too, depth first.
  static void SetLayer(engine::GameObject& go, std::int32_t layerName, bool changeChildren);
  static void SetMapTile(engine::GameObject& go, std::int32_t resId, std::int32_t x, std::int32_t y);
  static void PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath, const std::string& objName);
  static void PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath, const std::string& objName,
                                    const std::string& animName);
  static void PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath, const std::string& objName,
                                    const std::string& animName, std::int32_t playTimes);
  static void StopSkeletonAnimation(engine::GameObject& go);
  static void ClearSkeletonAnimation(engine::GameObject& go);
};

}  // namespace client
