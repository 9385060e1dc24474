// Skeleton data: armatures with their bones, slots and named animations, read from JSON.
//
//   {
//     "name": "initial_anim",
//     "frameRate": 24,                       // frames per second of the durations (24)
//     "armatures": [{
//       "name": "armature",
//       "bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
//       "slots": [{"name": "body", "bone": "body"}],
//       "defaultAnimation": "show",          // optional; the first animation otherwise
//       "animations": [{"name": "show", "duration": 48, "playTimes": 0}]
//     }]
//   }
//
// A duration is a count of frames at the data's frame rate; "playTimes" is how often an
// animation plays when the caller leaves the count to the data (0: forever, the default).
// Only the timing is kept: there is no geometry and nothing is drawn.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace skeleton {

struct BoneData {
  std::string name;
  int parent = -1;  // index into the armature's bones, -1 for a root bone
};

struct SlotData {
  std::string name;
  int bone = 0;  // index into the armature's bones
};

struct AnimationData {
  std::string name;
  int frames = 0;
  float duration = 0.0f;  // seconds
  int playTimes = 0;      // 0: loop forever
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<AnimationData> animations;
  std::string defaultAnimation;

  const AnimationData* GetAnimation(std::string_view name) const;
  // The named default animation, else the first one, else null.
  const AnimationData* GetDefaultAnimation() const;
  int BoneIndex(std::string_view name) const;
};

class SkeletonData final : public engine::Object {
 public:
  explicit SkeletonData(std::string name) : engine::Object(std::move(name)) {}
  const char* TypeName() const override { return "SkeletonData"; }

  // Reads the JSON text; on failure returns null and says why in error.
  static std::shared_ptr<SkeletonData> Parse(std::string_view json, std::string* error);

  float frameRate() const { return _frameRate; }
  const std::vector<ArmatureData>& armatures() const { return _armatures; }
  // The named armature; an empty name gives the first. Null when there is none.
  const ArmatureData* GetArmature(std::string_view name) const;

 private:
  float _frameRate = 24.0f;
  std::vector<ArmatureData> _armatures;
};

}  // namespace skeleton
