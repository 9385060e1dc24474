#include "engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

#include "AssetSystem.h"
#include "EngineState.h"
#include "NetworkThread.h"
#include "PreferenceStore.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/AsyncOperation.h"
#include "engine/WebRequest.h"

namespace engine {
namespace {

Engine* g_current = nullptr;

// How long a virtual frame waits for the loader thread before going on regardless.
constexpr double kVirtualLoadWaitSeconds = 30.0;
// How long a virtual frame waits, in all, for the network work in flight. Each transfer
// ends by its own time-outs long before this; the bound only keeps a server that trickles
// a byte now and then from holding a frame for ever.
constexpr double kVirtualNetworkWaitSeconds = 120.0;

// Barrier ids are unique in the process: a subsystem that outlives one engine (a
// singleton of the framework, in the suites) removes its id from whichever engine is
// current without touching another's barrier.
std::atomic<int> g_nextBarrierId{1};

// Runs a piece of user code (a component callback, a hook) so that an exception thrown
// by it is logged and the frame goes on, as one faulty component must not stop the game.
template <class Fn>
void Guarded(const char* what, const char* type, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::Error("{} of {} failed: {}", what, type, e.what());
  } catch (...) {
    Log::Error("{} of {} failed with an unknown exception", what, type);
  }
}

}  // namespace

Engine::Engine(EngineOptions options) : _options(std::move(options)), _state(std::make_unique<State>()) {
  if (g_current != nullptr) {
    std::fprintf(stderr, "engine: a second engine was created while one exists\n");
    std::abort();
  }
  g_current = this;
  detail::InputReset();
  _state->clock = Clock::Create(_options.clock);
  _state->reachability = _options.reachability;
  if (!_options.persistentDataPath.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(_options.persistentDataPath, ec);
  }
  _state->persistentScene = std::make_shared<Scene>("DontDestroyOnLoad");
  _state->activeScene = std::make_shared<Scene>("Main");
  _state->scenes = {_state->activeScene, _state->persistentScene};
  _state->preferences = std::make_unique<PreferenceStore>(_options.persistentDataPath);
  _state->screenWidth = _options.screenWidth;
  _state->screenHeight = _options.screenHeight;
  SetRenderer(nullptr);
  _state->audio = std::make_unique<AudioMixer>(_options.audio);
  Log::SetFrame(0);
}

Engine::~Engine() {
  Shutdown();
  detail::InputReset();
  g_current = nullptr;
}

Engine& Engine::Current() {
  if (g_current == nullptr) {
    std::fprintf(stderr, "engine: used while no engine exists\n");
    std::abort();
  }
  return *g_current;
}

bool Engine::Exists() { return g_current != nullptr; }

PreferenceStore& Engine::preferences() { return *_state->preferences; }

NetworkThread& Engine::network() {
  if (!_state->network) _state->network = std::make_unique<NetworkThread>();
  return *_state->network;
}

AssetSystem& Engine::assets() {
  if (!_state->assets) _state->assets = std::make_unique<AssetSystem>(*this);
  return *_state->assets;
}

AudioMixer& Engine::audio() { return *_state->audio; }

bool Engine::WaitForLoads(double timeoutSeconds) { return !_state->assets || _state->assets->WaitIdle(timeoutSeconds); }

int Engine::AddIdleBarrier(std::string name, IdleBarrier barrier) {
  if (!barrier) return 0;
  const int id = g_nextBarrierId.fetch_add(1, std::memory_order_relaxed);
  _state->idleBarriers.push_back({id, std::move(name), std::move(barrier)});
  return id;
}

void Engine::RemoveIdleBarrier(int id) {
  std::erase_if(_state->idleBarriers, [id](const State::Barrier& b) { return b.id == id; });
}

