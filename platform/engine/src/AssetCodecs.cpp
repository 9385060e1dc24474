/*
 * Turns the raw bytes of one asset into an engine object in two steps. DecodeAsset picks a reader
 * by the entry's type, checks the data and returns a DecodedAsset, whose Build then yields the
 * object. Types without links to other assets are finished during decoding, while linked JSON
 * types and data assets keep their source and make the object in Build, once the references are
 * known. The JSON readers share a Reader, which carries the entry, the references and the error
 * text, and the same reader function serves both the check and the build.
 */
#include "AssetCodecs.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "AssetTable.h"
#include "engine/Assets.h"
#include "engine/Json.h"
#include "engine/NavMesh.h"

namespace engine {
namespace {

using Value = Json;

// Whole numbers within the range of the C++ type (as the readers took them before).
bool IsUint(const Value& v) {
  // The sign is tested before the value is read as unsigned, so -1 is refused instead of wrapping
  // to a huge number. A number written with a fraction, such as 2.0, is not an integer here and is
  // refused too.
  return (v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0)) &&
         v.get<std::uint64_t>() <= std::numeric_limits<unsigned>::max();
}
bool IsInt(const Value& v) {
  // A very large unsigned value can turn negative when read as signed, so the upper bound is
  // tested in the value's own signedness. For example 18446744073709551615 reads as -1 and passes
  // the lower bound, but then fails the unsigned comparison with the int maximum.
  return v.is_number_integer() && v.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
         (v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                                 : v.get<std::int64_t>() <= std::numeric_limits<int>::max());
}
// The value must already be known to be a string; get_ref does not convert other types. The
// callers test is_string first.
bool EmptyString(const Value& v) { return v.get_ref<const std::string&>().empty(); }

// ---------------------------------------------------------------------------------------
// Reading JSON with references

// One pass over an asset's JSON. Decoding runs it to check the data (objects are null);
// building runs it again with the resolved references.
struct Reader {
  // The entry, the references and the error text all belong to the caller, so a Reader must not
  // outlive the call that made it.
  const AssetEntry& entry;
  std::span<const ObjectPtr> refs;  // empty while checking
  std::string& error;

  bool building() const { return !refs.empty() || entry.refs.empty(); }

  // Returns false so that a reader can report and leave in one statement; readers that return a
  // pointer write "Fail(...), nullptr". A second call overwrites the first message, which is why
  // reading stops at the first failure.
  bool Fail(const std::string& what) {
    error = what;
    return false;
  }

  // Exactly one key is required, so {"ref": 1, "x": 2} does not count as a reference. The value of
  // "ref" is not looked at here; Ref checks it.
  static bool IsRef(const Value& v) { return v.is_object() && v.size() == 1 && v.contains("ref"); }

  // {"ref": N}: the N-th of the entry's references.
  bool Ref(const Value& v, const std::string& where, ObjectPtr& out) {
    const Value& n = v.at("ref");
    // The index is held against the entry's own list, which is known in both passes, so a bad
    // index already fails the check. With 3 references listed, 2 is the highest N accepted; with
    // none listed, every N fails.
    if (!IsUint(n) || n.get<unsigned>() >= entry.refs.size())
      return Fail(where + ": {\"ref\": N} needs N below the " + std::to_string(entry.refs.size()) +
                  " references listed");
    // While checking, the result is null and still counts as success. When references are given
    // they must run parallel to entry.refs, because the bound above was taken from that list and
    // not from this one.
    out = refs.empty() ? nullptr : refs[n.get<unsigned>()];
    return true;
  }

  // Reads a reference that must be of class T. The check pass has no object to cast, so a
  // reference to the wrong kind of asset comes to light only while building, whereas a bad index
  // fails in both passes.
  template <class T>
  bool TypedRef(const Value& v, const std::string& where, const char* kind, std::shared_ptr<T>& out) {
    ObjectPtr o;
    if (!Ref(v, where, o)) return false;
    if (!o) return true;  // checking
    out = std::dynamic_pointer_cast<T>(o);
    if (!out) return Fail(where + ": refers to " + o->GetName() + ", a " + o->TypeName() + ", not " + kind);
    return true;
  }

  // An absent key is a success that leaves out as it was, so callers set their default before the
  // call. A key that is present with another type, null included, is an error. Bool and String
  // keep the same contract.
  bool Number(const Value& obj, const char* key, double& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_number()) return Fail(where + ": \"" + key + "\" must be a number");
    out = it->get<double>();
    return true;
  }

  bool Bool(const Value& obj, const char* key, bool& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_boolean()) return Fail(where + ": \"" + key + "\" must be true or false");
    out = it->get<bool>();
    return true;
  }

  bool String(const Value& obj, const char* key, std::string& out, const std::string& where) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(where + ": \"" + key + "\" must be a string");
    out = it->get<std::string>();
    return true;
  }

  // An array of `count` numbers (or, when minCount is less, at least minCount of them).
  bool Floats(const Value& v, std::size_t minCount, std::size_t count, float* out, const std::string& where) {
    // The target needs room for count floats in a row; callers pass the address of a vector's
    // first component. When the array is shorter than count, the remaining floats keep the values
    // the caller put there, which is how defaults such as an alpha of 1 survive.
    if (!v.is_array() || v.size() < minCount || v.size() > count)
      return Fail(where + " must be an array of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return Fail(where + " must be an array of " + std::to_string(count) + " numbers");
      out[i] = static_cast<float>(v[i].get<double>());
    }
    return true;
  }

  // Null has two meanings: the key is absent (ok stays as it was) or its value is not an array (ok
  // becomes false and the error is set). Callers therefore have to test ok after a null result. It
  // is cleared here but never set back to true, so one flag can serve several calls.
  const Value* Array(const Value& obj, const char* key, const std::string& where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_array()) ok = Fail(where + ": \"" + key + "\" must be an array");
    return ok ? &(*it) : nullptr;
  }

  // Keeps the same contract as Array, for an object value.
  const Value* Object(const Value& obj, const char* key, const std::string& where, bool& ok) {
    auto it = obj.find(key);
    if (it == obj.end()) return nullptr;
    if (!it->is_object()) ok = Fail(where + ": \"" + key + "\" must be an object");
    return ok ? &(*it) : nullptr;
  }
};

