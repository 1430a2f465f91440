#pragma once
// Easing curves: each maps 0 to exactly 0 and 1 to exactly 1. Back and elastic curves overshoot
// in between.
#include <optional>
#include <string_view>

namespace kit {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};
inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

// The eased value of t; t is clamped into [0, 1].
float EaseValue(Ease e, float t);
// "OutQuad" and so on.
const char* EaseName(Ease e);
std::optional<Ease> ParseEase(std::string_view name);

}  // namespace kit
