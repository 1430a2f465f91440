// The ad manager on the simulated SDK: the launch's preload and the app-open ad, the banners, the
// interstitials with and without the remote switch, rewarded videos and their routing, the
// mission's calls through game::ads, and the ad hooks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/analytics.h"
#include "engine/platform/main_thread.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"
#include "game/ads/admob_controller.h"
#include "game/ads/remote_server_ads.h"
#include "game/ads/app_open.h"
#include "game/ads/hooks.h"
#include "game/ai/comp.h"
#include "game/core/results.h"
#include "game/core_test_scene.h"
#include "kit/ads/mobile_ads.h"
#include "kit/ads/simulation.h"
#include "game/game_content.h"

using namespace engine;
using game::GoogleAdMobController;
namespace keys = game::keys;

namespace {

// Counts log lines that contain the text, not occurrences within a line. It looks at the whole
// log, so a test that expects one new line takes the count first and compares against it.
int Count(const std::string& text) {
  auto lines = LogLines();
  return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

class AdManagerTest : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
  }
  void TearDown() override {
    MissionTest::TearDown();
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Frame(1.0 / 60);
  }
  // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
  // does not lose one: 1.5 seconds are 90 frames.
  static void StepSeconds(double s) { Step(int(s * 60 + 0.5)); }
  // The remote switch with its answer already in (its request never starts: it stays off).
  static void SwitchOn(bool on) {
    game::RemoteServerAds* s = game::RemoteServerAds::Instance();
    // An existing switch is reused, so a test can call this again to turn the ads off and then on
    // in the same world.
    if (!s) {
      s = GameObject::Create("RemoteServerAds")->AddComponent<game::RemoteServerAds>();
      s->set_enabled(false);
    }
    s->ConfigAd = on;
  }

  // A launch: the manager object as the start-up scene makes it, run past its preload.
  GoogleAdMobController* Launch() {
    GameObject* g = data::InstantiateFile("prefabs/ads/ad_manager");
    auto* m = g->GetComponent<GoogleAdMobController>();
    // 300 frames. Tests read the preloaded ads right after this returns, so the wait has to
    // outlast the simulated loading.
    StepSeconds(5);
    return m;
  }
  // The next launch: the old manager goes (as the process would), the saved store stays.
  GoogleAdMobController* Relaunch(GoogleAdMobController* old) {
    // A manager that finds another one alive destroys itself, so the old one has to be gone, with
    // a frame run after Destroy, before Launch creates the next.
    Destroy(old->gameObject());
    Step();
    return Launch();
  }

  gametest::GameContent content_;
};

TEST_F(AdManagerTest, PreloadHoldsEveryKindAndCountsTheLaunch) {
  GoogleAdMobController* m = Launch();
  EXPECT_EQ(GoogleAdMobController::Instance.get(), m);
  EXPECT_TRUE(m->isAppOpen);
  EXPECT_EQ(Count("Initialization complete."), 2);
  EXPECT_EQ(m->BannerAdID, Settings::GetString("ads.banner"));
  ASSERT_TRUE(m->bannerView && m->rectBannerView && m->interstitialAd && m->rewardedAd);
  EXPECT_TRUE(m->bannerView->IsDisplayed());
  EXPECT_TRUE(m->bannerloaded);
  // The rectangle is loaded at launch but stays hidden, while the ordinary banner is displayed as
  // soon as it is there.
  EXPECT_FALSE(m->rectBannerView->IsDisplayed());
  EXPECT_FALSE(m->isRectbannerVisible);
  EXPECT_EQ(m->rectBannerView->position(), kit::AdPosition::BottomRight);
  EXPECT_EQ(m->rectBannerView->size(), kit::AdSize::MediumRectangle());
  for (const char* line : {"Banner ad loaded.", "Interstitial ad loaded.", "Rewarded ad loaded.", "rECT"})
    EXPECT_GE(Count(line), 1) << line;
  EXPECT_EQ(keys::Initapp.get(), 1);

  // A second manager destroys itself; the first stays.
  GameObject* copy = GameObject::Create("AdManager (copy)");
  copy->AddComponent<GoogleAdMobController>();
  Step();
  EXPECT_EQ(GoogleAdMobController::Instance.get(), m);
  // A request made by the copy before it went away would raise this count above two.
  EXPECT_EQ(Count("Requesting Banner ad."), 2);  // banner and rectangle, once each
}