std::string Key(const Value& k) { return k.get<std::string>(); }

// ---------------------------------------------------------------------------------------
// Templates and scenes

constexpr int kMaxTemplateDepth = 64;

// Maps one JSON value to the matching alternative of TemplateValue. An object is accepted only as
// a reference, and lists do not nest, so a list of strings or of lists is refused.
bool ReadValue(Reader& r, const Value& v, const std::string& where, TemplateValue& out) {
  if (v.is_null()) {
    out = std::monostate{};
  } else if (v.is_boolean()) {
    out = v.get<bool>();
  } else if (v.is_number()) {
    out = v.get<double>();
  } else if (v.is_string()) {
    out = v.get<std::string>();
  } else if (Reader::IsRef(v)) {
    ObjectPtr o;
    if (!r.Ref(v, where, o)) return false;
    // In the check pass this stores a null object pointer, which is still the reference
    // alternative and not the one used for a JSON null.
    out = std::move(o);
  } else if (v.is_array()) {
    // The first element decides the kind of the whole list and the others must agree, so [1,
    // {"ref": 0}] is refused. An empty list has no first element and becomes an empty list of
    // numbers.
    bool refs = v.size() > 0 && Reader::IsRef(v[0]);
    if (refs) {
      std::vector<ObjectPtr> list;
      for (std::size_t i = 0; i < v.size(); ++i) {
        ObjectPtr o;
        if (!Reader::IsRef(v[i])) return r.Fail(where + ": a list must hold only numbers or only references");
        if (!r.Ref(v[i], where, o)) return false;
        list.push_back(std::move(o));
      }
      out = std::move(list);
    } else {
      std::vector<double> list;
      for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return r.Fail(where + ": a list must hold only numbers or only references");
        list.push_back(v[i].get<double>());
      }
      out = std::move(list);
    }
  } else {
    return r.Fail(where + ": a property is null, true/false, a number, a string, a list or {\"ref\": N}");
  }
  return true;
}

// Fills n from one object and then recurses into its children. On failure n is left partly filled;
// the callers up to ReadTemplate or ReadScene pass the failure on and drop the whole tree.
bool ReadNode(Reader& r, const Value& v, const std::string& where, int depth, TemplateNode& n) {
  // Bounds the recursion, so that deeply nested data cannot exhaust the stack. A root has depth 0
  // and depth 64 is still accepted, which allows 65 levels in all.
  if (depth > kMaxTemplateDepth)
    return r.Fail(where + ": objects nest deeper than " + std::to_string(kMaxTemplateDepth));
  if (!v.is_object()) return r.Fail(where + " must be an object");
  n.name = "GameObject";
  if (!r.String(v, "name", n.name, where)) return false;
  // The location grows with each level, so an error deep in the tree reads like "object (Car)
  // child 0 (Wheel) component 1 must be an object".
  const std::string here = where + " (" + n.name + ")";
  double layer = 0;
  if (!r.Number(v, "layer", layer, here)) return false;
  // Tested while still a double, because the cast to int would silently turn 3.5 into 3.
  if (layer < 0 || layer > 31 || layer != std::floor(layer))
    return r.Fail(here + ": \"layer\" must be a whole number 0 to 31");
  n.layer = static_cast<int>(layer);
  if (!r.Bool(v, "active", n.active, here)) return false;
  if (auto it = v.find("position"); it != v.end())
    if (!r.Floats((*it), 3, 3, &n.position.x, here + " position")) return false;
  if (auto it = v.find("scale"); it != v.end())
    if (!r.Floats((*it), 3, 3, &n.scale.x, here + " scale")) return false;
  if (auto it = v.find("rotation"); it != v.end()) {
    // Four numbers are a quaternion (x, y, z, w); three are Euler angles in degrees.
    float q[4] = {0, 0, 0, 1};
    if (!r.Floats((*it), 3, 4, q, here + " rotation")) return false;
    // The size tells the two forms apart. The glm constructor takes w first while the JSON has it
    // last, hence q[3] in front. [0, 0, 1, 1] is normalized to about (0, 0, 0.707, 0.707), a
    // quarter turn about z; [0, 0, 90] gives the same rotation from Euler angles.
    if (it->size() == 4)
      n.rotation = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
    else
      n.rotation = glm::quat(glm::radians(glm::vec3(q[0], q[1], q[2])));
  }
  bool ok = true;
  if (const Value* comps = r.Array(v, "components", here, ok)) {
    for (const auto& c : *comps) {
      const std::string cw = here + " component " + std::to_string(n.components.size());
      if (!c.is_object()) return r.Fail(cw + " must be an object");
      TemplateComponent tc;
      auto type = c.find("type");
      // The order of these tests matters: the iterator is compared with end before it is used, and
      // EmptyString needs a value known to be a string.
      if (type == c.end() || !type->is_string() || EmptyString(*type))
        return r.Fail(cw + ": \"type\" must be a non-empty string");
      tc.type = Key((*type));
      if (const Value* props = r.Object(c, "properties", cw, ok)) {
        for (const auto& m : props->get_ref<const Json::object_t&>()) {
          TemplateValue value;
          if (!ReadValue(r, m.second, cw + " " + tc.type + "." + m.first, value)) return false;
          tc.properties.Set(m.first, std::move(value));
        }
      }
      // Object gives null both for absent properties and for properties of the wrong type. Only ok
      // tells them apart, and without this test a component with bad properties would be added as
      // if it had none.
      if (!ok) return false;
      n.components.push_back(std::move(tc));
    }
  }
  if (!ok) return false;
  if (const Value* children = r.Array(v, "children", here, ok)) {
    // Reserving spares moving finished subtrees as the list grows. The reference from back() stays
    // valid during the recursion because ReadNode adds to the child's own list and not to this
    // one.
    n.children.reserve(children->size());
    for (const auto& c : *children) {
      n.children.emplace_back();
      if (!ReadNode(r, c, here + " child " + std::to_string(n.children.size() - 1), depth + 1, n.children.back()))
        return false;
    }
  }
  return ok;
}

