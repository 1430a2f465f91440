#pragma once
// The app-open ad: loaded by the ad manager's preload, shown by it from the second launch on
// and whenever the app comes back to the foreground (not on a launch's first app-state change).
// Shows only while the remote ad switch is on.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "kit/ads/full_screen_ad.h"

namespace game {

class AppOpenAdController : public engine::Behaviour {
 public:
  // Filled from the deployment setting "ads.app_open" when that exists.
  std::string AdUnitId;

  std::shared_ptr<kit::AppOpenAd> appOpenAd;

  static inline engine::Ref<AppOpenAdController> instance;

  void Awake() override;

  void LoadAd();
  void ShowAd();
  bool IsAdAvailable() const { return appOpenAd && appOpenAd->CanShowAd(); }

  // The platform layer reports the app going to the background (false) or the foreground (true).
  static void AppStateChanged(bool foreground);
  static int appStateChanges() { return stateChanges_; }

  static void Describe(engine::TypeBuilder<AppOpenAdController>& t);

 private:
  static inline int stateChanges_ = 0;
  friend struct AppOpenReset;
};

}  // namespace game
