/*
 * Describes a model and its animations, and builds or re-dresses scene objects from that
 * description. The Create functions read the stored JSON, where a ModelDesc may refer to an
 * AvatarDesc that carries the avatar and a clip list. CreateModelObj instantiates the template,
 * and ChangeAvatar puts this descriptor's mesh and material on an existing object; both pass
 * through the scene hooks where these are set. Clips are looked up by name hash in a map that is
 * filled on the first query.
 */
#include "assets/ModelDesc.h"

#include <fmt/format.h>

#include "DescJson.h"
#include "engine/AnimationHash.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MeshRenderer.h"
#include "engine/SkinnedMeshRenderer.h"
#include "engine/Transform.h"

namespace client {

namespace {

engine::DataAssetSource SourceOf(std::string name, std::string_view type) {
  return engine::DataAssetSource{std::move(name), std::string(type), "{}", {}};
}

// One set of hooks serves the whole program. As a function-local static it is constructed on first
// use, so SetSceneHooks can be called early without depending on the initialisation order of other
// globals.
ModelDesc::SceneHooks& Hooks() {
  static ModelDesc::SceneHooks hooks;
  return hooks;
}

}  // namespace

// ---- AvatarDesc ------------------------------------------------------------------------

AvatarDesc::AvatarDesc(std::string name, engine::ObjectPtr avatarObj,
                       std::vector<std::shared_ptr<engine::AnimationClip>> clips)
    : engine::DataAsset(SourceOf(std::move(name), kDataType)),
      avatar(std::move(avatarObj)),
      clipList(std::move(clips)) {}

std::shared_ptr<engine::DataAsset> AvatarDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (!descjson::Parse(source, doc, error)) return nullptr;
  engine::ObjectPtr avatarObj;
  std::vector<std::shared_ptr<engine::AnimationClip>> clips;
  // A missing or null "avatar" is allowed and leaves the pointer empty, but a null entry within
  // "clips" fails the load.
  if (!descjson::Ref<engine::Object>(source, doc, "avatar", "an object", avatarObj, error) ||
      !descjson::RefList<engine::AnimationClip>(source, doc, "clips", "an animation clip", clips, error))
    return nullptr;
  return std::make_shared<AvatarDesc>(source.name, std::move(avatarObj), std::move(clips));
}

void AvatarDesc::RegisterFactory() {
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &AvatarDesc::Create);
}

// An empty pointer is dropped without a message. Clips must be added before a ModelDesc using this
// descriptor does its first clip lookup, as its map is filled from the list once.
void AvatarDesc::AddAnimationClip(std::shared_ptr<engine::AnimationClip> clip) {
  if (clip) clipList.push_back(std::move(clip));
}

// ---- ModelDesc -------------------------------------------------------------------------

void ModelDesc::SetSceneHooks(SceneHooks hooks) { Hooks() = std::move(hooks); }
const ModelDesc::SceneHooks& ModelDesc::GetSceneHooks() { return Hooks(); }

ModelDesc::ModelDesc(std::string name) : ModelDesc(std::move(name), Fields{}) {}

// The base class gets a source with the name, the type and an empty JSON object only; the
// references in the fields are not listed in it.
ModelDesc::ModelDesc(std::string name, Fields fields)
    : engine::DataAsset(SourceOf(std::move(name), kDataType)), _fields(std::move(fields)) {}

std::shared_ptr<engine::DataAsset> ModelDesc::Create(const engine::DataAssetSource& source, std::string& error) {
  engine::Json doc;
  if (!descjson::Parse(source, doc, error)) return nullptr;
  Fields f;
  // Readers run in this order and the first failure ends the chain, leaving its reason in error.
  // Every member is optional here: a model with "{}" as its data loads with default fields.
  if (!descjson::Strings(source, doc, "depBundles", f.depBundleList, error) ||
      !descjson::RefList<engine::AnimationClip>(source, doc, "clips", "an animation clip", f.animationClipList,
                                                error) ||
      !descjson::Ref<engine::GameObjectTemplate>(source, doc, "model", "a scene-object template", f.modelObj, error) ||
      !descjson::Ref<engine::Mesh>(source, doc, "mesh", "a mesh", f.mesh, error) ||
      !descjson::Ref<engine::Material>(source, doc, "material", "a material", f.material, error) ||
      !descjson::Ref<engine::Material>(source, doc, "uiMaterial", "a material", f.uiMaterial, error) ||
      !descjson::String(source, doc, "meshObjPath", f.meshObjPath, error) ||
      !descjson::Ref<AvatarDesc>(source, doc, "avatarDesc", "an AvatarDesc", f.avatarDesc, error))
    return nullptr;
  return std::make_shared<ModelDesc>(source.name, std::move(f));
}