void Engine::WaitForNetworkIdle() {
  using namespace std::chrono;
  const auto deadline = steady_clock::now() + duration_cast<steady_clock::duration>(duration<double>(kVirtualNetworkWaitSeconds));
  const auto left = [&] { return std::max(0.0, duration<double>(deadline - steady_clock::now()).count()); };
  if (_state->network && !_state->network->WaitIdle(left()))
    Log::Warning("Engine: web requests are still in flight after {} s; the frame goes on", kVirtualNetworkWaitSeconds);
  // By index: the list is the engine's, and a barrier does not change it while it waits.
  for (std::size_t i = 0; i < _state->idleBarriers.size(); ++i) {
    const auto& b = _state->idleBarriers[i];
    bool idle = false;
    Guarded("Idle barrier", b.name.c_str(), [&] { idle = b.wait(left()); });
    if (!idle) Log::Warning("Engine: {} still has work in flight after {} s; the frame goes on", b.name, kVirtualNetworkWaitSeconds);
  }
}

// ---------------------------------------------------------------------------------------
// The frame loop

const char* FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Input:
      return "Input";
    case FramePhase::Update:
      return "Update";
    case FramePhase::Routines:
      return "Routines";
    case FramePhase::LateUpdate:
      return "LateUpdate";
    case FramePhase::Render:
      return "Render";
    case FramePhase::EndOfFrame:
      return "EndOfFrame";
  }
  return "?";
}

void Engine::RunFrame() {
  State& s = *_state;
  // Read once: an observer set or cleared during the frame takes effect at the next one,
  // so its begins and ends always pair.
  FrameObserver* const observer = _observer;
  auto phase = [observer](FramePhase p, bool begin) {
    if (observer != nullptr) observer->OnPhase(p, begin);
  };
  const double dt = s.clock->BeginFrame(s.targetFrameRate);
  ++s.frame;
  // The scale applies to the frame about to run: everything timed on game time (second
  // waits, delayed destroys, animators, tweens) follows it, and a scale of 0 holds them
  // while frames still run.
  const double scaled = dt * static_cast<double>(s.timeScale);
  if (s.frame > 1) {
    s.time += scaled;
    s.unscaledTime += dt;
  }
  s.deltaTime = static_cast<float>(scaled);
  s.unscaledDeltaTime = static_cast<float>(dt);
  Log::SetFrame(s.frame);
  if (observer != nullptr) observer->OnFrame(true);

  if (s.assets) {
    // Under the virtual clock a frame takes no wall time, so loader work would finish after
    // an arbitrary number of frames. It counts as done within one frame instead: the next
    // frame waits for it, which keeps virtual runs the same from one run to the next.
    if (_options.clock == ClockKind::Virtual && !s.assets->WaitIdle(kVirtualLoadWaitSeconds))
      Log::Warning("Engine: the loader thread is still busy after {} s", kVirtualLoadWaitSeconds);
    s.assets->FrameStart();
  }
  ProcessDestroys();

  phase(FramePhase::Input, true);
  PollWindowEvents();
  // The frame's touches are settled before any input hook looks at them.
  detail::InputBeginPhase();
  RunPhase(FramePhase::Input);
  detail::InputEndPhase();
  ProcessDestroys();
  phase(FramePhase::Input, false);

  phase(FramePhase::Update, true);
  RunPhase(FramePhase::Update);
  UpdateComponents(false);
  ProcessDestroys();
  phase(FramePhase::Update, false);

  phase(FramePhase::Routines, true);
  RunPhase(FramePhase::Routines);
  ResumeReadyRoutines(false);
  ProcessDestroys();
  phase(FramePhase::Routines, false);

  phase(FramePhase::LateUpdate, true);
  RunPhase(FramePhase::LateUpdate);
  UpdateComponents(true);
  ProcessDestroys();
  phase(FramePhase::LateUpdate, false);

  phase(FramePhase::Render, true);
  RenderPhase();
  ProcessDestroys();
  phase(FramePhase::Render, false);

  phase(FramePhase::EndOfFrame, true);
  s.inEndOfFrame = true;
  RunPhase(FramePhase::EndOfFrame);
  ResumeReadyRoutines(true);
  s.inEndOfFrame = false;
  ProcessDestroys();
  phase(FramePhase::EndOfFrame, false);
  // Voices that ended hand their end callbacks to the main thread here.
  s.audio->Pump(dt);

  // Per-frame lists are compacted in place: nothing is allocated in steady state.
  std::erase_if(s.behaviours, [](const std::shared_ptr<Component>& c) { return !c->IsAlive(); });
  std::erase_if(s.hooks, [](const State::Hook& h) { return !h.fn; });
  CompactRoutines();
  // What this frame changed in the preferences is on disk before the next frame starts.
  s.preferences->SaveIfChanged();

  // A virtual frame takes no wall time, so a transfer on loopback would end after however
  // many frames the machine happened to run meanwhile. It counts as done within the frame
  // that started it instead: the frame waits for it here.
  if (_options.clock == ClockKind::Virtual && _options.virtualWaitsForNetwork) WaitForNetworkIdle();
  if (observer != nullptr) observer->OnFrame(false);
}

