/*
 * Holds the data of loaded assets and turns it into things the engine can use: renderer textures
 * and meshes, checked fonts, live game objects. Textures and meshes keep their data on the CPU and
 * upload it when a GPU handle is asked for, guided by a stale flag or a version counter. A handle
 * belongs to the renderer whose serial it was made under and is simply forgotten once that
 * renderer is gone. Instantiating walks a template tree and finds each component's factory in a
 * process-wide registry behind a mutex.
 */
#include "engine/Assets.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cstring>

#include <glm/geometric.hpp>
#include <mutex>
#include <unordered_map>

#include "AssetCodecs.h"
#include "EngineComponents.h"
#include "EngineState.h"
#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "engine/Transform.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// Texture2D

Texture2D::Texture2D(std::string name, int width, int height)
    : Object(std::move(name)),
      _width(std::clamp(width, 0, kMaxSize)),
      _height(std::clamp(height, 0, kMaxSize)),
      _pixels(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4, 0) {}

// Rows are stored one after another, four bytes a pixel: in a texture 10 wide, pixel (3, 2) starts
// at byte (2 * 10 + 3) * 4 = 92. Outside the image the answer is transparent black.
std::array<std::uint8_t, 4> Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  return {_pixels[at], _pixels[at + 1], _pixels[at + 2], _pixels[at + 3]};
}

// Writes outside the image are ignored. Only the flag is raised here; the upload waits for
// GpuTexture, so a thousand calls in a row cost one upload.
void Texture2D::SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba) {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return;
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) + static_cast<std::size_t>(x)) * 4;
  std::copy(rgba.begin(), rgba.end(), _pixels.begin() + static_cast<std::ptrdiff_t>(at));
  _gpuStale = true;
}

// Copies from the active render texture, or from the screen when there is none. Positions count
// from the bottom-left while stored rows start at the top, so rows are flipped on both sides. What
// falls outside either image is clipped, and pixels outside the copied part keep their values.
void Texture2D::ReadPixels(int x, int y, int width, int height, int dstX, int dstY) {
  if (width <= 0 || height <= 0 || _width <= 0 || _height <= 0) return;
  const std::shared_ptr<RenderTexture> src = RenderTexture::active();
  const int srcW = src ? src->width() : Screen::width();
  const int srcH = src ? src->height() : Screen::height();
  // Clip in 64 bits: the caller's numbers may be anything.
  using I = std::int64_t;
  I x0 = x, y0 = y, x1 = I{x} + width, y1 = I{y} + height;  // source, from the bottom-left
  // The destination offset from the source: clipping either side moves both.
  const I dx = I{dstX} - x, dy = I{dstY} - y;
  // -dx is the source column that lands in destination column 0. With x = 10 and dstX = -3, dx is
  // -13, so x0 becomes 13 and is written to column 13 - 13 = 0.
  x0 = std::max({x0, I{0}, -dx});
  y0 = std::max({y0, I{0}, -dy});
  // Exclusive ends. The texture's width minus dx is the source column that would land just past
  // its right edge.
  x1 = std::min({x1, I{srcW}, I{_width} - dx});
  y1 = std::min({y1, I{srcH}, I{_height} - dy});
  if (x0 >= x1 || y0 >= y1) return;
  _gpuStale = true;
  const std::size_t rowBytes = static_cast<std::size_t>(x1 - x0) * 4;
  // The screen is read from the renderer: the rectangle as rows from the top. What cannot
  // be read (the None renderer has no image) is transparent black.
  const std::uint8_t* screen = nullptr;
  std::vector<std::uint8_t>& scratch = Engine::Current().state().readBack;
  if (!src) {
    // The renderer counts rows from the top: on a screen 100 high with y1 = 30, reading starts at
    // row 70.
    const int top = static_cast<int>(I{srcH} - y1);
    if (Engine::Current().renderer().ReadPixels(render::kScreen, static_cast<int>(x0), top, static_cast<int>(x1 - x0),
                                                static_cast<int>(y1 - y0), scratch))
      screen = scratch.data();
  }
  // row counts from the bottom of the source. In a texture 8 high with dy = 0, row 0 goes to
  // stored row 7.
  for (I row = y0; row < y1; ++row) {
    // Both images keep their top row first.
    const I dstRow = I{_height} - 1 - (row + dy);
    std::uint8_t* out = _pixels.data() + (static_cast<std::size_t>(dstRow) * static_cast<std::size_t>(_width) +
                                          static_cast<std::size_t>(x0 + dx)) * 4;
    if (!src) {
      if (screen == nullptr) {
        std::memset(out, 0, rowBytes);
      } else {
        // The buffer holds just the clipped rectangle, so its rows are packed at rowBytes and its
        // last one is y0.
        std::memcpy(out, screen + static_cast<std::size_t>(y1 - 1 - row) * rowBytes, rowBytes);
      }
      continue;
    }
    // Unlike the screen buffer this is the whole image, so the row counts from its full height and
    // x0 is added to the column.
    const I srcRow = I{srcH} - 1 - row;
    const std::uint8_t* in = src->pixels().data() +
                             (static_cast<std::size_t>(srcRow) * static_cast<std::size_t>(srcW) + static_cast<std::size_t>(x0)) * 4;
    std::memcpy(out, in, rowBytes);
  }
}

