// Audio sources: what plays a clip on a scene object. There is no mixer, so a source is a
// timed state on game time and nothing is heard: after its delay it plays; a clip that
// does not loop stops at its length, one that loops starts over. Game time follows the
// time scale, so a scale of 0 holds a playing source where it is.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Assets.h"
#include "engine/Component.h"

namespace engine {

class AudioSource final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  const char* TypeName() const override { return kTypeName; }

  // Giving a clip (or none) stops what was playing.
  std::shared_ptr<AudioClip> clip() const { return _clip; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return _loop; }
  void SetLoop(bool loop) { _loop = loop; }
  // Kept within 0 to 1; NaN is ignored.
  float volume() const { return _volume; }
  void SetVolume(float volume);
  // Whether Start plays the clip (templates set it; off for a source made in code).
  bool playOnAwake = false;

  // Plays the clip from its start (again, when it was playing). Without a clip, or with
  // one that has been destroyed, nothing happens.
  void Play();
  // The same after the given seconds of game time (a negative or NaN delay is none). The
  // source counts as playing while it waits.
  void PlayDelayed(float seconds);
  void Stop();
  bool isPlaying() const { return _state != State::Stopped; }
  // Seconds into the clip; 0 while waiting for the delay and when stopped.
  float time() const { return _time; }

  void Start() override;
  void Update() override;

 private:
  enum class State : std::uint8_t { Stopped, Waiting, Playing };
  bool HasClip() const { return engine::IsAlive(_clip.get()); }

  std::shared_ptr<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1.0f;
  State _state = State::Stopped;
  float _delay = 0.0f;  // left to wait
  float _time = 0.0f;
  // The frame Play was called in: time runs from the next frame's update, whether this
  // frame's update ran before or after the call.
  std::int64_t _playFrame = 0;
};

}  // namespace engine
