// Audio clips as bundles carry them: a RIFF/WAVE or Ogg Vorbis file decoded into the float
// samples that the mixer plays. What comes out must be playable as it is: whole frames, a
// rate and channel count in range, and finite samples within -1..1 (a NaN or a huge value
// would reach the speaker through every voice it is mixed with).
#include <cmath>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/Assets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  std::string error;
  const auto clip = engine::AudioClip::Decode("fuzz", fuzzsupport::AsText(data, size), &error);
  if (!clip) {
    if (error.empty()) fuzzsupport::Fail("a refused clip without a reason");
    return 0;
  }
  if (clip->channels() < 1 || clip->channels() > 8) fuzzsupport::Fail("a channel count out of range");
  if (clip->frequency() < 1 || clip->frequency() > 384000) fuzzsupport::Fail("a rate out of range");
  const auto& s = clip->data();
  if (s.size() % static_cast<std::size_t>(clip->channels()) != 0) fuzzsupport::Fail("samples that are not whole frames");
  for (const float v : s) {
    if (!(v >= -1.0f && v <= 1.0f)) fuzzsupport::Fail("a sample that is not finite within -1..1");
  }
  return 0;
}
