// The engine's private state, shared by the engine's own source files.
#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/DrawSource.h"
#include "engine/Engine.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "render/DrawList.h"
#include "render/Renderer.h"

namespace engine {

class ParticleSystem;
class Texture2D;

class PreferenceStore;
class NetworkThread;
class AssetSystem;
class Camera;
class Renderer;

struct RoutineEntry {
  std::uint64_t id = 0;
  Routine::Handle handle{};
  std::uint64_t ownerId = 0;
  bool running = false;
  bool dead = false;
};

struct Engine::State {
  std::unique_ptr<Clock> clock;
  int targetFrameRate = -1;
  int sleepTimeout = SleepTimeout::SystemSetting;
  float brightness = 1.0f;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

  // Game time follows the time scale; the unscaled pair is the clock's own. A new engine
  // starts at scale 1, whatever the previous one was left at.
  double time = 0.0;
  float deltaTime = 0.0f;
  double unscaledTime = 0.0;
  float unscaledDeltaTime = 0.0f;
  float timeScale = 1.0f;
  std::int64_t frame = 0;
  std::chrono::steady_clock::time_point startedAt = std::chrono::steady_clock::now();
  bool quitRequested = false;
  bool inEndOfFrame = false;

  std::shared_ptr<Scene> activeScene;
  std::shared_ptr<Scene> persistentScene;
  std::vector<std::shared_ptr<Scene>> scenes;  // loaded scenes, the persistent one included

  // Every component that takes part in the frame loop; dead ones are skipped and
  // compacted at the end of the frame, so destroying during an update is safe.
  std::vector<std::shared_ptr<Component>> behaviours;

  struct PendingDestroy {
    std::weak_ptr<Object> object;
    double due = 0.0;
  };
  std::vector<PendingDestroy> destroys;

  std::vector<RoutineEntry> routines;
  std::uint64_t nextRoutineId = 1;
  int routineDepth = 0;  // > 0 while a routine step runs: no compaction then

  struct Hook {
    int id = 0;
    FramePhase phase = FramePhase::Input;
    // Shared so that a hook can be run while it removes itself, without copying the
    // function (and whatever it captured) every frame.
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Hook> hooks;
  int nextHookId = 1;

  struct Barrier {
    int id = 0;
    std::string name;
    IdleBarrier wait;
  };
  std::vector<Barrier> idleBarriers;

  std::vector<std::pair<int, std::function<void()>>> lowMemoryListeners;
  int nextLowMemoryToken = 1;

  std::vector<GuiLabel> gui;

  // Drawing. The renderer is never null (a None renderer unless one was set); its serial
  // changes with every renderer set, so a texture made on an earlier one knows to make
  // itself again rather than use an id of a renderer that is gone.
  std::unique_ptr<render::Renderer> renderer;
  std::uint64_t rendererSerial = 0;
  // The screen's size: the options' at first, then the renderer's and its resizes.
  int screenWidth = 0;
  int screenHeight = 0;
  // Every camera ever attached (dead ones are dropped in the render phase), in the order
  // they were attached, which breaks ties of depth.
  std::vector<std::weak_ptr<Camera>> cameras;
  // Every renderer ever attached (dead ones are dropped once a frame by the render phase).
  std::vector<std::weak_ptr<Renderer>> renderers;
  std::int64_t renderersSweptFrame = -1;
  std::uint64_t sceneListSerial = 0;  // one per scene list built (materials note it)
  // RenderSettings.
  glm::vec4 ambientLight{0.35f, 0.35f, 0.4f, 1.0f};
  glm::vec3 lightDirection{0.3f, -0.8f, 0.52f};
  glm::vec4 lightColor{1.0f};
  float lightIntensity = 1.0f;
  std::vector<Camera*> frameCameras;    // this frame's, sorted by depth (storage reused)
  render::DrawList drawList;            // refilled for each draw source
  render::SceneList sceneList;          // refilled for each camera's renderers
  std::int64_t screenCameraFrame = -1;  // the frame a camera last drew into the screen
  render::DrawList blitList;            // Graphics::Blit's copy on the GPU, and the image effects' passes
  std::shared_ptr<RenderTexture> effectScratch;    // the image effects' intermediate (kept, resized)
  std::array<std::vector<float>, 2> effectFloats;  // the image effects' pixels as floats (None)
  int antiAliasing = 0;                            // QualitySettings::antiAliasing
  // Particle systems alive, in the order made, for the cameras to draw; and the drawing's
  // scratch (systems by depth, a system's particles by depth), storage kept.
  std::vector<std::weak_ptr<ParticleSystem>> particleSystems;
  std::vector<std::pair<float, ParticleSystem*>> particleOrder;
  std::vector<std::pair<float, std::uint32_t>> particleDepths;
  std::shared_ptr<Texture2D> particleDot;
  std::vector<render::WindowEvent> windowEvents;
  std::vector<std::uint8_t> readBack;
  std::vector<render::MeshVertex>
      meshScratch;  // Mesh::GpuMesh's interleaved vertices  // Texture2D::ReadPixels's rows of the screen

  // The render target Texture2D::ReadPixels reads (RenderTexture::active); none: the screen.
  std::shared_ptr<RenderTexture> activeRenderTexture;
  // The loaded navigation meshes (NavMesh.cpp's own type), freed with the engine.
  std::shared_ptr<void> navigation;

  std::array<std::string, 32> layerNames{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};

  std::unique_ptr<PreferenceStore> preferences;
  std::unique_ptr<NetworkThread> network;
  std::unique_ptr<AssetSystem> assets;  // bundles, resources and the loader thread, made on first use
  std::unique_ptr<AudioMixer> audio;
};

}  // namespace engine
