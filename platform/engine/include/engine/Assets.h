// The asset objects that bundles and built-in resources hold: textures, text assets,
// shaders, materials, meshes, fonts, audio clips, animation clips, animator controllers,
// navigation-mesh data, scene-object templates, scenes, and data assets (the framework's
// descriptors). docs/bundles.md gives the stored form of each.
//
// Every asset is an engine Object owned through std::shared_ptr. Assets are made by the
// loaders (AssetBundle, Resources) or by code; once published they are main-thread objects.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Object.h"
#include "render/DrawList.h"
#include "render/SceneList.h"

namespace engine {

class Component;
class GameObject;
class RenderTexture;
class Transform;
struct SceneDrawAccess;

// ---------------------------------------------------------------------------------------
// Textures

class Texture2D final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Texture";
  // Images larger than this on either side are refused rather than allocated.
  static constexpr int kMaxSize = 16384;

  // A blank (all zero) texture of the given size.
  Texture2D(std::string name, int width, int height);
  ~Texture2D() override;
  const char* TypeName() const override { return "Texture2D"; }

  int width() const { return _width; }
  int height() const { return _height; }
  // RGBA, 8 bits per channel, rows from the top.
  const std::vector<std::uint8_t>& pixels() const { return _pixels; }
  // The pixel's RGBA; (0,0,0,0) outside the texture.
  std::array<std::uint8_t, 4> GetPixel(int x, int y) const;
  void SetPixel(int x, int y, std::array<std::uint8_t, 4> rgba);

  // Copies the rectangle (x, y, width, height) of the current render target
  // (RenderTexture::active()) into this texture with its corner at (dstX, dstY). Both
  // rectangles are in pixels from the bottom-left corner, like screen points, while both
  // images store their rows from the top (GetPixel's y counts from the top): so the
  // target's bottom row lands on this texture's bottom row. The copy is clipped to both
  // images; what falls outside either is left alone. With no active render texture the
  // target is the screen (Screen::width() by Screen::height()) as the renderer last drew
  // it; under the None renderer it holds no image, and reading it copies transparent black.
  void ReadPixels(int x, int y, int width, int height, int dstX, int dstY);

  // The texture on the engine's renderer (main thread only): uploaded on first use, and
  // again after the pixels changed (SetPixel, ReadPixels, LoadImage) or the renderer was
  // replaced. kNoTexture for an empty texture or without an engine.
  render::TextureId GpuTexture();

  // Decodes a PNG or JPEG file into this texture, taking the image's size. On bad data
  // the texture is left as it was and the reason goes to *error.
  bool LoadImage(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
  static std::shared_ptr<Texture2D> FromImage(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error = nullptr);

 private:
  void ReleaseGpu();
  int _width;
  int _height;
  std::vector<std::uint8_t> _pixels;
  render::TextureId _gpu = render::kNoTexture;
  std::uint64_t _rendererSerial = 0;
  int _gpuWidth = 0;
  int _gpuHeight = 0;
  bool _gpuStale = true;  // the pixels changed after the last upload
};

// ---------------------------------------------------------------------------------------
// Text assets and raw data

class TextAsset final : public Object {
 public:
  static constexpr std::string_view kBundleType = "TextAsset";
  TextAsset(std::string name, std::vector<std::uint8_t> bytes);
  const char* TypeName() const override { return "TextAsset"; }

  const std::vector<std::uint8_t>& bytes() const { return _bytes; }
  std::string_view text() const { return {reinterpret_cast<const char*>(_bytes.data()), _bytes.size()}; }

 private:
  std::vector<std::uint8_t> _bytes;
};

// The baked navigation mesh, kept as bytes for the navigation layer to read.
class NavMeshData final : public Object {
 public:
  static constexpr std::string_view kBundleType = "NavMeshData";
  NavMeshData(std::string name, std::vector<std::uint8_t> bytes);
  const char* TypeName() const override { return "NavMeshData"; }
  const std::vector<std::uint8_t>& bytes() const { return _bytes; }

