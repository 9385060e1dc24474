#include "engine/CameraHooks.h"

#include <utility>

#include "EngineState.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"

namespace engine {

namespace {

bool Takes(const std::shared_ptr<Component>& c) {
  return dynamic_cast<CameraRenderHook*>(c.get()) != nullptr && c->IsActiveAndEnabled();
}

}  // namespace

void CameraRenderHook::OnRenderImage(const std::shared_ptr<RenderTexture>& src,
                                     const std::shared_ptr<RenderTexture>& dst) {
  Graphics::Blit(src, dst);
}

void CameraRenderHook::Awake() {
  _engine = &Engine::Current();
  std::weak_ptr<CameraRenderHook> self = std::static_pointer_cast<CameraRenderHook>(shared_from_this());
  _hookId = _engine->AddFrameHook(FramePhase::Render, [self] {
    if (auto hook = self.lock(); hook && hook->IsAlive()) hook->RenderCamera();
  });
}

void CameraRenderHook::OnDestroy() {
  if (_hookId != 0 && Engine::Exists() && &Engine::Current() == _engine) _engine->RemoveFrameHook(_hookId);
  _hookId = 0;
  _output.reset();
  _images = {};
}

bool CameraRenderHook::RenderCamera() {
  if (!IsActiveAndEnabled()) return false;
  GameObject* go = gameObject();
  if (go == nullptr) return false;
  auto camera = go->GetComponent<Camera>();
  if (!camera || !camera->enabled()) return false;
  const auto& components = go->components();
  // The first enabled hook renders the camera for all of them, so it renders once.
  for (const auto& c : components) {
    if (!Takes(c)) continue;
    if (c.get() != this) return false;
    break;
  }

  const int w = Screen::width() > 0 ? Screen::width() : 1;
  const int h = Screen::height() > 0 ? Screen::height() : 1;
  // An HDR camera's images are half floats, so that what one effect pushes above 1 the
  // next can still bring back; an MSAA camera's are multisampled (resolved before an
  // effect samples them). Under None neither changes anything.
  Engine::State& state = Engine::Current().state();
  const bool drawing = state.renderer->backend() != render::Backend::None;
  const render::PixelFormat format =
      drawing && camera->allowHDR() ? render::PixelFormat::RGBA16F : render::PixelFormat::RGBA8;
  const int samples = drawing ? camera->AntiAliasingSamples() : 1;
  for (auto& image : _images) {
    if (!image)
      image = std::make_shared<RenderTexture>("CameraImage", w, h);
    else if (image->width() != w || image->height() != h)
      image->Resize(w, h);
    // Both alike: the two swap roles, and a change would make a framebuffer again.
    image->SetFormat(format);
    image->SetAntiAliasing(samples);
  }

  // Hooks may add or destroy components: walk by index, holding each one while it runs.
  for (std::size_t i = 0; i < components.size(); ++i) {
    std::shared_ptr<Component> c = components[i];
    if (Takes(c)) static_cast<CameraRenderHook*>(c.get())->OnPreRender();
  }

  // The camera's image: its clear, and under a backend that draws, its draw sources drawn
  // into the image's framebuffer. Depth-only and no clear keep what the image held, the
  // picture below showing through.
  auto src = _images[0];
  auto dst = _images[1];
  if (drawing) {
    camera->RenderInto(*state.renderer, state.drawList, *src);
  } else if (camera->clearFlags() == CameraClearFlags::SolidColor || camera->clearFlags() == CameraClearFlags::Skybox) {
    src->Fill(camera->backgroundColor());
  }

  for (std::size_t i = 0; i < components.size(); ++i) {
    std::shared_ptr<Component> c = components[i];
    if (!Takes(c)) continue;
    static_cast<CameraRenderHook*>(c.get())->OnRenderImage(src, dst);
    std::swap(src, dst);
  }
  // The output stays first, so the next frame's image starts from it.
  if (src != _images[0]) std::swap(_images[0], _images[1]);
  _output = _images[0];
  // The render phase draws this image as the camera's picture.
  camera->_hookImage = _output;
  camera->_hookFrame = Time::frameCount();
  return true;
}

}  // namespace engine