TEST_F(AdManagerTest, AppOpenAdFromTheSecondLaunchWhenTheSwitchAllows) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    // Each pass needs an empty world and a fresh store; with the store of the first pass, the
    // launch counter would not start again at 1 and the first launch would count as a later one.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    // Set before the launch, because the decision to show the ad is made while the launch runs.
    SwitchOn(on);
    GoogleAdMobController* m = Launch();
    auto* app = game::AppOpenAdController::instance.get();
    ASSERT_TRUE(app && app->appOpenAd);
    // On the first launch the ad is loaded but held back, whichever way the switch is set.
    EXPECT_FALSE(app->appOpenAd->IsShowing());
    EXPECT_EQ(keys::Initapp.get(), 1);

    m = Relaunch(m);
    app = game::AppOpenAdController::instance.get();
    ASSERT_TRUE(app && app->appOpenAd);
    EXPECT_EQ(keys::Initapp.get(), 2);
    EXPECT_EQ(app->appOpenAd->IsShowing(), on);
  }
}

TEST_F(AdManagerTest, AppOpenAdOnReturnToForegroundButNotOnTheFirstChange) {
  SwitchOn(true);
  Launch();
  auto* app = game::AppOpenAdController::instance.get();
  game::AppOpenAdController::AppStateChanged(true);  // the launch's own change
  Step();
  EXPECT_FALSE(app->appOpenAd->IsShowing());
  // Leaving and coming back is a second change to the foreground, and this one shows the ad. The
  // frame run afterwards comes before the check.
  game::AppOpenAdController::AppStateChanged(false);
  game::AppOpenAdController::AppStateChanged(true);
  Step();
  EXPECT_TRUE(app->appOpenAd->IsShowing());
  app->appOpenAd->Close();
  StepSeconds(1);  // closed: a fresh one is loaded
  ASSERT_TRUE(app->appOpenAd);
  EXPECT_TRUE(app->appOpenAd->CanShowAd());
}

TEST_F(AdManagerTest, BannerCallsFollowTheirFlagsAndTheSwitch) {
  GoogleAdMobController* m = Launch();
  // The request marked the banner visible: a show after it does nothing, even once hidden.
  m->bannerView->Hide();
  m->ShowAdmobBanner();
  Step();
  EXPECT_FALSE(m->bannerView->IsDisplayed());
  // This clears the manager's flag while the view is already hidden. The view is then shown
  // directly, behind the manager's back, so the second hide finds the flag clear and leaves the
  // banner on screen.
  m->HideAdmobBanner();
  m->bannerView->Show();
  m->HideAdmobBanner();
  Step();
  EXPECT_TRUE(m->bannerView->IsDisplayed());

  SwitchOn(false);
  m->ShowAdmobRect();
  Step();
  EXPECT_FALSE(m->isRectbannerVisible);
  EXPECT_FALSE(m->rectBannerView->IsDisplayed());

  SwitchOn(true);
  // The doubled calls check that repeating a show or a hide leaves the flag and the view in the
  // same state as a single call.
  m->ShowAdmobRect();
  m->ShowAdmobRect();
  Step();
  EXPECT_TRUE(m->rectBannerView->IsDisplayed());
  m->HideAdmobRect();
  m->HideAdmobRect();
  Step();
  EXPECT_FALSE(m->isRectbannerVisible);
  EXPECT_FALSE(m->rectBannerView->IsDisplayed());
}

