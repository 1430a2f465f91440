#pragma once
// The mission flow's calls into the ad manager (GoogleAdMobController::Instance) and the remote
// ad switch. Without a manager the banner and rectangle calls do nothing and the others log that
// there is none.
#include <string>

namespace game::ads {

// An ad manager is alive.
bool HasAdManager();

void LogEvent(const std::string& text);
void ShowAdmobBanner();
void HideAdmobBanner();
void ShowAdmobRect();
void HideAdmobRect();
void ShowInterstitialAd(int option);
void ShowInterstitialAdComp(int option);
// An interstitial is loaded and ready to show; false without a manager.
bool CheckInterLoaded();
// Which reward a rewarded video pays (4, 5 or 6), then the video itself.
void SetOption(int option);
void ShowRewardedVideoAd();

// The remote switch's flag; false while there is no switch.
bool ConfigAd();

}  // namespace game::ads
