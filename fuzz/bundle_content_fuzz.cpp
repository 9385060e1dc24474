// A sound container around fuzzed content: the input's first part is bundle.json, each
// further part is one stored file ("name\n" then its bytes): pictures, fonts, meshes,
// audio clips, materials, scenes, navigation meshes and data assets, whatever the table
// says they are. The container is written fresh for each input and every asset loaded.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "BundleFuzz.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  fuzzsupport::EnsureEngine();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  const auto parts = fuzzsupport::Split(fuzzsupport::AsText(data, size), 16);
  std::vector<std::pair<std::string, std::string_view>> entries;
  entries.emplace_back("bundle.json", parts[0]);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    const std::string_view part = parts[i];
    const std::size_t nl = part.find('\n');
    if (nl == 0 || nl == std::string_view::npos) continue;
    entries.emplace_back(std::string(part.substr(0, nl)), part.substr(nl + 1));
  }
  const auto file = fuzzsupport::ScratchDir() / "content.ab";
  if (!fuzzsupport::WriteBundleFile(file, entries)) return 0;
  fuzzsupport::LoadWholeBundle(file);
  return 0;
}