Texture2D::~Texture2D() { ReleaseGpu(); }

// The serial must match because an id means nothing to a later renderer, or may name another
// texture there. A texture can also outlive the engine. The handle is cleared in every case, so a
// second call does nothing.
void Texture2D::ReleaseGpu() {
  if (_gpu != render::kNoTexture && Engine::Exists() && Engine::Current().state().rendererSerial == _rendererSerial)
    Engine::Current().renderer().DestroyTexture(_gpu);
  _gpu = render::kNoTexture;
}

// Brings the GPU copy up to date and returns it. The result is kNoTexture for an empty texture,
// without an engine, or when creation fails; a failed creation is tried again on the next call.
render::TextureId Texture2D::GpuTexture() {
  if (_width <= 0 || _height <= 0 || !Engine::Exists()) return render::kNoTexture;
  Engine::State& s = Engine::Current().state();
  // An update writes into the existing texture, so a changed size, as after LoadImage, needs a new
  // one. So does a changed renderer.
  if (_gpu != render::kNoTexture &&
      (_rendererSerial != s.rendererSerial || _gpuWidth != _width || _gpuHeight != _height))
    ReleaseGpu();
  if (_gpu == render::kNoTexture) {
    _gpu = s.renderer->CreateTexture({_width, _height, render::PixelFormat::RGBA8, true, false}, _pixels.data());
    if (_gpu == render::kNoTexture) return render::kNoTexture;
    _rendererSerial = s.rendererSerial;
    _gpuWidth = _width;
    _gpuHeight = _height;
    // The texture was created from the current pixels, so no update has to follow.
    _gpuStale = false;
  } else if (_gpuStale) {
    s.renderer->UpdateTexture(_gpu, 0, 0, _width, _height, _pixels.data());
    _gpuStale = false;
  }
  return _gpu;
}

// Decodes into locals, so a failure leaves the current image as it was. On success the size may
// change; GpuTexture finds that out by comparing it with the uploaded size.
bool Texture2D::LoadImage(std::span<const std::uint8_t> bytes, std::string* error) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  std::string why;
  if (!DecodeImage(bytes, w, h, rgba, why)) {
    if (error != nullptr) *error = std::move(why);
    return false;
  }
  _width = w;
  _height = h;
  _pixels = std::move(rgba);
  _gpuStale = true;
  return true;
}

std::shared_ptr<Texture2D> Texture2D::FromImage(std::string name, std::span<const std::uint8_t> bytes,
                                                std::string* error) {
  auto t = std::make_shared<Texture2D>(std::move(name), 0, 0);
  if (!t->LoadImage(bytes, error)) return nullptr;
  return t;
}

TextAsset::TextAsset(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), _bytes(std::move(bytes)) {}
NavMeshData::NavMeshData(std::string name, std::vector<std::uint8_t> bytes)
    : Object(std::move(name)), _bytes(std::move(bytes)) {}

// ---------------------------------------------------------------------------------------
// Shaders and materials

namespace {

// Property names to numbers, for the whole process: decoders on the loader thread ask
// too, hence the lock.
struct PropertyIds {
  std::mutex mutex;
  std::unordered_map<std::string, int> ids;
  // The inverse of ids: names[id] is the name. The entry at index 0 makes the first real name
  // number 1.
  std::vector<std::string> names{""};  // 0 is no property
};

// A static inside a function is made on first use, even when several threads arrive at once, so
// shaders may be created at any time.
PropertyIds& Ids() {
  static PropertyIds ids;
  return ids;
}

}  // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, std::vector<std::string> keywords,
               int renderQueue)
    : Object(std::move(name)),
      _properties(std::move(properties)),
      _keywords(std::move(keywords)),
      _renderQueue(renderQueue) {
  // Ids that came with the properties are overwritten. FindProperty compares ids only, so this
  // must happen before any lookup.
  for (auto& p : _properties) p.id = PropertyToID(p.name);
}

const ShaderProperty* Shader::FindProperty(int id) const {
  for (const auto& p : _properties)
    if (p.id == id) return &p;
  return nullptr;
}

// Numbers follow the order of first request and can differ from run to run, so store names, not
// ids. names.size() is read before the name is added, which makes the new id the index the name
// then gets. The first name asked for gets 1, and asking again gives 1.
int Shader::PropertyToID(std::string_view name) {
  auto& t = Ids();
  std::lock_guard lock(t.mutex);
  auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()));
  if (added) t.names.emplace_back(name);
  return it->second;
}

