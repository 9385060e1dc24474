// The headless engine: the frame loop, the objects and scenes, the routine scheduler,
// the clock, and the services (preferences, web requests) behind the static facades.
//
// One engine exists at a time; Engine::Current() is it. A frame runs its phases in a
// fixed order:
//   1. input          (the injected touches are applied (engine/Input.h), then the frame
//                      hooks of the Input phase run: the UI stage)
//   2. updates        (Start before a component's first Update, then Update)
//   3. routines       (resumed after a next-frame wait, an elapsed time, a finished web
//                      request, operation or routine, or a predicate that holds)
//   4. late updates
//   5. render         (camera hooks of the Render phase; then every enabled camera, by
//                      depth, clears its target and draws its draw sources through the
//                      renderer; then OnGUI; the frame is presented at the end)
//   6. end of frame   (routines waiting for the end of the frame)
// Before the input phase, loads that the loader thread has finished are handed over to
// the main thread (their objects are made and their operations marked done), so that a
// load is never done in the frame that started it. Under the virtual clock the frame
// first waits for the loader thread, and after the end of the frame for the network
// work in flight (AddIdleBarrier).
// After the end of the frame the mixer hands back the voices that ended (their onEnd).
// Objects destroyed during a phase go between phases; delayed destroys go when their
// game time has come.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/AudioMixer.h"
#include "engine/Clock.h"
#include "engine/GUI.h"
#include "engine/Routine.h"

namespace render {
class Renderer;
}

