// The easing curves, after Robert Penner's equations.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "tween/Tween.h"

namespace tween {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas of equal steepness, each shifted sideways and raised. As 7.5625 is 2.75 squared,
// each piece reaches 1 at its right end: at t = 2/2.75 the second gives 0.25 + 0.75. The low
// points rise from 0.75 to 0.9375 to 0.984375, so the bounces shrink.
float BounceOut(float t) {
  if (t < 1.0f / 2.75f) return 7.5625f * t * t;
  if (t < 2.0f / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

struct Named {
  Ease ease;
  std::string_view name;
};

// Both ParseEase and EaseName search this table. A new Ease needs a row here, a larger array size
// and a case in Evaluate; without them its name comes out as "linear" and its curve as a straight
// line.
constexpr std::array<Named, 31> kNames{{
    {Ease::Linear, "linear"},
    {Ease::SineIn, "sineIn"}, {Ease::SineOut, "sineOut"}, {Ease::SineInOut, "sineInOut"},
    {Ease::QuadIn, "quadIn"}, {Ease::QuadOut, "quadOut"}, {Ease::QuadInOut, "quadInOut"},
    {Ease::CubicIn, "cubicIn"}, {Ease::CubicOut, "cubicOut"}, {Ease::CubicInOut, "cubicInOut"},
    {Ease::QuartIn, "quartIn"}, {Ease::QuartOut, "quartOut"}, {Ease::QuartInOut, "quartInOut"},
    {Ease::QuintIn, "quintIn"}, {Ease::QuintOut, "quintOut"}, {Ease::QuintInOut, "quintInOut"},
    {Ease::ExpoIn, "expoIn"}, {Ease::ExpoOut, "expoOut"}, {Ease::ExpoInOut, "expoInOut"},
    {Ease::CircIn, "circIn"}, {Ease::CircOut, "circOut"}, {Ease::CircInOut, "circInOut"},
    {Ease::ElasticIn, "elasticIn"}, {Ease::ElasticOut, "elasticOut"}, {Ease::ElasticInOut, "elasticInOut"},
    {Ease::BackIn, "backIn"}, {Ease::BackOut, "backOut"}, {Ease::BackInOut, "backInOut"},
    {Ease::BounceIn, "bounceIn"}, {Ease::BounceOut, "bounceOut"}, {Ease::BounceInOut, "bounceInOut"},
}};

}  // namespace

// Only the input is clamped. The Back and Elastic curves leave the range 0 to 1 on purpose: BackIn
// at 0.5 gives about -0.088, so callers must accept values beyond both ends. The clamp also keeps
// the square roots of the Circ curves from going negative.
float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kBack = 1.70158f;
  constexpr float kBackInOut = kBack * 1.525f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::SineIn: return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::SineOut: return std::sin(t * kPi / 2.0f);
    case Ease::SineInOut: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::QuadIn: return t * t;
    case Ease::QuadOut: return -t * (t - 2.0f);
    // The two halves must meet in the middle: at t = 0.5 both formulas give 0.5.
    case Ease::QuadInOut: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::CubicIn: return t * t * t;
    case Ease::CubicOut: { const float u = t - 1.0f; return u * u * u + 1.0f; }
    // The base is negative here, which std::pow accepts only because the exponent is a whole
    // number. At 0.75 this gives 1 - 4 * 0.015625 = 0.9375.
    case Ease::CubicInOut: return t < 0.5f ? 4.0f * t * t * t : 1.0f + 4.0f * std::pow(t - 1.0f, 3.0f);
    case Ease::QuartIn: return t * t * t * t;
    case Ease::QuartOut: return 1.0f - std::pow(t - 1.0f, 4.0f);
    case Ease::QuartInOut: return t < 0.5f ? 8.0f * std::pow(t, 4.0f) : 1.0f - 8.0f * std::pow(t - 1.0f, 4.0f);
    case Ease::QuintIn: return std::pow(t, 5.0f);
    case Ease::QuintOut: return 1.0f + std::pow(t - 1.0f, 5.0f);
    case Ease::QuintInOut: return t < 0.5f ? 16.0f * std::pow(t, 5.0f) : 1.0f + 16.0f * std::pow(t - 1.0f, 5.0f);
    // The power alone would start at 2^-10, about 0.001, so the start is pinned to exactly 0.
    case Ease::ExpoIn: return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::ExpoOut: return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::ExpoInOut:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f) : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::CircIn: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::CircOut: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::CircInOut:
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                      : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::ElasticIn:
      if (t == 0.0f || t == 1.0f) return t;
      // The shift of 1.075 is 1 plus a quarter of the 0.3 period, which puts the sine at -1 when t
      // reaches 1, so the curve arrives at 1.
      return -std::pow(2.0f, 10.0f * (t - 1.0f)) * std::sin((t - 1.075f) * (2.0f * kPi) / 0.3f);
    case Ease::ElasticOut:
      if (t == 0.0f || t == 1.0f) return t;
      return std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * kPi) / 0.3f) + 1.0f;
    case Ease::ElasticInOut: {
      if (t == 0.0f || t == 1.0f) return t;
      // Maps t to -1..1 with the join at 0. There the sine is -1, as 0.1125 is a quarter of 0.45,
      // and both branches give 0.5.
      const float s = 2.0f * t - 1.0f;
      const float k = std::sin((s - 0.1125f) * (2.0f * kPi) / 0.45f);
      return s < 0.0f ? -0.5f * std::pow(2.0f, 10.0f * s) * k : std::pow(2.0f, -10.0f * s) * k * 0.5f + 1.0f;
    }
    case Ease::BackIn: return t * t * ((kBack + 1.0f) * t - kBack);
    case Ease::BackOut: { const float u = t - 1.0f; return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f; }
    case Ease::BackInOut: {
      float s = t * 2.0f;
      if (s < 1.0f) return 0.5f * (s * s * ((kBackInOut + 1.0f) * s - kBackInOut));
      // Moves the second half to -1..0; at the join, s = -1 gives 0.5 * (-1 + 2) = 0.5.
      s -= 2.0f;
      return 0.5f * (s * s * ((kBackInOut + 1.0f) * s + kBackInOut) + 2.0f);
    }
    case Ease::BounceIn: return 1.0f - BounceOut(1.0f - t);
    case Ease::BounceOut: return BounceOut(t);
    // Each half runs a full bounce at double speed and half height: at 0.25, BounceOut(0.5) is
    // 0.765625, giving about 0.117.
    case Ease::BounceInOut: return t < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * t)) * 0.5f : BounceOut(2.0f * t - 1.0f) * 0.5f + 0.5f;
  }
  // Reached only by a value without a case, such as one cast from an integer.
  return t;
}

// The match is exact and case-sensitive, so "QuadOut" finds nothing.
std::optional<Ease> ParseEase(std::string_view name) {
  for (const auto& n : kNames)
    if (n.name == name) return n.ease;
  return std::nullopt;
}

std::string_view EaseName(Ease ease) {
  for (const auto& n : kNames)
    if (n.ease == ease) return n.name;
  return "linear";
}

}  // namespace tween