// Reads a single object tree. In the check pass the template it returns holds null references and
// serves only to show that the data is sound; Build makes the one that is kept.
ObjectPtr ReadTemplate(Reader& r, const Value& v) {
  TemplateNode root;
  if (!ReadNode(r, v, "object", 0, root)) return nullptr;
  return std::make_shared<GameObjectTemplate>(r.entry.name, std::move(root));
}

// Reads the object trees listed under "roots", each starting at depth 0. Without that key the
// scene is valid and empty. The asset gets both the scene name derived from the entry's path and
// the full path itself.
ObjectPtr ReadScene(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("a scene must be an object with \"roots\""), nullptr;
  bool ok = true;
  std::vector<TemplateNode> roots;
  if (const Value* list = r.Array(v, "roots", "scene", ok)) {
    roots.reserve(list->size());
    for (const auto& n : *list) {
      roots.emplace_back();
      if (!ReadNode(r, n, "root " + std::to_string(roots.size() - 1), 0, roots.back())) return nullptr;
    }
  }
  if (!ok) return nullptr;
  return std::make_shared<SceneAsset>(SceneNameOfPath(r.entry.name), r.entry.name, std::move(roots));
}

// ---------------------------------------------------------------------------------------
// Shaders and materials

bool PropertyType(std::string_view s, ShaderPropertyType& out) {
  static constexpr std::pair<std::string_view, ShaderPropertyType> kTypes[] = {
      {"Texture", ShaderPropertyType::Texture}, {"Color", ShaderPropertyType::Color},
      {"Float", ShaderPropertyType::Float},     {"Int", ShaderPropertyType::Int},
      {"Vector", ShaderPropertyType::Vector},
  };
  // Names must match exactly, case included. Otherwise out is left alone and the result is false,
  // so an absent "type", which reaches this point as an empty string, is reported like an unknown
  // one.
  for (const auto& [name, t] : kTypes)
    if (name == s) {
      out = t;
      return true;
    }
  return false;
}

// Appends to out without clearing it first. An absent key adds nothing and succeeds.
bool StringList(Reader& r, const Value& obj, const char* key, const std::string& where, std::vector<std::string>& out) {
  bool ok = true;
  if (const Value* list = r.Array(obj, key, where, ok)) {
    for (const auto& k : *list) {
      if (!k.is_string() || EmptyString(k)) return r.Fail(where + ": \"" + key + "\" must hold non-empty strings");
      out.push_back(Key(k));
    }
  }
  return ok;
}

// The entry's name serves as the shader's name unless the JSON gives its own. No references are
// read, so the object made during the check is already the final one.
ObjectPtr ReadShader(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("a shader must be a JSON object"), nullptr;
  std::string name = r.entry.name;
  double queue = 2000;
  std::vector<std::string> keywords;
  if (!r.String(v, "name", name, "shader") || !r.Number(v, "renderQueue", queue, "shader") ||
      !StringList(r, v, "keywords", "shader", keywords))
    return nullptr;
  std::vector<ShaderProperty> props;
  bool ok = true;
  if (const Value* list = r.Array(v, "properties", "shader", ok)) {
    for (const auto& p : *list) {
      const std::string where = "shader property " + std::to_string(props.size());
      if (!p.is_object()) return r.Fail(where + " must be an object"), nullptr;
      ShaderProperty sp;
      std::string type;
      if (!r.String(p, "name", sp.name, where) || !r.String(p, "type", type, where)) return nullptr;
      if (sp.name.empty()) return r.Fail(where + ": \"name\" is missing"), nullptr;
      if (!PropertyType(type, sp.type))
        return r.Fail(where + " (" + sp.name + "): \"type\" must be Texture, Color, Float, Int or Vector"), nullptr;
      // A single number sets x alone, three numbers get a w of 1, and four are taken as they are.
      // So [1, 0.5, 0] becomes (1, 0.5, 0, 1), whatever the type of the property.
      if (auto d = p.find("default"); d != p.end()) {
        if (d->is_number())
          sp.defaultValue.x = static_cast<float>(d->get<double>());
        else if (!r.Floats((*d), 3, 4, &sp.defaultValue.x, where + " (" + sp.name + ") default"))
          return nullptr;
        else if (d->size() == 3)
          sp.defaultValue.w = 1.0f;
      } else if (sp.type == ShaderPropertyType::Color) {
        // A colour without a default is opaque black.
        sp.defaultValue = glm::vec4(0, 0, 0, 1);
      }
      sp.id = Shader::PropertyToID(sp.name);
      props.push_back(std::move(sp));
    }
  }
  if (!ok) return nullptr;
  return std::make_shared<Shader>(name, std::move(props), std::move(keywords), static_cast<int>(queue));
}

