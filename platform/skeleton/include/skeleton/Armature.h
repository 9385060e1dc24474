// The armature component: plays the named animations of one armature over game time.
//
// Play(name, playTimes): an empty name plays the armature's default animation; playTimes
// 0 loops forever, N > 0 plays N times, and a negative count takes the animation's own
// count from the data. An animation starts counting from the frame after Play, so its
// length in frames does not depend on where in a frame Play was called.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "skeleton/SkeletonData.h"

namespace skeleton {

enum class ArmatureEventType : std::uint8_t { Start, LoopComplete, Complete };

struct ArmatureEvent {
  ArmatureEventType type = ArmatureEventType::Start;
  std::string_view animationName;
  int playedTimes = 0;  // loops completed so far
};

class Armature final : public engine::Component {
 public:
  using Listener = std::function<void(const ArmatureEvent&)>;

  const char* TypeName() const override { return "Armature"; }

  // Binds the armature of that name (empty: the first). False, with a log line, when the
  // data has no such armature; the component then plays nothing.
  bool SetData(std::shared_ptr<const SkeletonData> data, std::string_view armatureName = {});
  const ArmatureData* armatureData() const { return _armature; }
  const std::shared_ptr<const SkeletonData>& skeletonData() const { return _data; }

  bool Play(std::string_view animationName = {}, int playTimes = -1);
  // Stops the current animation (any name, or only the named one); the time stays.
  void Stop(std::string_view animationName = {});

  bool isPlaying() const { return _playing; }
  // The last animation played to its end (not looping forever, not stopped).
  bool isCompleted() const { return _completed; }
  const std::string& lastAnimationName() const { return _animationName; }
  float currentTime() const { return _time; }
  int playedTimes() const { return _playedTimes; }
  int playTimes() const { return _playTimes; }
  float timeScale() const { return _timeScale; }
  void SetTimeScale(float scale) { _timeScale = scale < 0.0f ? 0.0f : scale; }

  int AddEventListener(ArmatureEventType type, Listener listener);
  void RemoveEventListener(int id);

  void Update() override;
  void OnDestroy() override;

 private:
  void Fire(ArmatureEventType type);

  struct Entry {
    int id;
    ArmatureEventType type;
    Listener fn;
  };

  std::shared_ptr<const SkeletonData> _data;
  const ArmatureData* _armature = nullptr;
  const AnimationData* _animation = nullptr;
  std::string _animationName;
  float _time = 0.0f;
  float _timeScale = 1.0f;
  int _playTimes = 0;
  int _playedTimes = 0;
  std::int64_t _playFrame = 0;
  std::uint32_t _playSerial = 0;
  bool _playing = false;
  bool _completed = false;
  std::vector<Entry> _listeners;
  int _nextListenerId = 1;
  int _firing = 0;
};

// A new scene object carrying an armature component bound to the named armature; null
// (with a log line) when the data has no such armature.
std::shared_ptr<engine::GameObject> BuildArmatureObject(const std::shared_ptr<const SkeletonData>& data,
                                                        std::string_view armatureName, std::string objectName);

}  // namespace skeleton