 private:
  std::vector<std::uint8_t> _bytes;
};

// ---------------------------------------------------------------------------------------
// Shaders and materials

// The numbering is the one that data assets store.
enum class ShaderPropertyType : std::uint8_t { Texture = 0, Color = 1, Float = 2, Int = 3, Vector = 4 };

struct ShaderProperty {
  std::string name;
  int id = 0;  // Shader::PropertyToID(name)
  ShaderPropertyType type = ShaderPropertyType::Float;
  glm::vec4 defaultValue{0.0f};  // a float or int default is in x
};

class Shader final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Shader";
  Shader(std::string name, std::vector<ShaderProperty> properties, std::vector<std::string> keywords = {},
         int renderQueue = 2000);
  const char* TypeName() const override { return "Shader"; }

  const std::vector<ShaderProperty>& properties() const { return _properties; }
  const ShaderProperty* FindProperty(int id) const;
  // The keywords the shader has variants for.
  const std::vector<std::string>& keywords() const { return _keywords; }
  int renderQueue() const { return _renderQueue; }

  // The process-wide number of a property name: the same name always gives the same
  // number. Any thread.
  static int PropertyToID(std::string_view name);
  // The name of a number PropertyToID gave; empty for any other number.
  static std::string PropertyName(int id);

 private:
  std::vector<ShaderProperty> _properties;
  std::vector<std::string> _keywords;
  int _renderQueue;
};

class Material final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Material";
  explicit Material(std::string name, std::shared_ptr<Shader> shader = nullptr);
  const char* TypeName() const override { return "Material"; }

  // A new material with the same name, shader, keywords and values.
  std::shared_ptr<Material> Copy() const;

  const std::shared_ptr<Shader>& shader() const { return _shader; }
  void SetShader(std::shared_ptr<Shader> shader);
  // The shader's name; a material stored with only a shader name keeps that name.
  const std::string& shaderName() const { return _shaderName; }
  void SetShaderName(std::string name) { _shaderName = std::move(name); }
  int renderQueue() const { return _renderQueue >= 0 ? _renderQueue : (_shader ? _shader->renderQueue() : 2000); }
  void SetRenderQueue(int queue) { _renderQueue = queue; }

  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const;
  const std::vector<std::string>& shaderKeywords() const { return _keywords; }

  // With a shader: whether it declares the property or the material holds a value for
  // it. Without one: whether the material holds a value.
  bool HasProperty(int id) const;
  bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

  // Integers are kept as floats. A property never set reads as the shader's default,
  // else zero (black with full alpha for colours, none for textures).
  void SetFloat(int id, float value) { _floats[id] = value; }
  void SetInt(int id, int value) { _floats[id] = static_cast<float>(value); }
  void SetColor(int id, const glm::vec4& value) { _colors[id] = value; }
  void SetVector(int id, const glm::vec4& value) { _vectors[id] = value; }
  void SetTexture(int id, std::shared_ptr<Texture2D> texture) {
    _renderTextures.erase(id);
    _textures[id] = std::move(texture);
  }
  float GetFloat(int id) const;
  int GetInt(int id) const { return static_cast<int>(GetFloat(id)); }
  glm::vec4 GetColor(int id) const;
  glm::vec4 GetVector(int id) const;
  std::shared_ptr<Texture2D> GetTexture(int id) const;

  void SetFloat(std::string_view name, float value) { SetFloat(Shader::PropertyToID(name), value); }
  void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
  void SetColor(std::string_view name, const glm::vec4& value) { SetColor(Shader::PropertyToID(name), value); }
  void SetVector(std::string_view name, const glm::vec4& value) { SetVector(Shader::PropertyToID(name), value); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    SetTexture(Shader::PropertyToID(name), std::move(t));
  }
  float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }
  int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }
  glm::vec4 GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
  glm::vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }

  // A render texture in a texture property (what a camera renders, shown on a mesh). A
  // property holds one kind at a time: setting either kind replaces the other.
  void SetRenderTexture(int id, std::shared_ptr<RenderTexture> texture);
  void SetRenderTexture(std::string_view name, std::shared_ptr<RenderTexture> t) {
    SetRenderTexture(Shader::PropertyToID(name), std::move(t));
  }
  std::shared_ptr<RenderTexture> GetRenderTexture(int id) const;

  // The texture a material draws with unless a shader says otherwise: the property
  // kMainTexture.
  static constexpr std::string_view kMainTexture = "_MainTex";
  std::shared_ptr<Texture2D> mainTexture() const { return GetTexture(kMainTexture); }
  void SetMainTexture(std::shared_ptr<Texture2D> texture) { SetTexture(kMainTexture, std::move(texture)); }

 private:
  std::shared_ptr<Shader> _shader;
  std::string _shaderName;
  int _renderQueue = -1;
  std::vector<std::string> _keywords;
  std::map<int, float> _floats;
  std::map<int, glm::vec4> _colors;
  std::map<int, glm::vec4> _vectors;
  std::map<int, std::shared_ptr<Texture2D>> _textures;
  std::map<int, std::shared_ptr<RenderTexture>> _renderTextures;
  // The render phase's note of where this material sits in the scene list being built.
  friend struct SceneDrawAccess;
  mutable std::uint64_t _sceneStamp = 0;
  mutable std::uint16_t _sceneIndex = 0;
};