// Fills a new material section by section. Every section is optional, and the first error ends the
// read with null, so a half-filled material is never returned.
ObjectPtr ReadMaterial(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("a material must be a JSON object"), nullptr;
  auto m = std::make_shared<Material>(r.entry.name);
  if (auto s = v.find("shader"); s != v.end()) {
    // A string names the shader and is stored as a name without being looked up here; a reference
    // is resolved to the shader object.
    if (s->is_string()) {
      m->SetShaderName(Key((*s)));
    } else if (Reader::IsRef((*s))) {
      std::shared_ptr<Shader> shader;
      if (!r.TypedRef((*s), "material shader", "a shader", shader)) return nullptr;
      // Null only while checking; that pass leaves the shader unset on a material that is thrown
      // away.
      if (shader) m->SetShader(shader);
    } else {
      return r.Fail("material: \"shader\" must be a shader name or {\"ref\": N}"), nullptr;
    }
  }
  double queue = -1;
  if (!r.Number(v, "renderQueue", queue, "material")) return nullptr;
  m->SetRenderQueue(static_cast<int>(queue));
  std::vector<std::string> keywords;
  if (!StringList(r, v, "keywords", "material", keywords)) return nullptr;
  for (const auto& k : keywords) m->EnableKeyword(k);
  bool ok = true;
  if (const Value* floats = r.Object(v, "floats", "material", ok))
    for (const auto& p : floats->get_ref<const Json::object_t&>()) {
      if (!p.second.is_number()) return r.Fail("material float " + p.first + " must be a number"), nullptr;
      m->SetFloat(p.first, static_cast<float>(p.second.get<double>()));
    }
  // Once ok is false the later sections are skipped. Reading on could let a second mistake replace
  // the message of the first.
  if (const Value* ints = ok ? r.Object(v, "ints", "material", ok) : nullptr)
    for (const auto& p : ints->get_ref<const Json::object_t&>()) {
      // Whole numbers only: 1.5 and 3000000000 are refused here, where a plain cast would change
      // the value.
      if (!IsInt(p.second)) return r.Fail("material int " + p.first + " must be a whole number"), nullptr;
      m->SetInt(p.first, p.second.get<int>());
    }
  for (const char* key : {"colors", "vectors"}) {
    const Value* list = ok ? r.Object(v, key, "material", ok) : nullptr;
    if (!list) continue;
    // The two keys share one loop and are told apart by their first letter. A colour may leave out
    // its alpha, a vector must have all four numbers.
    const bool color = key[0] == 'c';
    for (const auto& p : list->get_ref<const Json::object_t&>()) {
      // The last component starts at 1, so a colour of three numbers such as [1, 0, 0] ends up
      // with an alpha of 1.
      glm::vec4 c(0, 0, 0, 1);
      if (!r.Floats(p.second, color ? 3 : 4, 4, &c.x,
                    std::string("material ") + (color ? "colour " : "vector ") + p.first))
        return nullptr;
      if (color)
        m->SetColor(p.first, c);
      else
        m->SetVector(p.first, c);
    }
  }
  if (const Value* textures = ok ? r.Object(v, "textures", "material", ok) : nullptr)
    for (const auto& p : textures->get_ref<const Json::object_t&>()) {
      std::shared_ptr<Texture2D> t;
      if (p.second.is_null()) {
        // A null texture is passed on to the material and not skipped, so the property is set
        // explicitly to no texture.
        m->SetTexture(p.first, nullptr);
        continue;
      }
      if (!Reader::IsRef(p.second))
        return r.Fail("material texture " + p.first + " must be {\"ref\": N} or null"), nullptr;
      if (!r.TypedRef(p.second, "material texture " + p.first, "a texture", t)) return nullptr;
      m->SetTexture(p.first, std::move(t));
    }
  return ok ? m : nullptr;
}

// ---------------------------------------------------------------------------------------
// Meshes, audio and animation