// Returns a copy, since another thread may add a name and move the vector's storage once the lock
// is released. Zero, negative and unknown ids give an empty string.
std::string Shader::PropertyName(int id) {
  auto& t = Ids();
  std::lock_guard lock(t.mutex);
  return id > 0 && static_cast<std::size_t>(id) < t.names.size() ? t.names[static_cast<std::size_t>(id)]
                                                                 : std::string();
}

Material::Material(std::string name, std::shared_ptr<Shader> shader) : Object(std::move(name)) {
  SetShader(std::move(shader));
}

std::shared_ptr<Material> Material::Copy() const {
  auto m = std::make_shared<Material>(GetName(), _shader);
  // The constructor takes the name from the shader; this line matters when the shader is null and
  // only its name is known. The property maps are copied, but the textures in them are shared with
  // the original.
  m->_shaderName = _shaderName;
  m->_renderQueue = _renderQueue;
  m->_keywords = _keywords;
  m->_floats = _floats;
  m->_colors = _colors;
  m->_vectors = _vectors;
  m->_textures = _textures;
  m->_renderTextures = _renderTextures;
  return m;
}

// An id holds either a texture or a render texture, so the plain one is dropped first.
void Material::SetRenderTexture(int id, std::shared_ptr<RenderTexture> texture) {
  _textures.erase(id);
  _renderTextures[id] = std::move(texture);
}

std::shared_ptr<RenderTexture> Material::GetRenderTexture(int id) const {
  auto it = _renderTextures.find(id);
  return it == _renderTextures.end() ? nullptr : it->second;
}

// A null shader leaves the old name in place, so the material still tells which shader it had.
void Material::SetShader(std::shared_ptr<Shader> shader) {
  _shader = std::move(shader);
  if (_shader) _shaderName = _shader->GetName();
}

// Checking first keeps the list free of duplicates when a keyword is enabled twice.
void Material::EnableKeyword(std::string_view keyword) {
  if (!IsKeywordEnabled(keyword)) _keywords.emplace_back(keyword);
}

void Material::DisableKeyword(std::string_view keyword) {
  std::erase_if(_keywords, [keyword](const std::string& k) { return k == keyword; });
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
  return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

// True for what the shader declares, even if it was never set, and for values set under ids the
// shader does not declare.
bool Material::HasProperty(int id) const {
  if (_shader && _shader->FindProperty(id) != nullptr) return true;
  return _floats.contains(id) || _colors.contains(id) || _vectors.contains(id) || _textures.contains(id) ||
         _renderTextures.contains(id);
}

// The material's own value comes first, then the shader's default, then zero. A number's default
// sits in the x of the four-part default value.
float Material::GetFloat(int id) const {
  if (auto it = _floats.find(id); it != _floats.end()) return it->second;
  if (const ShaderProperty* p = _shader ? _shader->FindProperty(id) : nullptr) return p->defaultValue.x;
  return 0.0f;
}

glm::vec4 Material::GetColor(int id) const {
  if (auto it = _colors.find(id); it != _colors.end()) return it->second;
  if (const ShaderProperty* p = _shader ? _shader->FindProperty(id) : nullptr) return p->defaultValue;
  // Opaque black, where GetVector falls back to four zeros.
  return glm::vec4(0, 0, 0, 1);
}

glm::vec4 Material::GetVector(int id) const {
  if (auto it = _vectors.find(id); it != _vectors.end()) return it->second;
  if (const ShaderProperty* p = _shader ? _shader->FindProperty(id) : nullptr) return p->defaultValue;
  return glm::vec4(0.0f);
}

// Looks at plain textures only: an id holding a render texture gives nullptr here, and shader
// defaults are not consulted.
std::shared_ptr<Texture2D> Material::GetTexture(int id) const {
  auto it = _textures.find(id);
  return it == _textures.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------------------------------
// Meshes, animation

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = glm::vec3(0.0f);
    return;
  }
  // Starts from a real vertex. Starting from zero would stretch every box to include the origin.
  boundsMin = boundsMax = vertices.front();
  for (const auto& v : vertices) {
    boundsMin = glm::min(boundsMin, v);
    boundsMax = glm::max(boundsMax, v);
  }
}

// The way to change the vertex count of a mesh with per-vertex data: the setters refuse arrays
// whose lengths disagree, so clear, then set vertices, then the rest.
void Mesh::Clear() {
  ++_version;
  vertices.clear();
  normals.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  boundsMin = boundsMax = glm::vec3(0.0f);
}

