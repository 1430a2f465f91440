#pragma once
// The mission flow's calls into the ad manager and the remote ad switch. Until those exist each
// call only writes to the log what it would have asked for.
#include <string>

namespace game::ads {

// An ad manager is alive (false until the ad manager is part of the game).
bool HasAdManager();

void LogEvent(const std::string& text);
void HideAdmobBanner();
void ShowAdmobRect();
void HideAdmobRect();
void ShowInterstitialAd(int option);
void ShowInterstitialAdComp(int option);
// Which reward a rewarded video pays (4, 5 or 6), then the video itself.
void SetOption(int option);
void ShowRewardedVideoAd();

// The remote switch's flag; false while there is no switch.
bool ConfigAd();

}  // namespace game::ads
