// gameclient: the client on the headless engine.
//
//   gameclient --app DIR [--data DIR] [--frames N] [--seconds S] [--clock real|virtual]
//              [--network wifi|carrier|none] [--platform android|iphone] [--host FILE]
//              [--message FRAME:TEXT]... [--tap FRAME:X,Y]... [--press FRAME:X,Y:FRAMES]...
//              [--drag FRAME:X1,Y1:X2,Y2[:FRAMES]]... [--ui-dump FILE] [--log FILE] [--force-log]
//              [--render gl|none] [--size WxH] [--screenshot FRAME:FILE]... [--scripts DIR] [--watch]
//
// Runs frames until the scripts quit the application, SIGINT or SIGTERM asks it to, or a
// limit is reached. Exit status: see docs/gameclient.md.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fstream>

#include "core/GameClient.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "exports/ExportSurface.h"
#include "host/Activity.h"
#include "host/DesktopHost.h"
#include "input/EventCollider.h"
#include "input/StageTouchBridge.h"
#include "render/Renderer.h"
#include "script/LuaProfile.h"
#include "script/ScriptManager.h"
#include "sdk/GameToolScreenshot.h"
#include "uitk/Dump.h"

namespace {

struct TimedMessage {
  std::int64_t frame = 0;
  std::string text;
};

// "FRAME:TEXT" -> {FRAME, TEXT}; the text may itself hold colons.
// One touch event of finger 0 at a frame, at a point in stage pixels (from the top-left
// corner, as the options give them).
struct TimedTouch {
  std::int64_t frame = 0;
  float x = 0.0f;
  float y = 0.0f;
  engine::TouchAction action = engine::TouchAction::Down;
};

// All the fields were read and nothing follows them.
bool WholeMatch(const std::string& s, int fields, int wanted, int used) {
  return fields == wanted && used == static_cast<int>(s.size());
}

// --tap FRAME:X,Y: pressed and released in that frame.
bool ParseTap(const std::string& s, std::vector<TimedTouch>& out) {
  long long frame = 0;
  float x = 0.0f, y = 0.0f;
  int used = 0;
  const int n = std::sscanf(s.c_str(), "%lld:%f,%f%n", &frame, &x, &y, &used);
  if (!WholeMatch(s, n, 3, used) || frame < 1) return false;
  out.push_back({frame, x, y, engine::TouchAction::Down});
  out.push_back({frame, x, y, engine::TouchAction::Up});
  return true;
}

// --press FRAME:X,Y:FRAMES: pressed in that frame, released FRAMES frames later.
bool ParsePress(const std::string& s, std::vector<TimedTouch>& out) {
  long long frame = 0, frames = 0;
  float x = 0.0f, y = 0.0f;
  int used = 0;
  const int n = std::sscanf(s.c_str(), "%lld:%f,%f:%lld%n", &frame, &x, &y, &frames, &used);
  if (!WholeMatch(s, n, 4, used) || frame < 1 || frames < 1) return false;
  out.push_back({frame, x, y, engine::TouchAction::Down});
  out.push_back({frame + frames, x, y, engine::TouchAction::Up});
  return true;
}

// --drag FRAME:X1,Y1:X2,Y2[:FRAMES]: pressed at the first point, moved in a straight line
// one step a frame for FRAMES frames (10 when not given), released at the second point in
// the frame of the last step.
bool ParseDrag(const std::string& s, std::vector<TimedTouch>& out) {
  long long frame = 0, frames = 10;
  float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
  int used = 0;
  const int n = std::sscanf(s.c_str(), "%lld:%f,%f:%f,%f%n", &frame, &x1, &y1, &x2, &y2, &used);
  if (n != 5 || frame < 1) return false;
  if (used != static_cast<int>(s.size())) {
    int more = 0;
    if (std::sscanf(s.c_str() + used, ":%lld%n", &frames, &more) != 1 || used + more != static_cast<int>(s.size()) ||
        frames < 1)
      return false;
  }
  out.push_back({frame, x1, y1, engine::TouchAction::Down});
  for (long long i = 1; i <= frames; ++i) {
    const float f = static_cast<float>(i) / static_cast<float>(frames);
    out.push_back({frame + i, x1 + (x2 - x1) * f, y1 + (y2 - y1) * f, engine::TouchAction::Move});
  }
  out.push_back({frame + frames, x2, y2, engine::TouchAction::Up});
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

// A bad command line, or an input named on it that cannot be used.
constexpr int kUsageStatus = 2;
// The frame or time limit ran out with the scripts failed to load.
constexpr int kScriptsFailedStatus = 1;

// --size WxH: the screen's size in pixels.
bool ParseSize(const std::string& s, int& width, int& height) {
  int used = 0;
  const int n = std::sscanf(s.c_str(), "%dx%d%n", &width, &height, &used);
  return WholeMatch(s, n, 2, used) && width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

// Writes the screen as drawn in this frame as a PNG; false when it cannot be written.
bool WriteScreenshot(const std::string& file) {
  int w = 0, h = 0;
  const auto rgb = client::GameToolScreenshot::ReadScreen(w, h);
  const auto png = client::GameToolScreenshot::EncodePng(rgb, w, h);
  if (!png) return false;
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
  return static_cast<bool>(out);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "gameclient: %s\n", message.c_str());
  return kUsageStatus;
}

// The signal that asked for a quit, 0 while none has. The handler only stores it (a
// lock-free atomic is safe in a handler); the frame loop reads it once a frame and quits
// the way the scripts do, so the clean shutdown runs: OnQuit, the managers stopped, the
// preferences saved.
std::atomic<int> quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void OnQuitSignal(int signo) { quitSignal.store(signo, std::memory_order_relaxed); }

void CatchQuitSignals() {
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND: a second signal of the kind is not caught, so it ends a shutdown that
  // hangs. SA_RESTART: the threads' blocking calls do not fail with EINTR on its account.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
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
  std::string audio = "none";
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
  cli.add_option("--audio", audio, "sound output: none, or SDL's default device or the SDL driver named")
      ->check(CLI::IsMember({"none", "device", "alsa", "pulseaudio", "pipewire", "dummy", "disk"}))
      ->capture_default_str();
  cli.add_option("--host", hostFile, "JSON file with the host activity's answers");
  cli.add_option("--message", messages, "FRAME:TEXT, a native message delivered at a frame");
  std::vector<std::string> taps;
  std::vector<std::string> presses;
  std::vector<std::string> drags;
  std::string uiDump;
  cli.add_option("--tap", taps, "FRAME:X,Y, a touch pressed and released at a screen point at a frame");
  cli.add_option("--press", presses, "FRAME:X,Y:FRAMES, a touch held at a screen point for FRAMES frames");
  cli.add_option("--drag", drags, "FRAME:X1,Y1:X2,Y2[:FRAMES], a touch dragged from one point to another over FRAMES frames (10)");
  cli.add_option("--ui-dump", uiDump, "write the open UI panels as JSON to this file at exit");
  std::string profileFile;
  cli.add_option("--profile", profileFile,
                 "profile the run from its first frame: a Chrome trace (JSON) of the frame phases and Lua calls, "
                 "written to this file at exit");
  cli.add_option("--log", logFile, "copy the log to this file");
  cli.add_flag("--force-log", forceLog, "show the log even where the configuration switches it off");
  std::string scriptsDir;
  bool watch = false;
  cli.add_option("--scripts", scriptsDir,
                 "read the scripts as loose files from this folder (raw mode), whatever the configuration says");
  cli.add_flag("--watch", watch, "reload a changed Lua module while the game runs (loose scripts only)");
  std::string renderer = "none";
  std::string size = "1280x720";
  std::vector<std::string> screenshots;
  cli.add_option("--render", renderer, "gl (a window where a display exists, else offscreen) or none (nothing drawn)")
      ->check(CLI::IsMember({"gl", "none"}))
      ->capture_default_str();
  cli.add_option("--size", size, "WxH, the screen's size in pixels")->capture_default_str();
  cli.add_option("--screenshot", screenshots, "FRAME:FILE, the screen as drawn in that frame, written as PNG");
  // Every usage error (an unknown option, a missing or bad value, an extra argument) ends
  // with the documented status, not with the parser's own codes; --help succeeds.
  cli.failure_message([](const CLI::App*, const CLI::Error& e) {
    return std::string("gameclient: ") + e.what() + " (see gameclient --help)\n";
  });
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e) == 0 ? 0 : kUsageStatus;
  }

