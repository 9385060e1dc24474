// The OpenGL backend, drawn offscreen (EGL on llvmpipe) and read back: each feature is
// checked at the pixels that show it and against a golden image of the whole picture.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/DrawList.h"
#include "render/Renderer.h"
#include "testsupport/AllocationCounter.h"
#include "testsupport/Golden.h"

using namespace render;
using testsupport::Image;

namespace {

constexpr int kSize = 64;

PackedColor C(float r, float g, float b, float a = 1.0f) { return PackColor({r, g, b, a}); }

class GLTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RendererOptions o;
    o.backend = Backend::OpenGL;
    o.width = kSize;
    o.height = kSize;
    std::string error;
    r = CreateRenderer(o, &error);
    // Offscreen drawing needs no display: a missing context is a failure, never a skip.
    ASSERT_TRUE(r) << error;
    ASSERT_EQ(r->backend(), Backend::OpenGL);
    ASSERT_FALSE(r->hasWindow());
    r->BeginFrame();
  }

  Image Read(TargetId target = kScreen, int w = kSize, int h = kSize) {
    Image img{w, h, {}};
    EXPECT_TRUE(r->ReadPixels(target, 0, 0, w, h, img.rgba));
    return img;
  }

  void Rect(DrawList& l, float x0, float y0, float x1, float y1, PackedColor c, BlendMode blend = BlendMode::Normal,
            TextureId tex = kNoTexture, Effect effect = Effect::None) {
    l.AddRect({tex, blend, effect}, x0, y0, x1, y1, 0, 0, 1, 1, c);
  }

  void ExpectGolden(const std::string& name, const Image& img) {
    EXPECT_EQ(testsupport::MatchGolden("render", name, img), "");
  }

  std::unique_ptr<Renderer> r;
  DrawList list;
};

std::array<int, 4> Px(const Image& img, int x, int y) {
  const std::uint8_t* p = img.at(x, y);
  return {p[0], p[1], p[2], p[3]};
}

#define EXPECT_PIXEL(img, x, y, r_, g_, b_, a_)                                                                      \
  do {                                                                                                               \
    const auto px_ = Px(img, x, y);                                                                                  \
    const std::array<int, 4> want_{r_, g_, b_, a_};                                                                  \
    for (int k_ = 0; k_ < 4; ++k_)                                                                                   \
      EXPECT_NEAR(px_[k_], want_[k_], 2) << "pixel (" << (x) << "," << (y) << ") channel " << k_ << " is " << px_[0] \
                                         << "," << px_[1] << "," << px_[2] << "," << px_[3];                         \
  } while (0)

int B(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

TEST_F(GLTest, BlendModesOverTwoGrounds) {
  // Five columns, one per mode, of a half-transparent orange over a blue (top) and a light
  // grey (bottom) ground.
  const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Multiply, BlendMode::Screen, BlendMode::Off};
  const glm::vec4 grounds[2] = {{0.2f, 0.4f, 0.8f, 1.0f}, {0.9f, 0.9f, 0.9f, 1.0f}};
  const glm::vec4 src{1.0f, 0.5f, 0.0f, 0.5f};
  r->Clear(grounds[0], true, true);
  Rect(list, 0, 32, kSize, kSize, PackColor(grounds[1]), BlendMode::Off);
  for (int i = 0; i < 5; ++i) Rect(list, 2.0f + 12.0f * i, 4, 12.0f + 12.0f * i, 60, PackColor(src), modes[i]);
  r->Draw(list);
  EXPECT_EQ(r->stats().drawCalls, 6u);
  const Image img = Read();
  // Premultiplied source over an opaque ground, per mode.
  const glm::vec3 s = glm::vec3(src) * src.a;
  for (int i = 0; i < 5; ++i) {
    for (int g = 0; g < 2; ++g) {
      const glm::vec3 d = grounds[g];
      glm::vec3 want{};
      int alpha = 255;
      switch (modes[i]) {
        case BlendMode::Normal:
          want = s + d * (1.0f - src.a);
          break;
        case BlendMode::Add:
          want = s + d;
          break;
        case BlendMode::Multiply:
          want = s * d + d * (1.0f - src.a);
          break;
        case BlendMode::Screen:
          want = s + d * (glm::vec3(1.0f) - s);
          break;
        case BlendMode::Off:
          want = s, alpha = B(src.a);
          break;
      }
      SCOPED_TRACE(testing::Message() << "mode " << i << " ground " << g);
      EXPECT_PIXEL(img, 7 + 12 * i, g == 0 ? 16 : 48, B(want.r), B(want.g), B(want.b), alpha);
    }
  }
  ExpectGolden("blend_modes", img);
}