void ModelDesc::RegisterFactory() {
  // AvatarDesc is registered along with this type because the "avatarDesc" member refers to one.
  // Repeated calls are harmless, as both functions look for an existing registration first.
  AvatarDesc::RegisterFactory();
  if (!engine::DataAssetRegistry::IsRegistered(kDataType))
    engine::DataAssetRegistry::Register(std::string(kDataType), &ModelDesc::Create);
}

// Remembers the hash for each name, so a repeated name costs a map lookup and is not hashed again.
std::uint32_t ModelDesc::GetAnimHash(const std::string& name) {
  if (const auto it = AnimHashMap.find(name); it != AnimHashMap.end()) return it->second;
  const std::uint32_t hash = engine::AnimationStringToHash(name);
  AnimHashMap.emplace(name, hash);
  return hash;
}

// An AvatarDesc, when there is one, replaces the model's own clip list entirely, even if its list
// is empty; the two are not merged. If two clips give the same hash, the earlier one in the list
// stays.
void ModelDesc::CheckInit() {
  if (_animClipMap) return;
  _animClipMap.emplace();
  const auto& clips = _fields.avatarDesc ? _fields.avatarDesc->clipList : _fields.animationClipList;
  for (const auto& clip : clips)
    if (clip) _animClipMap->try_emplace(GetAnimHash(clip->GetName()), clip);
}

std::shared_ptr<engine::Transform> ModelDesc::CreateModelObj() {
  if (!_fields.modelObj) return nullptr;
  auto root = engine::Instantiate(_fields.modelObj);
  if (!root) return nullptr;  // a dead template: Instantiate has logged it
  // The hook runs before the transform is handed out, so callers get the instance with that setup
  // already done.
  if (const auto& setup = Hooks().setupInstance) setup(*this, *root);
  return root->GetTransform();
}

// Does nothing if the transform is dead or its object has no mesh renderer. Mesh and material are
// independent: without a mesh in the fields the old mesh stays and the material is still changed,
// and without a material only the mesh changes.
void ModelDesc::ChangeAvatar(engine::Transform* /*root*/, engine::Transform* meshTransform) {
  if (!engine::IsAlive(meshTransform)) return;
  engine::GameObject* meshObj = meshTransform->gameObject();
  if (meshObj == nullptr) return;
  // A skinned model's mesh object draws with a mesh renderer and deforms with a skinned
  // mesh renderer, which takes the new mesh in its bind pose and puts its deformed copy on
  // the filter; an object without skinning shows the mesh on its filter directly.
  if (!meshObj->GetComponent<engine::MeshRenderer>()) return;
  if (_fields.mesh) {
    auto filter = meshObj->GetComponent<engine::MeshFilter>();
    // The filter is added when absent, so that the mesh has a place to go even on an object that
    // had only a renderer.
    if (!filter) filter = meshObj->AddComponent<engine::MeshFilter>();
    filter->SetSharedMesh(_fields.mesh);
    if (auto skin = meshObj->GetComponent<engine::SkinnedMeshRenderer>()) skin->SetSharedMesh(_fields.mesh);
  }
  auto material = CreateMaterial();
  if (!material) return;
  // The material reaches the object only through this hook; while none is set, the copy is dropped
  // and the object keeps what it had.
  if (const auto& setMain = Hooks().setMainMaterial) setMain(*meshObj, std::move(material));
}

std::shared_ptr<engine::Material> ModelDesc::CreateMaterial() const {
  return _fields.material ? _fields.material->Copy() : nullptr;
}

// Builds the map first if needed, which is why this lookup is not const. An unknown hash gives
// null.
std::shared_ptr<engine::AnimationClip> ModelDesc::GetAnimClip(std::uint32_t hash) {
  CheckInit();
  const auto it = _animClipMap->find(hash);
  return it == _animClipMap->end() ? nullptr : it->second;
}

engine::ObjectPtr ModelDesc::GetAvatar() const { return _fields.avatarDesc ? _fields.avatarDesc->avatar : nullptr; }

// Gives 0 for an unknown hash, which a caller can't tell from a clip of zero length; use
// GetAnimClip where that matters.
float ModelDesc::GetAnimTime(std::uint32_t hash) {
  const auto clip = GetAnimClip(hash);
  return clip ? clip->length() : 0.0f;
}

}  // namespace client