  std::error_code ec;
  if (!std::filesystem::is_directory(app, ec))
    return Fail("the application package '" + app + "' is not a readable directory");
  if (std::filesystem::directory_iterator it(app, ec); ec)
    return Fail("the application package '" + app + "' cannot be read: " + ec.message());

  if (!scriptsDir.empty()) {
    if (!std::filesystem::is_regular_file(std::filesystem::path(scriptsDir) / "main.lua", ec))
      return Fail("--scripts wants the folder that holds main.lua, got '" + scriptsDir + "'");
    client::ScriptManager::Instance().SetRawScripts(std::filesystem::absolute(scriptsDir).lexically_normal().string());
  }
  client::ScriptManager::Instance().SetWatch(watch);

  std::vector<TimedMessage> timed;
  for (const auto& m : messages) {
    TimedMessage t;
    if (!ParseTimedMessage(m, t)) return Fail("--message wants FRAME:TEXT with FRAME >= 1, got '" + m + "'");
    timed.push_back(std::move(t));
  }

  int screenWidth = 0, screenHeight = 0;
  if (!ParseSize(size, screenWidth, screenHeight))
    return Fail("--size wants WxH from 1x1 to 16384x16384, got '" + size + "'");
  std::vector<TimedMessage> shots;  // the text is the file
  for (const auto& s : screenshots) {
    TimedMessage t;
    if (!ParseTimedMessage(s, t) || t.text.empty())
      return Fail("--screenshot wants FRAME:FILE with FRAME >= 1, got '" + s + "'");
    shots.push_back(std::move(t));
  }

