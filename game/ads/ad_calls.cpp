#include "game/ads/ad_calls.h"

#include "engine/core/log.h"
#include "game/ads/remote_server_ads.h"

namespace game::ads {

namespace {
void WouldCall(const std::string& call) { engine::Log("ad manager (not present): " + call); }
}  // namespace

bool HasAdManager() { return false; }

// Event names go only to the log, with or without an ad manager.
void LogEvent(const std::string& text) { engine::Log(text); }

void HideAdmobBanner() { WouldCall("HideAdmobBanner"); }
void ShowAdmobRect() { WouldCall("ShowAdmobRect"); }
void HideAdmobRect() { WouldCall("HideAdmobRect"); }
void ShowInterstitialAd(int option) { WouldCall("ShowInterstitialAd(" + std::to_string(option) + ")"); }
void ShowInterstitialAdComp(int option) { WouldCall("ShowInterstitialAdComp(" + std::to_string(option) + ")"); }

void SetOption(int option) { WouldCall("Option = " + std::to_string(option)); }
void ShowRewardedVideoAd() { WouldCall("ShowRewardedVideoAd"); }

bool ConfigAd() {
  RemoteServerAds* s = RemoteServerAds::Instance();
  return s && s->ConfigAd;
}

}  // namespace game::ads
