// Writes or reads preferences in its own process, so the suite can show that the
// store survives a restart: prefs_child DIR write | frame | read
//   write: sets three values and ends normally (the shutdown saves them);
//   frame: sets them, runs one frame, says "framed" and waits to be killed;
//   read:  prints the three values.
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "engine/Engine.h"
#include "engine/Preferences.h"

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  engine::EngineOptions options;
  options.persistentDataPath = argv[1];
  engine::Engine e(options);
  const bool frame = std::strcmp(argv[2], "frame") == 0;
  if (frame || std::strcmp(argv[2], "write") == 0) {
    engine::PlayerPrefs::SetInt("ResVersion", 42);
    engine::PlayerPrefs::SetFloat("Volume", 0.25f);
    engine::PlayerPrefs::SetString("AppDate", "2026-12-23 \"quoted\" \xE4\xB8\xAD");
    if (!frame) return 0;  // saved at shutdown
    e.RunFrame();
    std::printf("framed\n");
    std::fflush(stdout);
    for (;;) pause();  // until the suite kills the process
  }
  std::printf("%d|%g|%s\n", engine::PlayerPrefs::GetInt("ResVersion", -1), engine::PlayerPrefs::GetFloat("Volume", -1),
              engine::PlayerPrefs::GetString("AppDate", "none").c_str());
  return 0;
}