  std::vector<TimedTouch> touches;
  for (const auto& t : taps)
    if (!ParseTap(t, touches)) return Fail("--tap wants FRAME:X,Y with FRAME >= 1, got '" + t + "'");
  for (const auto& t : presses)
    if (!ParsePress(t, touches)) return Fail("--press wants FRAME:X,Y:FRAMES with FRAME and FRAMES >= 1, got '" + t + "'");
  for (const auto& t : drags)
    if (!ParseDrag(t, touches))
      return Fail("--drag wants FRAME:X1,Y1:X2,Y2[:FRAMES] with FRAME and FRAMES >= 1, got '" + t + "'");
  // In frame order; within a frame in the order given, so a tap's press comes before its
  // release.
  std::stable_sort(touches.begin(), touches.end(),
                   [](const TimedTouch& a, const TimedTouch& b) { return a.frame < b.frame; });

  if (!logFile.empty() && !engine::Log::SetFile(logFile)) return Fail("cannot write the log file '" + logFile + "'");
  engine::Log::SetForced(forceLog);
  engine::Log::Hold();  // until the configuration's "LogEnable" decides (AppDelegate::Start)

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
  options.screenWidth = screenWidth;
  options.screenHeight = screenHeight;
  if (audio != "none") options.audio.output = engine::AudioOutput::Device;
  if (audio != "none" && audio != "device") options.audio.driver = audio;

