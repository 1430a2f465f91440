/*
 * Keeps at most one app-open ad in hand and shows it on request or when the app returns to the
 * foreground. LoadAd drops the held ad and starts a request, whose answer goes through OnMain
 * before it touches the controller. The closed and failed events of a loaded ad each start the
 * next load, so a finished show leads to a fresh request. ShowAd works only with the ad held at
 * that moment and does not wait for one.
 */
#include "game/ads/app_open.h"

#include "game/ads/ad_calls.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/settings.h"
#include "game/ads/admob_controller.h"
#include "kit/ads/mobile_ads.h"

namespace game {

namespace {

using Self = engine::Ref<AppOpenAdController>;

// As the manager's hand-off: the work runs at the next frame if the component still exists.
void OnMain(Self self, std::function<void(AppOpenAdController&)> fn) {
  // The component is looked up inside the queued work, not when it is queued, because it may be
  // destroyed between the two.
  kit::AdsEventExecutor::ExecuteInUpdate([self, fn = std::move(fn)] {
    if (AppOpenAdController* c = self.get()) fn(*c);
  });
}

}  // namespace

struct AppOpenReset {
  // The counter is static and outlives the component, so only this makes the next app-state report
  // count as the first again.
  static void Reset() { AppOpenAdController::stateChanges_ = 0; }
};

namespace {
[[maybe_unused]] const bool kReset = [] {
  engine::AddResetHook(&AppOpenReset::Reset);
  return true;
}();
}  // namespace

void AppOpenAdController::Awake() {
  // A second controller destroys itself, and the early return keeps it from taking over
  // `instance`.
  if (AppOpenAdController* live = instance.get(); live && live != this) {
    engine::Destroy(this);
    return;
  }
  instance = this;
  if (engine::Settings::Has("ads.app_open")) AdUnitId = engine::Settings::GetString("ads.app_open");
}

void AppOpenAdController::LoadAd() {
  // Released before the request starts, so IsAdAvailable stays false until the new ad arrives.
  if (appOpenAd) appOpenAd->Destroy();
  appOpenAd.reset();
  engine::Log("Requesting App Open ad.");
  Self self(this);
  kit::AppOpenAd::Load(AdUnitId, kit::AdRequest{},
                       [self](std::shared_ptr<kit::AppOpenAd> ad, std::optional<kit::LoadAdError> error) {
                         OnMain(self, [ad, error](AppOpenAdController& c) {
                           if (error || !ad) {
                             engine::Log("App open ad failed to load with error: " +
                                         (error ? error->message : std::string("no ad")));
                             // A failed load starts no new request; the next one needs another
                             // call to LoadAd.
                             return;
                           }
                           engine::Log("App open ad loaded.");
                           c.appOpenAd = ad;
                           // The handlers hold this Ref, not `c` or the ad: the controller may be
                           // gone when they fire, and an ad that captured itself would keep itself
                           // alive.
                           Self again(&c);
                           ad->OnAdFullScreenContentClosed += [again] {
                             OnMain(again, [](AppOpenAdController& c) {
                               engine::Log("App open ad closed.");
                               c.LoadAd();
                             });
                           };
                           ad->OnAdFullScreenContentFailed += [again](const kit::AdError& e) {
                             OnMain(again, [e](AppOpenAdController& c) {
                               engine::Log("App open ad failed to show with error: " + e.message);
                               c.LoadAd();
                             });
                           };
                         });
                       });
}

void AppOpenAdController::ShowAd() {
  // Tested first, so with the switch off a used ad is not replaced either.
  if (!ads::ConfigAd()) return;
  if (!IsAdAvailable()) {
    // An expired or used ad is replaced; a load in flight is left to finish.
    if (appOpenAd) LoadAd();
    return;
  }
  engine::Log("Showing app open ad.");
  appOpenAd->Show();
}

void AppOpenAdController::AppStateChanged(bool foreground) {
  // The old count is compared, so the first report is dropped whichever way it points. For reports
  // true, false, true the old counts are 0, 1, 2, and only the third reaches ShowAd.
  const bool first = stateChanges_++ == 0;
  if (first || !foreground) return;
  if (AppOpenAdController* c = instance.get()) c->ShowAd();
}

void AppOpenAdController::Describe(engine::TypeBuilder<AppOpenAdController>& t) {
  using C = AppOpenAdController;
  t.field("AdUnitId", &C::AdUnitId)
      .static_field("instance", &C::instance)
      .op("LoadAd", &C::LoadAd)
      .op("ShowAd", &C::ShowAd);
}

ENGINE_REGISTER(AppOpenAdController, engine::Behaviour);

}  // namespace game