std::int64_t Engine::Run(std::int64_t maxFrames, double maxSeconds) {
  std::int64_t frames = 0;
  while (!_state->quitRequested && !_shutDown) {
    if (maxFrames > 0 && frames >= maxFrames) break;
    // The limit is on the clock's time, not game time, so a paused game (time scale 0)
    // still ends its run.
    if (maxSeconds > 0 && _state->frame > 0 &&
        _state->unscaledTime + Clock::FrameDuration(_state->targetFrameRate) >= maxSeconds - 1e-9)
      break;
    RunFrame();
    ++frames;
  }
  return frames;
}

void Engine::RunPhase(FramePhase phase) {
  auto& hooks = _state->hooks;
  const std::size_t n = hooks.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (hooks[i].phase != phase || !hooks[i].fn) continue;
    auto fn = hooks[i].fn;  // the hook may remove itself; this keeps it alive while it runs
    Guarded("Frame hook", "engine", *fn);
  }
}

void Engine::UpdateComponents(bool late) {
  auto& list = _state->behaviours;
  const std::size_t n = list.size();
  if (!late) {
    for (std::size_t i = 0; i < n; ++i) {
      Component* c = list[i].get();
      if (c->_started || !c->IsActiveAndEnabled()) continue;
      c->_started = true;
      Guarded("Start", c->TypeName(), [c] { c->Start(); });
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i].get();
    if (!c->_started || !c->IsActiveAndEnabled()) continue;
    if (late)
      Guarded("LateUpdate", c->TypeName(), [c] { c->LateUpdate(); });
    else
      Guarded("Update", c->TypeName(), [c] { c->Update(); });
  }
}

void Engine::RenderPhase() {
  _state->gui.clear();
  render::Renderer& r = *_state->renderer;
  r.BeginFrame();
  RunPhase(FramePhase::Render);
  RenderCameras();
  auto& list = _state->behaviours;
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list[i].get();
    if (!c->_started || !c->IsActiveAndEnabled()) continue;
    Guarded("OnGUI", c->TypeName(), [c] { c->OnGUI(); });
  }
  r.SetTarget(render::kScreen);
  r.EndFrame();
}

void Engine::RenderCameras() {
  State& s = *_state;
  std::erase_if(s.cameras, [](const std::weak_ptr<Camera>& w) {
    auto c = w.lock();
    return !c || !c->IsAlive();
  });
  s.frameCameras.clear();
  for (const auto& w : s.cameras) {
    // Every entry is alive after the erase above, and nothing runs in between.
    Camera* c = w.lock().get();
    if (c != nullptr && c->IsActiveAndEnabled()) s.frameCameras.push_back(c);
  }
  // Stable, and in place (std::stable_sort takes a buffer each frame): cameras of one
  // depth draw in the order they were made. There are a handful of them.
  auto& cams = s.frameCameras;
  for (std::size_t i = 1; i < cams.size(); ++i)
    for (std::size_t j = i; j > 0 && cams[j]->depth() < cams[j - 1]->depth(); --j) std::swap(cams[j], cams[j - 1]);
  for (Camera* c : s.frameCameras) {
    // A draw source may destroy things; the camera is held while it renders.
    auto held = std::static_pointer_cast<Camera>(c->shared_from_this());
    Guarded("Rendering", "Camera", [&] { held->Render(*s.renderer, s.drawList); });
  }
}

