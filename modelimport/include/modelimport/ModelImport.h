// Models from content tools: reads a glTF 2.0 (.gltf, .glb) or Wavefront OBJ (.obj) file
// through assimp and turns it into the bundle assets the engine loads (docs/models.md):
//
//   NAME              GameObject template: the node hierarchy, an Animator on the root,
//                     each mesh on an object of its own below its node
//   NAME_controller   AnimatorController: one state per clip (the first is the default),
//                     only when the file has animations
//   NAME_desc         ModelDesc: the clips, the template, the first mesh and material
//   NAME_meshN        Mesh (skinned meshes carry bone names, bind poses and weights)
//   NAME_matN         Material: the base colour and its texture
//   NAME_texN         Texture: the PNG or JPEG the material names (embedded or a file)
//   CLIP              AnimationClip with curves, named as the file names the animation
//
// The file's right-handed space (Y up, the model facing +Z) becomes the engine's
// left-handed one by mirroring X; triangles then wind clockwise seen from the front.
// Texture coordinates count v from the bottom of the picture (a glTF's from the top are
// turned round by assimp).
//
// Whatever is wrong with the file (missing, a format or feature not supported, more than
// four bone weights on a vertex, too many bones, damaged data) throws ModelError with a
// message that names the file and the fault.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/BundleWriter.h"

namespace modelimport {

class ModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ImportOptions {
  std::string name;  // the base of the asset names (the manifest's "name")
  // The shader the materials name (the renderer resolves it by name).
  std::string shader = "SimpleLit";
  bool loop = true;    // whether the clips loop
  float scale = 1.0f;  // units of the file per engine unit (positions are multiplied by it)
};

struct ImportedAsset {
  std::string name;
  std::string type;
  std::string bytes;  // JSON for the JSON types, the image file for a texture
  std::vector<engine::BundleRef> refs;
  std::string extension;  // ".png" / ".jpg" for a texture, else empty
  bool inlined = false;   // JSON kept in bundle.json
};

struct ImportedModel {
  std::vector<ImportedAsset> assets;
  std::size_t meshes = 0, vertices = 0, triangles = 0, bones = 0, clips = 0, materials = 0, textures = 0;
};

// At most this many bones per mesh, and this many bone weights per vertex.
inline constexpr std::size_t kMaxBones = 256;
inline constexpr std::size_t kMaxWeights = 4;

// Reads the model file at path; `where` begins the messages (a manifest and asset).
ImportedModel ImportModelFile(const std::string& path, const ImportOptions& options);
// The same from bytes; `format` is "gltf", "glb" or "obj" (files a glTF names beside it
// cannot be found then, and are reported missing).
ImportedModel ImportModelBytes(std::span<const std::uint8_t> bytes, const std::string& format,
                               const std::string& nameForErrors, const ImportOptions& options);

// Puts the assets into a bundle.
void AddToBundle(const ImportedModel& model, engine::BundleWriter& writer);

}  // namespace modelimport