TEST_F(AdManagerTest, InterstitialGatedByTheSwitchExceptTheCompForm) {
  GoogleAdMobController* m = Launch();
  auto first = m->interstitialAd;
  m->ShowInterstitialAd(0);  // switch off
  Step();
  EXPECT_FALSE(first->IsShowing());
  // The refused show does not use up the loaded ad; the next call shows this same one.
  EXPECT_TRUE(m->CheckInterLoaded());

  m->ShowInterstitialAdComp(0);
  Step();
  EXPECT_TRUE(first->IsShowing());
  EXPECT_EQ(Count("InterComp.............."), 1);
  first->Close();
  StepSeconds(1);
  EXPECT_EQ(Count("Interstitial ad closed."), 1);
  ASSERT_TRUE(m->interstitialAd);
  EXPECT_NE(m->interstitialAd, first);  // a new one was requested and stored
  EXPECT_TRUE(m->CheckInterLoaded());

  // Nothing ready: nothing shows and one is requested on the next frame.
  kit::AdsSimulation::SetFill(false);
  // Filling is switched off first, so that no replacement can load once the ad is destroyed.
  m->DestroyInterstitialAd();
  const int requests = Count("Requesting Interstitial ad.");
  m->ShowInterstitialAdComp(0);
  EXPECT_EQ(Count("Interstitial ad is not ready yet."), 1);
  // No request is made inside the call itself; it appears only after frames have run, and fails
  // because nothing is filled.
  EXPECT_EQ(Count("Requesting Interstitial ad."), requests);
  StepSeconds(1);
  EXPECT_EQ(Count("Requesting Interstitial ad."), requests + 1);
  EXPECT_EQ(Count("Interstitial ad failed to load"), 1);
  EXPECT_FALSE(m->interstitialAd);
}

TEST_F(AdManagerTest, RewardedWithNothingLoadedShowsThePlacementsPanelAndRequestsOne) {
  for (int option : {0, 5}) {
    SCOPED_TRACE(option);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    // Has to precede the launch, or the preload would store a rewarded ad and the empty case would
    // not arise.
    kit::AdsSimulation::SetFill(false);
    game::GameStat* stat = MakeGameStat();
    stat->gpnoads = Obj("gpnoads", false);
    GoogleAdMobController* m = Launch();
    ASSERT_FALSE(m->rewardedAd);
    // Taken after the launch, whose preload has already made a request of its own.
    const int requests = Count("Requesting Rewarded ad.");
    game::ads::SetOption(option);
    game::ads::ShowRewardedVideoAd();
    // Only option 5 opens this panel. It is checked before a frame runs, so the panel must open
    // within the call.
    EXPECT_EQ(stat->gpnoads->activeSelf(), option == 5);
    StepSeconds(1);
    EXPECT_EQ(Count("Requesting Rewarded ad."), requests + 1);
  }
}

TEST_F(AdManagerTest, DoubledMissionRewardPaidOnTheMainThreadThroughARewardedVideo) {
  // The reward falls due after one second, inside the 1.5 seconds the video is left running below.
  kit::AdsSimulation::Update([](kit::AdsSimulationSettings& s) { s.rewardAfterSeconds = 1; });
  // Created inactive so that the reward and the popup are in place before activation pays the
  // mission.
  auto* score = Obj("CompletePanel", false)->AddComponent<game::CompleteMissionAnimatedScore>();
  score->LevelRewards = {700};
  score->rewardGrantedPopup = Obj("RewardGranted", false);
  score->gameObject()->SetActive(true);  // pays the mission once
  Step();
  // Read after the first payment, so the later gain of 700 is the doubling alone: 700 and 700 make
  // the total of 1400.
  const int coins = keys::coins.get();
  GoogleAdMobController* m = Launch();
  auto video = m->rewardedAd;
  ASSERT_TRUE(video);

  // Atomic because the close handler runs on the SDK's thread while the test reads it here. The
  // reward flag can be a plain bool, as its listener is expected on the main thread.
  std::atomic<bool> closedOnSdk{false};
  video->OnAdFullScreenContentClosed += [&] { closedOnSdk = kit::MobileAds::OnSdkThread(); };
  bool rewardOnMain = false;
  m->OnUserEarnedRewardEvent.AddListener([&] { rewardOnMain = MainThread::IsCurrent(); });

  score->DoubleYourRewardclick();
  EXPECT_EQ(m->Option, 5);
  StepSeconds(1.5);
  video->Close();
  StepSeconds(0.5);
  EXPECT_TRUE(closedOnSdk);
  EXPECT_TRUE(rewardOnMain);
  EXPECT_EQ(keys::coins.get(), coins + 700);
  EXPECT_EQ(score->TotalReward, 1400);
  EXPECT_TRUE(score->rewardGrantedPopup->activeSelf());
  EXPECT_EQ(Count("Rewarded ad granted a reward: 10"), 1);
  EXPECT_NE(m->rewardedAd, video);  // closed: the next one is stored
}