TEST_F(GLTest, EffectsSampleTexturesAsTheirNamesSay) {
  // 2x2 RGBA (red, green / blue, white), drawn plain and grayed; a 4x1 R8 ramp as glyph
  // coverage in yellow.
  const std::uint8_t rgba[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const TextureId tex = r->CreateTexture({2, 2, PixelFormat::RGBA8, false, false}, rgba);
  const std::uint8_t ramp[4] = {0, 85, 170, 255};
  const TextureId glyph = r->CreateTexture({4, 1, PixelFormat::R8, false, false}, ramp);
  ASSERT_NE(tex, kNoTexture);
  ASSERT_NE(glyph, kNoTexture);
  r->Clear({0, 0, 0, 1}, true, true);
  Rect(list, 0, 0, 32, 32, C(1, 1, 1), BlendMode::Normal, tex, Effect::None);
  Rect(list, 32, 0, 64, 32, C(1, 1, 1), BlendMode::Normal, tex, Effect::Grayed);
  Rect(list, 0, 40, 64, 56, C(1, 1, 0), BlendMode::Normal, glyph, Effect::AlphaMask);
  r->Draw(list);
  const Image img = Read();
  EXPECT_PIXEL(img, 8, 8, 255, 0, 0, 255);  // top left texel is the top left
  EXPECT_PIXEL(img, 24, 24, 255, 255, 255, 255);
  EXPECT_PIXEL(img, 8, 24, 0, 0, 255, 255);
  EXPECT_PIXEL(img, 40, 8, 76, 76, 76, 255);     // red's luminance
  EXPECT_PIXEL(img, 56, 8, 150, 150, 150, 255);  // green's
  EXPECT_PIXEL(img, 8, 48, 0, 0, 0, 255);        // coverage 0
  EXPECT_PIXEL(img, 24, 48, 85, 85, 0, 255);     // a third of yellow over black
  EXPECT_PIXEL(img, 56, 48, 255, 255, 0, 255);
  ExpectGolden("effects", img);
}

TEST_F(GLTest, NestedClipRectsIntersectWithTopLeftOrigin) {
  r->Clear({0, 0, 0, 1}, true, true);
  list.PushClipRect({8, 8, 40, 40});
  list.PushClipRect({24, 16, 56, 56});
  Rect(list, 0, 0, kSize, kSize, C(1, 0, 0));
  list.PopClipRect();
  Rect(list, 0, 0, kSize, kSize, C(0, 0, 1, 0.5f));  // the outer clip only
  list.PopClipRect();
  Rect(list, 0, 60, kSize, kSize, C(0, 1, 0));  // unclipped
  r->Draw(list);
  const Image img = Read();
  // Red in the inner clip, with the outer clip's half blue over it.
  EXPECT_PIXEL(img, 24, 16, 128, 0, 128, 255);
  EXPECT_PIXEL(img, 39, 39, 128, 0, 128, 255);
  EXPECT_PIXEL(img, 30, 15, 0, 0, 128, 255);  // above the inner clip, inside the outer
  EXPECT_PIXEL(img, 23, 30, 0, 0, 128, 255);
  EXPECT_PIXEL(img, 40, 30, 0, 0, 0, 255);  // right of both
  EXPECT_PIXEL(img, 7, 7, 0, 0, 0, 255);
  EXPECT_PIXEL(img, 1, 62, 0, 255, 0, 255);
  ExpectGolden("clip_nested", img);
}

TEST_F(GLTest, NestedAndReversedMasks) {
  r->Clear({0, 0, 0, 1}, true, true);
  list.BeginMask();
  Rect(list, 16, 16, 48, 48, C(1, 1, 1));
  list.EndMask();
  Rect(list, 0, 0, kSize, kSize, C(1, 0, 0));  // inside the outer square
  list.BeginMask();
  Rect(list, 8, 8, 32, 32, C(1, 1, 1));
  list.EndMask();
  Rect(list, 0, 0, kSize, kSize, C(0, 1, 0));  // inside both: 16..32
  list.PopMask();
  Rect(list, 0, 40, kSize, 44, C(0, 0, 1));  // back to the outer square only
  list.PopMask();
  list.BeginMask(true);
  Rect(list, 4, 52, 12, 60, C(1, 1, 1));
  list.EndMask();
  Rect(list, 0, 50, kSize, kSize, C(1, 1, 0));  // everywhere but the small square
  list.PopMask();
  Rect(list, 0, 0, 4, 4, C(1, 1, 1));  // no mask left
  r->Draw(list);
  const Image img = Read();
  EXPECT_PIXEL(img, 20, 20, 0, 255, 0, 255);
  EXPECT_PIXEL(img, 40, 20, 255, 0, 0, 255);
  EXPECT_PIXEL(img, 10, 10, 0, 0, 0, 255);  // inner mask outside the outer: nothing
  EXPECT_PIXEL(img, 20, 42, 0, 0, 255, 255);
  EXPECT_PIXEL(img, 8, 42, 0, 0, 0, 255);
  EXPECT_PIXEL(img, 8, 56, 0, 0, 0, 255);  // the reversed mask's hole
  EXPECT_PIXEL(img, 30, 56, 255, 255, 0, 255);
  EXPECT_PIXEL(img, 2, 2, 255, 255, 255, 255);
  ExpectGolden("masks", img);
}

TEST_F(GLTest, AMaskNestedInAReversedMaskClipsToBoth) {
  // A reversed mask with a hole in the middle, and inside it a mask of a wide band: the
  // content shows in the band but not in the hole. After both end nothing is masked.
  r->Clear({0, 0, 0, 1}, true, true);
  list.BeginMask(true);
  Rect(list, 24, 24, 40, 40, C(1, 1, 1));
  list.EndMask();
  list.BeginMask();
  Rect(list, 8, 16, 56, 48, C(1, 1, 1));
  list.EndMask();
  Rect(list, 0, 0, kSize, kSize, C(1, 0, 0));
  list.BeginMask(true);  // a reversed mask inside both: a second hole
  Rect(list, 8, 16, 16, 24, C(1, 1, 1));
  list.EndMask();
  Rect(list, 0, 0, kSize, kSize, C(0, 0, 1, 0.5f));
  list.PopMask();
  list.PopMask();
  Rect(list, 0, 4, kSize, 8, C(0, 1, 0));  // outside the band, inside the outer mask
  list.PopMask();
  Rect(list, 28, 58, 36, 62, C(1, 1, 1));  // no mask left: the hole's column too
  r->Draw(list);
  const Image img = Read();
  EXPECT_PIXEL(img, 12, 30, 128, 0, 128, 255);  // in the band, outside both holes
  EXPECT_PIXEL(img, 32, 32, 0, 0, 0, 255);      // the outer hole
  EXPECT_PIXEL(img, 12, 20, 255, 0, 0, 255);    // the inner hole lets the red show
  EXPECT_PIXEL(img, 32, 10, 0, 0, 0, 255);      // outside the band
  EXPECT_PIXEL(img, 32, 6, 0, 255, 0, 255);
  EXPECT_PIXEL(img, 32, 60, 255, 255, 255, 255);
  EXPECT_EQ(list.maskDepth(), 0);
  ExpectGolden("mask_in_reversed", img);
}

TEST_F(GLTest, BlurSpreadsWithinItsRegionAndColorMatrixWorksOnStraightColour) {
  // A 16x8 atlas: on the left a white 4x4 square in a clear 8x8 cell, on the right solid
  // green. The left cell blurred must spread the square but take in no green.
  std::vector<std::uint8_t> atlas(16 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = &atlas[(y * 16 + x) * 4];
      if (x >= 8)
        p[1] = p[3] = 255;
      else if (x >= 2 && x < 6 && y >= 2 && y < 6)
        p[0] = p[1] = p[2] = p[3] = 255;
    }
  const TextureId tex = r->CreateTexture({16, 8, PixelFormat::RGBA8, false, false}, atlas.data());
  r->Clear({0, 0, 0, 1}, true, true);
  EffectParams blur;
  blur.region = {0.0f, 0.0f, 0.5f, 1.0f};
  blur.blurStep = {1.0f / 16, 1.0f / 8};
  const std::uint32_t b = list.AddParams(blur);
  list.AddRect({tex, BlendMode::Normal, Effect::Blur, b}, 0, 0, 32, 32, 0, 0, 0.5f, 1, C(1, 1, 1));
  list.AddRect({tex, BlendMode::Normal, Effect::None}, 32, 0, 64, 32, 0, 0, 0.5f, 1, C(1, 1, 1));
  // A matrix that swaps red and blue, halves green and adds 0.2 to blue, over a 2x2 of
  // red, green / blue, half-clear white.
  const std::uint8_t quad[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  const TextureId q = r->CreateTexture({2, 2, PixelFormat::RGBA8, false, false}, quad);
  EffectParams grade;
  grade.colorMatrix = glm::mat4(0.0f);
  grade.colorMatrix[2][0] = 1.0f;  // column = input channel, row = output channel
  grade.colorMatrix[1][1] = 0.5f;
  grade.colorMatrix[0][2] = 1.0f;
  grade.colorMatrix[3][3] = 1.0f;
  grade.colorOffset = {0, 0, 0.2f, 0};
  const std::uint32_t g = list.AddParams(grade);
  list.AddRect({q, BlendMode::Normal, Effect::ColorMatrix, g}, 0, 32, 32, 64, 0, 0, 1, 1, C(1, 1, 1));
  r->Draw(list);
  const Image img = Read();
  // Sharp: the square's edge is a step; blurred, light leaks a texel out and the middle
  // stays bright.
  EXPECT_PIXEL(img, 32 + 7, 12, 0, 0, 0, 255);
  EXPECT_GT(Px(img, 7, 12)[0], 30);
  EXPECT_GT(Px(img, 16, 16)[0], 150);
  EXPECT_LT(Px(img, 16, 16)[0], 255);
  // No green crosses from the neighbouring cell, even at the cell's right edge.
  for (int y = 0; y < 32; y += 4) EXPECT_EQ(Px(img, 31, y)[1], Px(img, 31, y)[0]) << y;
  EXPECT_PIXEL(img, 8, 40, 0, 0, 255, 255);      // red becomes blue (+0.2 clamps)
  EXPECT_PIXEL(img, 24, 40, 0, 128, 51, 255);    // green halved, blue lifted
  EXPECT_PIXEL(img, 8, 56, 255, 0, 51, 255);     // blue becomes red
  EXPECT_PIXEL(img, 24, 56, 128, 64, 153, 255);  // straight (1, .5, 1.2) at alpha .5 over black
  ExpectGolden("blur_color_matrix", img);
}

TEST_F(GLTest, TextureUploadAndUpdateKeepRowsFromTheTop) {
  // Four rows: red, green, blue, white.
  std::uint8_t px[4 * 4 * 4];
  const std::uint8_t rows[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) std::memcpy(px + (y * 4 + x) * 4, rows[y], 4);
  const TextureId tex = r->CreateTexture({4, 4, PixelFormat::RGBA8, false, false}, px);
  r->Clear({0, 0, 0, 1}, true, true);
  Rect(list, 0, 0, 32, 32, C(1, 1, 1), BlendMode::Normal, tex);
  r->Draw(list);
  const std::uint8_t black[2 * 2 * 4] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
  r->UpdateTexture(tex, 1, 1, 2, 2, black);
  list.Clear();
  Rect(list, 32, 0, 64, 32, C(1, 1, 1), BlendMode::Normal, tex);
  r->Draw(list);
  const Image img = Read();
  EXPECT_PIXEL(img, 12, 4, 255, 0, 0, 255);
  EXPECT_PIXEL(img, 12, 28, 255, 255, 255, 255);
  EXPECT_PIXEL(img, 12, 12, 0, 255, 0, 255);  // drawn before the update
  EXPECT_PIXEL(img, 44, 12, 0, 0, 0, 255);    // after it: texel (1,1)
  EXPECT_PIXEL(img, 36, 12, 0, 255, 0, 255);  // texel (0,1) unchanged
  ExpectGolden("texture_update", img);
}

TEST_F(GLTest, RenderTargetDrawnIntoTheScreenKeepsItsOrientation) {
  const TargetId t = r->CreateTarget({32, 32, PixelFormat::RGBA8, 1});
  ASSERT_NE(t, kScreen);
  r->SetTarget(t);
  r->Clear({0, 0.5f, 0, 1}, true, true);
  Rect(list, 0, 0, 8, 8, C(1, 0, 0));
  r->Draw(list);
  const Image target = Read(t, 32, 32);
  EXPECT_PIXEL(target, 1, 1, 255, 0, 0, 255);
  EXPECT_PIXEL(target, 30, 30, 0, 128, 0, 255);
  r->SetTarget(kScreen);
  r->Clear({0, 0, 0, 1}, true, true);
  list.Clear();
  Rect(list, 16, 16, 48, 48, C(1, 1, 1), BlendMode::Normal, r->TargetTexture(t));
  r->Draw(list);
  EXPECT_EQ(r->stats().targetChanges, 2u);
  const Image img = Read();
  EXPECT_PIXEL(img, 18, 18, 255, 0, 0, 255);
  EXPECT_PIXEL(img, 45, 45, 0, 128, 0, 255);
  EXPECT_PIXEL(img, 8, 8, 0, 0, 0, 255);
  ExpectGolden("render_target", img);
  r->DestroyTarget(t);
  EXPECT_EQ(r->TargetTexture(t), kNoTexture);
}

TEST_F(GLTest, TranslucentTargetComposesOnceOverTheScreen) {
  // A target holds premultiplied colour: half-transparent red over white is pink, not the
  // darker red that multiplying by alpha twice would give.
  const TargetId t = r->CreateTarget({8, 8, PixelFormat::RGBA8, 1});
  r->SetTarget(t);
  r->Clear({1, 0, 0, 0.5f}, true, true);
  r->SetTarget(kScreen);
  r->Clear({1, 1, 1, 1}, true, true);
  Rect(list, 0, 0, 8, 8, C(1, 1, 1), BlendMode::Normal, r->TargetTexture(t));
  Rect(list, 8, 0, 16, 8, C(1, 1, 1), BlendMode::Normal, r->TargetTexture(t), Effect::Grayed);
  r->Draw(list);
  const Image img = Read();
  EXPECT_PIXEL(img, 4, 4, 255, 128, 128, 255);
  EXPECT_PIXEL(img, 12, 4, 166, 166, 166, 255);  // 0.299 * 0.5 + 0.5
}

TEST_F(GLTest, MultisampledTargetResolvesSmoothEdges) {
  const TargetId plain = r->CreateTarget({32, 32, PixelFormat::RGBA8, 1});
  const TargetId msaa = r->CreateTarget({32, 32, PixelFormat::RGBA8, 4});
  const Vertex tri[3] = {{2, 2, 0, 0, C(1, 1, 1)}, {30, 8, 0, 0, C(1, 1, 1)}, {8, 30, 0, 0, C(1, 1, 1)}};
  const std::uint32_t idx[3] = {0, 1, 2};
  list.AddTriangles({}, tri, idx);
  int partial[2] = {0, 0};
  const TargetId targets[2] = {plain, msaa};
  for (int i = 0; i < 2; ++i) {
    r->SetTarget(targets[i]);
    r->Clear({0, 0, 0, 1}, true, true);
    r->Draw(list);
    const Image img = Read(targets[i], 32, 32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) partial[i] += img.at(x, y)[0] > 10 && img.at(x, y)[0] < 245;
  }
  EXPECT_EQ(partial[0], 0);
  EXPECT_GT(partial[1], 20);
  r->SetTarget(kScreen);
  r->Clear({0, 0, 0, 1}, true, true);
  list.Clear();
  Rect(list, 0, 16, 32, 48, C(1, 1, 1), BlendMode::Off, r->TargetTexture(plain));
  Rect(list, 32, 16, 64, 48, C(1, 1, 1), BlendMode::Off, r->TargetTexture(msaa));
  r->Draw(list);
  ExpectGolden("msaa", Read());
}

TEST_F(GLTest, HalfFloatTargetKeepsValuesAboveOne) {
  // Twice 0.6 added, then halved: 0.6 where the target keeps 1.2, 0.5 where it clamps.
  const TargetId hdr = r->CreateTarget({8, 8, PixelFormat::RGBA16F, 1});
  const TargetId ldr = r->CreateTarget({8, 8, PixelFormat::RGBA8, 1});
  Rect(list, 0, 0, 8, 8, C(0.6f, 0.6f, 0.6f), BlendMode::Add);
  Rect(list, 0, 0, 8, 8, C(0.6f, 0.6f, 0.6f), BlendMode::Add);
  Rect(list, 0, 0, 8, 8, C(0.5f, 0.5f, 0.5f), BlendMode::Multiply);
  for (TargetId t : {hdr, ldr}) {
    r->SetTarget(t);
    r->Clear({0, 0, 0, 1}, true, true);
    r->Draw(list);
  }
  EXPECT_PIXEL(Read(hdr, 8, 8), 4, 4, 153, 153, 153, 255);
  EXPECT_PIXEL(Read(ldr, 8, 8), 4, 4, 128, 128, 128, 255);
}

TEST_F(GLTest, ReadPixelsGivesRowsFromTheTopAndRefusesOutside) {
  r->Clear({0, 0, 0, 1}, true, true);
  Rect(list, 3, 1, 4, 2, C(1, 0, 0));
  r->Draw(list);
  r->EndFrame();  // read-back is of the last frame drawn
  Image part{4, 3, {}};
  ASSERT_TRUE(r->ReadPixels(kScreen, 2, 0, 4, 3, part.rgba));
  EXPECT_PIXEL(part, 1, 1, 255, 0, 0, 255);
  EXPECT_PIXEL(part, 1, 0, 0, 0, 0, 255);
  EXPECT_PIXEL(part, 2, 1, 0, 0, 0, 255);
  std::vector<std::uint8_t> out;
  EXPECT_FALSE(r->ReadPixels(kScreen, 60, 0, 8, 1, out));
  EXPECT_FALSE(r->ReadPixels(kScreen, -1, 0, 1, 1, out));
  EXPECT_FALSE(r->ReadPixels(12345, 0, 0, 1, 1, out));
  EXPECT_EQ(r->CreateTexture({0, 4, PixelFormat::RGBA8, true, false}, nullptr), kNoTexture);
  EXPECT_EQ(r->CreateTarget({4, 100000, PixelFormat::RGBA8, 1}), kScreen);
}

TEST_F(GLTest, OneDrawCallPerCommandAndSteadyFramesAllocateNothing) {
  const std::uint8_t white[4] = {255, 255, 255, 255};
  const TextureId a = r->CreateTexture({1, 1, PixelFormat::RGBA8, true, false}, white);
  const TextureId b = r->CreateTexture({1, 1, PixelFormat::RGBA8, true, false}, white);
  const TargetId t = r->CreateTarget({16, 16, PixelFormat::RGBA8, 4});
  const auto frame = [&] {
    list.Clear();
    for (int i = 0; i < 100; ++i) Rect(list, i % 60, i / 2, i % 60 + 4, i / 2 + 4, C(1, 0, 0), BlendMode::Normal, a);
    Rect(list, 0, 0, 8, 8, C(0, 1, 0), BlendMode::Normal, b);
    list.PushClipRect({0, 0, 32, 32});
    Rect(list, 0, 0, 8, 8, C(0, 1, 0), BlendMode::Normal, b);
    list.PopClipRect();
    r->BeginFrame();
    r->SetTarget(t);
    r->Clear({0, 0, 0, 1}, true, true);
    r->Draw(list);
    r->SetTarget(kScreen);
    r->Clear({0, 0, 0, 1}, true, true);
    r->Draw(list);
    r->EndFrame();
  };
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(list.commands().size(), 3u);
  EXPECT_EQ(r->stats().drawCalls, 6u);
  EXPECT_EQ(r->stats().triangles, 2u * 102u * 2u);
  const long before = testsupport::AllocationCount();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(testsupport::AllocationCount() - before, 0);
}

}  // namespace
