// Render textures, the full-screen copy, and the camera's render hooks that the frame's
// render phase runs: order of the two steps, the chain of images through several hooks,
// and which objects render at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/CameraHooks.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RenderTexture.h"

using namespace engine;

namespace {

using Px = std::array<std::uint8_t, 4>;

EngineOptions SmallScreen() {
  EngineOptions o;
  o.clock = ClockKind::Virtual;
  o.screenWidth = 4;
  o.screenHeight = 2;
  return o;
}

// Records what it is called with, and paints one pixel of dst so the next hook (or the
// output) shows that it ran after the ones before.
class Recorder : public CameraRenderHook {
 public:
  Recorder(std::vector<std::string>* log, std::string tag, Px paint) : _log(log), _tag(std::move(tag)), _paint(paint) {}
  void OnPreRender() override { _log->push_back(_tag + ".pre"); }
  void OnRenderImage(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) override {
    _log->push_back(_tag + ".image src(0,0)=" + std::to_string(src->GetPixel(0, 0)[0]));
    Graphics::Blit(src, dst);
    dst->SetPixel(0, 0, _paint);
  }

 private:
  std::vector<std::string>* _log;
  std::string _tag;
  Px _paint;
};

}  // namespace

TEST(RenderTexture, BlitCopiesAndScalesByNearestPixel) {
  Engine e{SmallScreen()};
  auto src = std::make_shared<RenderTexture>("src", 2, 2);
  src->SetPixel(0, 0, {10, 0, 0, 255});
  src->SetPixel(1, 0, {20, 0, 0, 255});
  src->SetPixel(0, 1, {30, 0, 0, 255});
  src->SetPixel(1, 1, {40, 0, 0, 255});

  auto same = std::make_shared<RenderTexture>("same", 2, 2);
  ASSERT_TRUE(Graphics::Blit(src, same));
  EXPECT_EQ(same->pixels(), src->pixels());

  auto big = std::make_shared<RenderTexture>("big", 4, 4);
  ASSERT_TRUE(Graphics::Blit(src, big));
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(big->GetPixel(x, y), src->GetPixel(x / 2, y / 2)) << x << "," << y;

  auto small = std::make_shared<RenderTexture>("small", 1, 1);
  ASSERT_TRUE(Graphics::Blit(big, small));
  EXPECT_EQ(small->GetPixel(0, 0)[0], 40);  // the centre of the 4x4 falls in its lower right
}

TEST(RenderTexture, RefusesWhatItCannotHold) {
  Engine e{SmallScreen()};
  LogCapture log;
  RenderTexture bad("bad", 0, 5);
  EXPECT_EQ(bad.width(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "outside"));
  RenderTexture t("t", 2, 2);
  EXPECT_FALSE(t.Resize(RenderTexture::kMaxSize + 1, 1));
  EXPECT_EQ(t.width(), 2);
  t.SetPixel(5, 5, {1, 2, 3, 4});  // outside: ignored
  EXPECT_EQ(t.GetPixel(5, 5), (Px{0, 0, 0, 0}));

  auto a = std::make_shared<RenderTexture>("a", 2, 2);
  auto dead = std::make_shared<RenderTexture>("dead", 2, 2);
  e.DestroyImmediate(dead);
  EXPECT_FALSE(Graphics::Blit(a, dead));
  EXPECT_FALSE(Graphics::Blit(nullptr, a));
}

TEST(CameraHooks, TheRenderPhaseRunsPreRenderThenTheImageChainInComponentOrder) {
  Engine e{SmallScreen()};
  std::vector<std::string> log;
  auto go = GameObject::Create("cam");
  auto cam = go->AddComponent<Camera>();
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0.2f, 0.0f, 0.0f, 1.0f});  // red 51
  auto first = go->AddComponent<Recorder>(&log, "a", Px{100, 0, 0, 255});
  auto second = go->AddComponent<Recorder>(&log, "b", Px{200, 0, 0, 255});

  e.RunFrame();
  const std::vector<std::string> want{"a.pre", "b.pre", "a.image src(0,0)=51", "b.image src(0,0)=100"};
  EXPECT_EQ(log, want);
  ASSERT_TRUE(first->lastImage());
  EXPECT_FALSE(second->lastImage()) << "the camera renders once, through its first hook";
  EXPECT_EQ(first->lastImage()->GetPixel(0, 0)[0], 200);
  EXPECT_EQ(first->lastImage()->GetPixel(3, 1), (Px{51, 0, 0, 255}));
  EXPECT_EQ(first->lastImage()->width(), 4);

  // A disabled hook drops out of the chain; the next enabled one renders the camera.
  log.clear();
  first->SetEnabled(false);
  e.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"b.pre", "b.image src(0,0)=51"}));
  EXPECT_EQ(second->lastImage()->GetPixel(0, 0)[0], 200);
}

TEST(CameraHooks, NothingRendersWithoutAnEnabledCameraOrOnceTheHookIsGone) {
  Engine e{SmallScreen()};
  std::vector<std::string> log;
  auto go = GameObject::Create("no camera");
  auto hook = go->AddComponent<Recorder>(&log, "h", Px{1, 0, 0, 255});
  e.RunFrame();
  EXPECT_TRUE(log.empty());

  auto cam = go->AddComponent<Camera>();
  cam->SetEnabled(false);
  e.RunFrame();
  EXPECT_TRUE(log.empty());
  cam->SetEnabled(true);
  e.RunFrame();
  EXPECT_EQ(log.size(), 2u);

  log.clear();
  e.DestroyImmediate(hook);
  e.RunFrame();
  EXPECT_TRUE(log.empty());
}

TEST(CameraHooks, TheDefaultHookPassesTheImageUnchangedAndADepthCameraKeepsIt) {
  Engine e{SmallScreen()};
  auto go = GameObject::Create("cam");
  auto cam = go->AddComponent<Camera>();
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0.0f, 0.0f, 1.0f, 1.0f});
  auto hook = go->AddComponent<CameraRenderHook>();
  e.RunFrame();
  ASSERT_TRUE(hook->lastImage());
  EXPECT_EQ(hook->lastImage()->GetPixel(2, 1), (Px{0, 0, 255, 255}));

  // Depth only clears nothing: the picture already there shows through.
  hook->lastImage()->SetPixel(1, 1, {9, 9, 9, 9});
  cam->SetClearFlags(CameraClearFlags::Depth);
  e.RunFrame();
  EXPECT_EQ(hook->lastImage()->GetPixel(1, 1), (Px{9, 9, 9, 9}));
  EXPECT_EQ(hook->lastImage()->GetPixel(2, 1), (Px{0, 0, 255, 255}));
}
