/*
 * Plays clips for game objects through the engine's mixer, with volume falling off by distance
 * from the current listener. A source keeps its own state and clock next to the mixer voice, so
 * playback advances and ends even when there is no voice. Setters change the fields, and SyncVoice
 * pushes them to a live voice, again on each Update of a source that isn't stopped. Voice id 0
 * means no voice. The listener list is shared by all sources.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

#include <glm/geometric.hpp>

namespace engine {
namespace {

// Every listener alive, oldest first (main thread only).
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> list;
  return list;
}

// Null once no engine exists, so a source destroyed after the engine can still run StopVoice;
// callers must check.
AudioMixer* Mixer() { return Engine::Exists() ? &Engine::Current().audio() : nullptr; }

}  // namespace

AudioListener::AudioListener() { Listeners().push_back(this); }
AudioListener::~AudioListener() { std::erase(Listeners(), this); }

// The oldest usable listener wins; disabling it hands over to the next one on the following call.
AudioListener* AudioListener::Current() {
  for (AudioListener* l : Listeners())
    if (l->IsActiveAndEnabled() && l->transform() != nullptr) return l;
  return nullptr;
}

AudioSource::~AudioSource() { StopVoice(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  _clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
  _loop = loop;
  SyncVoice();
}

void AudioSource::SetVolume(float volume) {
  // std::clamp would let NaN through, since its comparisons with NaN are false.
  if (std::isnan(volume)) return;
  _volume = std::clamp(volume, 0.0f, 1.0f);
  SyncVoice();
}

void AudioSource::SetPitch(float pitch) {
  if (std::isnan(pitch)) return;
  _pitch = std::clamp(pitch, 0.01f, 16.0f);
  SyncVoice();
}

void AudioSource::SetSpatialBlend(float blend) {
  if (!std::isnan(blend)) _spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}

void AudioSource::SetMinDistance(float distance) {
  if (!(distance > 0.0f) || !std::isfinite(distance)) return;
  _minDistance = distance;
  // Maximum stays above minimum because the linear rolloff divides by their difference: a minimum
  // of 10 against a maximum of 5 moves the maximum to 20.
  if (_maxDistance <= _minDistance) _maxDistance = _minDistance * 2.0f;
}

void AudioSource::SetMaxDistance(float distance) {
  if (!std::isfinite(distance) || distance <= 0.0f) return;
  _maxDistance = distance;
  if (_minDistance >= _maxDistance) _minDistance = _maxDistance * 0.5f;
}

float AudioSource::DistanceGain() const {
  if (_spatialBlend <= 0.0f) return 1.0f;
  const AudioListener* listener = AudioListener::Current();
  const Transform* here = transform();
  if (listener == nullptr || here == nullptr) return 1.0f;
  const float d = glm::length(here->position() - listener->transform()->position());
  float gain = 1.0f;
  if (d > _minDistance) {
    // With minimum 1, maximum 11 and d 6, linear gives 1 - 5/10 = 0.5, while the other branch
    // gives 1/6 and stops falling at 1/11.
    if (rolloffMode == AudioRolloffMode::Linear)
      gain = std::clamp(1.0f - (d - _minDistance) / (_maxDistance - _minDistance), 0.0f, 1.0f);
    else
      gain = _minDistance / std::min(d, _maxDistance);
  }
  // Blend moves the result from full volume towards the distance gain: gain 0.5 at blend 0.5 gives
  // 0.75.
  return 1.0f + (gain - 1.0f) * _spatialBlend;
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
  if (!HasClip()) return;
  StopVoice();
  _paused = false;
  _delay = seconds > 0.0f ? seconds : 0.0f;  // NaN compares false: no delay
  _state = _delay > 0.0f ? State::Waiting : State::Playing;
  _time = 0.0f;
  // Update skips this frame, so time that passed before the call isn't counted as played.
  _playFrame = Time::frameCount();
  if (_state == State::Playing) StartVoice();
}

void AudioSource::Stop() {
  StopVoice();
  _state = State::Stopped;
  _paused = false;
  _delay = 0.0f;
  _time = 0.0f;
}

void AudioSource::Pause() {
  if (_state == State::Stopped) return;
  _paused = true;
  SyncVoice();
}

void AudioSource::UnPause() {
  _paused = false;
  SyncVoice();
}

float AudioSource::time() const {
  if (_state != State::Playing) return 0.0f;
  const AudioMixer* mixer = _voice != 0 ? Mixer() : nullptr;
  if (mixer != nullptr && mixer->output() != AudioOutput::None && mixer->IsPlaying(_voice))
    return static_cast<float>(mixer->Position(_voice));
  return _time;
}

void AudioSource::StartVoice() {
  // The state stays Playing without a voice, and Update still runs the clip to its length.
  if (!HasClip() || !_clip->hasSamples()) return;
  AudioMixer* mixer = Mixer();
  if (mixer == nullptr) return;
  AudioMixer::PlayParams p;
  p.volume = _volume * DistanceGain();
  p.pitch = _pitch;
  p.loop = _loop;
  // Remembers the pause state last sent, so SyncVoice calls SetPaused only on a change.
  _voiceHeld = _paused || Time::timeScale() == 0.0f;
  p.paused = _voiceHeld;
  _voice = mixer->Play(_clip, p);
}

void AudioSource::StopVoice() {
  if (_voice == 0) return;
  if (AudioMixer* mixer = Mixer()) mixer->Stop(_voice);
  _voice = 0;
}

void AudioSource::SyncVoice() {
  if (_voice == 0) return;
  AudioMixer* mixer = Mixer();
  if (mixer == nullptr) return;
  mixer->SetVolume(_voice, _volume * DistanceGain());
  mixer->SetPitch(_voice, _pitch);
  mixer->SetLoop(_voice, _loop);
  const bool held = _paused || Time::timeScale() == 0.0f;
  if (held != _voiceHeld) mixer->SetPaused(_voice, held);
  _voiceHeld = held;
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() { StopVoice(); }

void AudioSource::Update() {
  if (_state == State::Stopped) return;
  SyncVoice();  // the listener or the source may have moved; the time scale may be 0
  if (_paused || Time::frameCount() <= _playFrame) return;
  if (!HasClip()) {  // the clip went with its bundle
    Stop();
    return;
  }
  float step = Time::deltaTime();
  if (_state == State::Waiting) {
    // With 0.01 of delay left and a step of 0.03, the source starts now and 0.02 counts as played.
    if (step < _delay) {
      _delay -= step;
      return;
    }
    // What the frame had beyond the delay is already played.
    step -= _delay;
    _delay = 0.0f;
    _state = State::Playing;
    StartVoice();
  }
  _time += step * _pitch;
  const float length = _clip->length();
  if (_time < length) return;
  if (!_loop) {
    Stop();
  } else {
    // At length 2, a time of 2.3 wraps to 0.3; a zero length is kept from fmod, which would return
    // NaN.
    _time = length > 0.0f ? std::fmod(_time, length) : 0.0f;
  }
}

}  // namespace engine