// Everything is checked before anything is assigned, so a refusal leaves the mesh unchanged. Going
// from 4 to 8 vertices is refused while 4 texture coordinates are set.
bool Mesh::SetVertices(std::span<const glm::vec3> values) {
  const std::size_t count = values.size();
  if ((!uv.empty() && uv.size() != count) || (!normals.empty() && normals.size() != count) ||
      (!colors.empty() && colors.size() != count)) {
    Log::Error(
        "Mesh {}: {} vertices do not match its {} texture coordinates, {} normals and {} colours; clear it first",
        GetName(), count, uv.size(), normals.size(), colors.size());
    return false;
  }
  // Growing never breaks triangles, but shrinking can: with 3 vertices left, a triangle using
  // index 3 stops the call.
  for (const std::uint32_t i : triangles)
    if (i >= count) {
      Log::Error("Mesh {}: {} vertices are too few for its triangles (index {}); clear it first", GetName(), count, i);
      return false;
    }
  vertices.assign(values.begin(), values.end());
  RecalculateBounds();
  ++_version;
  return true;
}

// Vertices must be set first, as each index is checked against them. An empty list is accepted and
// removes all triangles.
bool Mesh::SetTriangles(std::span<const std::int32_t> indices) {
  if (indices.size() % 3 != 0) {
    Log::Error("Mesh {}: {} triangle indices are not three per triangle", GetName(), indices.size());
    return false;
  }
  for (const std::int32_t i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      Log::Error("Mesh {}: the triangle index {} names no vertex (it has {})", GetName(), i, vertices.size());
      return false;
    }
  triangles.assign(indices.begin(), indices.end());
  ++_version;
  return true;
}

// An empty span removes the coordinates; otherwise there must be one per vertex, so vertices are
// set first.
bool Mesh::SetUVs(std::span<const glm::vec2> values) {
  if (!values.empty() && values.size() != vertices.size()) {
    Log::Error("Mesh {}: {} texture coordinates for {} vertices", GetName(), values.size(), vertices.size());
    return false;
  }
  uv.assign(values.begin(), values.end());
  ++_version;
  return true;
}

// An empty span removes the normals, and GpuMesh then works them out from the triangles.
bool Mesh::SetNormals(std::span<const glm::vec3> values) {
  if (!values.empty() && values.size() != vertices.size()) {
    Log::Error("Mesh {}: {} normals for {} vertices", GetName(), values.size(), vertices.size());
    return false;
  }
  normals.assign(values.begin(), values.end());
  ++_version;
  return true;
}

// An empty span removes the colours, and every vertex is then uploaded as opaque white.
bool Mesh::SetColors(std::span<const glm::vec4> values) {
  if (!values.empty() && values.size() != vertices.size()) {
    Log::Error("Mesh {}: {} colours for {} vertices", GetName(), values.size(), vertices.size());
    return false;
  }
  colors.assign(values.begin(), values.end());
  ++_version;
  return true;
}

Mesh::~Mesh() { ReleaseGpu(); }

// As for textures, the id is given back only to the renderer that made it, and is cleared in any
// case.
void Mesh::ReleaseGpu() {
  if (_gpu != render::kNoMesh && Engine::Exists() && Engine::Current().state().rendererSerial == _rendererSerial)
    Engine::Current().renderer().DestroyMesh(_gpu);
  _gpu = render::kNoMesh;
}

// Returns the mesh's handle, uploading only when the version moved since the last upload. Code
// that changes the arrays must raise the version, or the old copy goes on being drawn.
render::MeshId Mesh::GpuMesh() {
  if (!Engine::Exists()) return render::kNoMesh;
  Engine::State& s = Engine::Current().state();
  // This comes before the version test: after a renderer change the version still matches, but the
  // handle is dead.
  if (_gpu != render::kNoMesh && _rendererSerial != s.rendererSerial) ReleaseGpu();
  if (_gpu != render::kNoMesh && _gpuVersion == _version) return _gpu;
  const std::size_t n = vertices.size();
  if (n == 0 || triangles.empty() || triangles.size() % 3 != 0 || (!uv.empty() && uv.size() != n) ||
      (!normals.empty() && normals.size() != n) || (!colors.empty() && colors.size() != n)) {
    // Nothing drawable; the old copy, if any, stays until the data is whole again.
    return _gpu;
  }
  // One scratch buffer for every upload (main thread): a mesh re-uploaded each frame
  // allocates nothing once it has grown.
  std::vector<render::MeshVertex>& out = s.meshScratch;
  out.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    out[i].position = vertices[i];
    // Without stored normals, zero is the start of the sums below.
    out[i].normal = normals.empty() ? glm::vec3(0.0f) : normals[i];
    out[i].uv = uv.empty() ? glm::vec2(0.0f) : uv[i];
    out[i].color = colors.empty() ? 0xffffffffu : render::PackColor(colors[i]);
  }
  // Each triangle adds its cross product to its three corners. That vector's length is twice the
  // triangle's area, so large triangles weigh more, and corners that share a vertex come out
  // smooth.
  if (normals.empty()) {
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
      // A bad index would read and write past the arrays here.
      if (a >= n || b >= n || c >= n) continue;
      // Front faces wind clockwise as seen, so (b - a) x (c - a) points out of the front.
      const glm::vec3 f = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      out[a].normal += f;
      out[b].normal += f;
      out[c].normal += f;
    }
    for (auto& v : out) {
      const float len = glm::length(v.normal);
      // A vertex used by no triangle, or only by flat ones without area, has a zero sum. Dividing
      // by its length would give NaN, so it points up.
      v.normal = len > 0.0f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
  }
  if (_gpu == render::kNoMesh) {
    _gpu = s.renderer->CreateMesh(out, triangles);
    _rendererSerial = s.rendererSerial;
  } else {
    s.renderer->UpdateMesh(_gpu, out, triangles);
  }
  // Data the renderer refuses (an index past the vertices) is not tried again until it changes.
  _gpuVersion = _version;
  return _gpu;
}