void Engine::PollWindowEvents() {
  State& s = *_state;
  s.windowEvents.clear();
  s.renderer->PollEvents(s.windowEvents);
  for (const render::WindowEvent& e : s.windowEvents) {
    switch (e.type) {
      case render::WindowEvent::Type::PointerDown:
      case render::WindowEvent::Type::PointerMove:
      case render::WindowEvent::Type::PointerUp: {
        // Window pixels count from the top; touches, like screen points, from the bottom.
        const TouchAction action = e.type == render::WindowEvent::Type::PointerDown ? TouchAction::Down
                                   : e.type == render::WindowEvent::Type::PointerUp ? TouchAction::Up
                                                                                    : TouchAction::Move;
        Input::InjectTouch(e.finger, {e.x, static_cast<float>(s.screenHeight) - e.y}, action);
        break;
      }
      case render::WindowEvent::Type::Resize:
        if (e.width > 0 && e.height > 0) {
          s.screenWidth = e.width;
          s.screenHeight = e.height;
        }
        break;
      case render::WindowEvent::Type::Quit:
        // Closing the window quits the way Application::Quit does.
        s.quitRequested = true;
        break;
    }
  }
}

render::Renderer& Engine::renderer() { return *_state->renderer; }

void Engine::SetRenderer(std::unique_ptr<render::Renderer> renderer) {
  State& s = *_state;
  if (!renderer) {
    render::RendererOptions o;
    o.backend = render::Backend::None;
    o.width = s.screenWidth;
    o.height = s.screenHeight;
    renderer = render::CreateRenderer(o);
  }
  s.renderer = std::move(renderer);
  ++s.rendererSerial;
  s.screenWidth = s.renderer->screenWidth();
  s.screenHeight = s.renderer->screenHeight();
}

int Engine::AddFrameHook(FramePhase phase, std::function<void()> hook) {
  const int id = _state->nextHookId++;
  _state->hooks.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(hook))});
  return id;
}

void Engine::RemoveFrameHook(int id) {
  for (auto& h : _state->hooks)
    if (h.id == id) h.fn = nullptr;
}

// ---------------------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  if (owner != nullptr && !owner->IsAlive()) return {};
  return StartRoutineOwnedBy(owner != nullptr ? owner->GetInstanceID() : 0, std::move(routine));
}

RoutineHandle Engine::StartRoutineOwnedBy(std::uint64_t ownerId, Routine routine) {
  if (_shutDown) return {};
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().ownerId = ownerId;
  const std::uint64_t id = _state->nextRoutineId++;
  _state->routines.push_back(RoutineEntry{id, h, ownerId});
  StepRoutine(_state->routines.size() - 1);
  return RoutineHandle{id};
}

void Engine::StepRoutine(std::size_t index) {
  State& s = *_state;
  Routine::Handle h = s.routines[index].handle;
  s.routines[index].running = true;
  h.promise().ClearWait();
  ++s.routineDepth;
  h.resume();
  --s.routineDepth;
  // The step may have started other routines: the vector may have moved.
  RoutineEntry& e = s.routines[index];
  e.running = false;
  if (h.promise().error) {
    try {
      std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
      Log::Error("Routine failed: {}", ex.what());
    } catch (...) {
      Log::Error("Routine failed with an unknown exception");
    }
  }
  if (h.done() || e.dead) {
    e.dead = true;
    e.handle = {};
    h.destroy();
  }
}

void Engine::ResumeReadyRoutines(bool endOfFrame) {
  State& s = *_state;
  const std::size_t n = s.routines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const RoutineEntry& e = s.routines[i];
    if (e.dead || e.running) continue;
    const auto& p = e.handle.promise();
    bool ready = false;
    if (endOfFrame) {
      ready = p.wait == Routine::WaitKind::EndOfFrame && p.frame <= s.frame;
    } else if (p.frame < s.frame) {
      switch (p.wait) {
        case Routine::WaitKind::NextFrame: ready = true; break;
        case Routine::WaitKind::Seconds: ready = s.time + 1e-9 >= p.until; break;
        case Routine::WaitKind::Web: ready = !p.web || p.web->IsDone(); break;
        case Routine::WaitKind::Operation: ready = !p.operation || p.operation->IsDone(); break;
        case Routine::WaitKind::Routine: ready = !IsRoutineRunning(p.child); break;
        case Routine::WaitKind::Until: ready = !p.predicate || p.predicate(); break;
        case Routine::WaitKind::EndOfFrame:
        case Routine::WaitKind::None: break;
      }
    }
    if (ready) StepRoutine(i);
  }
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (!handle.IsValid()) return;
  for (auto& e : _state->routines) {
    if (e.id != handle.id || e.dead) continue;
    e.dead = true;
    if (e.running) return;  // ends when its current step returns
    Routine::Handle h = e.handle;
    e.handle = {};
    h.destroy();  // the frame's locals may start or stop routines: e is not touched after this
    return;
  }
}

