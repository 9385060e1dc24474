// A 2D skeletal animation shown on a scene object: the animation object is a template of
// an asset descriptor of a loaded bundle, instantiated as a child, and played through the
// armature component it carries. The component owns that object and destroys it on
// Clear, on a change of bundle or object, and with itself.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace skeleton {
class Armature;
}

namespace client {

class SkeletonAnimation final : public engine::Component {
 public:
  const char* TypeName() const override { return "SkeletonAnimation"; }

  // No name plays the armature's default animation; a negative count its own count.
  void Play(const std::string& bundlePath, const std::string& objName, const std::string& animName,
            std::int32_t playTimes);
  void Stop();
  void Clear();

  const std::shared_ptr<engine::GameObject>& animObj() const { return _animObj; }
  const std::shared_ptr<skeleton::Armature>& armature() const { return _dbsComponent; }

  void OnDestroy() override;

 private:
  void ClearAnimObj();

  std::string _bundlePath;
  std::string _objName;
  std::string _animName;
  std::shared_ptr<engine::GameObject> _animObj;
  std::shared_ptr<skeleton::Armature> _dbsComponent;
};

// Registers the "Armature" component type for templates: its properties are "data", a
// text asset holding the skeleton JSON, and an optional "armature" name. Idempotent.
void RegisterSkeletonComponents();

// The scene extension operations the boot and the scripts call on a scene object.
void PlaySkeletonAnimation(engine::GameObject& go, const std::string& bundlePath, const std::string& objName,
                           const std::optional<std::string>& animName = std::nullopt,
                           std::optional<std::int32_t> playTimes = std::nullopt);
void StopSkeletonAnimation(engine::GameObject& go);
void ClearSkeletonAnimation(engine::GameObject& go);

}  // namespace client