// The skin of a mesh: "boneNames", "bindposes" (16 numbers a bone, column by column),
// and per vertex four "boneIndices" and four "boneWeights". All or none of them.
bool ReadSkin(Reader& r, const Value& v, Mesh& mesh) {
  // One of the four keys is enough to make the mesh count as skinned, and then the loop below
  // demands all of them. With none present the mesh is left untouched and the read succeeds.
  const bool any =
      v.contains("boneNames") || v.contains("bindposes") || v.contains("boneIndices") || v.contains("boneWeights");
  if (!any) return true;
  for (const char* key : {"boneNames", "bindposes", "boneIndices", "boneWeights"})
    if (!v.contains(key) || !v.at(key).is_array())
      return r.Fail(std::string("mesh: a skinned mesh needs \"boneNames\", \"bindposes\", \"boneIndices\" and "
                                "\"boneWeights\" arrays (\"") +
                    key + "\" is missing or not an array)");
  const Value& names = v.at("boneNames");
  const Value& poses = v.at("bindposes");
  const Value& indices = v.at("boneIndices");
  const Value& weights = v.at("boneWeights");
  const std::size_t bones = names.size();
  // The upper limit keeps every bone index within 16 bits: with 65535 bones the highest index is
  // 65534.
  if (bones == 0 || bones > 65535) return r.Fail("mesh: a skinned mesh has 1 to 65535 bones");
  for (const auto& n : names) {
    if (!n.is_string()) return r.Fail("mesh: \"boneNames\" must hold strings");
    mesh.boneNames.push_back(n.get<std::string>());
  }
  if (poses.size() != bones * 16) return r.Fail("mesh: \"bindposes\" must hold 16 numbers per bone");
  mesh.bindposes.resize(bones);
  for (std::size_t b = 0; b < bones; ++b)
    for (int i = 0; i < 16; ++i) {
      const Value& n = poses[b * 16 + static_cast<std::size_t>(i)];
      if (!n.is_number() || !std::isfinite(n.get<double>())) return r.Fail("mesh: \"bindposes\" must hold numbers");
      // glm matrices are indexed by column and then by row, which matches the order of the
      // numbers. Number 13 of a bone goes to column 3, row 1, the y part of the translation.
      mesh.bindposes[b][i / 4][i % 4] = static_cast<float>(n.get<double>());
    }
  // The vertex count comes from the mesh itself, so the vertices must be in place before this
  // function is called.
  const std::size_t count = mesh.vertices.size();
  constexpr std::size_t kW = Mesh::kMaxBoneInfluences;
  // Both arrays are flat, with the influences of a vertex side by side: those of vertex 2 start at
  // 2 * kW. Checking both lengths here keeps the indexing below in range.
  if (indices.size() != count * kW || weights.size() != count * kW)
    return r.Fail("mesh: \"boneIndices\" and \"boneWeights\" must hold 4 numbers per vertex");
  mesh.boneWeights.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    auto& bw = mesh.boneWeights[i];
    for (std::size_t k = 0; k < kW; ++k) {
      const Value& n = indices[i * kW + k];
      const Value& w = weights[i * kW + k];
      // Every index is checked, even one whose weight is 0. As the index is below the bone count,
      // the cast to 16 bits further down loses nothing.
      if (!IsUint(n) || n.get<unsigned>() >= bones)
        return r.Fail("mesh: vertex " + std::to_string(i) + " names a bone beyond the " + std::to_string(bones) +
                      " listed");
      if (!w.is_number() || !(w.get<double>() >= 0.0) || w.get<double>() > 1.0)
        return r.Fail("mesh: vertex " + std::to_string(i) + " has a bone weight outside 0 to 1");
      bw.index[k] = static_cast<std::uint16_t>(n.get<unsigned>());
      bw.weight[k] = static_cast<float>(w.get<double>());
    }
  }
  return true;
}

// Reads the flat number arrays first, compares their counts, and only then fills the mesh, so its
// per-vertex lists are either empty or as long as the vertex list.
ObjectPtr ReadMesh(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("a mesh must be a JSON object"), nullptr;
  auto mesh = std::make_shared<Mesh>(r.entry.name);
  bool ok = true;
  // Reads one flat array whose length must be a multiple of width. It shares ok with the rest of
  // ReadMesh.
  auto floats = [&](const char* key, std::size_t width, std::vector<float>& out) {
    const Value* list = r.Array(v, key, "mesh", ok);
    // Null means an absent key (ok is true, out stays empty) or a wrong type (ok is false);
    // returning ok covers both.
    if (!list) return ok;
    if (list->size() % width != 0)
      return r.Fail("mesh: \"" + std::string(key) + "\" must hold " + std::to_string(width) + " numbers per vertex");
    out.reserve(list->size());
    for (const auto& n : *list) {
      if (!n.is_number()) return r.Fail("mesh: \"" + std::string(key) + "\" must hold numbers");
      out.push_back(static_cast<float>(n.get<double>()));
    }
    return true;
  };
  std::vector<float> vertices, normals, uv, colors;
  if (!floats("vertices", 3, vertices) || !floats("normals", 3, normals) || !floats("uv", 2, uv) ||
      !floats("colors", 4, colors))
    return nullptr;
  // Every other count is measured against this one. Twelve vertex numbers make 4 vertices, so
  // "uv", if it holds anything, must have 8 numbers and "colors" 16. An empty array counts as an
  // absent one.
  const std::size_t count = vertices.size() / 3;
  if (!normals.empty() && normals.size() / 3 != count) return r.Fail("mesh: one normal per vertex, or none"), nullptr;
  if (!uv.empty() && uv.size() / 2 != count) return r.Fail("mesh: one uv per vertex, or none"), nullptr;
  if (!colors.empty() && colors.size() / 4 != count) return r.Fail("mesh: one colour per vertex, or none"), nullptr;
  for (std::size_t i = 0; i < count; ++i)
    mesh->vertices.emplace_back(vertices[i * 3], vertices[i * 3 + 1], vertices[i * 3 + 2]);
  for (std::size_t i = 0; i < normals.size() / 3; ++i)
    mesh->normals.emplace_back(normals[i * 3], normals[i * 3 + 1], normals[i * 3 + 2]);
  for (std::size_t i = 0; i < uv.size() / 2; ++i) mesh->uv.emplace_back(uv[i * 2], uv[i * 2 + 1]);
  for (std::size_t i = 0; i < colors.size() / 4; ++i)
    mesh->colors.emplace_back(colors[i * 4], colors[i * 4 + 1], colors[i * 4 + 2], colors[i * 4 + 3]);
  if (const Value* tris = r.Array(v, "triangles", "mesh", ok)) {
    if (tris->size() % 3 != 0) return r.Fail("mesh: \"triangles\" must hold three indices per triangle"), nullptr;
    for (const auto& n : *tris) {
      // Keeps every stored index usable on the vertex list without a further test. In a mesh
      // without vertices, any triangle is refused.
      if (!IsUint(n) || n.get<unsigned>() >= count)
        return r.Fail("mesh: a triangle index is not a vertex index"), nullptr;
      mesh->triangles.push_back(n.get<unsigned>());
    }
  }
  // The skin comes after the vertices because ReadSkin sizes its data by them. ok is tested first,
  // so a wrong "triangles" value keeps its own message.
  if (!ok || !ReadSkin(r, v, *mesh)) return nullptr;
  mesh->RecalculateBounds();
  return mesh;
}

