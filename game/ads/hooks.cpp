/*
 * Passes scene events on: enabling the pause component swaps the banner for the rectangle through
 * the ad manager, and starting the analytics component logs the mission's start.
 */
#include "game/ads/hooks.h"

#include <string>

#include "engine/platform/analytics.h"
#include "game/ads/admob_controller.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"

namespace game {

namespace {
// Looked up on each use and possibly null, so callers test it first.
GoogleAdMobController* Manager() { return GoogleAdMobController::Instance.get(); }
}  // namespace

void PauseAdsFunctiona::OnEnable() {
  if (GoogleAdMobController* m = Manager()) {
    m->HideAdmobBanner();
    m->ShowAdmobRect();
  }
}

// The stored level counts from 0 and the event from 1: a stored 4 is sent as "Level_5_Start".
void AnalyticScript::Start() { OnCheck_LevelAnalytics(SatAdd(keys::level_num.get(), 1)); }

void AnalyticScript::OnCheck_LevelAnalytics(int i) {
  engine::Analytics::LogEvent("Level_" + std::to_string(i) + "_Start", {{"Level ", i}});
}

void AnalyticScript::LevelStartAnalytic() { (void)keys::level_num.get(); }

void AnalyticScript::Describe(engine::TypeBuilder<AnalyticScript>& t) {
  t.op("OnCheck_LevelAnalytics", &AnalyticScript::OnCheck_LevelAnalytics)
      .op("LevelStartAnalytic", &AnalyticScript::LevelStartAnalytic);
}

ENGINE_REGISTER(PauseAdsFunctiona, engine::Behaviour);
ENGINE_REGISTER(AnalyticScript, engine::Behaviour);
ENGINE_REGISTER(TimerAds, engine::Behaviour);
ENGINE_REGISTER(ShowBanner, engine::Behaviour);

}  // namespace game
