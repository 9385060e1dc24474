// The static facades over the current engine.
#include "engine/Application.h"

#include <chrono>
#include <cmath>

#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/GUI.h"
#include "engine/Log.h"

namespace engine {
namespace {
// Each call looks up the current engine afresh, so these facades hold no state of their own and
// follow whichever engine is current.
Engine::State& S() { return Engine::Current().state(); }
const EngineOptions& O() { return Engine::Current().options(); }
}  // namespace

int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }
RuntimePlatform Application::platform() { return O().platform; }
NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }
const std::string& Application::dataPath() { return O().dataPath; }
const std::string& Application::streamingAssetsPath() { return O().streamingAssetsPath; }
const std::string& Application::persistentDataPath() { return O().persistentDataPath; }
// Exists is asked first, so this may be called when there is no engine and then gives false.
bool Application::isPlaying() { return Engine::Exists() && !Engine::Current().IsShutDown(); }
// Only raises a flag: the caller carries on after Quit returns.
void Application::Quit() { S().quitRequested = true; }
bool Application::IsQuitRequested() { return S().quitRequested; }

int Application::AddLowMemoryListener(std::function<void()> listener) {
  // Tokens come from a rising counter; they are needed because std::function objects cannot be
  // compared for removal.
  const int token = S().nextLowMemoryToken++;
  S().lowMemoryListeners.emplace_back(token, std::move(listener));
  return token;
}

void Application::RemoveLowMemoryListener(int token) {
  // An unknown or already removed token matches nothing and is ignored.
  std::erase_if(S().lowMemoryListeners, [token](const auto& p) { return p.first == token; });
}

// Narrowing to float costs precision as time grows: at 100000 seconds neighbouring floats are
// about 0.008 apart. timeAsDouble keeps the full value.
float Time::time() { return static_cast<float>(S().time); }
double Time::timeAsDouble() { return S().time; }
float Time::deltaTime() { return S().deltaTime; }
float Time::unscaledTime() { return static_cast<float>(S().unscaledTime); }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
float Time::timeScale() { return S().timeScale; }

void Time::SetTimeScale(float scale) {
  // The negated test also refuses NaN, which fails every comparison; infinity would pass it, hence
  // isfinite. Zero is allowed.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    Log::Warning("Time.timeScale: {} is refused (it must be a finite number of 0 or more); it stays {}", scale,
                 S().timeScale);
    return;
  }
  S().timeScale = scale;
}
std::int64_t Time::frameCount() { return S().frame; }
double Time::realtimeSinceStartup() {
  // Measured at the moment of the call, so two calls within one frame can differ.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - S().startedAt).count();
}

int Screen::width() { return S().screenWidth; }
int Screen::height() { return S().screenHeight; }
float Screen::dpi() { return O().dpi; }
int Screen::sleepTimeout() { return S().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { S().sleepTimeout = value; }
float Screen::brightness() { return S().brightness; }
void Screen::SetBrightness(float value) { S().brightness = value; }

void GUI::Label(const Rect& rect, const std::string& text, const GUIStyle& style) {
  S().gui.push_back(GuiLabel{rect, text, style});
}

// This is the live list, so a later Label may invalidate references and iterators into it.
const std::vector<GuiLabel>& GUI::DrawnLabels() { return S().gui; }

}  // namespace engine