// The GPU handle is left out on purpose of ownership: two meshes holding one id would both destroy
// it. The copy gets its own when GpuMesh is called on it.
std::shared_ptr<Mesh> Mesh::Copy() const {
  auto m = std::make_shared<Mesh>(GetName());
  m->vertices = vertices;
  m->normals = normals;
  m->uv = uv;
  m->colors = colors;
  m->triangles = triangles;
  m->boundsMin = boundsMin;
  m->boundsMax = boundsMax;
  m->boneNames = boneNames;
  m->bindposes = bindposes;
  m->boneWeights = boneWeights;
  return m;
}

// values is one flat list with w numbers per key, where w depends on the property. Times outside
// the keys give the first or last key; between two keys the result is blended.
glm::vec4 AnimationCurve::Sample(float t) const {
  const std::size_t w = Width(property);
  const std::size_t keys = times.size();
  // Too few values for the keys counts as no curve, so nothing is read past the end. A rotation
  // then gives the identity, since four zeros are no rotation.
  if (keys == 0 || values.size() < keys * w)
    return property == Property::Rotation ? glm::vec4(0, 0, 0, 1) : glm::vec4(0);
  const auto at = [&](std::size_t k) {
    glm::vec4 v(0.0f);
    for (std::size_t i = 0; i < w; ++i) v[static_cast<int>(i)] = values[k * w + i];
    return v;
  };
  // Written as a negation so that a NaN time also ends here; it would pass both comparisons and
  // spoil the search below.
  if (!(t > times.front())) return at(0);
  if (t >= times.back()) return at(keys - 1);
  // The first key after t; times rise, so the one before it is at or before t.
  const std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const std::size_t lo = hi - 1;
  const float span = times[hi] - times[lo];
  const float f = span > 0.0f ? (t - times[lo]) / span : 0.0f;
  const glm::vec4 a = at(lo), b = at(hi);
  if (property != Property::Rotation) return a + (b - a) * f;
  // Keys store x, y, z, w, but the glm constructor takes w first. A plain blend would shorten the
  // quaternion; slerp turns evenly along the shorter way.
  const glm::quat q = glm::slerp(glm::quat(a.w, a.x, a.y, a.z), glm::quat(b.w, b.x, b.y, b.z), f);
  return {q.x, q.y, q.z, q.w};
}

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
  for (const auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

// ---------------------------------------------------------------------------------------
// Fonts

struct Font::Impl {
  // info keeps a raw pointer into these bytes, so they must be in place before stbtt_InitFont and
  // must not change or move while the font lives.
  std::vector<std::uint8_t> bytes;
  stbtt_fontinfo info{};
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  int unitsPerEm = 0;
};

namespace {

// TrueType numbers are big-endian. Nothing is checked here: the caller must have shown that every
// byte read lies inside b.
std::uint16_t Be16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] << 8 | b[at + 1]);
}
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

struct FontTable {
  // Filled from 32-bit fields but kept in 64 bits, so that offset plus length cannot wrap round
  // and slip through a bounds check.
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool found = false;
};