// ---------------------------------------------------------------------------------------
// Meshes, fonts, audio and animation

// A mesh: positions, optional normals and texture coordinates, triangles. The renderer
// keeps its own copy, made on first use and made again only when the mesh's version has
// moved on since (see version()), so that a mesh deformed on the CPU every frame (a skin,
// particle quads) is uploaded once a frame and a still one never again.
class Mesh final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Mesh";
  explicit Mesh(std::string name) : Object(std::move(name)) {}
  ~Mesh() override;
  const char* TypeName() const override { return "Mesh"; }

  std::vector<glm::vec3> vertices;
  std::vector<glm::vec3> normals;  // empty or one per vertex
  std::vector<glm::vec2> uv;       // empty or one per vertex
  // Empty or one per vertex: straight RGBA 0..1, multiplied into the material's colour
  // (white where a mesh has none).
  std::vector<glm::vec4> colors;
  std::vector<std::uint32_t> triangles;  // three vertex indices per triangle
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};

  // Skinning (a mesh made by the content build from a rigged model). A skinned mesh names
  // its bones, by the path of each bone's object below the model's root ("hips/thigh_l"),
  // and keeps one bind pose per bone: the matrix from the mesh's space into the bone's
  // space as the model was bound (the inverse of the bone's bind matrix relative to the
  // mesh). Every vertex then has up to four bones with weights that add up to 1.
  static constexpr std::size_t kMaxBoneInfluences = 4;
  struct BoneWeight {
    std::array<std::uint16_t, kMaxBoneInfluences> index{};
    std::array<float, kMaxBoneInfluences> weight{};
  };
  std::vector<std::string> boneNames;   // one per bone
  std::vector<glm::mat4> bindposes;     // one per bone
  std::vector<BoneWeight> boneWeights;  // empty or one per vertex
  bool isSkinned() const { return !bindposes.empty() && boneWeights.size() == vertices.size(); }

  void RecalculateBounds();

  // Editing a mesh in code keeps it whole: texture coordinates, normals and colours are
  // empty or one per vertex, and every triangle index names a vertex. An edit that would break
  // that is refused with an error line and changes nothing; so a mesh is rebuilt with
  // Clear, then vertices, then triangles and coordinates. The lists keep their storage
  // across Clear, so rebuilding a mesh of the same size allocates nothing.
  void Clear();
  // Sets the vertices and the bounds.
  bool SetVertices(std::span<const glm::vec3> values);
  // Three vertex indices per triangle.
  bool SetTriangles(std::span<const std::int32_t> indices);
  bool SetUVs(std::span<const glm::vec2> values);
  bool SetNormals(std::span<const glm::vec3> values);
  bool SetColors(std::span<const glm::vec4> values);
  // A new mesh with the same name and data.
  std::shared_ptr<Mesh> Copy() const;

  // The version of the mesh's data: Clear and every Set call that changes something move
  // it on. Code that writes the public vectors directly (a skin or a particle system
  // filling them in place, with their sizes kept whole) calls MarkChanged when done, once
  // per change, so that the renderer uploads it again; without that call the renderer
  // goes on drawing the data of the last upload.
  std::uint64_t version() const { return _version; }
  void MarkChanged() { ++_version; }

  // The mesh on the engine's renderer (main thread only): uploaded on first use, and
  // again when version() moved on or the renderer was replaced. Normals that are missing
  // are made from the triangles (smooth, area weighted); missing texture coordinates are
  // 0, missing colours white. kNoMesh for a mesh without triangles or whose indices name no vertex.
  render::MeshId GpuMesh();

 private:
  void ReleaseGpu();
  std::uint64_t _version = 1;
  render::MeshId _gpu = render::kNoMesh;
  std::uint64_t _gpuVersion = 0;
  std::uint64_t _rendererSerial = 0;
};