void Engine::StopRoutinesOf(const Component* owner) {
  if (owner == nullptr) return;
  const std::uint64_t ownerId = owner->GetInstanceID();
  for (std::size_t i = 0; i < _state->routines.size(); ++i) {
    if (_state->routines[i].ownerId == ownerId && !_state->routines[i].dead)
      StopRoutine(RoutineHandle{_state->routines[i].id});
  }
}

bool Engine::IsRoutineRunning(RoutineHandle handle) const {
  if (!handle.IsValid()) return false;
  for (const auto& e : _state->routines)
    if (e.id == handle.id) return !e.dead;
  return false;
}

std::size_t Engine::RunningRoutineCount() const {
  return static_cast<std::size_t>(
      std::count_if(_state->routines.begin(), _state->routines.end(), [](const RoutineEntry& e) { return !e.dead; }));
}

void Engine::CompactRoutines() {
  if (_state->routineDepth > 0) return;
  std::erase_if(_state->routines, [](const RoutineEntry& e) { return e.dead; });
}

// ---------------------------------------------------------------------------------------
// Scenes and objects

Scene& Engine::activeScene() { return *_state->activeScene; }
Scene& Engine::persistentScene() { return *_state->persistentScene; }

std::shared_ptr<Scene> Engine::CreateScene(const std::string& name, const std::string& path) {
  auto scene = std::make_shared<Scene>(name, path);
  _state->scenes.push_back(scene);
  return scene;
}

void Engine::SetActiveScene(const std::shared_ptr<Scene>& scene) {
  if (scene && scene->IsAlive()) _state->activeScene = scene;
}

void Engine::LoadEmptyScene(const std::string& name) {
  auto old = _state->scenes;
  for (auto& scene : old) {
    if (scene == _state->persistentScene) continue;
    auto roots = scene->roots();
    for (auto& go : roots) DestroyGameObject(*go);
    scene->_loaded = false;
    scene->MarkDestroyed();
  }
  auto fresh = std::make_shared<Scene>(name);
  _state->scenes = {fresh, _state->persistentScene};
  _state->activeScene = fresh;
}

bool Engine::UnloadScene(const std::shared_ptr<Scene>& scene, std::string* error) {
  auto fail = [error](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  if (!scene || !scene->IsAlive() || !scene->_loaded ||
      std::find(_state->scenes.begin(), _state->scenes.end(), scene) == _state->scenes.end())
    return fail("the scene is not loaded");
  if (scene == _state->persistentScene) return fail("the scene of objects that survive scene loads cannot be unloaded");
  std::shared_ptr<Scene> next;
  for (const auto& s : _state->scenes)
    if (s != scene && s != _state->persistentScene) {
      next = s;
      break;
    }
  if (!next) return fail("the last loaded scene cannot be unloaded");
  auto roots = scene->roots();
  for (auto& go : roots) DestroyGameObject(*go);
  scene->_loaded = false;
  scene->MarkDestroyed();
  std::erase(_state->scenes, scene);
  if (_state->activeScene == scene) _state->activeScene = next;
  return true;
}

void Engine::DontDestroyOnLoad(GameObject& go) {
  if (!go.IsAlive() || go.transform().parent() != nullptr) return;
  auto self = std::static_pointer_cast<GameObject>(go.shared_from_this());
  if (auto scene = go._scene.lock()) scene->RemoveRoot(&go);
  _state->persistentScene->AddRoot(self);
}

void Engine::Destroy(const std::shared_ptr<Object>& obj, float delay) {
  if (!obj || !obj->IsAlive()) return;
  _state->destroys.push_back({obj, _state->time + std::max(0.0f, delay)});
}

void Engine::DestroyImmediate(const std::shared_ptr<Object>& obj) {
  if (obj && obj->IsAlive()) DestroyNow(*obj);
}

void Engine::ProcessDestroys() {
  auto& list = _state->destroys;
  if (list.empty()) return;
  // Destroying may queue more destroys: walk by index, then drop what was done.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].due > _state->time + 1e-9) continue;
    auto obj = list[i].object.lock();
    list[i].object.reset();
    if (obj && obj->IsAlive()) DestroyNow(*obj);
  }
  std::erase_if(list, [](const State::PendingDestroy& d) { return d.object.expired(); });
}

