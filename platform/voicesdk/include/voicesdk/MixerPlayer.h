// Voice messages heard through the engine's mixer.
#pragma once

#include <mutex>

#include "engine/AudioMixer.h"
#include "voicesdk/Player.h"

namespace voicesdk {

class MixerPlayer final : public Player {
 public:
  explicit MixerPlayer(engine::AudioMixer& mixer, float volume = 1.0f) : _mixer(&mixer), _volume(volume) {}
  bool Play(std::vector<float> mono, std::uint32_t rate, std::string& error) override;
  void Stop() override;
  // The mixer is going away (the engine ends before the process-wide SDK does): stops the
  // message and plays nothing more.
  void Detach();

 private:
  std::mutex _mutex;
  engine::AudioMixer* _mixer;
  float _volume;
  engine::AudioMixer::VoiceId _voice = 0;
};

}  // namespace voicesdk
