// The engine's render phase on the OpenGL backend (offscreen): cameras by depth with their
// clear flags and draw sources, into the screen and into render textures; textures that
// upload themselves; read-back through Texture2D::ReadPixels; and what a window's events
// become (a scripted renderer stands in for the window).
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/CameraHooks.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/RenderTexture.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"

using namespace engine;

namespace {

// Draws one rectangle of a colour (optionally textured by a Texture2D or a RenderTexture).
class RectSource : public DrawSource {
 public:
  RectSource(float x0, float y0, float x1, float y1, glm::vec4 color) : box{x0, y0, x1, y1}, color(color) {}
  void BuildDrawList(render::DrawList& list, const Camera&, int width, int height) override {
    seenWidth = width;
    seenHeight = height;
    render::TextureId tex = render::kNoTexture;
    if (texture) tex = texture->GpuTexture();
    if (target) tex = target->GpuTexture();
    list.AddRect({tex, render::BlendMode::Normal, render::Effect::None}, box[0], box[1], box[2], box[3], 0, 0, 1, 1,
                 render::PackColor(color));
    ++builds;
  }
  float box[4];
  glm::vec4 color;
  std::shared_ptr<Texture2D> texture;
  std::shared_ptr<RenderTexture> target;
  int seenWidth = 0, seenHeight = 0, builds = 0;
};

class EngineDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineOptions o;
    o.screenWidth = 32;
    o.screenHeight = 16;
    engine = std::make_unique<Engine>(o);
    render::RendererOptions ro;
    ro.backend = render::Backend::OpenGL;
    ro.width = 32;
    ro.height = 16;
    std::string error;
    auto gl = render::CreateRenderer(ro, &error);
    ASSERT_TRUE(gl) << error;
    engine->SetRenderer(std::move(gl));
  }
  void TearDown() override { engine.reset(); }

  std::shared_ptr<Camera> MakeCamera(float depth, CameraClearFlags flags, glm::vec4 bg) {
    auto go = GameObject::Create("cam");
    auto cam = go->AddComponent<Camera>();
    cam->SetDepth(depth);
    cam->SetClearFlags(flags);
    cam->SetBackgroundColor(bg);
    return cam;
  }

  // The screen's pixel at (x, y) from the top, read the way scripts read it.
  std::array<std::uint8_t, 4> ScreenPixel(int x, int y) {
    Texture2D t("read", Screen::width(), Screen::height());
    t.ReadPixels(0, 0, Screen::width(), Screen::height(), 0, 0);
    return t.GetPixel(x, y);
  }

  std::unique_ptr<Engine> engine;
};

using Px = std::array<std::uint8_t, 4>;

TEST_F(EngineDraw, CamerasDrawByDepthWithTheirClearsAndSources) {
  // Made in the opposite order of their depths: the lower one must still draw first.
  auto top = MakeCamera(5, CameraClearFlags::Depth, {0, 0, 0, 0});
  auto bottom = MakeCamera(-1, CameraClearFlags::SolidColor, {0, 0, 1, 1});
  auto red = std::make_shared<RectSource>(0, 0, 8, 8, glm::vec4{1, 0, 0, 1});
  auto green = std::make_shared<RectSource>(4, 4, 12, 12, glm::vec4{0, 1, 0, 1});
  bottom->AddDrawSource(red);
  top->AddDrawSource(green);
  top->AddDrawSource(green);  // once only
  engine->RunFrame();
  EXPECT_EQ(green->builds, 1);
  EXPECT_EQ(red->seenWidth, 32);
  EXPECT_EQ(red->seenHeight, 16);
  EXPECT_EQ(ScreenPixel(1, 1), (Px{255, 0, 0, 255}));
  EXPECT_EQ(ScreenPixel(6, 6), (Px{0, 255, 0, 255}));  // the higher camera over the lower
  EXPECT_EQ(ScreenPixel(20, 10), (Px{0, 0, 255, 255}));
  EXPECT_EQ(engine->renderer().stats().drawCalls, 2u);

  // A source that goes is dropped; a removed one is not drawn.
  top->RemoveDrawSource(green.get());
  red.reset();
  engine->RunFrame();
  EXPECT_EQ(green->builds, 1);
  EXPECT_EQ(ScreenPixel(6, 6), (Px{0, 0, 255, 255}));
  EXPECT_EQ(bottom->drawSourceCount(), 0u);

  // A disabled camera neither clears nor draws.
  bottom->SetEnabled(false);
  top->SetClearFlags(CameraClearFlags::SolidColor);
  top->SetBackgroundColor({1, 1, 1, 1});
  engine->RunFrame();
  EXPECT_EQ(ScreenPixel(20, 10), (Px{255, 255, 255, 255}));
}

