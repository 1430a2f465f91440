#pragma once
// Small scene components tied to the ad manager and the analytics sink.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

// On the pause panel: each time it shows, the rectangle takes the top banner's place.
class PauseAdsFunctiona : public engine::Behaviour {
 public:
  void OnEnable() override;
  static void Describe(engine::TypeBuilder<PauseAdsFunctiona>&) {}
};

// In a mission scene: reports the mission's start once.
class AnalyticScript : public engine::Behaviour {
 public:
  void Start() override;
  // Sends "Level_<i>_Start" with {"Level ": i}.
  void OnCheck_LevelAnalytics(int i);
  void LevelStartAnalytic();
  static void Describe(engine::TypeBuilder<AnalyticScript>& t);
};

// Markers only.
class TimerAds : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<TimerAds>&) {}
};
class ShowBanner : public engine::Behaviour {
 public:
  static void Describe(engine::TypeBuilder<ShowBanner>&) {}
};

}  // namespace game
