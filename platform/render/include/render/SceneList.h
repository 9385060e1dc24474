// A frame's 3D geometry as the renderer consumes it: meshes that live on the renderer
// (uploaded once, updated when their owner changes them), a table of this frame's
// materials (a built-in program, keyword defines, blend, cull and depth states, a colour
// and a texture), and draw items that pair a mesh with a material and a model matrix.
//
// The list sorts itself the way a camera wants its scene drawn: by render queue first;
// within an opaque queue (2500 and below) items are grouped by material and mesh, so
// that items sharing both are drawn as one instanced batch, and front to back within a
// group (the depth test makes the order of groups invisible, and front to back inside
// one keeps early depth rejection); within a transparent queue (above 2500) strictly
// back to front, with neighbours that share mesh and material still batched. Clear keeps
// the storage: a steady frame allocates nothing once the vectors have grown, and Sort
// uses no extra buffer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "render/DrawList.h"

namespace render {

// A mesh on the renderer; 0 is none.
using MeshId = std::uint32_t;
inline constexpr MeshId kNoMesh = 0;

// One vertex of a mesh as the renderer keeps it.
struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;  // v = 0 at the bottom row of the texture, as content tools write meshes
  // Straight RGBA (PackColor), multiplied into the material's colour; white for a mesh
  // that has no colours of its own, so that it draws exactly as its material says.
  PackedColor color = 0xffffffffu;
};

// Blend factors in the engine's numbering, which materials store in their integer
// properties ("_ColorSrc" and the like).
enum class BlendFactor : std::uint8_t {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

// Which faces are not drawn, in the engine's numbering ("_Cull"). Front faces wind
// clockwise as the camera sees them.
enum class CullMode : std::uint8_t { Off = 0, Front = 1, Back = 2 };

// The built-in programs that shaders resolve to.
enum class SceneProgram : std::uint8_t {
  Unlit,             // texel × colour
  UnlitTransparent,  // the same, its alpha kept (drawn with the material's blend)
  SimpleLit,         // texel × colour × (ambient + one directional light, Lambert)
  PlanarShadow,      // the mesh flattened onto the ground (y = 0) along the light, in its colour
  Count,
};

// Keyword defines a program is compiled with (bits of SceneMaterial::keywords).
namespace keyword {
inline constexpr std::uint32_t kOcclusion = 1u << 0;    // OCCLUSSION_ON: the rim colour as a see-through glow
inline constexpr std::uint32_t kRimLight = 1u << 1;     // RIM_LIGHT_ON: a rim light added
inline constexpr std::uint32_t kTransparent = 1u << 2;  // TRANSPARENT_ON: the colour's alpha kept
inline constexpr std::uint32_t kGray = 1u << 3;         // GRAY_ON: the luminance only
inline constexpr std::uint32_t kAll = 0xfu;
}  // namespace keyword

struct SceneMaterial {
  SceneProgram program = SceneProgram::Unlit;
  std::uint32_t keywords = 0;
  BlendFactor colorSrc = BlendFactor::One;
  BlendFactor colorDst = BlendFactor::Zero;
  BlendFactor alphaSrc = BlendFactor::One;
  BlendFactor alphaDst = BlendFactor::Zero;
  CullMode cull = CullMode::Back;
  bool depthWrite = true;
  bool depthTest = true;                        // less-or-equal
  TextureId texture = kNoTexture;               // none samples as opaque white
  glm::vec4 color{1.0f};                        // straight alpha
  glm::vec4 textureST{1.0f, 1.0f, 0.0f, 0.0f};  // uv × (x, y) + (z, w)
  glm::vec4 rimColor{0.0f};
  float rimPower = 1.0f;
  friend bool operator==(const SceneMaterial&, const SceneMaterial&) = default;
};

// The light of the simple lit program, and the camera the list is seen through.
struct SceneView {
  glm::mat4 view{1.0f};        // world to camera
  glm::mat4 projection{1.0f};  // camera to clip; the renderer adds the flip to its row order
  glm::vec3 cameraPosition{0.0f};
  // Pixels of the current target from the top-left corner; a width of 0 means the whole
  // target.
  int viewport[4] = {0, 0, 0, 0};
  glm::vec3 lightDirection{0.0f, -1.0f, 0.0f};  // the way the light travels (world)
  glm::vec3 lightColor{1.0f};
  glm::vec3 ambient{0.2f};
};

struct SceneItem {
  MeshId mesh = kNoMesh;
  std::uint16_t material = 0;  // index into materials()
  std::int16_t queue = 2000;
  float depth = 0.0f;         // distance along the view
  std::uint32_t matrix = 0;   // index into matrices()
  std::uint64_t primary = 0;  // sort keys, made by Sort
  std::uint64_t secondary = 0;
};

// A run of sorted items that share mesh and material: one (instanced) draw call.
struct SceneBatch {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
};

// Whether vertices and indices make a mesh: some of each, whole triangles, every index
// naming a vertex.
bool ValidMeshData(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices);

class SceneList {
 public:
  // At most this many materials in one list; AddMaterial answers the last one beyond it.
  static constexpr std::size_t kMaxMaterials = 65535;
  // Queues above this are transparent (drawn back to front).
  static constexpr int kTransparentQueue = 2500;

  void Clear();

  SceneView view;

  // A material for this frame's items; the same material given twice in a row is kept
  // once. Materials given in any order are not looked for: the caller keeps its own index
  // (the engine keeps one per engine material and frame).
  std::uint16_t AddMaterial(const SceneMaterial& material);
  void Add(MeshId mesh, std::uint16_t material, int queue, float depth, const glm::mat4& model);

  // Orders the items (see the top of this file) and makes the batches.
  void Sort();

  std::span<const SceneItem> items() const { return _items; }
  std::span<const SceneMaterial> materials() const { return _materials; }
  std::span<const glm::mat4> matrices() const { return _matrices; }
  std::span<const SceneBatch> batches() const { return _batches; }
  bool empty() const { return _items.empty(); }

 private:
  std::vector<SceneItem> _items;
  std::vector<SceneMaterial> _materials;
  std::vector<glm::mat4> _matrices;
  std::vector<SceneBatch> _batches;
};

}  // namespace render
