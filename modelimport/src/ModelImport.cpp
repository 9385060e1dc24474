/*
 * Reads a model through assimp and turns the scene into named bundle assets held in memory, which
 * a last step hands to a bundle writer. Both entry points check the options and the format, let
 * assimp parse, and give the scene to a Builder that is used once. Builder first names the nodes,
 * then emits clips, meshes with their materials and textures, the controller, the template and the
 * description. That order matters: bones and curves look up node paths, the template looks up mesh
 * and material names by mesh index, and the description uses what the template walk found first. A
 * fault found on the way throws ModelError, so no partial model is returned.
 */
#include "modelimport/ModelImport.h"

#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/Json.h"

namespace modelimport {
namespace {

namespace fs = std::filesystem;
using Json = engine::Json;

// Triangles only, shared corners joined, normals made where the file has none, and the
// whole scene checked by assimp before anything here reads it.
constexpr unsigned kSteps = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_SortByPType |
                            aiProcess_GenSmoothNormals | aiProcess_ValidateDataStructure;

// A file system with no files: reading from bytes must not open anything else on disk
// (a glTF may name any path as its buffer or image).
class NoFiles final : public Assimp::IOSystem {
 public:
  // With Exists false and Open null, a buffer or library that the model names beside itself counts
  // as missing. Open gives out no stream, so Close has nothing of this class's own to delete.
  bool Exists(const char*) const override { return false; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char*, const char*) override { return nullptr; }
  void Close(Assimp::IOStream* stream) override { delete stream; }
};

// The character goes through unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 can be where char is signed.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Str(const aiString& s) { return std::string(s.C_Str(), s.length); }

// Holds the state of one import. The maps filled by the early steps are read by the later ones,
// and Build moves the result out, so a Builder serves for a single Build.
class Builder {
 public:
  Builder(const aiScene& scene, std::string file, fs::path folder, const ImportOptions& options)
      : _scene(scene), _file(std::move(file)), _folder(std::move(folder)), _o(options) {}

