// Writes or reads preferences in its own process, so the suite can show that the
// store survives a restart: prefs_child DIR write | read
#include <cstdio>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Preferences.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  engine::EngineOptions options;
  options.persistentDataPath = argv[1];
  engine::Engine e(options);
  if (std::strcmp(argv[2], "write") == 0) {
    engine::PlayerPrefs::SetInt("ResVersion", 42);
    engine::PlayerPrefs::SetFloat("Volume", 0.25f);
    engine::PlayerPrefs::SetString("AppDate", "2026-12-23 \"quoted\" \xE4\xB8\xAD");
    return 0;  // saved at shutdown
  }
  std::printf("%d|%g|%s\n", engine::PlayerPrefs::GetInt("ResVersion", -1), engine::PlayerPrefs::GetFloat("Volume", -1),
              engine::PlayerPrefs::GetString("AppDate", "none").c_str());
  return 0;
}
