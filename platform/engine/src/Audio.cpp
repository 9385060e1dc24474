/*
 * Runs the playback clock of an audio source. PlayDelayed sets state, delay and position, and
 * Update then moves them on frame by frame. Stop resets all three, both on request and when a clip
 * ends without looping.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

#include "engine/Application.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  if (std::isnan(volume)) return;
  _volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::Play() { PlayDelayed(0.0f); }

void AudioSource::PlayDelayed(float seconds) {
  if (!HasClip()) return;
  _delay = seconds > 0.0f ? seconds : 0.0f;  // NaN compares false: no delay
  _state = _delay > 0.0f ? State::Waiting : State::Playing;
  _time = 0.0f;
  // Update ignores this frame, because its deltaTime covers time from before the call.
  _playFrame = Time::frameCount();
}

void AudioSource::Stop() {
  _state = State::Stopped;
  _delay = 0.0f;
  _time = 0.0f;
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::Update() {
  if (_state == State::Stopped || Time::frameCount() <= _playFrame) return;
  if (!HasClip()) {  // the clip went with its bundle
    Stop();
    return;
  }
  float step = Time::deltaTime();
  if (_state == State::Waiting) {
    if (step < _delay) {
      _delay -= step;
      return;
    }
    // What the frame had beyond the delay is already played.
    step -= _delay;
    _delay = 0.0f;
    _state = State::Playing;
  }
  _time += step;
  const float length = _clip->length();
  if (_time < length) return;
  if (!_loop) {
    Stop();
  } else {
    // With a 2 s clip, 5.5 s wraps to 1.5 s. A length of zero has no remainder, so the position
    // stays at 0.
    _time = length > 0.0f ? std::fmod(_time, length) : 0.0f;
  }
}

}  // namespace engine