  CatchQuitSignals();
  int status = 0;
  {
    engine::Engine engine(options);
    if (renderer == "gl") {
      render::RendererOptions ro;
      ro.backend = render::Backend::OpenGL;
      ro.width = screenWidth;
      ro.height = screenHeight;
      ro.window = true;  // where a display exists; offscreen otherwise
      std::string why;
      auto gl = render::CreateRenderer(ro, &why);
      if (!gl) return Fail("no OpenGL renderer: " + why);
      engine::Log::Info("gameclient: drawing with OpenGL {} at {}x{}", gl->hasWindow() ? "in a window" : "offscreen",
                        gl->screenWidth(), gl->screenHeight());
      engine.SetRenderer(std::move(gl));
    }
    // Screenshots are taken at the end of their frame, when it has been drawn.
    if (!shots.empty()) {
      engine.AddFrameHook(engine::FramePhase::EndOfFrame, [&shots, &status] {
        const auto frame = engine::Time::frameCount();
        for (const auto& s : shots) {
          if (s.frame != frame) continue;
          if (WriteScreenshot(s.text)) {
            engine::Log::Info("gameclient: screenshot of frame {} written to {}", frame, s.text);
          } else {
            engine::Log::Error("gameclient: cannot write the screenshot {}", s.text);
            status = 1;
          }
        }
      });
    }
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
    // The touches go through the engine's input, which hands them to the UI stage as well,
    // so the stage's own hit testing and click rules decide what was tapped, as for a
    // finger, and the scene's pickers and listeners see the same touches. Injected from an
    // input hook, they take effect in this frame.
    auto eventSystem = engine::GameObject::Create("EventSystem");
    eventSystem->AddComponent<engine::EventSystem>();
    engine.DontDestroyOnLoad(*eventSystem);
    client::StageTouchBridge::Connect();
    client::RegisterInputComponents();  // the scripts add their pick cameras by name
    if (!touches.empty()) {
      engine.AddFrameHook(engine::FramePhase::Input, [&touches, next = std::size_t{0}]() mutable {
        const auto frame = engine::Time::frameCount();
        const float height = static_cast<float>(engine::Screen::height());
        for (; next < touches.size() && touches[next].frame <= frame; ++next) {
          const TimedTouch& t = touches[next];
          if (t.frame == frame) engine::Input::InjectTouch(0, {t.x, height - t.y}, t.action);
        }
      });
    }
    engine.AddFrameHook(engine::FramePhase::Input, [] {
      const int signo = quitSignal.load(std::memory_order_relaxed);
      if (signo == 0 || engine::Application::IsQuitRequested()) return;
      engine::Log::Info("gameclient: {} received, quitting", signo == SIGINT ? "SIGINT" : "SIGTERM");
      engine::Application::Quit();
    });
    // Said once the entry component has started, so that it obeys the configuration's
    // log switch like every other line.
    int startHook = 0;
    startHook = engine.AddFrameHook(engine::FramePhase::LateUpdate, [&] {
      engine::Log::Info("gameclient: app {} data {} clock {} network {} platform {}", appDir.string(),
                        options.persistentDataPath, clock, network, platform);
      engine.RemoveFrameHook(startHook);
    });
    if (!profileFile.empty()) client::LuaProfile::Instance().StartRun(profileFile);
    const auto ran = engine.Run(frames, seconds);
    if (!profileFile.empty() && !client::LuaProfile::Instance().FinishRun()) {
      std::fprintf(stderr, "gameclient: cannot write the profile '%s'\n", profileFile.c_str());
      status = 1;
    }
    engine::Log::Info("gameclient: stopped after {} frames, {:.2f} s of game time", ran, engine::Time::timeAsDouble());
    // A content build with a broken script must not pass automation: when the frame or
    // time limit ran out with the scripts failed, the run fails too.
    if (!engine::Application::IsQuitRequested() && client::ScriptManager::Instance().HasLoadFailed()) {
      std::fprintf(stderr, "gameclient: the scripts failed to load\n");
      status = kScriptsFailedStatus;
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
