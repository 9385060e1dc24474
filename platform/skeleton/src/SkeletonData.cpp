/*
 * Reads JSON text into armatures and resolves the names in it. Parse checks the top level and
 * takes the frame rate first, because ReadArmature needs it to turn frames into seconds.
 * ReadArmature then reads bones, slots, animations and the default animation in that order, since
 * slots look up bones and the default looks up animations. The first problem ends the whole parse
 * with a message and a null result, so a caller gets no half-read data.
 */
#include "skeleton/SkeletonData.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cmath>
#include <fmt/format.h>

namespace skeleton {
namespace {

using rapidjson::Value;

// The tests run from left to right so that "name" is looked up only on an object that has it;
// RapidJSON asserts otherwise. A true result also tells the caller that v is an object, which its
// later HasMember calls rely on. The error pointer must not be null.
bool ReadName(const Value& v, const char* what, std::string& out, std::string* error) {
  if (!v.IsObject() || !v.HasMember("name") || !v["name"].IsString() || v["name"].GetStringLength() == 0) {
    *error = fmt::format("{} without a name", what);
    return false;
  }
  out = v["name"].GetString();
  return true;
}

bool ReadArmature(const Value& a, float frameRate, ArmatureData& out, std::string* error) {
  if (!ReadName(a, "an armature", out.name, error)) return false;
  const std::string where = fmt::format("armature '{}'", out.name);
  if (a.HasMember("bones")) {
    if (!a["bones"].IsArray()) {
      *error = where + ": \"bones\" is not an array";
      return false;
    }
    // Parents come before their children, as the bone order of a skeleton always has them.
    for (const auto& b : a["bones"].GetArray()) {
      BoneData bone;
      if (!ReadName(b, "a bone", bone.name, error)) return false;
      if (out.BoneIndex(bone.name) >= 0) {
        *error = fmt::format("{}: bone '{}' is named twice", where, bone.name);
        return false;
      }
      if (b.HasMember("parent")) {
        // The bone itself is not in the list yet, so naming itself or a later bone fails. Each
        // parent index is therefore smaller than its child's, and no cycle can form: with "root"
        // at 0, "body" under it gets parent 0 and index 1. Without the key the parent stays -1.
        if (!b["parent"].IsString() || (bone.parent = out.BoneIndex(b["parent"].GetString())) < 0) {
          *error = fmt::format("{}: the parent of bone '{}' is not an earlier bone", where, bone.name);
          return false;
        }
      }
      out.bones.push_back(std::move(bone));
    }
  }
  if (a.HasMember("slots")) {
    if (!a["slots"].IsArray()) {
      *error = where + ": \"slots\" is not an array";
      return false;
    }
    for (const auto& s : a["slots"].GetArray()) {
      SlotData slot;
      if (!ReadName(s, "a slot", slot.name, error)) return false;
      // The bone is required here, unlike a bone's parent, and may be any bone of the armature
      // because all of them have been read by now.
      if (!s.HasMember("bone") || !s["bone"].IsString() || (slot.bone = out.BoneIndex(s["bone"].GetString())) < 0) {
        *error = fmt::format("{}: slot '{}' names no bone of the armature", where, slot.name);
        return false;
      }
      out.slots.push_back(std::move(slot));
    }
  }
  if (a.HasMember("animations")) {
    if (!a["animations"].IsArray()) {
      *error = where + ": \"animations\" is not an array";
      return false;
    }
    for (const auto& an : a["animations"].GetArray()) {
      AnimationData anim;
      if (!ReadName(an, "an animation", anim.name, error)) return false;
      if (out.GetAnimation(anim.name) != nullptr) {
        *error = fmt::format("{}: animation '{}' is named twice", where, anim.name);
        return false;
      }
      // IsInt refuses 48.0 as well as text. Zero is accepted, and Armature::Update then completes
      // one loop per frame.
      if (!an.HasMember("duration") || !an["duration"].IsInt() || an["duration"].GetInt() < 0) {
        *error = fmt::format("{}: animation '{}' has no duration (a count of frames)", where, anim.name);
        return false;
      }
      anim.frames = an["duration"].GetInt();
      // 48 frames at a rate of 24 give 2 seconds.
      anim.duration = static_cast<float>(anim.frames) / frameRate;
      if (an.HasMember("playTimes")) {
        if (!an["playTimes"].IsInt() || an["playTimes"].GetInt() < 0) {
          *error = fmt::format("{}: animation '{}' has a bad playTimes", where, anim.name);
          return false;
        }
        anim.playTimes = an["playTimes"].GetInt();
      }
      out.animations.push_back(std::move(anim));
    }
  }
  // When the key is absent the name stays empty, and GetDefaultAnimation falls back to the first
  // animation.
  if (a.HasMember("defaultAnimation")) {
    if (!a["defaultAnimation"].IsString() || out.GetAnimation(a["defaultAnimation"].GetString()) == nullptr) {
      *error = where + ": the default animation is not one of its animations";
      return false;
    }
    out.defaultAnimation = a["defaultAnimation"].GetString();
  }
  return true;
}

}  // namespace

// The result points into the animations vector, so it holds only while that vector is unchanged.
// While reading, it serves just as a test for duplicates.
const AnimationData* ArmatureData::GetAnimation(std::string_view name) const {
  for (const auto& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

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
  // Gives the code below a string to write to, so it needs no null checks.
  if (error == nullptr) error = &scratch;
  rapidjson::Document doc;
  doc.Parse(json.data(), json.size());
  if (doc.HasParseError()) {
    *error = fmt::format("not JSON: {} at offset {}", rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
    return nullptr;
  }
  if (!doc.IsObject()) {
    *error = "the skeleton data is not a JSON object";
    return nullptr;
  }
  std::string name;
  // A missing name is no error: the object is simply given an empty one.
  if (doc.HasMember("name") && doc["name"].IsString()) name = doc["name"].GetString();
  auto data = std::make_shared<SkeletonData>(name);
  if (doc.HasMember("frameRate")) {
    if (!doc["frameRate"].IsNumber() || !(doc["frameRate"].GetDouble() > 0.0)) {
      *error = "\"frameRate\" is not a positive number";
      return nullptr;
    }
    data->_frameRate = static_cast<float>(doc["frameRate"].GetDouble());
  }
  // At least one armature is required, so an empty name given to GetArmature finds one in any
  // parsed data.
  if (!doc.HasMember("armatures") || !doc["armatures"].IsArray() || doc["armatures"].Empty()) {
    *error = "the skeleton data has no \"armatures\"";
    return nullptr;
  }
  for (const auto& a : doc["armatures"].GetArray()) {
    ArmatureData armature;
    if (!ReadArmature(a, data->_frameRate, armature, error)) return nullptr;
    // ReadName has refused empty names, so this is a true lookup by name and not the shortcut to
    // the first armature.
    if (data->GetArmature(armature.name) != nullptr) {
      *error = fmt::format("armature '{}' is named twice", armature.name);
      return nullptr;
    }
    data->_armatures.push_back(std::move(armature));
  }
  return data;
}

// The pointer leads into _armatures, which only Parse fills, so it stays valid as long as the
// SkeletonData lives. Armature stores it on that basis.
const ArmatureData* SkeletonData::GetArmature(std::string_view name) const {
  if (name.empty()) return _armatures.empty() ? nullptr : &_armatures.front();
  for (const auto& a : _armatures)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace skeleton