// stb_truetype trusts the file it is given, so everything it will read is bounds-checked
// here first: the table directory, the tables it needs, and the character map it picked
// (every address a glyph lookup can reach).
bool CheckTables(const std::vector<std::uint8_t>& b, FontTable& cmap, std::string& error) {
  const std::uint64_t size = b.size();
  // The tag and the table count are read from these first 12 bytes.
  if (size < 12) return error = "too short for a TrueType font", false;
  const std::uint32_t tag = Be32(b, 0);
  if (tag != 0x00010000u && tag != 0x74727565u)
    return error = "not a TrueType font (collections and CFF outlines are not read)", false;
  const std::uint16_t count = Be16(b, 4);
  // Each directory record takes 16 bytes: 10 tables need 12 + 160 = 172.
  if (12 + 16ull * count > size) return error = "the font's table directory runs past its end", false;
  struct Need {
    const char* tag;
    std::uint64_t minLength;
    FontTable table;
  } needs[] = {{"cmap", 4, {}}, {"head", 54, {}}, {"hhea", 36, {}}, {"maxp", 6, {}},
               {"hmtx", 0, {}}, {"loca", 0, {}},  {"glyf", 0, {}}};
  for (std::uint16_t i = 0; i < count; ++i) {
    const std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    const std::uint64_t off = Be32(b, rec + 8), len = Be32(b, rec + 12);
    if (off + len > size) return error = "a font table runs past the end of the file", false;
    // The first record of a tag counts and later ones are ignored, the same choice stb_truetype
    // makes, so the table checked is the table used.
    for (auto& n : needs)
      if (std::equal(n.tag, n.tag + 4, b.begin() + static_cast<std::ptrdiff_t>(rec)) && !n.table.found)
        n.table = {off, len, true};
  }
  // A minimum of 0 asks only that the table exists.
  for (const auto& n : needs) {
    if (!n.table.found) return error = std::string("the font has no ") + n.tag + " table", false;
    if (n.table.length < n.minLength) return error = std::string("the font's ") + n.tag + " table is too short", false;
  }
  cmap = needs[0].table;
  const std::uint64_t subtables = Be16(b, cmap.offset + 2);
  if (4 + 8 * subtables > cmap.length) return error = "the font's character map directory runs past its table", false;
  // Offsets count from the start of the cmap table. The 4 extra bytes let CheckCharacterMap read
  // the format field without a test of its own.
  for (std::uint64_t i = 0; i < subtables; ++i)
    if (Be32(b, cmap.offset + 4 + 8 * i + 4) + 4ull > cmap.length)
      return error = "a character map lies outside its table", false;
  return true;
}

// at is a position in the file, not in the table, and must be the map stb_truetype chose. Each
// format has its own layout, so each case works out how far a lookup can reach and compares that
// with the end of the table.
bool CheckCharacterMap(const std::vector<std::uint8_t>& b, const FontTable& cmap, std::uint64_t at,
                       std::string& error) {
  const std::uint64_t end = cmap.offset + cmap.length;
  auto fits = [&](std::uint64_t from, std::uint64_t len) { return from + len <= end; };
  const std::uint16_t format = Be16(b, at);
  switch (format) {
    case 0:
      if (!fits(at, 6 + 256)) return error = "the font's character map is cut short", false;
      return true;
    case 6:
      // The header is tested first because the entry count is read from it; only then can the full
      // length be worked out.
      if (!fits(at, 10) || !fits(at, 10 + 2ull * Be16(b, at + 8)))
        return error = "the font's character map is cut short", false;
      return true;
    case 12:
    case 13:
      // Again the header first, then the groups of 12 bytes each: 5 groups need 16 + 60 = 76
      // bytes.
      if (!fits(at, 16) || !fits(at, 16 + 12ull * Be32(b, at + 12)))
        return error = "the font's character map is cut short", false;
      return true;
    case 4: {
      if (!fits(at, 16)) return error = "the font's character map is cut short", false;
      // The field holds twice the number of segments.
      const std::uint64_t segs = Be16(b, at + 6) / 2;
      if (segs == 0 || !fits(at, 16 + 8 * segs)) return error = "the font's character map is cut short", false;
      // The binary search stb_truetype runs relies on the header's search values and on
      // sorted segment ends finishing at 0xFFFF.
      std::uint64_t pow = 1, log = 0;
      while (pow * 2 <= segs) pow *= 2, ++log;
      // For 5 segments pow is 4 and log is 2, so the three fields must be 8, 2 and 10 - 8 = 2.
      if (Be16(b, at + 8) != 2 * pow || Be16(b, at + 10) != log || Be16(b, at + 12) != 2 * segs - 2 * pow)
        return error = "the font's character map has inconsistent search values", false;
      // Four arrays of two bytes per segment follow the 14-byte header: ends, two bytes of
      // padding, starts, deltas and range offsets. The deltas are skipped over, hence 4 * segs.
      const std::uint64_t ends = at + 14, starts = ends + 2 * segs + 2, ranges = starts + 4 * segs;
      for (std::uint64_t i = 0; i < segs; ++i) {
        const std::uint16_t last = Be16(b, ends + 2 * i), first = Be16(b, starts + 2 * i);
        if (i > 0 && last < Be16(b, ends + 2 * (i - 1))) return error = "the font's character map is not sorted", false;
        const std::uint16_t rangeOffset = Be16(b, ranges + 2 * i);
        // A range offset counts from its own place in the array. A segment from 65 to 90 reads 26
        // glyph numbers, 2 * 25 + 2 = 52 bytes. With offset 0 the glyph comes from the delta and
        // nothing more is read.
        if (rangeOffset != 0 && first <= last && !fits(ranges + 2 * i + rangeOffset, 2ull * (last - first) + 2))
          return error = "the font's character map points outside its table", false;
      }
      if (Be16(b, ends + 2 * (segs - 1)) != 0xFFFF)
        return error = "the font's character map does not end at 0xFFFF", false;
      return true;
    }
    default:
      return error = "the font's character map format " + std::to_string(format) + " is not read", false;
  }
}

}  // namespace

