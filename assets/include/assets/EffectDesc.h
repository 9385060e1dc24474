// EffectDesc: an effect the scripts put into the scene: its template, whether it loops,
// how long one play lasts, whether it is shown in UI, and the bundles it needs first.
//
// Stored form (docs/bundles.md, docs/models.md): a data asset of type "EffectDesc".
// Lives as long as its bundle's objects. Main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Assets.h"

namespace engine {
class Transform;
}

namespace client {

class EffectDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "EffectDesc";

  struct Fields {
    std::vector<std::string> depBundleList;
    std::shared_ptr<engine::GameObjectTemplate> prefab;
    bool isLoop = false;
    float lifeTime = 0.0f;  // seconds
    bool isUIEffect = false;
  };

  explicit EffectDesc(std::string name = "effect_desc");
  EffectDesc(std::string name, Fields fields);

  // JSON: "depBundles" (texts), "prefab" (a template), "loop", "lifeTime" (seconds, not
  // negative), "uiEffect"; every member optional. nullptr and the reason otherwise.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  static void RegisterFactory();

  const std::vector<std::string>& GetDependentBundleList() const { return _fields.depBundleList; }
  // A new instance of the template at the root of the active scene (its root's
  // transform); none without a template.
  std::shared_ptr<engine::Transform> CreateEffectObj() const;
  bool IsLoop() const { return _fields.isLoop; }
  float GetLifeTime() const { return _fields.lifeTime; }
  bool IsUIEffect() const { return _fields.isUIEffect; }
  void SetUIEffect(bool value) { _fields.isUIEffect = value; }
  const std::shared_ptr<engine::GameObjectTemplate>& GetPrefab() const { return _fields.prefab; }

 private:
  Fields _fields;
};

}  // namespace client