void Engine::DestroyNow(Object& obj) {
  if (auto* go = dynamic_cast<GameObject*>(&obj)) {
    DestroyGameObject(*go);
  } else if (auto* c = dynamic_cast<Component*>(&obj)) {
    if (dynamic_cast<Transform*>(c) != nullptr) {
      Log::Warning("Destroying the transform component is not allowed; destroy its object instead");
      return;
    }
    DestroyComponent(*c);
  } else {
    obj.MarkDestroyed();
  }
}

void Engine::DestroyGameObject(GameObject& go) {
  if (!go.IsAlive()) return;
  auto self = std::static_pointer_cast<GameObject>(go.shared_from_this());  // keeps it while we work
  auto children = go._transform->_children;
  for (auto& child : children) DestroyGameObject(*child);
  auto components = go._components;
  for (auto it = components.rbegin(); it != components.rend(); ++it) DestroyComponent(**it);
  if (auto* parent = go._transform->parent()) {
    std::erase(parent->_children, self);
  } else if (auto scene = go._scene.lock()) {
    scene->RemoveRoot(&go);
  }
  go._transform->_parent.reset();
  go.MarkDestroyed();
}

void Engine::DestroyComponent(Component& c) {
  if (!c.IsAlive()) return;
  auto self = c.shared_from_this();
  StopRoutinesOf(&c);
  if (c.IsBehaviour()) Guarded("OnDestroy", c.TypeName(), [&c] { c.OnDestroy(); });
  // Routines that OnDestroy started on the dying component end with it.
  StopRoutinesOf(&c);
  c.MarkDestroyed();
  if (auto go = c._gameObject.lock()) {
    if (dynamic_cast<Transform*>(&c) == nullptr) std::erase(go->_components, std::static_pointer_cast<Component>(self));
  }
}

void Engine::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  auto list = _state->behaviours;  // events are rare: a copy keeps the walk simple and safe
  for (auto& c : list)
    if (c->IsAlive()) fn(*c);
}

// ---------------------------------------------------------------------------------------
// Application events

void Engine::SendPause(bool paused) {
  ForEachLiveComponent([paused](Component& c) {
    Guarded("OnApplicationPause", c.TypeName(), [&] { c.OnApplicationPause(paused); });
  });
}

void Engine::SendFocus(bool hasFocus) {
  ForEachLiveComponent([hasFocus](Component& c) {
    Guarded("OnApplicationFocus", c.TypeName(), [&] { c.OnApplicationFocus(hasFocus); });
  });
}

void Engine::SendLowMemory() {
  auto listeners = _state->lowMemoryListeners;
  for (auto& [token, fn] : listeners) Guarded("Low-memory listener", "engine", fn);
}

void Engine::Shutdown() {
  if (_shutDown) return;
  ForEachLiveComponent([](Component& c) { Guarded("OnApplicationQuit", c.TypeName(), [&] { c.OnApplicationQuit(); }); });
  auto scenes = _state->scenes;
  for (auto& scene : scenes) {
    auto roots = scene->roots();
    for (auto& go : roots) DestroyGameObject(*go);
  }
  // Routines without an owner end here.
  for (std::size_t i = 0; i < _state->routines.size(); ++i)
    if (!_state->routines[i].dead) StopRoutine(RoutineHandle{_state->routines[i].id});
  _shutDown = true;
  _state->routines.clear();
  _state->behaviours.clear();
  if (_state->assets) _state->assets->Shutdown();
  _state->preferences->SaveIfChanged();
  if (_state->network) _state->network->Stop();
}

}  // namespace engine
