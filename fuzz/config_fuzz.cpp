// The sealed client configuration ("internal", enciphered JSON) as GameConfig::Init reads
// it from the package, and the root URL assembled from its three enciphered entries.
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "config/GameConfig.h"
#include "engine/Engine.h"

namespace {

engine::Engine& TheEngine() {
  static engine::Engine* e = [] {
    engine::EngineOptions o;
    o.streamingAssetsPath = (fuzzsupport::ScratchDir() / "config-app").string();
    o.persistentDataPath = (fuzzsupport::ScratchDir() / "config-data").string();
    std::filesystem::create_directories(o.streamingAssetsPath);
    return new engine::Engine(o);  // lives for the process: its threads end with it
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietLog();
  TheEngine();
  return 0;
}

// The input is the sealed file as it would sit in the package; a second part (after the
// separator) is the plain "config.game" beside it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();
  TheEngine();
  const auto parts = fuzzsupport::Split(fuzzsupport::AsText(data, size), 2);
  const std::filesystem::path app = fuzzsupport::ScratchDir() / "config-app";
  fuzzsupport::WriteFile(app / "internal", parts[0]);
  fuzzsupport::WriteFile(app / "config.game", parts.size() > 1 ? parts[1] : std::string_view{});
  client::GameConfig::ClientConfigMap.clear();
  client::GameConfig::Init();
  try {
    const std::string url = client::GameConfig::GetRootUrl();
    (void)url;
  } catch (const client::ConfigFormatError&) {
    // The refusal GetRootUrl promises for a missing or malformed entry.
  }
  client::GameConfig::GetClientConfigInt("LogEnable", 0);
  client::GameConfig::GetClientConfigBool("ShowFPS", false);
  return 0;
}
