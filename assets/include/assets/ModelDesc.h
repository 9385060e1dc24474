// ModelDesc: what the scripts build a character or monster from: the model template, its
// animation clips (its own, or those of a shared AvatarDesc), the mesh and material that
// ChangeAvatar puts on its skinned renderer, a material for showing it in UI, and the
// bundles it needs loaded first. AvatarDesc lets several models share one skeleton and
// one clip set.
//
// Stored form (docs/bundles.md, docs/models.md): data assets of type "ModelDesc" and
// "AvatarDesc" whose JSON names their objects by {"ref": N}.
//
// Descriptors live as long as their bundle's objects. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Assets.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace client {

class AvatarDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "AvatarDesc";

  explicit AvatarDesc(std::string name = "avatar_desc", engine::ObjectPtr avatarObj = nullptr,
                      std::vector<std::shared_ptr<engine::AnimationClip>> clips = {});

  // JSON {"avatar": {"ref": N}, "clips": [{"ref": N}, ...]}, both optional; the clips must
  // be animation clips. nullptr and the reason otherwise.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  static void RegisterFactory();

  void AddAnimationClip(std::shared_ptr<engine::AnimationClip> clip);

  // The skeleton description. The engine has no skeleton type of its own yet, so it is
  // whatever object the content names (kept, handed out, never read here).
  engine::ObjectPtr avatar;
  std::vector<std::shared_ptr<engine::AnimationClip>> clipList;
};

class ModelDesc : public engine::DataAsset {
 public:
  static constexpr std::string_view kDataType = "ModelDesc";

  struct Fields {
    std::vector<std::string> depBundleList;
    std::vector<std::shared_ptr<engine::AnimationClip>> animationClipList;
    std::shared_ptr<engine::GameObjectTemplate> modelObj;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<engine::Material> material;
    std::shared_ptr<engine::Material> uiMaterial;
    std::string meshObjPath;
    std::shared_ptr<AvatarDesc> avatarDesc;
  };

  // What the scene layer adds to every new instance (the controllers that live above this
  // folder), and how it gives a mesh object a new main material. The scene layer sets
  // them once at start (InstallModelScene); without them an instance is the bare template
  // and ChangeAvatar changes only the mesh.
  struct SceneHooks {
    std::function<void(ModelDesc&, engine::GameObject& root)> setupInstance;
    std::function<void(engine::GameObject& meshObj, std::shared_ptr<engine::Material>)> setMainMaterial;
  };
  static void SetSceneHooks(SceneHooks hooks);
  static const SceneHooks& GetSceneHooks();

  explicit ModelDesc(std::string name = "model_desc");
  ModelDesc(std::string name, Fields fields);

  // JSON: "depBundles" (texts), "clips" (animation clips), "model" (a template), "mesh",
  // "material", "uiMaterial", "meshObjPath" (text), "avatarDesc" (an AvatarDesc); every
  // member optional. nullptr and the reason for anything else.
  static std::shared_ptr<engine::DataAsset> Create(const engine::DataAssetSource& source, std::string& error);
  static void RegisterFactory();

  // The animator hash of an animation name, computed once per name and kept.
  static std::uint32_t GetAnimHash(const std::string& name);
  static std::size_t AnimHashCacheSize() { return AnimHashMap.size(); }

  const std::vector<std::string>& GetDependentBundleList() const { return _fields.depBundleList; }

  // Builds the clip table once: the avatar's clips when there is an avatar descriptor,
  // else the model's own, each under the hash of its name.
  void CheckInit();
  bool IsInitialised() const { return _animClipMap.has_value(); }

  // A new instance of the model (its root's transform), set up by the scene hooks; none
  // without a template.
  std::shared_ptr<engine::Transform> CreateModelObj();
  // Puts the descriptor's mesh (on the mesh filter) and a copy of its material (as the
  // main material, through the scene hook) on the object of meshTransform; an object
  // without a mesh renderer is left alone. root is not used.
  void ChangeAvatar(engine::Transform* root, engine::Transform* meshTransform);
  // A new copy of the material, or none.
  std::shared_ptr<engine::Material> CreateMaterial() const;

  const std::shared_ptr<engine::Material>& GetUIMaterial() const { return _fields.uiMaterial; }
  const std::shared_ptr<engine::GameObjectTemplate>& GetModelObj() const { return _fields.modelObj; }
  const std::string& GetMeshObjPath() const { return _fields.meshObjPath; }
  const std::shared_ptr<engine::Mesh>& GetMesh() const { return _fields.mesh; }
  const std::shared_ptr<engine::Material>& GetMaterial() const { return _fields.material; }
  const std::shared_ptr<AvatarDesc>& GetAvatarDesc() const { return _fields.avatarDesc; }

  std::shared_ptr<engine::AnimationClip> GetAnimClip(std::uint32_t hash);
  // The avatar of the avatar descriptor, or none.
  engine::ObjectPtr GetAvatar() const;
  // The clip's length in seconds, or 0.
  float GetAnimTime(std::uint32_t hash);

 private:
  static inline std::unordered_map<std::string, std::uint32_t> AnimHashMap;

  Fields _fields;
  std::optional<std::map<std::uint32_t, std::shared_ptr<engine::AnimationClip>>> _animClipMap;
};

}  // namespace client
