// Voice messages as the voice SDK fetches them from a message's URL before playing it: an
// Ogg Opus stream (libopusfile) or an older WAV message. What comes out is mixed into the
// speaker, so it must be finite; a WAV message's samples stay within -1..1.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "voicesdk/Codec.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::vector<float> mono;
  std::string error;
  if (voicesdk::IsOggOpus(bytes)) {
    if (!voicesdk::DecodeOggOpus(bytes, mono, error)) {
      if (error.empty()) fuzzsupport::Fail("a refused Opus message without a reason");
      return 0;
    }
    for (const float v : mono) {
      if (!std::isfinite(v)) fuzzsupport::Fail("an Opus sample that is not finite");
    }
    return 0;
  }
  std::uint32_t rate = 0;
  if (!voicesdk::DecodeWav(bytes, mono, rate, error)) {
    if (error.empty()) fuzzsupport::Fail("a refused WAV message without a reason");
    return 0;
  }
  if (rate == 0) fuzzsupport::Fail("a WAV message without a rate");
  for (const float v : mono) {
    if (!(v >= -1.0f && v <= 1.0f)) fuzzsupport::Fail("a WAV sample that is not finite within -1..1");
  }
  return 0;
}
