// Where played messages are heard. The SDK keeps the time of a playback itself (its end
// answer comes when the message's length has passed, or when it is cut short); a Player
// only makes the sound, so a host without audio output plays nothing and still gets the
// same answers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace voicesdk {

class Player {
 public:
  virtual ~Player() = default;
  // Starts the decoded message (mono at `rate`). Runs on the SDK's callback thread.
  // False with a reason when it cannot be played; the playback then fails.
  virtual bool Play(std::vector<float> mono, std::uint32_t rate, std::string& error) = 0;
  // Cuts the current message short (nothing when none plays). Any thread.
  virtual void Stop() = 0;
};

}  // namespace voicesdk