TEST_F(EngineDraw, RenderTextureTargetsAndUploadedTexturesMeetOnTheScreen) {
  auto rt = std::make_shared<RenderTexture>("rt", 8, 8);
  auto offscreen = MakeCamera(0, CameraClearFlags::SolidColor, {1, 1, 0, 1});
  offscreen->SetTargetTexture(rt);
  auto marker = std::make_shared<RectSource>(0, 0, 2, 2, glm::vec4{1, 0, 0, 1});
  offscreen->AddDrawSource(marker);
  auto screen = MakeCamera(1, CameraClearFlags::SolidColor, {0, 0, 0, 1});
  auto shown = std::make_shared<RectSource>(16, 0, 32, 16, glm::vec4{1, 1, 1, 1});
  shown->target = rt;
  auto picture = std::make_shared<RectSource>(0, 0, 8, 8, glm::vec4{1, 1, 1, 1});
  picture->texture = std::make_shared<Texture2D>("pic", 1, 1);
  picture->texture->SetPixel(0, 0, {0, 0, 255, 255});
  screen->AddDrawSource(shown);
  screen->AddDrawSource(picture);
  engine->RunFrame();
  EXPECT_EQ(marker->seenWidth, 8);
  // The render texture's pixels are what its camera drew, top row first.
  EXPECT_EQ(rt->GetPixel(0, 0), (Px{255, 0, 0, 255}));
  EXPECT_EQ(rt->GetPixel(7, 7), (Px{255, 255, 0, 255}));
  EXPECT_EQ(ScreenPixel(17, 1), (Px{255, 0, 0, 255}));
  EXPECT_EQ(ScreenPixel(30, 14), (Px{255, 255, 0, 255}));
  EXPECT_EQ(ScreenPixel(3, 3), (Px{0, 0, 255, 255}));

  // A changed picture is uploaded again; pixels written into the render texture reach the
  // screen when nothing draws over them.
  picture->texture->SetPixel(0, 0, {0, 255, 0, 255});
  offscreen->SetEnabled(false);
  rt->Fill({0, 1, 1, 1});
  engine->RunFrame();
  EXPECT_EQ(ScreenPixel(3, 3), (Px{0, 255, 0, 255}));
  EXPECT_EQ(ScreenPixel(17, 1), (Px{0, 255, 255, 255}));

  // Reading the active render texture reads what it holds, bottom-left based.
  RenderTexture::SetActive(rt);
  Texture2D t("read", 2, 2);
  t.ReadPixels(0, 0, 2, 2, 0, 0);
  EXPECT_EQ(t.GetPixel(0, 1), (Px{0, 255, 255, 255}));
}

// A post effect on the CPU: the image inverted.
class Invert : public CameraRenderHook {
 public:
  void OnRenderImage(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) override {
    for (int y = 0; y < src->height(); ++y)
      for (int x = 0; x < src->width(); ++x) {
        const auto p = src->GetPixel(x, y);
        dst->SetPixel(x, y,
                      {static_cast<std::uint8_t>(255 - p[0]), static_cast<std::uint8_t>(255 - p[1]),
                       static_cast<std::uint8_t>(255 - p[2]), p[3]});
      }
  }
};

TEST_F(EngineDraw, RenderHooksWorkOnWhatTheCameraDrewAndItsPlaceAmongCamerasHolds) {
  auto cam = MakeCamera(0, CameraClearFlags::SolidColor, {0, 0, 1, 1});
  auto red = std::make_shared<RectSource>(0, 0, 8, 8, glm::vec4{1, 0, 0, 1});
  cam->AddDrawSource(red);
  cam->GetGameObject()->AddComponent<CameraRenderHook>();  // the plain copy, on the GPU
  auto invert = cam->GetGameObject()->AddComponent<Invert>();
  auto over = MakeCamera(1, CameraClearFlags::Depth, {0, 0, 0, 0});
  auto green = std::make_shared<RectSource>(24, 0, 32, 4, glm::vec4{0, 1, 0, 1});
  over->AddDrawSource(green);
  engine->RunFrame();
  EXPECT_EQ(green->builds, 1);
  EXPECT_EQ(red->builds, 1);  // drawn once, into the hooks' image
  EXPECT_EQ(ScreenPixel(1, 1), (Px{0, 255, 255, 255}));
  EXPECT_EQ(ScreenPixel(20, 10), (Px{255, 255, 0, 255}));
  EXPECT_EQ(ScreenPixel(30, 1), (Px{0, 255, 0, 255}));  // the higher camera still over it
  ASSERT_TRUE(cam->GetGameObject()->GetComponent<CameraRenderHook>()->lastImage());
  EXPECT_EQ(cam->GetGameObject()->GetComponent<CameraRenderHook>()->lastImage()->GetPixel(0, 0),
            (Px{0, 255, 255, 255}));
  // Without hooks the camera draws itself again.
  invert->SetEnabled(false);
  cam->GetGameObject()->GetComponent<CameraRenderHook>()->SetEnabled(false);
  engine->RunFrame();
  EXPECT_EQ(ScreenPixel(1, 1), (Px{255, 0, 0, 255}));
}