Font::Font(std::string name, std::unique_ptr<Impl> impl) : Object(std::move(name)), _impl(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::FromTrueType(std::string name, std::vector<std::uint8_t> bytes, std::string* error) {
  std::string why;
  FontTable cmap;
  auto impl = std::make_unique<Impl>();
  impl->bytes = std::move(bytes);
  const auto& b = impl->bytes;
  // The order matters: stbtt_InitFont reads the tables CheckTables has just checked, and index_map
  // is known only after it. The first failure skips the rest.
  if (!CheckTables(b, cmap, why) || stbtt_InitFont(&impl->info, b.data(), 0) == 0 ||
      !CheckCharacterMap(b, cmap, static_cast<std::uint64_t>(impl->info.index_map), why)) {
    // Both checks give their own reason, so an empty one means stbtt_InitFont refused the font.
    if (why.empty()) why = "the font has no Unicode character map";
    if (error != nullptr) *error = std::move(why);
    return nullptr;
  }
  stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
  // The units per em stand 18 bytes into the head table, which CheckTables found to be at least 54
  // bytes long.
  impl->unitsPerEm = Be16(b, static_cast<std::size_t>(impl->info.head) + 18);
  return std::make_shared<Font>(std::move(name), std::move(impl));
}

const std::vector<std::uint8_t>& Font::bytes() const { return _impl->bytes; }
int Font::ascent() const { return _impl->ascent; }
int Font::descent() const { return _impl->descent; }
int Font::lineGap() const { return _impl->lineGap; }
int Font::unitsPerEm() const { return _impl->unitsPerEm; }
// Glyph 0 is the font's "missing" glyph, so it means the character is not there.
bool Font::HasCharacter(char32_t codepoint) const {
  return stbtt_FindGlyphIndex(&_impl->info, static_cast<int>(codepoint)) != 0;
}

// ---------------------------------------------------------------------------------------
// Template properties

const TemplateValue* TemplateProperties::Find(std::string_view key) const {
  auto it = _values.find(key);
  return it == _values.end() ? nullptr : &it->second;
}

// The fallback serves a missing key and a value of another kind alike. Nothing is converted: the
// string "5" is not a number here.
double TemplateProperties::Number(std::string_view key, double fallback) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<double>(*v) ? std::get<double>(*v) : fallback;
}

bool TemplateProperties::Bool(std::string_view key, bool fallback) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<bool>(*v) ? std::get<bool>(*v) : fallback;
}

std::string TemplateProperties::String(std::string_view key, std::string fallback) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : fallback;
}

// A single number does not count as a list of one; it gives an empty list, as a missing key does.
std::vector<double> TemplateProperties::Numbers(std::string_view key) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<std::vector<double>>(*v) ? std::get<std::vector<double>>(*v)
                                                                         : std::vector<double>{};
}

ObjectPtr TemplateProperties::GetObject(std::string_view key) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<ObjectPtr>(*v) ? std::get<ObjectPtr>(*v) : nullptr;
}

// Empty for a missing key and for a single object, which only GetObject returns.
std::vector<ObjectPtr> TemplateProperties::GetObjects(std::string_view key) const {
  const TemplateValue* v = Find(key);
  return v != nullptr && std::holds_alternative<std::vector<ObjectPtr>>(*v) ? std::get<std::vector<ObjectPtr>>(*v)
                                                                            : std::vector<ObjectPtr>{};
}

// ---------------------------------------------------------------------------------------
// Registries

namespace {

template <class Fn>
struct Registry {
  std::mutex mutex;
  std::map<std::string, Fn, std::less<>> map;
};

// Both statics are set up before the first caller gets the map, so the engine's types go in
// without the lock. AddEngineComponentTypes must not call ComponentRegistry, which would enter
// this set-up again.
Registry<ComponentFactory>& Components() {
  static Registry<ComponentFactory> r;
  // The engine's own types are there from the start; code may still replace or remove them.
  static const bool engineTypes = (detail::AddEngineComponentTypes(r.map), true);
  (void)engineTypes;
  return r;
}

Registry<DataAssetFactory>& DataFactories() {
  static Registry<DataAssetFactory> r;
  return r;
}

}  // namespace

// Registering a name again replaces its factory.
void ComponentRegistry::Register(std::string typeName, ComponentFactory factory) {
  std::lock_guard lock(Components().mutex);
  Components().map[std::move(typeName)] = std::move(factory);
}

void ComponentRegistry::Unregister(std::string_view typeName) {
  std::lock_guard lock(Components().mutex);
  if (auto it = Components().map.find(typeName); it != Components().map.end()) Components().map.erase(it);
}