// A TrueType font: the file's bytes and its vertical metrics.
class Font final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Font";
  // Checks the file's tables before anything reads them; nullptr and *error on bad data.
  static std::shared_ptr<Font> FromTrueType(std::string name, std::vector<std::uint8_t> bytes,
                                            std::string* error = nullptr);
  ~Font() override;
  const char* TypeName() const override { return "Font"; }

  const std::vector<std::uint8_t>& bytes() const;
  // In font units; unitsPerEm scales them.
  int ascent() const;
  int descent() const;
  int lineGap() const;
  int unitsPerEm() const;
  bool HasCharacter(char32_t codepoint) const;

  struct Impl;
  explicit Font(std::string name, std::unique_ptr<Impl> impl);

 private:
  std::unique_ptr<Impl> _impl;
};

// An audio clip: its length and format and, when decoded (WAV, Ogg Vorbis) or made from
// samples, its interleaved float samples (-1 to 1) that the mixer plays. A clip described
// by JSON alone has a length and no samples: it keeps time and is silent.
class AudioClip final : public Object {
 public:
  static constexpr std::string_view kBundleType = "AudioClip";
  AudioClip(std::string name, float length, int frequency, int channels)
      : Object(std::move(name)), _length(length), _frequency(frequency), _channels(channels) {}
  // Null when the channel count (1 to 8) or the rate (1 to 384000) is out of range, or the
  // samples are not whole frames.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved, int channels,
                                                int sampleRate);
  // Decodes a RIFF/WAVE (PCM of 8, 16, 24 or 32 bits, float of 32 or 64) or Ogg Vorbis
  // file; null and *error for anything else, damaged or longer than ten minutes.
  static std::shared_ptr<AudioClip> Decode(std::string name, std::string_view bytes, std::string* error = nullptr);
  const char* TypeName() const override { return "AudioClip"; }
  float length() const { return _length; }
  int frequency() const { return _frequency; }
  int channels() const { return _channels; }
  std::int64_t samples() const { return static_cast<std::int64_t>(static_cast<double>(_length) * _frequency); }
  // Interleaved; empty for a clip without samples. Never changed once made.
  const std::vector<float>& data() const { return _data; }
  bool hasSamples() const { return !_data.empty(); }

 private:
  float _length;
  int _frequency;
  int _channels;
  std::vector<float> _data;
};

// Key frames of one property of one object below the animated root. Positions and scales
// are three numbers a key, rotations quaternions (x, y, z, w); times in seconds, rising.
// Between keys positions and scales are interpolated linearly and rotations spherically;
// before the first key and after the last the end key holds.
struct AnimationCurve {
  enum class Property : std::uint8_t { Position, Rotation, Scale };
  std::string path;  // of the object below the root ("hips/thigh_l"); empty: the root itself
  Property property = Property::Position;
  std::vector<float> times;
  std::vector<float> values;  // 3 per key (4 for rotations)

