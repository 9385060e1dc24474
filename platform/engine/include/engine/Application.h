// Application settings and events, game time and the screen, as the running engine
// reports them. All of these read the current engine and are main-thread calls.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform : std::uint8_t { Android, IPhonePlayer, LinuxPlayer };

enum class NetworkReachability : std::uint8_t {
  NotReachable,
  ReachableViaCarrierDataNetwork,
  ReachableViaLocalAreaNetwork,
};

class Application {
 public:
  static int targetFrameRate();
  // -1 (or any value below 1) means as fast as the clock allows.
  static void SetTargetFrameRate(int fps);
  static RuntimePlatform platform();
  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);
  // The application package's data, its streaming-assets directory and the writable directory.
  static const std::string& dataPath();
  static const std::string& streamingAssetsPath();
  static const std::string& persistentDataPath();
  static bool isPlaying();
  // Ends the frame loop after the current frame.
  static void Quit();
  static bool IsQuitRequested();
  // Low-memory notification; returns a token for RemoveLowMemoryListener.
  static int AddLowMemoryListener(std::function<void()> listener);
  static void RemoveLowMemoryListener(int token);
};

class Time {
 public:
  // Game time in seconds at the start of the current frame, and the frame's duration in
  // game time: the clock's duration times the time scale. Second waits, delayed
  // destroys, animators, particle systems, skeletons and tweens run on it.
  static float time();
  static double timeAsDouble();
  static float deltaTime();
  // How fast game time runs against the clock: 1 is normal speed, 0 pauses game time
  // while frames still run. It belongs to the running engine (a new one starts at 1) and
  // takes effect from the next frame. A negative, infinite or NaN scale is refused with a
  // warning and the scale stays as it was.
  static float timeScale();
  static void SetTimeScale(float scale);
  // The same two without the scale: the clock's time since the first frame, and the
  // frame's duration.
  static float unscaledTime();
  static float unscaledDeltaTime();
  // Frames started so far; the first frame is 1.
  static std::int64_t frameCount();
  // Wall-clock seconds since the engine started, whatever the clock.
  static double realtimeSinceStartup();
};

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  static int sleepTimeout();
  static void SetSleepTimeout(int value);
  static float brightness();
  static void SetBrightness(float value);
};

}  // namespace engine
