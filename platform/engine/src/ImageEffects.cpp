// The image effects of Graphics: a blur and a colour matrix (and the colour grade built on
// it), on the GPU through the renderer's Blur and ColorMatrix effects when it draws, on the
// pixels otherwise. Both ways use the same kernel and the same matrix, so a test under
// None and a picture drawn on llvmpipe agree within rounding.
#include <algorithm>
#include <cmath>
#include <vector>

#include "EngineState.h"
#include "engine/Engine.h"
#include "engine/QualitySettings.h"
#include "engine/RenderTexture.h"

namespace engine {

namespace {

bool Usable(const RenderTexture* src, const RenderTexture* dst) {
  return IsAlive(src) && IsAlive(dst) && src->width() > 0 && src->width() == dst->width() &&
         src->height() == dst->height();
}

bool Drawing() { return Engine::Exists() && Engine::Current().state().renderer->backend() != render::Backend::None; }

// One full-image pass of an effect: the source texture over the whole of `to`.
void Pass(render::TextureId from, RenderTexture& to, render::Effect effect, const render::EffectParams& params) {
  Engine::State& s = Engine::Current().state();
  const render::TargetId target = to.RenderTarget();
  if (target == render::kScreen) return;
  s.renderer->SetTarget(target);
  s.blitList.Clear();
  const std::uint32_t p = s.blitList.AddParams(params);
  s.blitList.AddRect({from, render::BlendMode::Off, effect, p}, 0, 0, static_cast<float>(to.width()),
                     static_cast<float>(to.height()), 0, 0, 1, 1, 0xffffffffu);
  s.renderer->Draw(s.blitList);
  to.MarkDrawn();
}

RenderTexture& Scratch(const RenderTexture& like) {
  auto& scratch = Engine::Current().state().effectScratch;
  if (!scratch)
    scratch = std::make_shared<RenderTexture>("ImageEffectScratch", like.width(), like.height());
  else if (scratch->width() != like.width() || scratch->height() != like.height())
    scratch->Resize(like.width(), like.height());
  scratch->SetFormat(like.format());
  return *scratch;
}

// Premultiplied floats of a texture's pixels, and back.
void ToFloats(const RenderTexture& t, std::vector<float>& out) {
  const auto& px = t.pixels();
  out.resize(px.size());
  for (std::size_t i = 0; i < px.size(); i += 4) {
    const float a = static_cast<float>(px[i + 3]) / 255.0f;
    for (int c = 0; c < 3; ++c) out[i + c] = static_cast<float>(px[i + c]) / 255.0f * a;
    out[i + 3] = a;
  }
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

void FromFloats(const std::vector<float>& in, RenderTexture& t) {
  for (int y = 0; y < t.height(); ++y)
    for (int x = 0; x < t.width(); ++x) {
      const std::size_t i =
          (static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width()) + static_cast<std::size_t>(x)) * 4;
      const float a = in[i + 3];
      const auto c = [&](int k) { return a > 0.0f ? in[i + k] / a : 0.0f; };
      t.SetPixel(x, y, {Byte(c(0)), Byte(c(1)), Byte(c(2)), Byte(a)});
    }
}

// The GPU's pass sequence, also on the pixels: a standard deviation of radius / 2 made of
// passes of the binomial kernel (deviation one step), each a step of at most 1.5 pixels.
struct BlurPlan {
  int passes;
  float step;  // pixels
};
BlurPlan PlanBlur(float radius) {
  const float sigma = radius * 0.5f;
  const int passes = std::clamp(static_cast<int>(std::ceil(sigma * sigma / 2.25f)), 1, 4);
  return {passes, sigma / std::sqrt(static_cast<float>(passes))};
}

// One separable binomial pass along an axis on premultiplied floats, with the same
// bilinear taps and edge clamping as the GPU.
void CpuPass(const std::vector<float>& in, std::vector<float>& out, int w, int h, float step, bool vertical) {
  static constexpr float kW[5] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
  out.assign(in.size(), 0.0f);
  const auto at = [&](int x, int y, int c) {
    x = std::clamp(x, 0, w - 1);
    y = std::clamp(y, 0, h - 1);
    return in[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
              static_cast<std::size_t>(c)];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) {
        float sum = 0.0f;
        for (int k = 0; k < 5; ++k) {
          const float off = static_cast<float>(k - 2) * step;
          const float pos = (vertical ? static_cast<float>(y) : static_cast<float>(x)) + off;
          const float clamped = std::clamp(pos, 0.0f, static_cast<float>((vertical ? h : w) - 1));
          const int i0 = static_cast<int>(std::floor(clamped));
          const float f = clamped - static_cast<float>(i0);
          const float a = vertical ? at(x, i0, c) : at(i0, y, c);
          const float b = vertical ? at(x, i0 + 1, c) : at(i0 + 1, y, c);
          sum += kW[k] * (a + (b - a) * f);
        }
        out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
            static_cast<std::size_t>(c)] = sum;
      }
}

}  // namespace