namespace engine {

class Object;
class Component;
class GameObject;
class Scene;
class NetworkThread;
class PreferenceStore;
class AssetSystem;

enum class FramePhase : std::uint8_t { Input, Update, Routines, LateUpdate, Render, EndOfFrame };
// "Input", "Update", "Routines", "LateUpdate", "Render", "EndOfFrame".
const char* FramePhaseName(FramePhase phase);

// Told when each frame and each of its phases begins and ends, in order and nested (a
// profiler's spans). Called on the main thread; it must not run frames itself.
class FrameObserver {
 public:
  virtual ~FrameObserver() = default;
  virtual void OnFrame(bool begin) = 0;
  virtual void OnPhase(FramePhase phase, bool begin) = 0;
};

struct EngineOptions {
  ClockKind clock = ClockKind::Virtual;
  RuntimePlatform platform = RuntimePlatform::Android;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::string dataPath;             // the application package's Data directory
  std::string streamingAssetsPath;  // the application package's StreamingAssets directory
  std::string persistentDataPath;   // the writable directory (created when missing)
  // The application package's Resources directory (built-in resources); when empty, the
  // Resources directory beside dataPath.
  std::string resourcesPath;
  // Under the virtual clock, whether each frame ends by waiting for the network work in
  // flight (see AddIdleBarrier). On by default; a suite that shows what frames do while a
  // transfer is stalled turns it off. The real clock never waits.
  bool virtualWaitsForNetwork = true;
  int screenWidth = 1280;
  int screenHeight = 720;
  float dpi = 320.0f;
  // The mixer's output: None (no device, sounds keep their time) unless the application
  // asks for its device.
  AudioMixerOptions audio;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine. Calling it when none exists is a programming error (it aborts
  // with a message rather than dereferencing null).
  static Engine& Current();
  static bool Exists();

  const EngineOptions& options() const { return _options; }

  // Runs one whole frame.
  void RunFrame();
  // Runs frames until Application::Quit or the limits (0 = none) are reached; returns the
  // number of frames run.
  std::int64_t Run(std::int64_t maxFrames, double maxSeconds);
  // Quit: OnApplicationQuit to every component, every object destroyed, preferences
  // saved, network thread stopped. Runs once; the destructor runs it when nobody did.
  void Shutdown();
  bool IsShutDown() const { return _shutDown; }

  // Scenes and objects.
  Scene& activeScene();
  Scene& persistentScene();
  std::shared_ptr<Scene> CreateScene(const std::string& name, const std::string& path = {});
  void SetActiveScene(const std::shared_ptr<Scene>& scene);
  // Destroys every root object of the loaded scenes except the persistent ones, then
  // makes a fresh scene of this name active.
  void LoadEmptyScene(const std::string& name);
  // Destroys a loaded scene's objects and takes it out of the loaded scenes; when it was
  // active, the first other loaded scene becomes active. The persistent scene and the
  // last loaded scene cannot be unloaded (false and *error).
  bool UnloadScene(const std::shared_ptr<Scene>& scene, std::string* error = nullptr);
  // Moves a root object into the scene that survives scene loads.
  void DontDestroyOnLoad(GameObject& go);
  // Destroys at the end of the current phase, or after delay seconds of game time.
  void Destroy(const std::shared_ptr<Object>& obj, float delay = 0.0f);
  void DestroyImmediate(const std::shared_ptr<Object>& obj);

  // Routines.
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  // The same for an owner known by its instance id (0: no owner; the routine then ends
  // only by itself, by StopRoutine or at shutdown).
  RoutineHandle StartRoutineOwnedBy(std::uint64_t ownerId, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component* owner);
  bool IsRoutineRunning(RoutineHandle handle) const;
  std::size_t RunningRoutineCount() const;

  // Blocks until the loader thread has no work left, or the time-out has passed; the
  // results are handed over at the start of the next frame. For tools and tests that
  // must not spin frames while a load runs; a game never blocks its frames on this.
  bool WaitForLoads(double timeoutSeconds);

  // Work on other threads that a virtual frame waits for. A barrier blocks until its
  // subsystem has no work in flight, or the time-out (seconds) has passed, and answers
  // whether it went idle. Under the virtual clock (with virtualWaitsForNetwork), each frame
  // ends by waiting for the engine's own web requests and then for every barrier, so that
  // work started in a frame has ended before the next one begins, however long it takes
  // in wall time. Barriers run on the main thread; they never run under the real clock.
  // The id is unique in the process, so removing it from another engine (or twice) does
  // nothing.
  using IdleBarrier = std::function<bool(double timeoutSeconds)>;
  int AddIdleBarrier(std::string name, IdleBarrier barrier);
  void RemoveIdleBarrier(int id);

  // Hooks that platform layers run in a phase (the UI stage's input, camera renders).
  int AddFrameHook(FramePhase phase, std::function<void()> hook);
  void RemoveFrameHook(int id);

  // One observer at a time (null removes it); the caller keeps it alive while set.
  void SetFrameObserver(FrameObserver* observer) { _observer = observer; }
  FrameObserver* frameObserver() const { return _observer; }

  // The renderer that the render phase draws with: never null (a None renderer until one
  // is set). Setting one (null sets a None renderer of the screen's size) makes the
  // textures of the old one go; engine textures make themselves again on their next use.
  // The screen takes the new renderer's size.
  render::Renderer& renderer();
  void SetRenderer(std::unique_ptr<render::Renderer> renderer);

  // Application events, as the platform would deliver them.
  void SendPause(bool paused);
  void SendFocus(bool hasFocus);
  void SendLowMemory();

  // Internals for the facades.
  struct State;
  State& state() { return *_state; }
  PreferenceStore& preferences();
  NetworkThread& network();
  AssetSystem& assets();
  // The mixer every sound goes through, made with the engine from options().audio. The
  // reference may be used from any thread while the engine exists (see AudioMixer).
  AudioMixer& audio();

 private:
  void RunPhase(FramePhase phase);
  void UpdateComponents(bool late);
  void RenderPhase();
  void RenderCameras();
  void PollWindowEvents();
  void ProcessDestroys();
  void DestroyNow(Object& obj);
  void DestroyGameObject(GameObject& go);
  void DestroyComponent(Component& c);
  void ForEachLiveComponent(const std::function<void(Component&)>& fn);
  void StepRoutine(std::size_t index);
  void ResumeReadyRoutines(bool endOfFrame);
  void CompactRoutines();
  void WaitForNetworkIdle();

  EngineOptions _options;
  std::unique_ptr<State> _state;
  bool _shutDown = false;
  FrameObserver* _observer = nullptr;
};

}  // namespace engine