ObjectPtr ReadAnimationClip(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("an animation clip must be a JSON object"), nullptr;
  double length = 0, rate = 30;
  bool loop = false;
  if (!r.Number(v, "length", length, "animation clip") || !r.Number(v, "frameRate", rate, "animation clip") ||
      !r.Bool(v, "loop", loop, "animation clip"))
    return nullptr;
  // The comparisons are negated so that NaN would fail them as well. A length of 0 is allowed; a
  // frame rate of 0 is not.
  if (!(length >= 0) || !(rate > 0) || !std::isfinite(length) || !std::isfinite(rate))
    return r.Fail("animation clip: the length must not be negative and the frame rate must be positive"), nullptr;
  std::vector<AnimationCurve> curves;
  bool ok = true;
  if (const Value* list = r.Array(v, "curves", "animation clip", ok)) {
    curves.reserve(list->size());
    for (const auto& c : *list) {
      const std::string where = "animation clip curve " + std::to_string(curves.size());
      if (!c.is_object()) return r.Fail(where + " must be an object"), nullptr;
      AnimationCurve curve;
      std::string property;
      if (!r.String(c, "path", curve.path, where) || !r.String(c, "property", property, where)) return nullptr;
      if (property == "position")
        curve.property = AnimationCurve::Property::Position;
      else if (property == "rotation")
        curve.property = AnimationCurve::Property::Rotation;
      else if (property == "scale")
        curve.property = AnimationCurve::Property::Scale;
      else
        return r.Fail(where + ": \"property\" must be position, rotation or scale"), nullptr;
      const Value* times = r.Array(c, "times", where, ok);
      const Value* values = ok ? r.Array(c, "values", where, ok) : nullptr;
      if (!ok) return nullptr;
      // Array leaves ok true when a key is absent, so the null pointers need a test of their own.
      // An empty "times" is refused, so every curve has at least one key.
      if (!times || !values || times->empty())
        return r.Fail(where + ": \"times\" and \"values\" are needed, with at least one key"), nullptr;
      const std::size_t w = AnimationCurve::Width(curve.property);
      // The values are flat, w of them per key, and the width depends on the property. With a
      // width of 3, two keys need 6 values.
      if (values->size() != times->size() * w)
        return r.Fail(where + ": " + std::to_string(w) + " values per key are needed"), nullptr;
      for (const auto& t : *times) {
        if (!t.is_number() || !std::isfinite(t.get<double>()) || t.get<double>() < 0)
          return r.Fail(where + ": key times must be numbers of seconds, not negative"), nullptr;
        const float f = static_cast<float>(t.get<double>());
        // Compared after narrowing to float, since that is what the curve stores: two times that
        // differ only as doubles would become equal keys and are refused. Strictly rising times
        // leave no gap of zero length between neighbouring keys.
        if (!curve.times.empty() && !(f > curve.times.back())) return r.Fail(where + ": key times must rise"), nullptr;
        curve.times.push_back(f);
      }
      for (const auto& n : *values) {
        if (!n.is_number() || !std::isfinite(n.get<double>()))
          return r.Fail(where + ": values must be numbers"), nullptr;
        curve.values.push_back(static_cast<float>(n.get<double>()));
      }
      curves.push_back(std::move(curve));
    }
  }
  if (!ok) return nullptr;
  return std::make_shared<AnimationClip>(r.entry.name, static_cast<float>(length), static_cast<float>(rate), loop,
                                         std::move(curves));
}

ObjectPtr ReadAudioJson(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("an audio clip is a WAV file or a JSON object"), nullptr;
  // The length starts at -1, so an absent key fails the same test as a negative value. The
  // frequency and the channel count do have usable defaults.
  double length = -1, frequency = 44100, channels = 2;
  if (!r.Number(v, "length", length, "audio clip") || !r.Number(v, "frequency", frequency, "audio clip") ||
      !r.Number(v, "channels", channels, "audio clip"))
    return nullptr;
  if (length < 0) return r.Fail("audio clip: \"length\" (seconds, not negative) is missing"), nullptr;
  if (frequency < 1 || frequency > 384000 || channels < 1 || channels > 8)
    return r.Fail("audio clip: the frequency or the channel count is out of range"), nullptr;
  return std::make_shared<AudioClip>(r.entry.name, static_cast<float>(length), static_cast<int>(frequency),
                                     static_cast<int>(channels));
}

