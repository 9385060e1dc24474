// gameclient: the client on the headless engine.
//
//   gameclient --app DIR [--data DIR] [--frames N] [--seconds S] [--clock real|virtual]
//              [--network wifi|carrier|none] [--platform android|iphone] [--host FILE]
//              [--message FRAME:TEXT]... [--tap FRAME:X,Y]... [--ui-dump FILE] [--log FILE] [--force-log]
//
// Runs frames until the scripts quit the application or a limit is reached.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fstream>

#include "core/GameClient.h"
#include "script/ExportSurface.h"
#include "script/ScriptManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "host/Activity.h"
#include "host/DesktopHost.h"
#include "uitk/Dump.h"
#include "uitk/Stage.h"

namespace {

struct TimedMessage {
  std::int64_t frame = 0;
  std::string text;
};

// "FRAME:TEXT" -> {FRAME, TEXT}; the text may itself hold colons.
// A press and release at a screen point, in stage pixels from the top-left corner.
struct TimedTap {
  std::int64_t frame = 0;
  float x = 0.0f;
  float y = 0.0f;
};

bool ParseTimedTap(const std::string& s, TimedTap& out) {
  long long frame = 0;
  float x = 0.0f, y = 0.0f;
  int used = 0;
  if (std::sscanf(s.c_str(), "%lld:%f,%f%n", &frame, &x, &y, &used) != 3 || used != static_cast<int>(s.size()) || frame < 1)
    return false;
  out = {frame, x, y};
  return true;
}

bool ParseTimedMessage(const std::string& s, TimedMessage& out) {
  const auto colon = s.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  try {
    std::size_t used = 0;
    out.frame = std::stoll(s.substr(0, colon), &used);
    if (used != colon || out.frame < 1) return false;
  } catch (const std::exception&) {
    return false;
  }
  out.text = s.substr(colon + 1);
  return true;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "gameclient: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  client::RegisterExportSurface();
  CLI::App cli{"gameclient: the game client on the headless engine"};
  std::string app;
  std::string data = "gameclient-data";
  std::int64_t frames = 0;
  double seconds = 0;
  std::string clock = "real";
  std::string network = "wifi";
  std::string platform = "android";
  std::string hostFile;
  std::vector<std::string> messages;
  std::string logFile;
  bool forceLog = false;

  cli.add_option("--app", app, "application package directory")->required();
  cli.add_option("--data", data, "writable persistent-data directory")->capture_default_str();
  cli.add_option("--frames", frames, "stop after this many frames (0: no limit)")->check(CLI::NonNegativeNumber);
  cli.add_option("--seconds", seconds, "stop after this much game time (0: no limit)")->check(CLI::NonNegativeNumber);
  cli.add_option("--clock", clock, "real (paced) or virtual (no sleeping)")
      ->check(CLI::IsMember({"real", "virtual"}))
      ->capture_default_str();
  cli.add_option("--network", network, "internet reachability the engine reports")
      ->check(CLI::IsMember({"wifi", "carrier", "none"}))
      ->capture_default_str();
  cli.add_option("--platform", platform, "platform the engine reports")
      ->check(CLI::IsMember({"android", "iphone"}))
      ->capture_default_str();
  cli.add_option("--host", hostFile, "JSON file with the host activity's answers");
  cli.add_option("--message", messages, "FRAME:TEXT, a native message delivered at a frame");
  std::vector<std::string> taps;
  std::string uiDump;
  cli.add_option("--tap", taps, "FRAME:X,Y, a touch pressed and released at a screen point at a frame");
  cli.add_option("--ui-dump", uiDump, "write the open UI panels as JSON to this file at exit");
  cli.add_option("--log", logFile, "copy the log to this file");
  cli.add_flag("--force-log", forceLog, "show the log even where the configuration switches it off");
  CLI11_PARSE(cli, argc, argv);

  std::error_code ec;
  if (!std::filesystem::is_directory(app, ec))
    return Fail("the application package '" + app + "' is not a readable directory");
  if (std::filesystem::directory_iterator it(app, ec); ec)
    return Fail("the application package '" + app + "' cannot be read: " + ec.message());

  std::vector<TimedMessage> timed;
  for (const auto& m : messages) {
    TimedMessage t;
    if (!ParseTimedMessage(m, t)) return Fail("--message wants FRAME:TEXT with FRAME >= 1, got '" + m + "'");
    timed.push_back(std::move(t));
  }

  std::vector<TimedTap> timedTaps;
  for (const auto& t : taps) {
    TimedTap tap;
    if (!ParseTimedTap(t, tap)) return Fail("--tap wants FRAME:X,Y with FRAME >= 1, got '" + t + "'");
    timedTaps.push_back(tap);
  }

  if (!logFile.empty() && !engine::Log::SetFile(logFile)) return Fail("cannot write the log file '" + logFile + "'");
  engine::Log::SetForced(forceLog);

  auto desktopHost = std::make_shared<host::DesktopHost>();
  if (!hostFile.empty() && !desktopHost->LoadAnswers(hostFile))
    return Fail("cannot read the host answers '" + hostFile + "'");
  host::SetCurrent(desktopHost);

  const std::filesystem::path appDir = std::filesystem::absolute(app);
  engine::EngineOptions options;
  options.clock = clock == "virtual" ? engine::ClockKind::Virtual : engine::ClockKind::Real;
  options.platform = platform == "iphone" ? engine::RuntimePlatform::IPhonePlayer : engine::RuntimePlatform::Android;
  options.reachability = network == "wifi"      ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                         : network == "carrier" ? engine::NetworkReachability::ReachableViaCarrierDataNetwork
                                                : engine::NetworkReachability::NotReachable;
  options.dataPath = (appDir / "Data").string();
  options.streamingAssetsPath = (appDir / "StreamingAssets").string();
  options.persistentDataPath = std::filesystem::absolute(data).string();

  int status = 0;
  {
    engine::Engine engine(options);
    auto entry = engine::GameObject::Create("GameClient");
    auto client = entry->AddComponent<client::GameClient>();

    // Native messages are delivered at the start of their frame, as the platform's
    // message delivery would.
    if (!timed.empty()) {
      engine.AddFrameHook(engine::FramePhase::Input, [&timed, client] {
        const auto frame = engine::Time::frameCount();
        for (const auto& m : timed)
          if (m.frame == frame && client->IsAlive()) client->OnNativeMessage(m.text);
      });
    }
    // The press and the release go into the stage's queue together, so the stage's
    // own hit testing and click rules decide what was tapped, as for a finger.
    if (!timedTaps.empty()) {
      engine.AddFrameHook(engine::FramePhase::Input, [&timedTaps] {
        const auto frame = engine::Time::frameCount();
        for (const auto& t : timedTaps) {
          if (t.frame != frame) continue;
          uitk::Stage::InjectTouch(0, t.x, t.y, uitk::TouchPhase::Down);
          uitk::Stage::InjectTouch(0, t.x, t.y, uitk::TouchPhase::Up);
        }
      });
    }
    // Said once the entry component has started, so that it obeys the configuration's
    // log switch like every other line.
    int startHook = 0;
    startHook = engine.AddFrameHook(engine::FramePhase::LateUpdate, [&] {
      engine::Log::Info("gameclient: app {} data {} clock {} network {} platform {}", appDir.string(),
                        options.persistentDataPath, clock, network, platform);
      engine.RemoveFrameHook(startHook);
    });
    const auto ran = engine.Run(frames, seconds);
    engine::Log::Info("gameclient: stopped after {} frames, {:.2f} s of game time", ran, engine::Time::timeAsDouble());
    // A content build with a broken script must not pass automation: when the frame or
    // time limit ran out with the scripts failed, the run fails too.
    if (!engine::Application::IsQuitRequested() && client::ScriptManager::Instance().HasLoadFailed()) {
      std::fprintf(stderr, "gameclient: the scripts failed to load\n");
      status = 1;
    }
    if (!uiDump.empty()) {
      std::ofstream out(uiDump, std::ios::binary | std::ios::trunc);
      out << uitk::DumpStageJson(true) << '\n';
      if (!out) status = Fail("cannot write the UI dump '" + uiDump + "'");
    }
    engine.Shutdown();
  }
  host::SetCurrent(nullptr);
  engine::Log::SetFile({});
  return status;
}
