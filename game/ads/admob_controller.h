#pragma once
// The one talker to the ad SDK: initialises it once per launch, preloads one ad of each kind,
// shows and hides the two banners, shows interstitials and rewarded videos and routes a reward
// back to the screen that asked for it (by `Option`).
//
// The SDK raises its callbacks on its own thread; every one of them only posts its work to the
// main thread (kit::AdsEventExecutor), where ads are stored, events raised and rewards paid.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "kit/ads/banner_view.h"
#include "kit/ads/full_screen_ad.h"

namespace game {

class GoogleAdMobController : public engine::Behaviour {
 public:
  // Unit ids; empty ones are filled from the deployment settings ("ads.*") on creation.
  std::string AdmobAppID, BannerAdID, RectBannerAdID, interstitialAdID, rewardedAdID;
  std::string interstitialAdIDFloored, rewardedAdIDFloored;  // never requested
  bool testAds = false;  // "ads.test_ads" in the settings wins when present

  engine::Event<> OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdFailedToShowEvent,
      OnUserEarnedRewardEvent, OnAdClosedEvent;
  engine::Ref<engine::GameObject> qualitySettings, RewardMissing;  // unused

  std::shared_ptr<kit::BannerView> bannerView, rectBannerView;
  std::shared_ptr<kit::InterstitialAd> interstitialAd;
  std::shared_ptr<kit::RewardedAd> rewardedAd;

  bool isbannerVisible = false;  // set by the request or a show; nothing clears it
  bool isRectbannerVisible = false;
  bool bannerloaded = false;
  bool isAppOpen = false;
  int activityCounter = 2;
  // The rewarded placement that asked last: 4 coin gift, 5 double mission reward, 6 gun gift.
  int Option = 0;

  static inline engine::Ref<GoogleAdMobController> Instance;

  void Awake() override;
  void Start() override;

  void ShowAdmobBanner();
  void ShowBannerTopRight() { ShowAdmobBanner(); }
  void HideAdmobBanner() {}  // the top banner, once shown, stays
  void ShowAdmobRect();
  void HideAdmobRect();
  void ShowInterstitialAd(int mediation);
  void ShowInterstitialAdComp(int mediation);
  bool CheckInterLoaded() const;
  bool CanShowIntestitialAd() const { return CheckInterLoaded(); }
  bool CanShowIntestitialAdActivityCheck() const { return CheckInterLoaded() && activityCounter > 1; }
  bool CanShowInterstitialActivityCounter() const { return CanShowIntestitialAdActivityCheck(); }
  bool CanShowInterstitial() const { return false; }  // the floored interstitial is never held
  void ShowRewardedVideoAd();
  void GiveRewardedVideoComplete();
  void LogEvent(std::string event);

  void RequestBannerAd();
  void RequestRectBannerAd();
  void RequestAndLoadInterstitialAd();
  void RequestAndLoadRewardedAd();
  void DestroyBannerAd();
  void DestroyRectBannerAd();
  void DestroyInterstitialAd();
  void InitFirebase() {}
  void HandleMediationTestSuiteDismissed();

  engine::Routine PreloadSequence();

  static void Describe(engine::TypeBuilder<GoogleAdMobController>& t);

 private:
  void OnInitialized();
  void ShowInterstitial(const char* marker);
  void RegisterBanner(kit::BannerView& banner, bool trackLoaded);
  template <class Ad>
  void RegisterFullScreen(Ad& ad, const std::string& kind, void (GoogleAdMobController::*reload)());
};

}  // namespace game