  static constexpr std::size_t Width(Property p) { return p == Property::Rotation ? 4 : 3; }
  // The value at time t: x, y, z (and w for rotations).
  glm::vec4 Sample(float t) const;
};

// A clip: its length, frame rate and loop flag, and the curves that move the objects of
// the model it plays on (none for a clip that only keeps time).
class AnimationClip final : public Object {
 public:
  static constexpr std::string_view kBundleType = "AnimationClip";
  AnimationClip(std::string name, float length, float frameRate, bool loop, std::vector<AnimationCurve> curves = {})
      : Object(std::move(name)), _length(length), _frameRate(frameRate), _loop(loop), _curves(std::move(curves)) {}
  const char* TypeName() const override { return "AnimationClip"; }
  float length() const { return _length; }
  float frameRate() const { return _frameRate; }
  bool isLooping() const { return _loop; }
  const std::vector<AnimationCurve>& curves() const { return _curves; }

 private:
  float _length;
  float _frameRate;
  bool _loop;
  std::vector<AnimationCurve> _curves;
};

class AnimatorController final : public Object {
 public:
  static constexpr std::string_view kBundleType = "AnimatorController";
  enum class ParameterType : std::uint8_t { Float, Int, Bool, Trigger };
  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Float;
    float defaultValue = 0.0f;
  };
  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // none for an empty state
    float speed = 1.0f;
  };

  explicit AnimatorController(std::string name) : Object(std::move(name)) {}
  const char* TypeName() const override { return "AnimatorController"; }

  std::vector<Parameter> parameters;
  std::vector<State> states;
  std::string defaultState;  // the first state when the stored form names none

  const State* FindState(std::string_view name) const;
};

// ---------------------------------------------------------------------------------------
// Scene-object templates and scenes

// A property value of a component in a template: nothing, a flag, a number, a text, a
// list of numbers (vectors, colours), an object or a list of objects (other assets).
using TemplateValue =
    std::variant<std::monostate, bool, double, std::string, std::vector<double>, ObjectPtr, std::vector<ObjectPtr>>;

class TemplateProperties {
 public:
  void Set(std::string key, TemplateValue value) { _values[std::move(key)] = std::move(value); }
  const TemplateValue* Find(std::string_view key) const;
  bool Has(std::string_view key) const { return Find(key) != nullptr; }

  // Typed reads; a missing key or a value of another kind gives the fallback.
  double Number(std::string_view key, double fallback = 0.0) const;
  bool Bool(std::string_view key, bool fallback = false) const;
  std::string String(std::string_view key, std::string fallback = {}) const;
  std::vector<double> Numbers(std::string_view key) const;
  ObjectPtr GetObject(std::string_view key) const;
  template <class T>
  std::shared_ptr<T> Get(std::string_view key) const {
    return std::dynamic_pointer_cast<T>(GetObject(key));
  }
  std::vector<ObjectPtr> GetObjects(std::string_view key) const;

  const std::map<std::string, TemplateValue, std::less<>>& values() const { return _values; }

 private:
  std::map<std::string, TemplateValue, std::less<>> _values;
};

struct TemplateComponent {
  std::string type;  // the name it is registered under (ComponentRegistry)
  TemplateProperties properties;
};

struct TemplateNode {
  std::string name;
  int layer = 0;
  bool active = true;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale{1.0f};
  std::vector<TemplateComponent> components;
  std::vector<TemplateNode> children;
};

// A serialised object tree, instantiated with engine::Instantiate.
class GameObjectTemplate final : public Object {
 public:
  static constexpr std::string_view kBundleType = "GameObject";
  GameObjectTemplate(std::string name, TemplateNode root) : Object(std::move(name)), _root(std::move(root)) {}
  const char* TypeName() const override { return "GameObjectTemplate"; }
  const TemplateNode& root() const { return _root; }

 private:
  TemplateNode _root;
};