bool Graphics::Blur(RenderTexture* src, RenderTexture* dst, float radius) {
  if (!Usable(src, dst)) return false;
  if (!(radius > 0.0f)) return Blit(src, dst);
  if (!Engine::Exists()) return false;
  const BlurPlan plan = PlanBlur(radius);
  const int w = src->width(), h = src->height();
  if (Drawing()) {
    RenderTexture& scratch = Scratch(*src);
    render::EffectParams horizontal, vertical;
    horizontal.blurStep = {plan.step / static_cast<float>(w), 0.0f};
    vertical.blurStep = {0.0f, plan.step / static_cast<float>(h)};
    render::TextureId from = src->GpuTexture();
    for (int i = 0; i < plan.passes; ++i) {
      Pass(from, scratch, render::Effect::Blur, horizontal);
      Pass(scratch.GpuTexture(), *dst, render::Effect::Blur, vertical);
      from = dst->GpuTexture();
    }
    return true;
  }
  // The engine's buffers, so a steady frame allocates nothing here either.
  auto& a = Engine::Current().state().effectFloats[0];
  auto& b = Engine::Current().state().effectFloats[1];
  ToFloats(*src, a);
  for (int i = 0; i < plan.passes; ++i) {
    CpuPass(a, b, w, h, plan.step, false);
    CpuPass(b, a, w, h, plan.step, true);
  }
  FromFloats(a, *dst);
  return true;
}

bool Graphics::ColorMatrix(RenderTexture* src, RenderTexture* dst, const glm::mat4& matrix, const glm::vec4& offset) {
  if (!Usable(src, dst)) return false;
  if (Drawing()) {
    render::EffectParams p;
    p.colorMatrix = matrix;
    p.colorOffset = offset;
    if (src == dst) {
      // A pass cannot read what it writes: through the intermediate.
      RenderTexture& scratch = Scratch(*src);
      Pass(src->GpuTexture(), scratch, render::Effect::ColorMatrix, p);
      Pass(scratch.GpuTexture(), *dst, render::Effect::None, {});
    } else {
      Pass(src->GpuTexture(), *dst, render::Effect::ColorMatrix, p);
    }
    return true;
  }
  // Pixel by pixel, each read before it is written, so src may be dst.
  for (int y = 0; y < src->height(); ++y)
    for (int x = 0; x < src->width(); ++x) {
      const auto px = src->GetPixel(x, y);
      const glm::vec4 c(px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f);
      const glm::vec4 g = matrix * c + offset;
      // A clear pixel has no colour to grade: it stays clear, as on the GPU.
      if (px[3] == 0) {
        dst->SetPixel(x, y, {0, 0, 0, Byte(offset.a)});
        continue;
      }
      dst->SetPixel(x, y, {Byte(g.r), Byte(g.g), Byte(g.b), Byte(g.a)});
    }
  return true;
}

void Graphics::ColorGradeMatrix(const ColorGradeSettings& grade, glm::mat4& matrix, glm::vec4& offset) {
  // Columns are the input channels. Filter and exposure scale; saturation mixes towards
  // the luminance (the weights the grayed effect uses); contrast scales about 0.5.
  const float k = std::exp2(grade.exposure);
  glm::mat4 scale(1.0f);
  for (int c = 0; c < 3; ++c) scale[c][c] = k * grade.colorFilter[c];
  const glm::vec3 lum(0.299f, 0.587f, 0.114f);
  glm::mat4 sat(1.0f);
  for (int in = 0; in < 3; ++in)
    for (int out = 0; out < 3; ++out)
      sat[in][out] = (1.0f - grade.saturation) * lum[in] + (in == out ? grade.saturation : 0.0f);
  glm::mat4 contrast(1.0f);
  for (int c = 0; c < 3; ++c) contrast[c][c] = grade.contrast;
  matrix = contrast * sat * scale;
  const float o = 0.5f * (1.0f - grade.contrast);
  offset = {o, o, o, 0.0f};
}

bool Graphics::ColorGrade(RenderTexture* src, RenderTexture* dst, const ColorGradeSettings& grade) {
  glm::mat4 m;
  glm::vec4 o;
  ColorGradeMatrix(grade, m, o);
  return ColorMatrix(src, dst, m, o);
}

int QualitySettings::antiAliasing() { return Engine::Current().state().antiAliasing; }

void QualitySettings::SetAntiAliasing(int samples) {
  Engine::Current().state().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0;
}

}  // namespace engine