// Parameters are read first, then the states, then the default state, which can be checked only
// when all state names are known.
ObjectPtr ReadAnimator(Reader& r, const Value& v) {
  if (!v.is_object()) return r.Fail("an animator controller must be a JSON object"), nullptr;
  auto c = std::make_shared<AnimatorController>(r.entry.name);
  bool ok = true;
  if (const Value* params = r.Array(v, "parameters", "animator", ok)) {
    for (const auto& p : *params) {
      const std::string where = "animator parameter " + std::to_string(c->parameters.size());
      if (!p.is_object()) return r.Fail(where + " must be an object"), nullptr;
      AnimatorController::Parameter param;
      // A parameter without a "type" is a Float.
      std::string type = "Float";
      if (!r.String(p, "name", param.name, where) || !r.String(p, "type", type, where)) return nullptr;
      if (param.name.empty()) return r.Fail(where + ": \"name\" is missing"), nullptr;
      if (type == "Float")
        param.type = AnimatorController::ParameterType::Float;
      else if (type == "Int")
        param.type = AnimatorController::ParameterType::Int;
      else if (type == "Bool")
        param.type = AnimatorController::ParameterType::Bool;
      else if (type == "Trigger")
        param.type = AnimatorController::ParameterType::Trigger;
      else
        return r.Fail(where + ": \"type\" must be Float, Int, Bool or Trigger"), nullptr;
      if (auto d = p.find("default"); d != p.end()) {
        // Defaults are stored as a float for every parameter type, so true becomes 1 and false
        // becomes 0.
        if (d->is_boolean())
          param.defaultValue = d->get<bool>() ? 1.0f : 0.0f;
        else if (d->is_number())
          param.defaultValue = static_cast<float>(d->get<double>());
        else
          return r.Fail(where + ": \"default\" must be a number or true/false"), nullptr;
      }
      c->parameters.push_back(std::move(param));
    }
  }
  // Collects the state names, both to refuse duplicates and to look up the default state below.
  std::set<std::string, std::less<>> names;
  if (const Value* states = ok ? r.Array(v, "states", "animator", ok) : nullptr) {
    for (const auto& s : *states) {
      const std::string where = "animator state " + std::to_string(c->states.size());
      if (!s.is_object()) return r.Fail(where + " must be an object"), nullptr;
      AnimatorController::State state;
      double speed = 1;
      if (!r.String(s, "name", state.name, where) || !r.Number(s, "speed", speed, where)) return nullptr;
      // insert reports false in second when the name is already there, so this one test both
      // records the name and catches a repeat.
      if (state.name.empty() || !names.insert(state.name).second)
        return r.Fail(where + ": every state needs a name of its own"), nullptr;
      state.speed = static_cast<float>(speed);
      // An absent clip and a null clip mean the same: the state has none.
      if (auto clip = s.find("clip"); clip != s.end() && !clip->is_null()) {
        if (!Reader::IsRef((*clip))) return r.Fail(where + ": \"clip\" must be {\"ref\": N} or null"), nullptr;
        if (!r.TypedRef((*clip), where + " clip", "an animation clip", state.clip)) return nullptr;
      }
      c->states.push_back(std::move(state));
    }
  }
  if (!ok || !r.String(v, "defaultState", c->defaultState, "animator")) return nullptr;
  // Without a default state the first one listed is used. A controller with no states may leave
  // the default empty, but if it names one it is refused below.
  if (c->defaultState.empty() && !c->states.empty()) c->defaultState = c->states.front().name;
  if (!c->defaultState.empty() && !names.contains(c->defaultState))
    return r.Fail("animator: the default state " + c->defaultState + " is not one of its states"), nullptr;
  return c;
}

// ---------------------------------------------------------------------------------------
// The decoded forms

class ReadyAsset final : public DecodedAsset {
 public:
  explicit ReadyAsset(ObjectPtr o) : _object(std::move(o)) {}
  // The object was finished during decoding, so the arguments are not used, and a repeated call
  // returns the same object.
  ObjectPtr Build(const AssetEntry&, std::span<const ObjectPtr>, std::string&) override { return _object; }

 private:
  ObjectPtr _object;
};

using JsonReadFn = ObjectPtr (*)(Reader&, const Value&);

// JSON whose objects link to other assets: checked now, read again when the references
// are known.
class LinkedJsonAsset final : public DecodedAsset {
 public:
  LinkedJsonAsset(Json doc, JsonReadFn read) : _doc(std::move(doc)), _read(read) {}
  ObjectPtr Build(const AssetEntry& entry, std::span<const ObjectPtr> refs, std::string& error) override {
    // Runs the reader that passed the check once more over the kept document, now with real
    // references. Each call makes a new object, and it can still fail when a reference turns out
    // to be of the wrong kind.
    Reader r{entry, refs, error};
    return _read(r, _doc);
  }

 private:
  Json _doc;
  JsonReadFn _read;
};

// Keeps the JSON as text for the factory of the asset's type. That factory runs only in Build, so
// an error it reports appears there and not while decoding.
class DataAssetDecoded final : public DecodedAsset {
 public:
  explicit DataAssetDecoded(std::string json) : _json(std::move(json)) {}
  ObjectPtr Build(const AssetEntry& entry, std::span<const ObjectPtr> refs, std::string& error) override {
    DataAssetSource source{entry.name, entry.type, _json, std::vector<ObjectPtr>(refs.begin(), refs.end())};
    return DataAssetRegistry::Create(source, error);
  }

 private:
  std::string _json;
};

struct JsonType {
  std::string_view type;
  JsonReadFn read;
  bool linked;  // reads references, so the object is made on the main thread
};

// A type may have false here only if its reader never calls Ref or TypedRef. Otherwise the object
// from the check pass, whose references are all null, would be kept as the final one.
constexpr JsonType kJsonTypes[] = {
    {"Shader", &ReadShader, false},
    {"Mesh", &ReadMesh, false},
    {"AnimationClip", &ReadAnimationClip, false},
    {"AudioClip", &ReadAudioJson, false},
    {"Material", &ReadMaterial, true},
    {"AnimatorController", &ReadAnimator, true},
    {"GameObject", &ReadTemplate, true},
    {"Scene", &ReadScene, true},
};

bool ParseDocument(const std::string& bytes, Json& doc, std::string& error) {
  if (JsonError why; !ParseJson(bytes, doc, &why)) {
    error = "not valid JSON: " + why.reason + " at byte " + std::to_string(why.offset);
    return false;
  }
  return true;
}

std::vector<std::uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }

