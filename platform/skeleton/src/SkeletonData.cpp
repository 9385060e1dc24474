/*
 * Turns JSON text into armatures with bones, slots and animations, replacing references by bone
 * name with indexes, and then answers lookups by name. Parse settles the frame rate first, because
 * ReadArmature divides by it to get durations in seconds. Within an armature, bones are read
 * before the slots that refer to them, and animations before the default animation that must be
 * among them. The first problem found ends the parse with a message and a null result, so a caller
 * never receives partly read data.
 */
#include "skeleton/SkeletonData.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/Json.h"

namespace skeleton {
namespace {

using Value = engine::Json;
using engine::JsonIsInt;

// The checks run from object to key to type to length, each relying on the one before it. `what`
// carries its own article to fit the message, as in "a bone without a name". On failure `out`
// keeps its old value; `error` must not be null, which Parse arranges.
bool ReadName(const Value& v, const char* what, std::string& out, std::string* error) {
  if (!v.is_object() || !v.contains("name") || !v["name"].is_string() ||
      v["name"].get_ref<const std::string&>().size() == 0) {
    *error = fmt::format("{} without a name", what);
    return false;
  }
  out = v["name"].get<std::string>();
  return true;
}

// Fills `out` as it goes, so after a false return it may hold part of an armature; Parse then
// drops it. `frameRate` must be above zero.
bool ReadArmature(const Value& a, float frameRate, ArmatureData& out, std::string* error) {
  if (!ReadName(a, "an armature", out.name, error)) return false;
  const std::string where = fmt::format("armature '{}'", out.name);
  if (a.contains("bones")) {
    if (!a["bones"].is_array()) {
      *error = where + ": \"bones\" is not an array";
      return false;
    }
    // Parents come before their children, as the bone order of a skeleton always has them.
    for (const auto& b : a["bones"]) {
      BoneData bone;
      if (!ReadName(b, "a bone", bone.name, error)) return false;
      // BoneIndex searches the bones accepted so far, so the second of two equal names is the one
      // reported.
      if (out.BoneIndex(bone.name) >= 0) {
        *error = fmt::format("{}: bone '{}' is named twice", where, bone.name);
        return false;
      }
      if (b.contains("parent")) {
        // The index is assigned inside the condition, and -1 means not found. The current bone is
        // not in the list yet, so naming itself or a later bone fails. With "root" already read as
        // bone 0, a child naming "root" gets parent 0.
        if (!b["parent"].is_string() || (bone.parent = out.BoneIndex(b["parent"].get<std::string>())) < 0) {
          *error = fmt::format("{}: the parent of bone '{}' is not an earlier bone", where, bone.name);
          return false;
        }
      }
      // A bone's position in this vector is its index, which parents and slots store, so the order
      // must not change afterwards.
      out.bones.push_back(std::move(bone));
    }
  }
  if (a.contains("slots")) {
    if (!a["slots"].is_array()) {
      *error = where + ": \"slots\" is not an array";
      return false;
    }
    for (const auto& s : a["slots"]) {
      SlotData slot;
      if (!ReadName(s, "a slot", slot.name, error)) return false;
      // The lookup needs the complete bone list; an armature with slots but no bones fails here.
      if (!s.contains("bone") || !s["bone"].is_string() ||
          (slot.bone = out.BoneIndex(s["bone"].get<std::string>())) < 0) {
        *error = fmt::format("{}: slot '{}' names no bone of the armature", where, slot.name);
        return false;
      }
      out.slots.push_back(std::move(slot));
    }
  }
  if (a.contains("animations")) {
    if (!a["animations"].is_array()) {
      *error = where + ": \"animations\" is not an array";
      return false;
    }
    for (const auto& an : a["animations"]) {
      AnimationData anim;
      if (!ReadName(an, "an animation", anim.name, error)) return false;
      if (out.GetAnimation(anim.name) != nullptr) {
        *error = fmt::format("{}: animation '{}' is named twice", where, anim.name);
        return false;
      }
      // Zero frames is accepted; a missing, non-integer or negative count is not.
      if (!an.contains("duration") || !JsonIsInt(an["duration"]) || an["duration"].get<int>() < 0) {
        *error = fmt::format("{}: animation '{}' has no duration (a count of frames)", where, anim.name);
        return false;
      }
      anim.frames = an["duration"].get<int>();
      // Frames become seconds: 30 frames at a rate of 24 last 1.25.
      anim.duration = static_cast<float>(anim.frames) / frameRate;
      // Without this key the animation keeps the initial value of its playTimes member.
      if (an.contains("playTimes")) {
        if (!JsonIsInt(an["playTimes"]) || an["playTimes"].get<int>() < 0) {
          *error = fmt::format("{}: animation '{}' has a bad playTimes", where, anim.name);
          return false;
        }
        anim.playTimes = an["playTimes"].get<int>();
      }
      out.animations.push_back(std::move(anim));
    }
  }
  if (a.contains("defaultAnimation")) {
    if (!a["defaultAnimation"].is_string() || out.GetAnimation(a["defaultAnimation"].get<std::string>()) == nullptr) {
      *error = where + ": the default animation is not one of its animations";
      return false;
    }
    out.defaultAnimation = a["defaultAnimation"].get<std::string>();
  }
  return true;
}

}  // namespace

// The result points into the vector, so it is valid only while `animations` is neither changed nor
// destroyed.
const AnimationData* ArmatureData::GetAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

// A named default wins; otherwise the first animation in file order is used, and null means there
// are none.
const AnimationData* ArmatureData::GetDefaultAnimation() const {
  if (!defaultAnimation.empty()) return GetAnimation(defaultAnimation);
  return animations.empty() ? nullptr : &animations.front();
}

int ArmatureData::BoneIndex(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<SkeletonData> SkeletonData::Parse(std::string_view json, std::string* error) {
  std::string scratch;
  // Callers may pass no error string; pointing at a local one lets the code below write messages
  // without testing for null.
  if (error == nullptr) error = &scratch;
  engine::Json doc;
  if (engine::JsonError why; !engine::ParseJson(json, doc, &why)) {
    *error = fmt::format("not JSON: {} at offset {}", why.reason, why.offset);
    return nullptr;
  }
  if (!doc.is_object()) {
    *error = "the skeleton data is not a JSON object";
    return nullptr;
  }
  std::string name;
  // The name is optional, and one of the wrong type is ignored rather than refused.
  if (doc.contains("name") && doc["name"].is_string()) name = doc["name"].get<std::string>();
  auto data = std::make_shared<SkeletonData>(name);
  if (doc.contains("frameRate")) {
    // Written as "not greater than zero" so that a NaN, which fails every ordered comparison,
    // would be refused too.
    if (!doc["frameRate"].is_number() || !(doc["frameRate"].get<double>() > 0.0)) {
      *error = "\"frameRate\" is not a positive number";
      return nullptr;
    }
    data->_frameRate = static_cast<float>(doc["frameRate"].get<double>());
  }
  // An empty list is refused as well, so successfully parsed data has at least one armature.
  if (!doc.contains("armatures") || !doc["armatures"].is_array() || doc["armatures"].empty()) {
    *error = "the skeleton data has no \"armatures\"";
    return nullptr;
  }
  for (const auto& a : doc["armatures"]) {
    ArmatureData armature;
    if (!ReadArmature(a, data->_frameRate, armature, error)) return nullptr;
    // ReadArmature has already refused an empty name, so this lookup compares names and does not
    // take GetArmature's shortcut to the first armature.
    if (data->GetArmature(armature.name) != nullptr) {
      *error = fmt::format("armature '{}' is named twice", armature.name);
      return nullptr;
    }
    data->_armatures.push_back(std::move(armature));
  }
  return data;
}

const ArmatureData* SkeletonData::GetArmature(std::string_view name) const {
  // An empty name asks for the first armature in file order.
  if (name.empty()) return _armatures.empty() ? nullptr : &_armatures.front();
  for (const auto& a : _armatures)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace skeleton