bool ComponentRegistry::IsRegistered(std::string_view typeName) { return Find(typeName) != nullptr; }

// The pointer refers to the map's own entry and dangles once the type is unregistered, so copy the
// factory before running code that may change the registry.
const ComponentFactory* ComponentRegistry::Find(std::string_view typeName) {
  std::lock_guard lock(Components().mutex);
  auto it = Components().map.find(typeName);
  return it == Components().map.end() ? nullptr : &it->second;
}

void DataAssetRegistry::Register(std::string typeName, DataAssetFactory factory) {
  std::lock_guard lock(DataFactories().mutex);
  DataFactories().map[std::move(typeName)] = std::move(factory);
}

void DataAssetRegistry::Unregister(std::string_view typeName) {
  std::lock_guard lock(DataFactories().mutex);
  if (auto it = DataFactories().map.find(typeName); it != DataFactories().map.end()) DataFactories().map.erase(it);
}

bool DataAssetRegistry::IsRegistered(std::string_view typeName) {
  std::lock_guard lock(DataFactories().mutex);
  return DataFactories().map.contains(typeName);
}

// A type without a factory gives a plain DataAsset holding the source. The factory is copied under
// the lock and run after its release: one that used this registry itself would otherwise wait for
// a mutex its own thread holds.
std::shared_ptr<DataAsset> DataAssetRegistry::Create(const DataAssetSource& source, std::string& error) {
  DataAssetFactory factory;
  {
    std::lock_guard lock(DataFactories().mutex);
    if (auto it = DataFactories().map.find(source.type); it != DataFactories().map.end()) factory = it->second;
  }
  if (!factory) return std::make_shared<DataAsset>(source);
  std::shared_ptr<DataAsset> made;
  try {
    made = factory(source, error);
  } catch (const std::exception& e) {
    error = std::string("the factory of ") + source.type + " failed: " + e.what();
    return nullptr;
  }
  // A factory may refuse by returning null with its own reason, which is kept.
  if (!made && error.empty()) error = "the factory of " + source.type + " made nothing";
  return made;
}

// ---------------------------------------------------------------------------------------
// Instantiate

namespace {

// Builds one node and then its subtree, depth first. origin is used only in log messages.
std::shared_ptr<GameObject> InstantiateNode(const TemplateNode& node, Transform* parent, Scene* scene,
                                            const std::string& origin) {
  auto go = GameObject::Create(node.name);
  if (parent != nullptr)
    go->transform().SetParent(parent, false);
  else if (scene != nullptr)
    scene->AddRoot(go);
  go->SetLayer(node.layer);
  Transform& t = go->transform();
  // Set after parenting, so the values are taken relative to the new parent.
  t.SetLocalPosition(node.position);
  t.SetLocalRotation(node.rotation);
  t.SetLocalScale(node.scale);
  // A missing type or a factory that throws costs only that component; the object, its other
  // components and its children are still made.
  for (const auto& c : node.components) {
    const ComponentFactory* found = ComponentRegistry::Find(c.type);
    if (found == nullptr) {
      Log::Warning("Instantiate {}: no component type {} is registered; {} goes without it", origin, c.type, node.name);
      continue;
    }
    ComponentFactory factory = *found;  // the factory may register others
    try {
      factory(*go, c.properties);
    } catch (const std::exception& e) {
      Log::Error("Instantiate {}: the component {} of {} failed: {}", origin, c.type, node.name, e.what());
    }
  }
  // Children get no scene: they hang from their parent, and only the top node is added as a scene
  // root.
  for (const auto& child : node.children) InstantiateNode(child, &t, nullptr, origin);
  // Comes last, so that components and children exist when the node's active state is applied.
  go->SetActive(node.active);
  return go;
}

}  // namespace

std::shared_ptr<GameObject> InstantiateInto(const TemplateNode& node, Scene* scene, const std::string& origin) {
  return InstantiateNode(node, nullptr, scene, origin);
}

// A null parent is allowed and gives an object without a parent, which this call adds to no scene.
std::shared_ptr<GameObject> Instantiate(const GameObjectTemplate& tpl, Transform* parent) {
  if (!tpl.IsAlive()) {
    Log::Error("Instantiate: the template {} has been destroyed", tpl.GetName());
    return nullptr;
  }
  // A transform may be held longer than its game object lives, so both a missing and a destroyed
  // object are refused.
  if (parent != nullptr && (parent->gameObject() == nullptr || !parent->gameObject()->IsAlive())) {
    Log::Error("Instantiate {}: the parent has been destroyed", tpl.GetName());
    return nullptr;
  }
  return InstantiateNode(tpl.root(), parent, nullptr, tpl.GetName());
}

std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObjectTemplate>& tpl, Transform* parent) {
  if (!tpl) {
    Log::Error("Instantiate: no template");
    return nullptr;
  }
  return Instantiate(*tpl, parent);
}

}  // namespace engine
