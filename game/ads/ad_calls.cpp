/*
 * Forwards ad requests from game code to the live ad manager, so that callers need neither its
 * type nor a null check. The manager is looked up afresh on each call, which lets it appear or go
 * away between calls. ConfigAd asks the remote switch instead, and the manager itself calls back
 * into it before showing a rectangle or a normal interstitial.
 */
#include "game/ads/ad_calls.h"

#include "engine/core/log.h"
#include "game/ads/admob_controller.h"
#include "game/ads/remote_server_ads.h"

namespace game::ads {

namespace {
GoogleAdMobController* Manager() { return GoogleAdMobController::Instance.get(); }
void NoManager(const std::string& call) { engine::Log("no ad manager: " + call + " not done"); }
}  // namespace

bool HasAdManager() { return Manager() != nullptr; }

void LogEvent(const std::string& text) {
  if (GoogleAdMobController* m = Manager()) m->LogEvent(text);
  else NoManager("LogEvent(" + text + ")");
}

// Banner and rectangle calls without a manager are skipped quietly.
void ShowAdmobBanner() {
  if (GoogleAdMobController* m = Manager()) m->ShowAdmobBanner();
}
void HideAdmobBanner() {
  if (GoogleAdMobController* m = Manager()) m->HideAdmobBanner();
}
void ShowAdmobRect() {
  if (GoogleAdMobController* m = Manager()) m->ShowAdmobRect();
}
void HideAdmobRect() {
  if (GoogleAdMobController* m = Manager()) m->HideAdmobRect();
}

void ShowInterstitialAd(int option) {
  // The manager ignores the option, which matters only for the log line below, and shows nothing
  // while ConfigAd is false. ShowInterstitialAdComp does not consult that flag.
  if (GoogleAdMobController* m = Manager()) m->ShowInterstitialAd(option);
  else NoManager("ShowInterstitialAd(" + std::to_string(option) + ")");
}
void ShowInterstitialAdComp(int option) {
  if (GoogleAdMobController* m = Manager()) m->ShowInterstitialAdComp(option);
  else NoManager("ShowInterstitialAdComp(" + std::to_string(option) + ")");
}

bool CheckInterLoaded() {
  GoogleAdMobController* m = Manager();
  return m && m->CheckInterLoaded();
}

void SetOption(int option) {
  // Set this before ShowRewardedVideoAd and leave it until the reward is paid: the manager reads
  // the field at payment time, not when the video starts.
  if (GoogleAdMobController* m = Manager()) m->Option = option;
  else NoManager("Option = " + std::to_string(option));
}
void ShowRewardedVideoAd() {
  if (GoogleAdMobController* m = Manager()) m->ShowRewardedVideoAd();
  else NoManager("ShowRewardedVideoAd");
}

bool ConfigAd() {
  RemoteServerAds* s = RemoteServerAds::Instance();
  return s && s->ConfigAd;
}

}  // namespace game::ads
