/*
 * Simulates interstitial, rewarded and app-open ads from load to close. LoadAs waits out the
 * latency and hands the caller either an ad or an error; ShowNow then checks that the ad is
 * usable, marks it used, builds the overlay and stores the ad in the single Showing slot.
 * TickOverlays reads that slot to update the countdown and close the ad when its time is up. The
 * close button, the timer and Destroy all end in Finish, which clears the slot. Overlay state
 * belongs to the main thread, while events go out through RunLater and Deliver.
 */
#include "kit/ads/full_screen_ad.h"

#include <cmath>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/main_thread.h"
#include "kit/ads/overlay.h"
#include "kit/ads/sdk_thread.h"
#include "kit/ads/simulation.h"

namespace kit {
namespace {

// The full-screen ad on screen, kept alive until it closes. Main thread only.
std::shared_ptr<FullScreenAd>& Showing() {
  static std::shared_ptr<FullScreenAd> s;
  return s;
}

const char* KindName(FullScreenKind k) {
  switch (k) {
    case FullScreenKind::Interstitial: return "Interstitial";
    case FullScreenKind::Rewarded: return "Rewarded";
    case FullScreenKind::AppOpen: return "App open";
  }
  return "";
}

// The load's outcome per the settings taken when it was asked for; empty for a fill.
std::optional<LoadAdError> LoadOutcome(const AdsSimulationSettings& s, const std::string& unitId) {
  auto err = [](AdErrorCode code, std::string msg) {
    LoadAdError e;
    e.code = int(code);
    e.message = std::move(msg);
    return e;
  };
  // The checks are ranked: an empty id fails whatever the settings say, then a forced error code
  // applies, and the fill setting counts only when that code is 0.
  if (unitId.empty()) return err(AdErrorCode::InvalidRequest, "Invalid request: the ad unit id is empty.");
  const AdsUnitSettings* u = nullptr;
  if (auto it = s.units.find(unitId); it != s.units.end()) u = &it->second;
  // A unit's own code replaces the general one even when it is 0, which lets one unit load while
  // the others fail.
  int code = u && u->loadErrorCode ? *u->loadErrorCode : s.loadErrorCode;
  if (code != 0) {
    LoadAdError e;
    e.code = code;
    e.message = s.loadErrorMessage;
    return e;
  }
  bool fill = u && u->fill ? *u->fill : s.fill;
  if (!fill) return err(AdErrorCode::NoFill, "No fill: the network has no ad for this request.");
  return std::nullopt;
}

double LatencyFor(const AdsSimulationSettings& s, const std::string& unitId) {
  if (auto it = s.units.find(unitId); it != s.units.end() && it->second.latency) return *it->second.latency;
  return s.latency;
}

// The callback gets an ad or an error, not both. The cast to T is unchecked, so the make function
// passed in has to create a T.
template <class T>
void LoadAs(FullScreenKind kind, const std::string& unitId, std::function<void(std::shared_ptr<T>, std::optional<LoadAdError>)> done,
            std::shared_ptr<FullScreenAd> (*make)(FullScreenKind, const std::string&, double, double)) {
  AdsSimulationSettings s = AdsSimulation::Get();
  // Zero means the ad does not expire, so only app-open ads carry a limit.
  double expiry = kind == FullScreenKind::AppOpen ? s.appOpenExpirySeconds : 0;
  ads_detail::RunLater(LatencyFor(s, unitId), [=, done = std::move(done)] {
    std::optional<LoadAdError> error = LoadOutcome(s, unitId);
    std::shared_ptr<T> ad;
    // The load time is stamped when the load completes, so latency does not use up part of the
    // ad's lifetime.
    if (!error) ad = std::static_pointer_cast<T>(make(kind, unitId, ads_detail::SdkNow(), expiry));
    if (done) ads_detail::Deliver([done, ad, error] { done(ad, error); });
  });
}

}  // namespace

FullScreenAd::FullScreenAd(FullScreenKind kind, std::string unitId, double loadedAt, double expiresAfter)
    : kind_(kind), unitId_(std::move(unitId)), loadedAt_(loadedAt), expiresAfter_(expiresAfter) {}

// Never touches engine objects: it may run on the SDK thread, and an ad on screen is kept alive
// until its overlay has gone.
FullScreenAd::~FullScreenAd() = default;

bool FullScreenAd::IsShowing() const { return Showing().get() == this; }

// Does not consider other ads: this can return true and Show still fail with AnotherAdShowing.
bool FullScreenAd::CanShowAd() const {
  if (destroyed_ || shown_) return false;
  if (PastExpiry()) return false;
  return true;
}

bool AppOpenAd::expired() const { return PastExpiry(); }

bool FullScreenAd::PastExpiry() const {
  double now = ads_detail::SdkNow();
  // The limit itself counts as expired: loaded at 100 with a limit of 50, the ad is unusable from
  // 150 on. The small term keeps floating-point rounding from missing that point.
  return expiresAfter_ > 0 && now - loadedAt_ + 1e-9 >= expiresAfter_;
}

// The failure is raised from a queued task, not inside the Show call, and is dropped if the ad has
// been destroyed by then.
void FullScreenAd::Fail(AdErrorCode code, std::string message) {
  AdError e;
  e.code = int(code);
  e.message = std::move(message);
  auto self = shared_from_this();
  ads_detail::RunLater(0, [self, e] {
    if (self->destroyed_) return;
    ads_detail::Deliver([self, e] { self->OnAdFullScreenContentFailed.Raise(e); });
  });
}

// Returns true when the show must stop, with the failure already reported. A destroyed ad only
// gets a log line, because Fail raises nothing for it.
bool FullScreenAd::FailIfUnusable() {
  if (destroyed_) {
    engine::LogWarning("ads: Show of a destroyed ad (" + unitId_ + ") ignored");
  } else if (shown_) {
    Fail(AdErrorCode::AdAlreadyUsed, "The ad has already been shown; load a new one.");
  } else if (PastExpiry()) {
    // Uses the ad up, so a second Show reports AdAlreadyUsed instead of the expiry.
    shown_ = true;
    Fail(AdErrorCode::AdExpired, "The app-open ad has expired; load a new one.");
  } else if (Showing() && Showing().get() != this) {
    // The ad is not marked used here, so it can be shown once the other one has closed.
    Fail(AdErrorCode::AnotherAdShowing, "Another full-screen ad is already showing.");
  } else {
    return false;
  }
  return true;
}

void FullScreenAd::ShowNow(std::function<void(Reward)> onReward) {
  auto self = shared_from_this();
  ads_detail::OnMain([self, onReward = std::move(onReward)]() mutable {
    FullScreenAd& ad = *self;
    // Checked on the main thread, where the slot and the used flag change, so of two shows queued
    // together the second sees the effect of the first.
    if (ad.FailIfUnusable()) return;
    AdsSimulationSettings s = AdsSimulation::Get();
    ad.shown_ = true;  // a show, even a failed one, uses the ad up
    if (s.showFails) {
      ad.Fail(AdErrorCode(s.showErrorCode), s.showErrorMessage);
      return;
    }
    ad.shownAt_ = AdsSimulation::Now();
    ad.onReward_ = std::move(onReward);
    // Reward, timings and paid value are copied into the ad, so later changes to the settings do
    // not affect a show in progress.
    ad.reward_ = s.reward;
    ad.rewardAfter_ = s.rewardAfterSeconds;
    ad.autoClose_ = s.autoCloseSeconds;
    ad.paid_ = s.paid;
    // The overlay's buttons hold only a weak pointer; ownership during the show lies with the
    // Showing slot, which Finish releases.
    std::weak_ptr<FullScreenAd> weak = self;
    ads_detail::FullScreenParts parts = ads_detail::MakeFullScreenOverlay(
        KindName(ad.kind_), ad.unitId_,
        [weak] {
          if (auto a = weak.lock()) a->Click();
        },
        [weak] {
          if (auto a = weak.lock()) a->Close();
        });
    ad.overlay_ = parts.root;
    ad.countdown_ = parts.countdown;
    // Must be set before the tick below, which finds its ad through this slot.
    Showing() = self;
    ads_detail::TickOverlays();  // the countdown's first text
    AdValue paid = ad.paid_;
    // One task queues all three events, which keeps them in the order opened, impression, paid.
    ads_detail::RunLater(0, [self, paid] {
      if (self->destroyed_) return;
      ads_detail::Deliver([self] { self->OnAdFullScreenContentOpened.Raise(); });
      ads_detail::Deliver([self] { self->OnAdImpressionRecorded.Raise(); });
      ads_detail::Deliver([self, paid] { self->OnAdPaid.Raise(paid); });
    });
  });
}

void FullScreenAd::Click() {
  if (!IsShowing()) return;
  auto self = shared_from_this();
  ads_detail::RunLater(0, [self] {
    if (self->destroyed_) return;
    ads_detail::Deliver([self] { self->OnAdClicked.Raise(); });
  });
}

void FullScreenAd::Close() {
  auto self = shared_from_this();
  ads_detail::OnMain([self] {
    // Tested again on the main thread because the timer may have closed the ad while this was
    // queued; the second close then does nothing.
    if (self->IsShowing()) self->Finish(true);
  });
}

// Main thread: takes the overlay down and, when `notify`, raises the reward (if earned) and
// closed.
void FullScreenAd::Finish(bool notify) {
  auto self = shared_from_this();  // Showing() may hold the last reference
  if (engine::GameObject* o = overlay_.get()) engine::Destroy(o);
  overlay_.reset();
  countdown_.reset();
  if (Showing().get() == this) Showing().reset();
  // The callback is taken out of the ad, so whatever it captured is not held by the ad after the
  // show.
  std::function<void(Reward)> onReward = std::move(onReward_);
  onReward_ = nullptr;
  if (!notify) return;
  double watched = AdsSimulation::Now() - shownAt_;
  // Only a rewarded ad watched long enough pays: with rewardAfter_ at 5, closing after 4.9 s earns
  // nothing and closing after 5 s earns the reward.
  bool pays = kind_ == FullScreenKind::Rewarded && watched + 1e-9 >= rewardAfter_;
  Reward reward = reward_;
  ads_detail::RunLater(0, [self, pays, reward, onReward] {
    if (self->destroyed_) return;
    // The reward is queued ahead of the closed event, so a handler for closed can expect the
    // reward to have been delivered first.
    if (pays && onReward) ads_detail::Deliver([onReward, reward] { onReward(reward); });
    ads_detail::Deliver([self] { self->OnAdFullScreenContentClosed.Raise(); });
  });
}

// Taking down a visible ad this way raises neither reward nor closed. The flag is set at once, so
// event tasks that have not yet run drop out too.
void FullScreenAd::Destroy() {
  if (destroyed_.exchange(true)) return;
  auto self = shared_from_this();
  ads_detail::OnMain([self] {
    if (self->IsShowing()) self->Finish(false);
  });
}

void InterstitialAd::Load(const std::string& unitId, const AdRequest&, Callback done) {
  // The lambda captures nothing, since LoadAs takes a plain function pointer.
  LoadAs<InterstitialAd>(FullScreenKind::Interstitial, unitId, std::move(done),
                         [](FullScreenKind k, const std::string& u, double at, double exp) -> std::shared_ptr<FullScreenAd> {
                           return std::shared_ptr<InterstitialAd>(new InterstitialAd(k, u, at, exp));
                         });
}
// Without a callback Finish has nothing to call, whatever the reward settings are.
void InterstitialAd::Show() { ShowNow(nullptr); }

void RewardedAd::Load(const std::string& unitId, const AdRequest&, Callback done) {
  LoadAs<RewardedAd>(FullScreenKind::Rewarded, unitId, std::move(done),
                     [](FullScreenKind k, const std::string& u, double at, double exp) -> std::shared_ptr<FullScreenAd> {
                       return std::shared_ptr<RewardedAd>(new RewardedAd(k, u, at, exp));
                     });
}
void RewardedAd::Show(std::function<void(Reward)> onReward) { ShowNow(std::move(onReward)); }

void AppOpenAd::Load(const std::string& unitId, const AdRequest&, Callback done) {
  LoadAs<AppOpenAd>(FullScreenKind::AppOpen, unitId, std::move(done),
                    [](FullScreenKind k, const std::string& u, double at, double exp) -> std::shared_ptr<FullScreenAd> {
                      return std::shared_ptr<AppOpenAd>(new AppOpenAd(k, u, at, exp));
                    });
}
void AppOpenAd::Show() { ShowNow(nullptr); }

namespace ads_detail {

void TickOverlays() {
  // A copy of the pointer, not a reference to the slot: Finish empties the slot, and the ad must
  // outlive that call.
  std::shared_ptr<FullScreenAd> ad = Showing();
  if (!ad) return;
  double elapsed = AdsSimulation::Now() - ad->shownAt_;
  if (elapsed + 1e-9 >= ad->autoClose_) {
    // Running out of time is an ordinary close, so a rewarded ad still pays if its reward time was
    // reached.
    ad->Finish(true);
    return;
  }
  if (engine::Text* t = ad->countdown_.get()) {
    // Rounded up, so with autoClose_ at 5 and 1.2 s elapsed it reads 4 s. Subtracting the small
    // term stops a remainder a hair above 3 from showing as 4.
    std::string text = "Closes in " + std::to_string(int(std::ceil(ad->autoClose_ - elapsed - 1e-9))) + " s";
    // A rewarded ad puts its reward state first, for example "Reward in 2 s  -  Closes in 4 s".
    if (ad->kind_ == FullScreenKind::Rewarded)
      text = (elapsed + 1e-9 >= ad->rewardAfter_
                  ? std::string("Reward earned")
                  : "Reward in " + std::to_string(int(std::ceil(ad->rewardAfter_ - elapsed - 1e-9))) + " s") +
             "  -  " + text;
    t->text = text;
  }
}

// Only lets go of the ad: Finish is not run, so no closed event or reward is raised.
void ResetOverlays() { Showing().reset(); }

}  // namespace ads_detail
}  // namespace kit
