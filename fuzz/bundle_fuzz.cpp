// A bundle file as it arrives from the content server: the prefix and the ZIP container
// are fuzzed as bytes, then whatever opens has every asset loaded.
#include <cstdint>

#include "BundleFuzz.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  fuzzsupport::EnsureEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const auto file = fuzzsupport::ScratchDir() / "fuzz.ab";
  if (!fuzzsupport::WriteFile(file, fuzzsupport::AsText(data, size))) fuzzsupport::Fail("cannot write the input");
  fuzzsupport::LoadWholeBundle(file);
  return 0;
}
