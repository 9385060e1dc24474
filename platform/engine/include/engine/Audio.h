// Audio sources and the listener: what plays a clip on a scene object, and where the
// ears are.
//
// A source keeps a timed state on game time, as it always has: after its delay it plays; a
// clip that does not loop stops at its length (divided by the pitch), one that loops
// starts over; a time scale of 0 holds a playing source where it is, and Pause holds it
// until UnPause. A clip with samples is also played through the engine's mixer
// (Engine::audio()) while the state plays, and then time() is the mixer's position in the
// clip; with no output device (AudioOutput::None) and for a clip without samples, it is
// the timed state's.
//
// A source's spatialBlend mixes its 2D volume (0) with its volume attenuated by the
// distance to the listener (1): full volume within minDistance, then the rolloff down to
// maxDistance (Logarithmic: minDistance / distance, held from maxDistance on; Linear: down
// to 0 at maxDistance). Without a listener nothing is attenuated. There is no panning:
// both channels get the same gain.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/Assets.h"
#include "engine/AudioMixer.h"
#include "engine/Component.h"

namespace engine {

enum class AudioRolloffMode : std::uint8_t { Logarithmic, Linear };

// The ears of the scene: its object's position. When several exist, the oldest active one
// hears.
class AudioListener final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioListener";
  const char* TypeName() const override { return kTypeName; }
  AudioListener();
  ~AudioListener() override;
  // The listener that hears, or null.
  static AudioListener* Current();
  bool IsBehaviour() const override { return false; }
};

class AudioSource final : public Component {
 public:
  static constexpr const char* kTypeName = "AudioSource";
  const char* TypeName() const override { return kTypeName; }
  ~AudioSource() override;

  // Giving a clip (or none) stops what was playing.
  std::shared_ptr<AudioClip> clip() const { return _clip; }
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool loop() const { return _loop; }
  void SetLoop(bool loop);
  // Kept within 0 to 1; NaN is ignored.
  float volume() const { return _volume; }
  void SetVolume(float volume);
  // The playback speed (and so the frequency): kept within 0.01 to 16; NaN is ignored.
  float pitch() const { return _pitch; }
  void SetPitch(float pitch);
  // Whether Start plays the clip (templates set it; off for a source made in code).
  bool playOnAwake = false;

  // 0: 2D, 1: attenuated by the distance to the listener. Kept within 0 to 1.
  float spatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);
  float minDistance() const { return _minDistance; }
  float maxDistance() const { return _maxDistance; }
  // minDistance above 0, maxDistance above minDistance (the other is moved along).
  void SetMinDistance(float distance);
  void SetMaxDistance(float distance);
  AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
  // The gain the distance gives now (1 for a 2D source or without a listener).
  float DistanceGain() const;

  // Plays the clip from its start (again, when it was playing). Without a clip, or with
  // one that has been destroyed, nothing happens.
  void Play();
  // The same after the given seconds of game time (a negative or NaN delay is none). The
  // source counts as playing while it waits.
  void PlayDelayed(float seconds);
  void Stop();
  // Holds a playing or waiting source where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  bool isPaused() const { return _paused; }
  // Playing or waiting for its delay, and not paused.
  bool isPlaying() const { return _state != State::Stopped && !_paused; }
  // Seconds into the clip; 0 while waiting for the delay and when stopped.
  float time() const;
  // The mixer's voice while one plays (0: none).
  AudioMixer::VoiceId voice() const { return _voice; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  enum class State : std::uint8_t { Stopped, Waiting, Playing };
  bool HasClip() const { return engine::IsAlive(_clip.get()); }
  void StartVoice();
  void StopVoice();
  // Volume, pitch, loop and the hold follow the source.
  void SyncVoice();

  std::shared_ptr<AudioClip> _clip;
  bool _loop = false;
  float _volume = 1.0f;
  float _pitch = 1.0f;
  float _spatialBlend = 0.0f;
  float _minDistance = 1.0f;
  float _maxDistance = 500.0f;
  State _state = State::Stopped;
  bool _paused = false;
  float _delay = 0.0f;  // left to wait
  float _time = 0.0f;
  // The frame Play was called in: time runs from the next frame's update, whether this
  // frame's update ran before or after the call.
  std::int64_t _playFrame = 0;
  AudioMixer::VoiceId _voice = 0;
  bool _voiceHeld = false;
};

}  // namespace engine
