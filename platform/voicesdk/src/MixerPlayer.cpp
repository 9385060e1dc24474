/*
 * Plays one voice message at a time through the engine's mixer, with _mutex guarding the mixer
 * pointer and the current voice.
 */
#include "voicesdk/MixerPlayer.h"

#include "engine/Assets.h"

namespace voicesdk {

bool MixerPlayer::Play(std::vector<float> mono, std::uint32_t rate, std::string& error) {
  std::lock_guard lock(_mutex);
  if (!_mixer) {
    error = "no audio output";
    return false;
  }
  // The old message stops before the new one starts; voice 0 means none.
  if (_voice != 0) _mixer->Stop(_voice);
  auto clip = engine::AudioClip::FromSamples("voice message", std::move(mono), 1, static_cast<int>(rate));
  _voice = clip ? _mixer->PlayClip(std::move(clip), _volume) : 0;
  if (_voice == 0) {
    error = "the mixer cannot play the message";
    return false;
  }
  return true;
}

void MixerPlayer::Stop() {
  std::lock_guard lock(_mutex);
  if (_mixer && _voice != 0) _mixer->Stop(_voice);
  _voice = 0;
}

// Clearing _mixer makes later Play calls fail instead of using it.
void MixerPlayer::Detach() {
  std::lock_guard lock(_mutex);
  if (_mixer && _voice != 0) _mixer->Stop(_voice);
  _voice = 0;
  _mixer = nullptr;
}

}  // namespace voicesdk