// A scene as stored: its path and its root objects. SceneManager loads it into a Scene.
class SceneAsset final : public Object {
 public:
  static constexpr std::string_view kBundleType = "Scene";
  SceneAsset(std::string name, std::string path, std::vector<TemplateNode> roots)
      : Object(std::move(name)), _path(std::move(path)), _roots(std::move(roots)) {}
  const char* TypeName() const override { return "SceneAsset"; }
  const std::string& path() const { return _path; }
  const std::vector<TemplateNode>& roots() const { return _roots; }

 private:
  std::string _path;
  std::vector<TemplateNode> _roots;
};

// Adds a component of a registered type to an object and gives it the template's
// properties. Awake has run by the time the properties are given (AddComponent runs it),
// so a component that needs them at start reads them in Start.
using ComponentFactory = std::function<std::shared_ptr<Component>(GameObject&, const TemplateProperties&)>;

// The component types that templates may name. Process-wide; main thread. The engine's
// own types are registered from the start, with their settings as properties (vectors as
// lists of numbers, enumerations as their numbers): SphereCollider (center, radius),
// BoxCollider (center, size), CapsuleCollider (center, radius, height, direction), Camera
// (clearFlags, backgroundColor, cullingMask, orthographic, fieldOfView, orthographicSize,
// nearClipPlane, farClipPlane, depth), MeshFilter (mesh), MeshRenderer (materials, or
// material alone), AudioSource (clip, loop, volume, playOnAwake, pitch, spatialBlend,
// minDistance, maxDistance, rolloffMode), AudioListener, RectTransform (pivot,
// sizeDelta), Canvas (renderMode; its world camera is set by code), Selectable
// (interactable) and Graphic (raycastTarget).
class ComponentRegistry {
 public:
  static void Register(std::string typeName, ComponentFactory factory);
  static void Unregister(std::string_view typeName);
  static bool IsRegistered(std::string_view typeName);
  static const ComponentFactory* Find(std::string_view typeName);
};

// New scene objects from a template, at the root of the active scene or under a parent
// (local values taken from the template). A dead template gives nullptr and an error line;
// a component type nobody registered is skipped with a warning.
std::shared_ptr<GameObject> Instantiate(const GameObjectTemplate& tpl, Transform* parent = nullptr);
std::shared_ptr<GameObject> Instantiate(const std::shared_ptr<GameObjectTemplate>& tpl, Transform* parent = nullptr);

// ---------------------------------------------------------------------------------------
// Data assets

// What a data asset is made from: its name and type as the bundle lists them, its JSON
// payload and the objects its stored references resolved to, in the stored order.
struct DataAssetSource {
  std::string name;
  std::string type;
  std::string json;
  std::vector<ObjectPtr> references;
};

// The base of the framework's descriptors. The engine knows them only by type name: a
// type with a registered factory is made by it, any other comes back as a plain DataAsset.
class DataAsset : public Object {
 public:
  static constexpr std::string_view kBundleType = "DataAsset";  // matches every data type
  explicit DataAsset(const DataAssetSource& source)
      : Object(source.name), _type(source.type), _json(source.json), _references(source.references) {}
  const char* TypeName() const override { return _type.c_str(); }

  const std::string& dataType() const { return _type; }
  const std::string& json() const { return _json; }
  const std::vector<ObjectPtr>& references() const { return _references; }

 private:
  std::string _type;
  std::string _json;
  std::vector<ObjectPtr> _references;
};

// Makes a data asset of one type, or answers nullptr with the reason in error (the load
// then fails with it). Main thread.
using DataAssetFactory = std::function<std::shared_ptr<DataAsset>(const DataAssetSource&, std::string& error)>;

// The factories by data type name. Process-wide; main thread.
class DataAssetRegistry {
 public:
  static void Register(std::string typeName, DataAssetFactory factory);
  static void Unregister(std::string_view typeName);
  static bool IsRegistered(std::string_view typeName);
  static std::shared_ptr<DataAsset> Create(const DataAssetSource& source, std::string& error);
};

}  // namespace engine