// Whether a PNG holds an image-data chunk (IDAT) of zero length. stb_image copies such a
// chunk from a null buffer when it comes first, so these files are refused before the
// decoder sees them; no encoder writes them. Walks the chunks up to IEND or the end of
// what is there (a damaged tail is left for the decoder to refuse).
bool HasEmptyPngDataChunk(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Other formats, such as JPEG, fail the signature test and are left to the decoder.
  if (bytes.size() < sizeof kSignature || !std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin()))
    return false;
  std::size_t at = sizeof kSignature;
  // A chunk has 12 bytes besides its data: 4 for the length, 4 for the type and 4 for the
  // checksum. at never passes the end of the data, so the unsigned subtraction cannot wrap.
  while (bytes.size() - at >= 12) {
    // PNG stores the length with its highest byte first. Each byte is widened before the shift so
    // that the top one does not land in a sign bit.
    const std::uint32_t length = (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
                                 (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
    const std::span<const std::uint8_t> type = bytes.subspan(at + 4, 4);
    const auto is = [&type](const char* name) { return std::equal(type.begin(), type.end(), name); };
    if (is("IDAT") && length == 0) return true;
    // The length is compared with what is left after the 12 bytes, not added to at, so a huge
    // claimed length cannot overflow and the step below stays within the data.
    if (is("IEND") || length > bytes.size() - at - 12) return false;
    // From the first chunk at 8, a header chunk of 13 data bytes leads to 8 + 12 + 13 = 33.
    at += 12 + std::size_t{length};
  }
  return false;
}

}  // namespace

// Decodes a PNG or JPEG into rows of RGBA bytes, 4 per pixel. The outputs are written only after
// everything has succeeded, so on failure width, height and rgba keep their old values and error
// says why.
bool DecodeImage(std::span<const std::uint8_t> bytes, int& width, int& height, std::vector<std::uint8_t>& rgba,
                 std::string& error) {
  if (bytes.empty()) return error = "no image data", false;
  // stb_image takes the length as an int, so a larger size would not survive the cast below.
  if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return error = "image file too large", false;
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  int w = 0, h = 0, comp = 0;
  // The header first: an image that claims a huge size is refused before any allocation.
  if (!stbi_info_from_memory(data, size, &w, &h, &comp)) return error = "not a PNG or JPEG image", false;
  // Has to stand before the load, which is the call that would copy from the null buffer.
  if (HasEmptyPngDataChunk(bytes)) return error = "damaged PNG data (an image-data chunk of zero length)", false;
  if (w < 1 || h < 1 || w > Texture2D::kMaxSize || h > Texture2D::kMaxSize)
    return error = "image size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range", false;
  // Asking for 4 channels makes the decoder convert grey and RGB images as well, so the buffer
  // size does not depend on comp, which reports the channels of the file.
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &comp, 4);
  if (pixels == nullptr) return error = "damaged PNG or JPEG data", false;
  // The factors are widened before multiplying, so the byte count is not computed in int. The
  // pixels are copied because stb_image owns its buffer and must free it itself.
  rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(pixels);
  width = w;
  height = h;
  return true;
}

// Tries the binary types first, then the JSON table, and treats what remains as a data asset. Null
// means failure, with the reason in error.
std::unique_ptr<DecodedAsset> DecodeAsset(const AssetEntry& entry, std::string bytes, std::string& error) {
  const std::string& type = entry.type;
  if (type == "Texture") {
    auto t = std::make_shared<Texture2D>(entry.name, 0, 0);
    if (!t->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error)) return nullptr;
    return std::make_unique<ReadyAsset>(std::move(t));
  }
  if (type == "TextAsset") return std::make_unique<ReadyAsset>(std::make_shared<TextAsset>(entry.name, ToBytes(bytes)));
  if (type == "NavMeshData") {
    // Checked here too, so that the content tool refuses data the client would refuse.
    std::vector<std::uint8_t> nav = ToBytes(bytes);
    if (!NavMesh::CheckData(nav, &error)) return nullptr;
    return std::make_unique<ReadyAsset>(std::make_shared<NavMeshData>(entry.name, std::move(nav)));
  }
  if (type == "Font") {
    auto f = Font::FromTrueType(entry.name, ToBytes(bytes), &error);
    if (!f) return nullptr;
    return std::make_unique<ReadyAsset>(std::move(f));
  }
  // An audio clip comes in two forms, told apart by the first four bytes. Anything without one of
  // these marks goes on to the table below and is read as JSON.
  if (type == "AudioClip" && bytes.size() >= 4 &&
      (bytes.compare(0, 4, "RIFF") == 0 || bytes.compare(0, 4, "OggS") == 0)) {
    auto clip = AudioClip::Decode(entry.name, bytes, &error);
    if (!clip) return nullptr;
    return std::make_unique<ReadyAsset>(std::move(clip));
  }
  for (const auto& jt : kJsonTypes) {
    if (jt.type != type) continue;
    Json doc;
    if (!ParseDocument(bytes, doc, error)) return nullptr;
    // No references are passed, so this is the check pass: indices are tested and the objects
    // behind them stay null.
    Reader check{entry, {}, error};
    ObjectPtr o = jt.read(check, doc);
    if (!o) return nullptr;
    // For a linked type the object just made is dropped. Only the document and its reader are
    // kept, so that Build can read it again.
    if (!jt.linked) return std::make_unique<ReadyAsset>(std::move(o));
    return std::make_unique<LinkedJsonAsset>(std::move(doc), jt.read);
  }
  // Stops an engine type without a reader from being taken for a data asset below.
  if (IsEngineAssetType(type)) return error = "no reader for type " + type, nullptr;
  // Any other type is a data asset: its payload is JSON for the factory of its type.
  Json doc;
  // Parsed only to refuse broken JSON early. The document is then dropped, and the text itself is
  // handed on.
  if (!ParseDocument(bytes, doc, error)) return nullptr;
  return std::make_unique<DataAssetDecoded>(std::move(bytes));
}

}  // namespace engine