TEST_F(EngineDraw, SteadyFramesAllocateNothing) {
  auto cam = MakeCamera(0, CameraClearFlags::SolidColor, {0, 0, 0, 1});
  auto rt = std::make_shared<RenderTexture>("rt", 8, 8);
  auto other = MakeCamera(1, CameraClearFlags::Depth, {0, 0, 0, 1});
  other->SetTargetTexture(rt);
  auto src = std::make_shared<RectSource>(0, 0, 8, 8, glm::vec4{1, 0, 0, 1});
  cam->AddDrawSource(src);
  other->AddDrawSource(src);
  for (int i = 0; i < 3; ++i) engine->RunFrame();
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) engine->RunFrame();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

// Stands in for a window: hands out scripted events, draws nothing.
class ScriptedWindow : public render::Renderer {
 public:
  explicit ScriptedWindow(std::vector<render::WindowEvent> events)
      : _inner(render::CreateRenderer({})), _events(std::move(events)) {}
  render::Backend backend() const override { return render::Backend::None; }
  bool hasWindow() const override { return true; }
  int screenWidth() const override { return _w; }
  int screenHeight() const override { return _h; }
  render::TextureId CreateTexture(const render::TextureDesc& d, const void* p) override {
    return _inner->CreateTexture(d, p);
  }
  void UpdateTexture(render::TextureId id, int x, int y, int w, int h, const void* p) override {
    _inner->UpdateTexture(id, x, y, w, h, p);
  }
  void DestroyTexture(render::TextureId id) override { _inner->DestroyTexture(id); }
  render::TargetId CreateTarget(const render::TargetDesc& d) override { return _inner->CreateTarget(d); }
  void DestroyTarget(render::TargetId id) override { _inner->DestroyTarget(id); }
  render::TextureId TargetTexture(render::TargetId id) const override { return _inner->TargetTexture(id); }
  void BeginFrame() override {}
  void SetTarget(render::TargetId) override {}
  void Clear(const glm::vec4&, bool, bool) override {}
  void Draw(const render::DrawList&) override {}
  void DrawScene(const render::SceneList&) override {}
  render::MeshId CreateMesh(std::span<const render::MeshVertex> v, std::span<const std::uint32_t> i) override {
    return _inner->CreateMesh(v, i);
  }
  void UpdateMesh(render::MeshId id, std::span<const render::MeshVertex> v, std::span<const std::uint32_t> i) override {
    _inner->UpdateMesh(id, v, i);
  }
  void DestroyMesh(render::MeshId id) override { _inner->DestroyMesh(id); }
  void EndFrame() override {}
  const render::FrameStats& stats() const override { return _inner->stats(); }
  bool ReadPixels(render::TargetId, int, int, int, int, std::vector<std::uint8_t>&) override { return false; }
  void PollEvents(std::vector<render::WindowEvent>& out) override {
    // One event a frame.
    if (_next < _events.size()) {
      const auto& e = _events[_next++];
      if (e.type == render::WindowEvent::Type::Resize) _w = e.width, _h = e.height;
      out.push_back(e);
    }
  }

 private:
  std::unique_ptr<render::Renderer> _inner;
  std::vector<render::WindowEvent> _events;
  std::size_t _next = 0;
  int _w = 100, _h = 50;
};

TEST(EngineWindow, EventsBecomeTouchesResizesAndQuit) {
  using T = render::WindowEvent::Type;
  std::vector<render::WindowEvent> events = {
      {T::PointerDown, 0, 10, 5, 0, 0}, {T::PointerMove, 0, 20, 5, 0, 0}, {T::PointerUp, 0, 20, 5, 0, 0},
      {T::Resize, 0, 0, 0, 200, 80},    {T::Quit, 0, 0, 0, 0, 0},
  };
  Engine e;
  e.SetRenderer(std::make_unique<ScriptedWindow>(events));
  EXPECT_EQ(Screen::width(), 100);
  EXPECT_EQ(Screen::height(), 50);
  e.RunFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  // Window pixels from the top become screen points from the bottom.
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(10, 45));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  e.RunFrame();
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(20, 45));
  e.RunFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  e.RunFrame();
  EXPECT_EQ(Screen::width(), 200);
  EXPECT_EQ(Screen::height(), 80);
  EXPECT_FALSE(Application::IsQuitRequested());
  EXPECT_EQ(e.Run(100, 0), 1);  // the frame that sees the close, then no more
  EXPECT_TRUE(Application::IsQuitRequested());
}

}  // namespace
