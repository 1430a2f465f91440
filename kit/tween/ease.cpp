/*
 * Computes easing curves and converts between curves and their names. EaseValue settles both ends
 * first and then picks a formula, most of them built from a few helpers: a power curve, its mirror
 * image, a two-half blend and a bounce. Names come from a table indexed by the enum's value, which
 * both name functions share.
 */
#include "kit/tween/ease.h"

#include <cmath>
#include <numbers>

namespace kit {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;

// Repeated multiplication for small whole powers; an `n` of 0 or less gives 1.
float Pow(float x, int n) {
  float r = 1;
  for (int i = 0; i < n; ++i) r *= x;
  return r;
}
float InPow(float t, int n) { return Pow(t, n); }
// The In curve run back from the end: t = 0.5 with n = 2 gives 1 - 0.25 = 0.75.
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) makes the halves meet in the middle: for n = 3 and t = 0.5 both 4 * 0.125 and
// 1 - 1 / 2 give 0.5.
float InOutPow(float t, int n) {
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas joined where they touch 1. Past the first, t is shifted to the arc's lowest point
// and the added constant is the height there: at t = 2 / 2.75 the second arc gives 7.5625 * (0.5 /
// 2.75)^2 + 0.75 = 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Must stay in the order of the Ease enum, since the index is the enum's value.
const char* const kNames[kEaseCount] = {
    "Linear",
    "InSine", "OutSine", "InOutSine",
    "InQuad", "OutQuad", "InOutQuad",
    "InCubic", "OutCubic", "InOutCubic",
    "InQuart", "OutQuart", "InOutQuart",
    "InQuint", "OutQuint", "InOutQuint",
    "InExpo", "OutExpo", "InOutExpo",
    "InCirc", "OutCirc", "InOutCirc",
    "InBack", "OutBack", "InOutBack",
    "InElastic", "OutElastic", "InOutElastic",
    "InBounce", "OutBounce", "InOutBounce",
};
}  // namespace

float EaseValue(Ease e, float t) {
  if (!(t > 0)) return 0;  // also NaN
  // Settled before the switch because some formulas miss the ends: InExpo at 0 would give 2^-10,
  // about 0.001.
  if (t >= 1) return 1;
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    case Ease::InExpo: return std::exp2(10 * t - 10);
    case Ease::OutExpo: return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo: return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc: return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc: return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - Pow(-2 * t + 2, 2)) + 1) / 2;
    case Ease::InBack: return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack: {
      constexpr float c = kBack * 1.525f;
      float u = 2 * t;
      if (t < 0.5f) return u * u * ((c + 1) * u - c) / 2;
      // Shifts the second half to -1..0, so at t = 0.5 it starts at (-1 + 2) / 2 = 0.5, where the
      // first half stops.
      u -= 2;
      return (u * u * ((c + 1) * u + c) + 2) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * (2 * kPi / 3));
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * (2 * kPi / 3)) + 1;
    case Ease::InOutElastic: {
      constexpr float c = 2 * kPi / 4.5f;
      float s = std::sin((20 * t - 11.125f) * c);
      return t < 0.5f ? -(std::exp2(20 * t - 10) * s) / 2 : (std::exp2(-20 * t + 10) * s) / 2 + 1;
    }
    case Ease::InBounce: return 1 - OutBounce(1 - t);
    case Ease::OutBounce: return OutBounce(t);
    case Ease::InOutBounce: return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached for a value outside the enum, which then acts as Linear.
  return t;
}

const char* EaseName(Ease e) {
  int i = int(e);
  return i >= 0 && i < kEaseCount ? kNames[i] : "Linear";
}

// The match is exact, case included: "outquad" gives nullopt.
std::optional<Ease> ParseEase(std::string_view name) {
  for (int i = 0; i < kEaseCount; ++i)
    if (name == kNames[i]) return Ease(i);
  return std::nullopt;
}

}  // namespace kit