  ImportedModel Build() {
    if ((_scene.mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0 || _scene.mRootNode == nullptr)
      Fail("the file holds no complete scene");
    // The root takes the model's name and the empty path, so paths leave the root out: a node
    // Spine under Hips under the root gets "Hips/Spine".
    NameNodes(_scene.mRootNode, "", _o.name);
    // Clips come before the controller and the template, which both look at _clips to decide
    // whether there is anything to play.
    for (unsigned i = 0; i < _scene.mNumAnimations; ++i) AddClip(i);
    // Meshes are added in scene order, so entry i of the mesh vectors belongs to scene mesh i. The
    // template relies on this.
    for (unsigned i = 0; i < _scene.mNumMeshes; ++i) AddMesh(i);
    if (_scene.mNumMeshes == 0) Fail("the file holds no mesh");
    AddController();
    AddTemplate();
    AddDesc();
    return std::move(_out);
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw ModelError(_file + ": " + what); }

  float Finite(float v) const {
    // Callers pass the value after mirroring and scaling, so a finite input that overflows in the
    // multiplication is caught here too.
    if (!std::isfinite(v)) Fail("damaged data: a value that is not a number");
    return v;
  }
  // Into the engine's space: X mirrored, positions scaled.
  Json Position(const aiVector3D& v) const {
    // With a scale of 0.01, the point (100, 200, 300) becomes (-1, 2, 3).
    return Json::array({Finite(-v.x * _o.scale), Finite(v.y * _o.scale), Finite(v.z * _o.scale)});
  }
  // Mirrored but not scaled, so a normal keeps its length whatever the import scale.
  Json Direction(const aiVector3D& v) const { return Json::array({Finite(-v.x), Finite(v.y), Finite(v.z)}); }
  Json Rotation(const aiQuaternion& q) const {
    // A rotation seen in a mirror turns the other way about the mirrored axis.
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Written as a negated comparison so that a NaN length fails as well as zero.
    if (!(len > 0.0f) || !std::isfinite(len)) Fail("damaged data: a rotation of no length");
    // X and W keep their sign while Y and Z flip; dividing by the length makes it a unit
    // quaternion. A quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707).
    return Json::array({Finite(q.x / len), Finite(-q.y / len), Finite(-q.z / len), Finite(q.w / len)});
  }
  Json Scale(const aiVector3D& v) const { return Json::array({Finite(v.x), Finite(v.y), Finite(v.z)}); }
  // A matrix between two of the file's spaces, in the engine's, column by column:
  // T M T^-1 with T = diag(-s, s, s, 1).
  void AppendMatrix(const aiMatrix4x4& m, Json& out) const {
    // Each element is multiplied by t[row] and divided by t[col]. In the upper 3x3 part the scale
    // cancels and the sign flips where just one of row and column is X; in the last column the
    // scale stays. With a scale of 0.01, an X translation of 200 becomes -0.01 * 200 / 1 = -2.
    const float t[4] = {-_o.scale, _o.scale, _o.scale, 1.0f};
    for (unsigned col = 0; col < 4; ++col)
      for (unsigned row = 0; row < 4; ++row) out.push_back(Finite(t[row] * m[row][col] / t[col]));
  }

  // Every node gets a name unique among its siblings and a path below the root, which
  // bones and curves find it by.
  void NameNodes(const aiNode* node, const std::string& path, const std::string& name) {
    _paths[node] = path;
    _objectNames[node] = name;
    const std::string own = Str(node->mName);
    // Keyed by the name in the file, not the unique one, because bones and channels refer to nodes
    // by the file's name. A repeated name is only noted here; it becomes an error in PathOf if
    // something refers to it.
    if (!_byName.emplace(own, node).second) _repeated.insert(own);
    // One set per parent, shared by the child nodes and the mesh objects, so a mesh object cannot
    // take the path of a child node.
    std::set<std::string> taken;
    for (unsigned i = 0; i < node->mNumChildren; ++i) {
      const aiNode* child = node->mChildren[i];
      std::string childName = Unique(Str(child->mName).empty() ? "node" : Str(child->mName), taken);
      NameNodes(child, path.empty() ? childName : path + "/" + childName, childName);
    }
    // The mesh objects hang below their node beside its children.
    for (unsigned k = 0; k < node->mNumMeshes; ++k) {
      const unsigned m = node->mMeshes[k];
      const std::string base = _scene.mMeshes[m]->mName.length > 0 ? Str(_scene.mMeshes[m]->mName) : "mesh";
      // Pushed in the order of mMeshes, so entry k names the object of the node's k-th mesh; Node
      // reads it by the same k.
      _meshObjects[node].push_back(Unique(base, taken));
    }
  }

  static std::string Unique(std::string name, std::set<std::string>& taken) {
    // A slash inside a name would read as a path separator, so it is replaced before the name is
    // tested for uniqueness.
    std::replace(name.begin(), name.end(), '/', '_');
    std::string candidate = name;
    // The first use keeps the plain name and later ones count from 2: three siblings called arm
    // become arm, arm_2 and arm_3. A suffix that is already taken is skipped.
    for (int n = 2; !taken.insert(candidate).second; ++n) candidate = name + "_" + std::to_string(n);
    return candidate;
  }

  // The path of the node of that name, for bones and animation channels.
  const std::string& PathOf(const std::string& name, const std::string& who) const {
    // Checked before the lookup, because _byName holds just the first node of a repeated name and
    // would quietly bind the bone or curve to it.
    if (_repeated.contains(name))
      Fail(who + " names the node " + name + ", and more than one node has that name (name them apart)");
    auto it = _byName.find(name);
    if (it == _byName.end()) Fail(who + " names the node " + name + ", which the file does not have");
    return _paths.at(it->second);
  }

  void Add(std::string name, std::string type, const Json& json, std::vector<engine::BundleRef> refs = {},
           bool inlined = true) {
    ImportedAsset a;
    a.name = std::move(name);
    a.type = std::move(type);
    // The compact dump replaces invalid UTF-8 with the replacement character; the strict handler
    // would throw a JSON exception on a badly encoded name instead.
    a.bytes = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    a.refs = std::move(refs);
    a.inlined = inlined;
    if (!inlined) a.extension = ".json";
    _out.assets.push_back(std::move(a));
  }

  // ---- meshes ----

  void AddMesh(unsigned index) {
    const aiMesh& m = *_scene.mMeshes[index];
    const std::string who = "mesh " + std::to_string(index) + (m.mName.length ? " (" + Str(m.mName) + ")" : "");
    // The n-gon flag may accompany triangles after triangulation, so it is masked out. SortByPType
    // has already split mixed meshes, so what is left here is a mesh made purely of points or
    // lines, and it stops the whole import.
    if ((m.mPrimitiveTypes & ~static_cast<unsigned>(aiPrimitiveType_TRIANGLE | aiPrimitiveType_NGONEncodingFlag)) != 0)
      Fail(who + " is made of lines or points; only faces are imported");
    if (m.mNumAnimMeshes > 0) Fail(who + " has morph targets, which are not supported");
    Json vertices = Json::array(), normals = Json::array(), uv = Json::array(), colors = Json::array(),
         triangles = Json::array();
    for (unsigned v = 0; v < m.mNumVertices; ++v)
      for (const auto& n : Position(m.mVertices[v])) vertices.push_back(n);
    if (m.mNormals != nullptr)
      for (unsigned v = 0; v < m.mNumVertices; ++v)
        for (const auto& n : Direction(m.mNormals[v])) normals.push_back(n);
    // assimp gives v from the bottom of the picture (it turns a glTF's round), as the
    // engine's meshes count it.
    if (m.mTextureCoords[0] != nullptr)
      for (unsigned v = 0; v < m.mNumVertices; ++v) {
        uv.push_back(Finite(m.mTextureCoords[0][v].x));
        uv.push_back(Finite(m.mTextureCoords[0][v].y));
      }
    // The first set of vertex colours, straight RGBA as the files keep them.
    if (m.mColors[0] != nullptr)
      for (unsigned v = 0; v < m.mNumVertices; ++v)
        for (const float c : {m.mColors[0][v].r, m.mColors[0][v].g, m.mColors[0][v].b, m.mColors[0][v].a})
          colors.push_back(Finite(c));
    for (unsigned f = 0; f < m.mNumFaces; ++f) {
      const aiFace& face = m.mFaces[f];
      if (face.mNumIndices != 3) Fail(who + ": face " + std::to_string(f) + " is not a triangle");
      // The indices keep their order on purpose. Mirroring X already reverses the winding as seen
      // from the front, so swapping corners here as well would turn the faces inside out.
      for (unsigned k = 0; k < 3; ++k) triangles.push_back(face.mIndices[k]);
    }
    // The arrays are flat: vertex i starts at 3 * i in vertices and normals, 2 * i in uv and 4 * i
    // in colors. The optional ones are left out when the file has none.
    Json mesh = {{"vertices", std::move(vertices)}, {"triangles", std::move(triangles)}};
    if (!normals.empty()) mesh["normals"] = std::move(normals);
    if (!uv.empty()) mesh["uv"] = std::move(uv);
    if (!colors.empty()) mesh["colors"] = std::move(colors);
    if (m.mNumBones > 0) AddSkin(m, who, mesh);
    const std::string name = _o.name + "_mesh" + std::to_string(index);
    // These three vectors grow together, one entry per mesh, and Node indexes them with the
    // scene's mesh number. Skipping a mesh here would shift the ones after it.
    _meshAssets.push_back(name);
    _skinned.push_back(m.mNumBones > 0);
    // This may add the material and its texture first, so they precede the mesh in the asset list.
    _meshMaterial.push_back(MaterialAsset(m.mMaterialIndex));
    Add(name, "Mesh", mesh, {}, false);
    ++_out.meshes;
    _out.vertices += m.mNumVertices;
    _out.triangles += m.mNumFaces;
  }

  // Turns assimp's lists of vertices per bone into kMaxWeights index and weight pairs per vertex,
  // so the pairs of vertex v start at 4 * v. The indices count into boneNames, and each bone has
  // 16 numbers in bindposes.
  void AddSkin(const aiMesh& m, const std::string& who, Json& mesh) {
    if (m.mNumBones > kMaxBones)
      Fail(who + " has " + std::to_string(m.mNumBones) + " bones; at most " + std::to_string(kMaxBones) +
           " are supported (split the mesh in the modelling tool)");
    Json names = Json::array(), poses = Json::array();
    std::vector<std::vector<std::pair<unsigned, float>>> influences(m.mNumVertices);
    for (unsigned b = 0; b < m.mNumBones; ++b) {
      const aiBone& bone = *m.mBones[b];
      // Stores the node's path below the root rather than its bare name, matching the paths the
      // curves use.
      names.push_back(PathOf(Str(bone.mName), who + ": bone " + std::to_string(b)));
      AppendMatrix(bone.mOffsetMatrix, poses);
      for (unsigned w = 0; w < bone.mNumWeights; ++w) {
        const aiVertexWeight& vw = bone.mWeights[w];
        // Must come before influences is indexed with the vertex number below.
        if (vw.mVertexId >= m.mNumVertices)
          Fail(who + ": bone " + Str(bone.mName) + " weighs a vertex it does not have");
        if (!(vw.mWeight >= 0.0f) || !std::isfinite(vw.mWeight))
          Fail(who + ": bone " + Str(bone.mName) + " has a weight that is not a positive number");
        // Zero weights are accepted but dropped, so they do not count towards the limit of four.
        if (vw.mWeight > 0.0f) influences[vw.mVertexId].emplace_back(b, vw.mWeight);
      }
    }
    Json indices = Json::array(), weights = Json::array();
    for (unsigned v = 0; v < m.mNumVertices; ++v) {
      auto& list = influences[v];
      if (list.size() > kMaxWeights)
        Fail(who + ": vertex " + std::to_string(v) + " has " + std::to_string(list.size()) +
             " bone weights; at most 4 are supported (limit the weights per vertex in the modelling tool)");
      float total = 0.0f;
      for (const auto& [b, w] : list) total += w;
      for (std::size_t k = 0; k < kMaxWeights; ++k) {
        indices.push_back(k < list.size() ? list[k].first : 0u);
        // Weights are divided by their sum: 0.5 and 0.3 become 0.625 and 0.375, followed by two
        // zeros. The cap at 1 absorbs rounding, and a vertex that no bone moves gets four zeros
        // instead of a division by zero.
        weights.push_back(k < list.size() && total > 0.0f ? std::min(1.0f, list[k].second / total) : 0.0f);
      }
    }
    // The largest bone count of a single mesh, not a sum over the meshes.
    _out.bones = std::max<std::size_t>(_out.bones, m.mNumBones);
    mesh["boneNames"] = std::move(names);
    mesh["bindposes"] = std::move(poses);
    mesh["boneIndices"] = std::move(indices);
    mesh["boneWeights"] = std::move(weights);
  }

  // ---- materials and textures ----

  std::string MaterialAsset(unsigned index) {
    if (index >= _scene.mNumMaterials) Fail("a mesh names material " + std::to_string(index) + ", which is missing");
    // Meshes that share a material share one asset. Materials no mesh uses are not emitted.
    if (auto it = _materials.find(index); it != _materials.end()) return it->second;
    const aiMaterial& mat = *_scene.mMaterials[index];
    // Numbered by first use, not by the index in the file: if the first mesh uses material 3, that
    // one becomes _mat0.
    const std::string name = _o.name + "_mat" + std::to_string(_materials.size());
    aiColor4D colour(1, 1, 1, 1);
    // The base colour, when present, is used whole, alpha included. Otherwise the diffuse colour
    // is taken, with its alpha replaced by the opacity if there is one, and white stands in when
    // nothing is given.
    if (mat.Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS) {
      aiColor4D diffuse(1, 1, 1, 1);
      if (mat.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS) colour = diffuse;
      float opacity = 1.0f;
      if (mat.Get(AI_MATKEY_OPACITY, opacity) == AI_SUCCESS) colour.a = opacity;
    }
    Json json = {{"shader", _o.shader},
                 {"colors",
                  {{"_Color", Json::array({Finite(colour.r), Finite(colour.g), Finite(colour.b), Finite(colour.a)})}}}};
    std::vector<engine::BundleRef> refs;
    aiString path;
    // The diffuse slot is tried only when there is no base colour texture.
    if (mat.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS ||
        mat.GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
      const std::string who =
          "material " + std::to_string(index) + (mat.GetName().length ? " (" + Str(mat.GetName()) + ")" : "");
      refs.push_back({"", TextureAsset(Str(path), who)});
      json["textures"] = {{"_MainTex", {{"ref", 0}}}};
    }
    _materials[index] = name;
    Add(name, "Material", json, std::move(refs));
    ++_out.materials;
    return name;
  }

  std::string TextureAsset(const std::string& path, const std::string& who) {
    // Cached by the path as written in the file, so materials naming the same picture share one
    // texture asset.
    if (auto it = _textures.find(path); it != _textures.end()) return it->second;
    std::string bytes, ext;
    if (const aiTexture* t = _scene.GetEmbeddedTexture(path.c_str())) {
      // In assimp a height of 0 marks a compressed image stored as a file, and mWidth is then its
      // size in bytes, which the copy below relies on.
      if (t->mHeight != 0)
        Fail(who + ": its embedded texture is not a PNG or JPEG file (raw pixels are not supported)");
      ext = Lower(t->achFormatHint);
      bytes.assign(reinterpret_cast<const char*>(t->pcData), t->mWidth);
    } else if (!path.empty() && path[0] == '*') {
      Fail(who + " names the embedded texture " + path + ", which the file does not hold");
    } else {
      ext = Lower(fs::path(path).extension().string());
      if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
      // An empty folder means the model came from bytes. The path is then left empty and the check
      // below reports the texture as missing.
      const fs::path file = _folder.empty() ? fs::path() : _folder / path;
      std::ifstream in(file, std::ios::binary);
      if (_folder.empty() || !in) Fail(who + " names the texture " + path + ", which is missing");
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Both spellings end up as jpg. The type is judged by the extension or assimp's format hint,
    // not by looking at the bytes.
    if (ext == "jpeg") ext = "jpg";
    if (ext != "png" && ext != "jpg") Fail(who + ": the texture " + path + " is not a PNG or JPEG file");
    ImportedAsset a;
    a.name = _o.name + "_tex" + std::to_string(_textures.size());
    a.type = "Texture";
    a.bytes = std::move(bytes);
    a.extension = "." + ext;
    _textures[path] = a.name;
    _out.assets.push_back(std::move(a));
    ++_out.textures;
    return _textures[path];
  }

  // ---- animation ----

  void AddClip(unsigned index) {
    const aiAnimation& anim = *_scene.mAnimations[index];
    std::string name = anim.mName.length > 0 ? Str(anim.mName) : _o.name + "_anim" + std::to_string(index);
    // Clip names become asset and state names, so two animations both called Walk become Walk and
    // Walk_2.
    name = Unique(name, _clipNames);
    const std::string who = "animation " + name;
    if (anim.mNumMeshChannels > 0 || anim.mNumMorphMeshChannels > 0)
      Fail(who + " animates mesh shapes (morph targets), which is not supported");
    // assimp gives 0 when the file states no rate, and 25 ticks per second is used then. At 1000
    // ticks per second, a key at 2500 lands at 2.5 seconds.
    const double tps = anim.mTicksPerSecond > 0 ? anim.mTicksPerSecond : 25.0;
    // Only a starting value: a key later than the stated duration lengthens the clip below. A
    // missing or damaged duration starts at 0.
    float length = std::isfinite(anim.mDuration) && anim.mDuration > 0 ? static_cast<float>(anim.mDuration / tps) : 0;
    Json curves = Json::array();
    for (unsigned c = 0; c < anim.mNumChannels; ++c) {
      const aiNodeAnim& ch = *anim.mChannels[c];
      const std::string& path = PathOf(Str(ch.mNodeName), who);
      // Builds one curve from one kind of key. The key function gives the time in ticks, and the
      // value function gives the converted numbers, appended flat: three per key for position and
      // scale, four for rotation.
      auto curve = [&](const char* property, unsigned count, auto key, auto value) {
        if (count == 0) return;
        Json times = Json::array(), values = Json::array();
        float last = -1.0f;
        for (unsigned k = 0; k < count; ++k) {
          const double ticks = key(k);
          if (!std::isfinite(ticks)) Fail(who + ": damaged key times");
          // Times before the start are moved to 0. Keys at -0.2, 0 and 0.5 seconds become 0 and
          // 0.5: the first keeps its value, and the second is dropped because its time no longer
          // rises.
          const float t = std::max(0.0f, static_cast<float>(ticks / tps));
          if (!times.empty() && !(t > last)) continue;  // the engine takes rising times only
          last = t;
          length = std::max(length, t);
          times.push_back(t);
          for (const auto& n : value(k)) values.push_back(n);
        }
        curves.push_back(
            {{"path", path}, {"property", property}, {"times", std::move(times)}, {"values", std::move(values)}});
      };
      curve(
          "position", ch.mNumPositionKeys, [&](unsigned k) { return ch.mPositionKeys[k].mTime; },
          [&](unsigned k) { return Position(ch.mPositionKeys[k].mValue); });
      curve(
          "rotation", ch.mNumRotationKeys, [&](unsigned k) { return ch.mRotationKeys[k].mTime; },
          [&](unsigned k) { return Rotation(ch.mRotationKeys[k].mValue); });
      curve(
          "scale", ch.mNumScalingKeys, [&](unsigned k) { return ch.mScalingKeys[k].mTime; },
          [&](unsigned k) { return Scale(ch.mScalingKeys[k].mValue); });
    }
    Json clip = {{"length", length}, {"frameRate", 30}, {"loop", _o.loop}, {"curves", std::move(curves)}};
    _clips.push_back(name);
    Add(name, "AnimationClip", clip, {}, false);
    ++_out.clips;
  }

  void AddController() {
    if (_clips.empty()) return;
    Json states = Json::array();
    std::vector<engine::BundleRef> refs;
    for (std::size_t i = 0; i < _clips.size(); ++i) {
      // The reference is a position in refs, which is filled in the same loop, so state i points
      // at clip i.
      states.push_back({{"name", _clips[i]}, {"clip", {{"ref", i}}}});
      refs.push_back({"", _clips[i]});
    }
    Add(_o.name + "_controller", "AnimatorController", {{"states", std::move(states)}, {"defaultState", _clips[0]}},
        std::move(refs));
  }

  // ---- the template ----

  int Ref(const std::string& asset) {
    // Gives the asset's position in the template's reference list, adding it on first use, so a
    // mesh used by several nodes is listed once.
    auto it = _templateRefIndex.find(asset);
    if (it != _templateRefIndex.end()) return it->second;
    const int n = static_cast<int>(_templateRefs.size());
    _templateRefs.push_back({"", asset});
    _templateRefIndex[asset] = n;
    return n;
  }

  Json Node(const aiNode* node, int depth) {
    // The root is depth 0, so depth 60 still passes and 61 fails.
    if (depth > 60) Fail("the node hierarchy is deeper than 60 levels");
    aiVector3D scaling, position;
    aiQuaternion rotation;
    node->mTransformation.Decompose(scaling, rotation, position);
    Json n = {{"name", _objectNames.at(node)},
              {"position", Position(position)},
              {"rotation", Rotation(rotation)},
              {"scale", Scale(scaling)}};
    Json children = Json::array();
    for (unsigned i = 0; i < node->mNumChildren; ++i) children.push_back(Node(node->mChildren[i], depth + 1));
    // NameNodes made no entry for nodes without meshes. The subscript then creates an empty list,
    // where at() would throw.
    const auto& meshObjects = _meshObjects[node];
    for (unsigned k = 0; k < node->mNumMeshes; ++k) {
      const unsigned m = node->mMeshes[k];
      const std::string& objectName = meshObjects[k];
      // The child nodes were visited above, so "first" means a mesh below this node before one of
      // its own. The path, mesh and material kept here go into the description.
      if (_meshObjPath.empty())
        _meshObjPath = _paths.at(node).empty() ? objectName : _paths.at(node) + "/" + objectName;
      if (_firstMesh.empty()) {
        _firstMesh = _meshAssets[m];
        _firstMaterial = _meshMaterial[m];
      }
      const Json mesh = {{"ref", Ref(_meshAssets[m])}};
      Json components = Json::array({
          {{"type", "MeshFilter"}, {"properties", {{"mesh", mesh}}}},
          {{"type", "MeshRenderer"}, {"properties", {{"material", {{"ref", Ref(_meshMaterial[m])}}}}}},
      });
      // A skinned mesh gets this component in addition to the filter and the renderer, which still
      // carries the material.
      if (_skinned[m]) components.push_back({{"type", "SkinnedMeshRenderer"}, {"properties", {{"mesh", mesh}}}});
      children.push_back({{"name", objectName}, {"components", std::move(components)}});
    }
    if (!children.empty()) n["children"] = std::move(children);
    return n;
  }

  void AddTemplate() {
    Json animator = {{"type", "Animator"}, {"properties", Json::object()}};
    if (!_clips.empty()) animator["properties"]["controller"] = {{"ref", Ref(_o.name + "_controller")}};
    // Node fills _templateRefs, so it has to run before the list is moved into the asset below.
    Json root = Node(_scene.mRootNode, 0);
    // Nothing is overwritten here: Node puts meshes on child objects and gives the node itself no
    // components.
    root["components"] = Json::array({std::move(animator)});
    Add(_o.name, "GameObject", root, std::move(_templateRefs), false);
  }

  void AddDesc() {
    std::vector<engine::BundleRef> refs;
    Json clips = Json::array();
    for (const auto& c : _clips) {
      // The index is taken before the push, so it names the entry about to be added. With two
      // clips, the clips are 0 and 1, the template 2, the mesh 3 and the material 4.
      clips.push_back({{"ref", refs.size()}});
      refs.push_back({"", c});
    }
    Json desc = {{"clips", std::move(clips)}, {"meshObjPath", _meshObjPath}};
    desc["model"] = {{"ref", refs.size()}};
    refs.push_back({"", _o.name});
    desc["mesh"] = {{"ref", refs.size()}};
    refs.push_back({"", _firstMesh});
    desc["material"] = {{"ref", refs.size()}};
    refs.push_back({"", _firstMaterial});
    Add(_o.name + "_desc", "ModelDesc", desc, std::move(refs));
  }

  // Only referenced: the importer that owns the scene must outlive the Builder, as must the
  // options.
  const aiScene& _scene;
  std::string _file;
  fs::path _folder;  // where the file's own files are; empty when read from bytes
  const ImportOptions& _o;
  ImportedModel _out;

  std::map<const aiNode*, std::string> _paths, _objectNames;
  std::map<const aiNode*, std::vector<std::string>> _meshObjects;
  std::map<std::string, const aiNode*> _byName;
  std::set<std::string> _repeated;
  // Asset names by scene mesh index, in step with _skinned.
  std::vector<std::string> _meshAssets, _meshMaterial;
  std::vector<bool> _skinned;
  std::map<unsigned, std::string> _materials;
  std::map<std::string, std::string> _textures;
  std::vector<std::string> _clips;
  std::set<std::string> _clipNames;
  std::vector<engine::BundleRef> _templateRefs;
  std::map<std::string, int> _templateRefIndex;
  std::string _meshObjPath, _firstMesh, _firstMaterial;
};

// The comparison is case-sensitive. The file entry point lowers the extension first, while the
// bytes entry point passes its argument as given, so callers must write it in lower case.
void CheckFormat(const std::string& format, const std::string& file) {
  if (format != "gltf" && format != "glb" && format != "obj")
    throw ModelError(file + ": ." + format +
                     " is not a supported model format (glTF 2.0 .gltf/.glb or Wavefront .obj)");
}

void CheckOptions(const ImportOptions& o, const std::string& file) {
  if (o.name.empty()) throw ModelError(file + ": the model needs a name");
  // The scale also divides in AppendMatrix, so zero cannot be allowed; the negated test turns away
  // NaN too.
  if (!(o.scale > 0.0f) || !std::isfinite(o.scale)) throw ModelError(file + ": the scale must be a positive number");
}

// assimp's message, minus the trailing line break some importers leave.
std::string Reason(const Assimp::Importer& importer) {
  std::string why = importer.GetErrorString();
  while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
  return why.empty() ? "the file could not be read" : why;
}

}  // namespace

ImportedModel ImportModelFile(const std::string& path, const ImportOptions& options) {
  CheckOptions(options, path);
  std::string format = Lower(fs::path(path).extension().string());
  if (!format.empty()) format.erase(0, 1);
  CheckFormat(format, path);
  std::error_code ec;
  // The error_code overload reports failure as false instead of throwing a filesystem exception,
  // so callers still get a ModelError. A directory is refused as well.
  if (!fs::is_regular_file(path, ec)) throw ModelError(path + ": the model file is missing");
  Assimp::Importer importer;
  const aiScene* scene = importer.ReadFile(path, kSteps);
  if (scene == nullptr) throw ModelError(path + ": " + Reason(importer));
  fs::path folder = fs::path(path).parent_path();
  // A bare file name has no parent path. It must become the current folder, since TextureAsset
  // takes an empty folder to mean that there are no files beside the model.
  if (folder.empty()) folder = ".";
  return Builder(*scene, path, folder, options).Build();
}

ImportedModel ImportModelBytes(std::span<const std::uint8_t> bytes, const std::string& format,
                               const std::string& nameForErrors, const ImportOptions& options) {
  CheckOptions(options, nameForErrors);
  CheckFormat(format, nameForErrors);
  if (bytes.empty()) throw ModelError(nameForErrors + ": the file is empty");
  Assimp::Importer importer;
  importer.SetIOHandler(new NoFiles);  // the importer owns it
  // There is no file name to judge the type by, so the format goes in as the hint.
  const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kSteps, format.c_str());
  if (scene == nullptr) throw ModelError(nameForErrors + ": " + Reason(importer));
  return Builder(*scene, nameForErrors, {}, options).Build();
}

// Keeps the order of the assets. The extension matters only for those stored as files of their
// own, since inline ones stay within the bundle's JSON.
void AddToBundle(const ImportedModel& model, engine::BundleWriter& writer) {
  for (const auto& a : model.assets) {
    if (a.inlined)
      writer.AddInlineAsset(a.name, a.type, a.bytes, a.refs);
    else
      writer.AddAsset(a.name, a.type, a.bytes, a.refs, a.extension);
  }
}

}  // namespace modelimport