TEST_F(AdManagerTest, RewardForAMissingScreenIsLoggedNotThrown) {
  GoogleAdMobController* m = Launch();
  for (int option : {4, 5, 6}) {
    m->Option = option;
    EXPECT_NO_THROW(m->GiveRewardedVideoComplete());
  }
  // This test creates no screen to receive a reward, so each of the three options must log one
  // line instead of throwing.
  EXPECT_EQ(Count("reward not given"), 3);
}

TEST_F(AdManagerTest, ResultsShowAnInterstitialEverySecondTimeWhileTheSwitchIsOff) {
  game::GameStat* stat = MakeGameStat();
  GoogleAdMobController* m = Launch();
  stat->AdFunComplete();
  Step();
  EXPECT_FALSE(m->interstitialAd->IsShowing());
  // The stored counter goes from 0 to 1 without an ad; the second result shows one and sets it
  // back to 0, which starts the cycle again.
  EXPECT_EQ(keys::InitAd.get(), 1);
  stat->AdFunComplete();
  Step();
  EXPECT_TRUE(m->interstitialAd->IsShowing());
  EXPECT_EQ(keys::InitAd.get(), 0);
}

TEST_F(AdManagerTest, CallsWithoutAManager) {
  game::ads::ShowAdmobRect();
  game::ads::HideAdmobBanner();
  game::ads::ShowInterstitialAdComp(0);
  game::ads::LogEvent("levelStart1");
  EXPECT_FALSE(game::ads::HasAdManager());
  // The four calls above leave two such lines between them, and the event is not logged as sent.
  // Once a manager exists, the same event goes through.
  EXPECT_EQ(Count("no ad manager"), 2);
  EXPECT_EQ(Count("Event Logged with string :"), 0);
  Launch();
  game::ads::LogEvent("levelStart1");
  EXPECT_EQ(Count("Event Logged with string :levelStart1"), 1);
}

TEST_F(AdManagerTest, HooksShowTheRectangleOnceAndReportTheMission) {
  SwitchOn(true);
  GoogleAdMobController* m = Launch();
  GameObject* pause = Obj("PausePanel", false);
  pause->AddComponent<game::PauseAdsFunctiona>();
  // The second round checks that reopening the pause panel leaves the rectangle displayed, not
  // just the first opening.
  for (int i = 0; i < 2; ++i) {
    pause->SetActive(true);
    Step();
    EXPECT_TRUE(m->rectBannerView->IsDisplayed());
    pause->SetActive(false);
  }
  GameObject* panel = Obj("ResultPanel", false);
  // Added while the panel is inactive, so switching the panel on and off is what drives the hook:
  // the rectangle shows with it and hides with it.
  panel->AddComponent<game::comp>();
  panel->SetActive(true);
  Step();
  EXPECT_TRUE(m->isRectbannerVisible);
  panel->SetActive(false);
  Step();
  EXPECT_FALSE(m->isRectbannerVisible);
  EXPECT_FALSE(m->rectBannerView->IsDisplayed());

  // The stored level counts from 0 and the report from 1, so 0 becomes Level_1_Start with the
  // value 1. It is set before the script is added, as the script reports when it starts.
  keys::level_num.set(0);
  Obj("Analytics")->AddComponent<game::AnalyticScript>();
  Step();
  const AnalyticsEvent* e = Analytics::Find("Level_1_Start");
  ASSERT_TRUE(e);
  // The parameter's key ends in a space, which the lookup has to match exactly.
  EXPECT_EQ(e->params.at("Level "), AnalyticsValue(1));
}

}  // namespace
