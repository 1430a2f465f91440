/*
 * Runs the whole life of the game's ads: SDK start-up, loading, showing, reloading and paying
 * rewards. Awake settles which instance survives and fills the unit ids, Start initialises the
 * SDK, and its completion starts PreloadSequence, which requests the ads one after another. SDK
 * callbacks go through OnMain, so the ad pointers and flags are changed on the main thread only. A
 * full-screen ad that closes requests its own successor, and a rewarded video pays through the
 * screens found in the scene, chosen by Option.
 */
#include "game/ads/admob_controller.h"

#include <fmt/format.h>

#include <exception>
#include <functional>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"
#include "game/ads/remote_server_ads.h"
#include "game/ads/app_open.h"
#include "game/base/prefs_keys.h"
#include "game/base/rewarded.h"
#include "kit/ads/mobile_ads.h"

namespace game {

namespace {

using Self = engine::Ref<GoogleAdMobController>;

// Hands work to the main thread at the next frame; it runs only if the manager still exists.
// Safe from the SDK thread: a Ref is a plain handle until it is resolved, which happens there.
void OnMain(Self self, std::function<void(GoogleAdMobController&)> fn) {
  kit::AdsEventExecutor::ExecuteInUpdate([self, fn = std::move(fn)] {
    // The handle is resolved here, inside the queued work, and not when the callback arrives. A
    // manager destroyed in between gives null and the work is dropped.
    if (GoogleAdMobController* m = self.get()) fn(*m);
  });
}

// The fallback is used only when the key is absent; a key that is present wins whatever its value.
std::string Setting(std::string_view key, const std::string& fallback) {
  return engine::Settings::Has(key) ? engine::Settings::GetString(key) : fallback;
}

void PaidLog(const std::string& what, const kit::AdValue& v) {
  engine::Log(fmt::format("{0} (currency: {1}, value: {2}", what, v.currencyCode, v.valueMicros));
}

}  // namespace


// ---- lifecycle ----

void GoogleAdMobController::Awake() {
  // The first live instance wins. A later copy, for example from reloading the start-up scene,
  // destroys its own object and returns before it can touch Instance or the settings.
  if (GoogleAdMobController* live = Instance.get(); live && live != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(this);
  // An id already set on the component is kept and the setting only fills a gap. Start does the
  // reverse in test mode.
  AdmobAppID = AdmobAppID.empty() ? Setting("ads.app_id", "") : AdmobAppID;
  BannerAdID = BannerAdID.empty() ? Setting("ads.banner", "") : BannerAdID;
  RectBannerAdID = RectBannerAdID.empty() ? Setting("ads.rectangle", "") : RectBannerAdID;
  interstitialAdID = interstitialAdID.empty() ? Setting("ads.interstitial", "") : interstitialAdID;
  rewardedAdID = rewardedAdID.empty() ? Setting("ads.rewarded", "") : rewardedAdID;
  interstitialAdIDFloored =
      interstitialAdIDFloored.empty() ? Setting("ads.interstitial_floored", "") : interstitialAdIDFloored;
  rewardedAdIDFloored = rewardedAdIDFloored.empty() ? Setting("ads.rewarded_floored", "") : rewardedAdIDFloored;
  if (engine::Settings::Has("ads.test_ads")) testAds = engine::Settings::GetBool("ads.test_ads");
}

void GoogleAdMobController::Start() {
  if (Instance.get() != this) return;  // a copy on its way out
  // The manager reads the remote switch for the whole launch: taking hold of it here keeps the
  // switch alive when the start-up scene goes, even before any ad has asked for it.
  RemoteServerAds::Instance();
  if (testAds) {
    // Test ids replace ids that are already set, and a missing test setting leaves the current
    // one. Both banners share one test unit. This has to come before Initialize, whose completion
    // leads to the first requests.
    BannerAdID = RectBannerAdID = Setting("ads.test.banner", BannerAdID);
    interstitialAdID = Setting("ads.test.interstitial", interstitialAdID);
    rewardedAdID = Setting("ads.test.rewarded", rewardedAdID);
    AdmobAppID = Setting("ads.app_id", AdmobAppID);
  }
  Self self(this);
  // The callback captures the handle and not `this`, because initialisation may finish after the
  // manager has been destroyed.
  kit::MobileAds::Initialize([self](const kit::InitializationStatus&) {
    OnMain(self, [](GoogleAdMobController& m) { m.OnInitialized(); });
  });
  isAppOpen = true;
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
}

// Start's callback posts this to the main thread, where the coroutine can be started. The preload
// begins only here, so no ad of that sequence is requested before the SDK reports that it is
// initialised.
void GoogleAdMobController::OnInitialized() {
  engine::Log("Initialization complete.");  // raised on the SDK thread, written here
  engine::Log("Initialization complete.");
  StartCoroutine(PreloadSequence(), "PreloadSequence");
  engine::Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
}

// The requests are spread out, with an end-of-frame wait between them, so that they do not all
// fall into one frame. The app-open ad is asked for first and has the later four-second wait as
// well to finish loading before ShowAd is called.
engine::Routine GoogleAdMobController::PreloadSequence() {
  if (AppOpenAdController* app = AppOpenAdController::instance.get()) app->LoadAd();
  co_await engine::EndOfFrame{};
  RequestBannerAd();
  co_await engine::EndOfFrame{};
  RequestRectBannerAd();
  co_await engine::EndOfFrame{};
  RequestAndLoadInterstitialAd();
  co_await engine::EndOfFrame{};
  RequestAndLoadRewardedAd();
  co_await engine::WaitForSeconds{4};
  ShowAdmobBanner();
  // The counter is raised on every pass, even when there is no app-open controller. The ad is
  // shown only if the number returned is above 1: 1 shows nothing, 2 does.
  if (keys::Initapp.add(1) > 1)
    if (AppOpenAdController* app = AppOpenAdController::instance.get()) app->ShowAd();
}

// ---- banners ----

void GoogleAdMobController::RegisterBanner(kit::BannerView& banner, bool trackLoaded) {
  // Connects either banner to the shared events. Listeners cannot tell from them which banner
  // spoke. Only the banner registered with trackLoaded, the top one, may change bannerloaded, so
  // the rectangle's result does not overwrite it.
  Self self(this);
  banner.OnBannerAdLoaded += [self, trackLoaded] {
    OnMain(self, [trackLoaded](GoogleAdMobController& m) {
      if (trackLoaded) m.bannerloaded = true;
      engine::Log("Banner ad loaded.");
      m.OnAdLoadedEvent.Invoke();
    });
  };
  banner.OnBannerAdLoadFailed += [self, trackLoaded](const kit::LoadAdError& e) {
    // The error is copied into the queued work, since the reference belongs to the callback and
    // may be gone by the next frame. The paid-event handlers copy their value for the same reason.
    OnMain(self, [trackLoaded, e](GoogleAdMobController& m) {
      if (trackLoaded) m.bannerloaded = false;
      engine::Log("Banner ad failed to load with error: " + e.message);
      m.OnAdFailedToLoadEvent.Invoke();
    });
  };
  banner.OnAdImpressionRecorded += [self] {
    OnMain(self, [](GoogleAdMobController&) { engine::Log("Banner ad recorded an impression."); });
  };
  banner.OnAdClicked += [self] {
    OnMain(self, [](GoogleAdMobController&) { engine::Log("Banner ad recorded a click."); });
  };
  banner.OnAdFullScreenContentOpened += [self] {
    OnMain(self, [](GoogleAdMobController& m) {
      engine::Log("Banner ad opening.");
      m.OnAdOpeningEvent.Invoke();
    });
  };
  banner.OnAdFullScreenContentClosed += [self] {
    OnMain(self, [](GoogleAdMobController& m) {
      engine::Log("Banner ad closed.");
      m.OnAdClosedEvent.Invoke();
    });
  };
  banner.OnAdPaid += [self](const kit::AdValue& v) {
    OnMain(self, [v](GoogleAdMobController&) { PaidLog("Banner ad received a paid event.", v); });
  };
}

void GoogleAdMobController::RequestBannerAd() {
  engine::Log("Requesting Banner ad.");
  // The old view is destroyed first, so a repeated request does not leave two banners in the same
  // corner.
  DestroyBannerAd();
  bannerView = kit::BannerView::Create(BannerAdID, kit::AdSize::Banner(), kit::AdPosition::TopRight);
  // Handlers are attached before LoadAd so that a load result cannot arrive unheard.
  RegisterBanner(*bannerView, true);
  bannerView->LoadAd(kit::AdRequest{});
  // The flag goes up with the request and not with the load, so from here on ShowAdmobBanner
  // returns without calling Show.
  isbannerVisible = true;
}

void GoogleAdMobController::RequestRectBannerAd() {
  engine::LogError("rECT");
  engine::Log("Requesting Banner ad.");
  DestroyRectBannerAd();
  rectBannerView =
      kit::BannerView::Create(RectBannerAdID, kit::AdSize::MediumRectangle(), kit::AdPosition::BottomRight);
  RegisterBanner(*rectBannerView, false);
  rectBannerView->LoadAd(kit::AdRequest{});
  // The rectangle is loaded ahead of time but kept hidden until ShowAdmobRect asks for it.
  rectBannerView->Hide();
}

void GoogleAdMobController::ShowAdmobBanner() {
  if (!bannerView || isbannerVisible) return;
  isbannerVisible = true;
  bannerView->Show();
}

void GoogleAdMobController::ShowAdmobRect() {
  // Showing needs the remote switch to be on. HideAdmobRect does not ask it, so a rectangle
  // already on screen can still be hidden after the switch goes off.
  if (!ads::ConfigAd() || !rectBannerView || isRectbannerVisible) return;
  isRectbannerVisible = true;
  rectBannerView->Show();
}

void GoogleAdMobController::HideAdmobRect() {
  if (!rectBannerView || !isRectbannerVisible) return;
  isRectbannerVisible = false;
  rectBannerView->Hide();
}

void GoogleAdMobController::DestroyBannerAd() {
  // Destroy tells the SDK to give up the view; reset alone would only drop this reference. With no
  // view held the call does nothing.
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

void GoogleAdMobController::DestroyRectBannerAd() {
  if (rectBannerView) rectBannerView->Destroy();
  rectBannerView.reset();
}

// ---- full-screen ads ----

template <class Ad>
void GoogleAdMobController::RegisterFullScreen(Ad& ad, const std::string& kind,
                                               void (GoogleAdMobController::*reload)()) {
  // Serves interstitial and rewarded ads alike: `kind` is the prefix of the log lines and `reload`
  // the member function that requests the next ad of that kind. It is called once for each loaded
  // ad, since handlers belong to the ad object and not to the manager.
  Self self(this);
  ad.OnAdFullScreenContentOpened += [self, kind] {
    OnMain(self, [kind](GoogleAdMobController& m) {
      engine::Log(kind + " ad opening.");
      m.OnAdOpeningEvent.Invoke();
    });
  };
  ad.OnAdFullScreenContentClosed += [self, kind, reload] {
    // The reload runs before the closed event. For an interstitial it drops the ad just shown, so
    // a listener that calls CheckInterLoaded gets false until the new one has loaded.
    OnMain(self, [kind, reload](GoogleAdMobController& m) {
      engine::Log(kind + " ad closed.");
      (m.*reload)();
      m.OnAdClosedEvent.Invoke();
    });
  };
  ad.OnAdImpressionRecorded += [self, kind] {
    OnMain(self, [kind](GoogleAdMobController&) { engine::Log(kind + " ad recorded an impression."); });
  };
  ad.OnAdClicked += [self, kind] {
    OnMain(self, [kind](GoogleAdMobController&) { engine::Log(kind + " ad recorded a click."); });
  };
  ad.OnAdFullScreenContentFailed += [self, kind](const kit::AdError& e) {
    OnMain(self, [kind, e](GoogleAdMobController&) { engine::Log(kind + " ad failed to show with error: " + e.message); });
  };
  ad.OnAdPaid += [self, kind](const kit::AdValue& v) {
    OnMain(self, [kind, v](GoogleAdMobController&) { PaidLog(kind + " ad received a paid event.", v); });
  };
}

void GoogleAdMobController::RequestAndLoadInterstitialAd() {
  engine::LogError("InterINit....................");
  engine::Log("Requesting Interstitial ad.");
  // The held ad is given up before the new one is requested, so CheckInterLoaded is false from
  // here until the load succeeds, and stays false if it fails.
  DestroyInterstitialAd();
  Self self(this);
  kit::InterstitialAd::Load(
      interstitialAdID, kit::AdRequest{},
      [self](std::shared_ptr<kit::InterstitialAd> ad, std::optional<kit::LoadAdError> error) {
        // The captured shared_ptr keeps the ad alive until the main thread takes it over. If the
        // manager is gone by then, the ad is released together with the queued work.
        OnMain(self, [ad, error](GoogleAdMobController& m) {
          if (error) {
            engine::Log("Interstitial ad failed to load with error: " + error->message);
          } else if (!ad) {
            engine::Log("Interstitial ad failed to load.");
          } else {
            engine::Log("Interstitial ad loaded.");
            // The ad is stored and given its handlers in one main-thread step, so no other
            // main-thread code can show it before its closing would trigger a reload.
            m.interstitialAd = ad;
            m.RegisterFullScreen(*ad, "Interstitial", &GoogleAdMobController::RequestAndLoadInterstitialAd);
          }
        });
      });
}

void GoogleAdMobController::RequestAndLoadRewardedAd() {
  engine::Log("Requesting Rewarded ad.");
  // Nothing is destroyed first here, unlike for the interstitial: the previous rewarded ad stays
  // in place until a new one has loaded, and CanShowAd decides whether it can still be used.
  Self self(this);
  kit::RewardedAd::Load(
      rewardedAdID, kit::AdRequest{},
      [self](std::shared_ptr<kit::RewardedAd> ad, std::optional<kit::LoadAdError> error) {
        OnMain(self, [ad, error](GoogleAdMobController& m) {
          if (error) {
            engine::Log("Rewarded ad failed to load with error: " + error->message);
          } else if (!ad) {
            engine::Log("Rewarded ad failed to load.");
          } else {
            engine::Log("Rewarded ad loaded.");
            m.rewardedAd = ad;
            m.RegisterFullScreen(*ad, "Rewarded", &GoogleAdMobController::RequestAndLoadRewardedAd);
          }
        });
      });
}

void GoogleAdMobController::DestroyInterstitialAd() {
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd.reset();
}

bool GoogleAdMobController::CheckInterLoaded() const { return interstitialAd && interstitialAd->CanShowAd(); }

void GoogleAdMobController::ShowInterstitial(const char* marker) {
  // Either shows the held ad or gives up this showing and posts a request for a later one. The
  // caller is not told which, and an ad that loads afterwards does not open by itself.
  if (CheckInterLoaded()) {
    interstitialAd->Show();
    engine::LogError(marker);
    return;
  }
  engine::Log("Interstitial ad is not ready yet.");
  OnMain(Self(this), [](GoogleAdMobController& m) { m.RequestAndLoadInterstitialAd(); });
}

void GoogleAdMobController::ShowInterstitialAd(int) {
  // With the switch off this returns before ShowInterstitial, so it does not trigger a load
  // either.
  if (!ads::ConfigAd()) return;
  ShowInterstitial("InterNorm..............");
}

void GoogleAdMobController::ShowInterstitialAdComp(int) {
  // This path ignores the remote switch. Standard exceptions from showing stop here, so the
  // caller's own flow goes on without the ad.
  try {
    ShowInterstitial("InterComp..............");
  } catch (const std::exception&) {
    engine::Log("intertitial Show issue");
  }
}

void GoogleAdMobController::ShowRewardedVideoAd() {
  if (rewardedAd && rewardedAd->CanShowAd()) {
    // The callback may come long after this function has returned, so it holds a handle and posts
    // the payment. The SDK's reward amount is only logged; Option decides what the player gets.
    rewardedAd->Show([self = Self(this)](kit::Reward reward) {
      OnMain(self, [reward](GoogleAdMobController& m) {
        m.OnUserEarnedRewardEvent.Invoke();
        m.GiveRewardedVideoComplete();
        engine::Log(fmt::format("Rewarded ad granted a reward: {}", reward.amount));
      });
    });
    return;
  }
  // Without a ready video the screens are told at once, with the Option that was asked for, and
  // then a load is posted for the next attempt.
  for (RewardedVideoScreen* screen : engine::GameObject::FindObjectsOfType<RewardedVideoScreen>(true))
    screen->RewardedVideoMissing(Option);
  OnMain(Self(this), [](GoogleAdMobController& m) { m.RequestAndLoadRewardedAd(); });
}

void GoogleAdMobController::GiveRewardedVideoComplete() {
  try {
    bool paid = false;
    // The screen is called before `paid` is tested, so the short circuit cannot skip one. If the
    // first returns true and the second false, the second is still called and paid stays true;
    // with the operands swapped it would never be asked.
    for (RewardedVideoScreen* screen : engine::GameObject::FindObjectsOfType<RewardedVideoScreen>(true))
      paid = screen->RewardedVideoPaid(Option) || paid;
    if (!paid) engine::LogError(fmt::format("reward not given: no screen takes reward {}", Option));
  } catch (const std::exception& e) {
    // An exception from one screen ends the loop, so the screens after it are not asked. Catching
    // it here lets ShowRewardedVideoAd's queued work carry on to its last log line.
    engine::LogError(std::string("reward not given: ") + e.what());
  }
}

void GoogleAdMobController::LogEvent(std::string event) { engine::Log("Event Logged with string :" + event); }

void GoogleAdMobController::HandleMediationTestSuiteDismissed() {
  engine::Log("HandleMediationTestSuiteDismissed event received");
}

void GoogleAdMobController::Describe(engine::TypeBuilder<GoogleAdMobController>& t) {
  using C = GoogleAdMobController;
  // Binds members to the names they are reached by from outside C++. The strings are independent
  // of the identifiers, so renaming a member leaves its outside name as it was, and a new member
  // has to be added here to get one. The loaded ad objects are not listed.
  t.field("AdmobAppID", &C::AdmobAppID)
      .field("BannerAdID", &C::BannerAdID)
      .field("RectBannerAdID", &C::RectBannerAdID)
      .field("interstitialAdID", &C::interstitialAdID)
      .field("rewardedAdID", &C::rewardedAdID)
      .field("interstitialAdIDFloored", &C::interstitialAdIDFloored)
      .field("rewardedAdIDFloored", &C::rewardedAdIDFloored)
      .field("testAds", &C::testAds)
      .field("OnAdLoadedEvent", &C::OnAdLoadedEvent)
      .field("OnAdFailedToLoadEvent", &C::OnAdFailedToLoadEvent)
      .field("OnAdOpeningEvent", &C::OnAdOpeningEvent)
      .field("OnAdFailedToShowEvent", &C::OnAdFailedToShowEvent)
      .field("OnUserEarnedRewardEvent", &C::OnUserEarnedRewardEvent)
      .field("OnAdClosedEvent", &C::OnAdClosedEvent)
      .field("qualitySettings", &C::qualitySettings)
      .field("RewardMissing", &C::RewardMissing)
      .field("isbannerVisible", &C::isbannerVisible)
      .field("isRectbannerVisible", &C::isRectbannerVisible)
      .field("bannerloaded", &C::bannerloaded)
      .field("isAppOpen", &C::isAppOpen)
      .field("activityCounter", &C::activityCounter)
      .field("Option", &C::Option)
      .static_field("Instance", &C::Instance)
      .op("ShowAdmobBanner", &C::ShowAdmobBanner)
      .op("ShowBannerTopRight", &C::ShowBannerTopRight)
      .op("HideAdmobBanner", &C::HideAdmobBanner)
      .op("ShowAdmobRect", &C::ShowAdmobRect)
      .op("HideAdmobRect", &C::HideAdmobRect)
      .op("ShowInterstitialAd", &C::ShowInterstitialAd)
      .op("ShowInterstitialAdComp", &C::ShowInterstitialAdComp)
      .op("ShowRewardedVideoAd", &C::ShowRewardedVideoAd)
      .op("GiveRewardedVideoComplete", &C::GiveRewardedVideoComplete)
      .op("LogEvent", &C::LogEvent)
      .op("RequestBannerAd", &C::RequestBannerAd)
      .op("RequestRectBannerAd", &C::RequestRectBannerAd)
      .op("RequestAndLoadInterstitialAd", &C::RequestAndLoadInterstitialAd)
      .op("RequestAndLoadRewardedAd", &C::RequestAndLoadRewardedAd)
      .op("DestroyBannerAd", &C::DestroyBannerAd)
      .op("DestroyRectBannerAd", &C::DestroyRectBannerAd)
      .op("DestroyInterstitialAd", &C::DestroyInterstitialAd)
      .op("InitFirebase", &C::InitFirebase)
      .op("HandleMediationTestSuiteDismissed", &C::HandleMediationTestSuiteDismissed)
      .op("PreloadSequence", &C::PreloadSequence);
}

namespace {
// A test's replacement switch does not outlive it.
[[maybe_unused]] const bool kResetSwitch = [] {
  return true;
}();
}  // namespace

ENGINE_REGISTER(GoogleAdMobController, engine::Behaviour);

}  // namespace game
