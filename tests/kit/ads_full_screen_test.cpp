// The simulated ad SDK: initialisation, loads, and interstitial, rewarded and app-open ads on
// screen, with the threads their callbacks arrive on.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/content.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "kit/ads/full_screen_ad.h"
#include "kit/ads/simulation.h"

using namespace engine;
using namespace kit;

namespace {

// What callbacks saw, written from whichever thread raised them.
struct Recorder {
  std::mutex mu;
  std::vector<std::string> events;
  std::vector<bool> onMain;  // per event: raised on the main thread
  std::thread::id main = std::this_thread::get_id();

  void Note(std::string e) {
    std::lock_guard lock(mu);
    events.push_back(std::move(e));
    onMain.push_back(std::this_thread::get_id() == main);
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(mu);
    return events;
  }
  void Clear() {
    std::lock_guard lock(mu);
    events.clear();
    onMain.clear();
  }
};

class AdsFullScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    saved_ = Content::Root();
    ResetAll();
    Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content");
    AdsSimulation::Update([](AdsSimulationSettings& s) { s.latency = 0.5; });
  }
  void TearDown() override {
    ResetAll();
    Content::SetRoot(saved_);
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Frame(1.0 / 60);
  }
  static void StepSeconds(double s) { Step(int(s * 60 + 0.5)); }

  void Watch(FullScreenAd& ad) {
    ad.OnAdFullScreenContentOpened += [this] { rec.Note("opened"); };
    ad.OnAdFullScreenContentClosed += [this] { rec.Note("closed"); };
    ad.OnAdFullScreenContentFailed += [this](AdError e) { rec.Note("failed " + std::to_string(e.code)); };
    ad.OnAdImpressionRecorded += [this] { rec.Note("impression"); };
    ad.OnAdClicked += [this] { rec.Note("clicked"); };
    ad.OnAdPaid += [this](AdValue v) { rec.Note("paid " + v.currencyCode + " " + std::to_string(v.valueMicros)); };
  }

  template <class T>
  std::shared_ptr<T> LoadNow(const std::string& unit) {
    std::shared_ptr<T> got;
    T::Load(unit, AdRequest{}, [&](std::shared_ptr<T> ad, std::optional<LoadAdError>) { got = ad; });
    StepSeconds(0.6);
    return got;
  }

  static Vec2 CenterOf(GameObject* overlay, const std::string& child) {
    for (GameObject* c : overlay->children())
      if (c->name() == child) return c->GetComponent<Graphic>()->screenRect().center();
    ADD_FAILURE() << "no " << child;
    return {0, 0};
  }

  Recorder rec;

 private:
  std::filesystem::path saved_;
};

TEST_F(AdsFullScreen, InitialiseCompletesOnTheSdkThreadAndTheExecutorHandsOverToTheMainThread) {
  std::optional<InitializationStatus> status;
  std::optional<std::thread::id> initThread, followThread;
  bool sdkFlag = false;
  MobileAds::Initialize([&](const InitializationStatus& s) {
    initThread = std::this_thread::get_id();
    sdkFlag = MobileAds::OnSdkThread();
    status = s;
    AdsEventExecutor::ExecuteInUpdate([&] { followThread = std::this_thread::get_id(); });
  });
  Step(5);  // 0.1 s of latency not reached
  EXPECT_FALSE(initThread);
  for (int i = 0; i < 3 && !initThread; ++i) Step();
  ASSERT_TRUE(initThread);
  EXPECT_NE(*initThread, rec.main);
  EXPECT_TRUE(sdkFlag);
  EXPECT_TRUE(MobileAds::IsInitialized());
  ASSERT_EQ(status->adapters.size(), 1u);
  EXPECT_TRUE(status->adapters[0].ready);
  EXPECT_FALSE(followThread) << "the hand-off runs at the next frame";
  Step();
  ASSERT_TRUE(followThread);
  EXPECT_EQ(*followThread, rec.main);
}

TEST_F(AdsFullScreen, RaisingOnTheMainThreadMovesEveryCallbackThere) {
  MobileAds::SetRaiseAdEventsOnMainThread(true);
  InterstitialAd::Load("unit", {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError>) {
    rec.Note("loaded");
    Watch(*ad);
    ad->Show();
  });
  StepSeconds(0.6);
  Step(2);
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"loaded", "opened", "impression", "paid USD 1500"}));
  for (bool m : rec.onMain) EXPECT_TRUE(m);
}

TEST_F(AdsFullScreen, NothingArrivesBeforeTheLatencyHasPassed) {
  AdsSimulation::SetLatency(1.0);
  RewardedAd::Load("unit", {}, [&](std::shared_ptr<RewardedAd> ad, std::optional<LoadAdError> e) {
    rec.Note(ad && !e ? "loaded" : "error");
  });
  StepSeconds(0.98);
  EXPECT_TRUE(rec.Events().empty());
  Step(2);
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"loaded"});
  EXPECT_FALSE(rec.onMain[0]) << "load completions come from the SDK thread";
}

TEST_F(AdsFullScreen, LoadOutcomesFollowTheSettings) {
  struct Case {
    const char* name;
    std::function<void(AdsSimulationSettings&)> set;
    std::string unit;
    int code;  // -1: an ad arrives
  };
  std::vector<Case> cases = {
      {"fill", [](AdsSimulationSettings&) {}, "unit", -1},
      {"no fill", [](AdsSimulationSettings& s) { s.fill = false; }, "unit", int(AdErrorCode::NoFill)},
      {"network error", [](AdsSimulationSettings& s) { s.loadErrorCode = 2; s.loadErrorMessage = "offline"; }, "unit", 2},
      {"empty unit id", [](AdsSimulationSettings&) {}, "", int(AdErrorCode::InvalidRequest)},
      {"no fill for this unit only", [](AdsSimulationSettings& s) { s.units["other"].fill = false; }, "unit", -1},
      {"this unit's no fill", [](AdsSimulationSettings& s) { s.units["unit"].fill = false; }, "unit", int(AdErrorCode::NoFill)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdsSimulation::Update([](AdsSimulationSettings& s) { s = AdsSimulationSettings{}; });
    AdsSimulation::Update(c.set);
    bool called = false;
    std::shared_ptr<InterstitialAd> got;
    std::optional<LoadAdError> error;
    InterstitialAd::Load(c.unit, {}, [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> e) {
      called = true;
      got = ad;
      error = e;
    });
    StepSeconds(0.3);
    ASSERT_TRUE(called);
    if (c.code < 0) {
      EXPECT_TRUE(got && !error);
      EXPECT_TRUE(got->CanShowAd());
    } else {
      EXPECT_FALSE(got);
      ASSERT_TRUE(error);
      EXPECT_EQ(error->code, c.code);
      EXPECT_FALSE(error->message.empty());
      if (c.code == 2) {
        EXPECT_EQ(error->message, "offline");
      }
    }
  }
}

TEST_F(AdsFullScreen, RewardedAdCoversTheScreenAndPaysBeforeClosingByItselfAtTimeScaleZero) {
  auto ad = LoadNow<RewardedAd>("rewarded-unit");
  ASSERT_TRUE(ad);
  Watch(*ad);
  Time::timeScale = 0;
  float gameTime = Time::time();
  std::optional<Reward> reward;
  bool rewardOnMain = true;
  ad->Show([&](Reward r) {
    reward = r;
    rewardOnMain = std::this_thread::get_id() == rec.main;
    rec.Note("reward");
  });
  GameObject* overlay = ad->overlay();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, 30000);
  std::vector<std::string> texts;
  for (Text* t : overlay->GetComponentsInChildren<Text>()) texts.push_back(t->text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Test Ad"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Rewarded"), texts.end());
  Step();
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"opened", "impression", "paid USD 1500"}));

  StepSeconds(4.9);
  EXPECT_TRUE(ad->IsShowing());
  EXPECT_FALSE(reward);
  StepSeconds(0.2);
  EXPECT_FALSE(ad->IsShowing());
  Step();
  EXPECT_EQ(rec.Events(),
            (std::vector<std::string>{"opened", "impression", "paid USD 1500", "reward", "closed"}));
  ASSERT_TRUE(reward);
  EXPECT_EQ(reward->amount, 10);
  EXPECT_EQ(reward->type, "coins");
  EXPECT_FALSE(rewardOnMain);
  EXPECT_FALSE(ad->overlay());
  EXPECT_EQ(Time::time(), gameTime) << "scaled time stood still throughout";
}

TEST_F(AdsFullScreen, TheCloseControlClosesAndThePanelCountsAsAClick) {
  auto ad = LoadNow<InterstitialAd>("inter-unit");
  ASSERT_TRUE(ad);
  Watch(*ad);
  ad->Show();
  Step();
  rec.Clear();
  GameObject* overlay = ad->overlay();
  ASSERT_TRUE(overlay);
  EventSystem::TapAt(CenterOf(overlay, "Panel"));
  Step();
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"clicked"});
  EXPECT_TRUE(ad->IsShowing());

  EventSystem::TapAt(CenterOf(overlay, "Close"));
  Step(2);
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"clicked", "closed"}));
  EXPECT_FALSE(ad->IsShowing());
}

TEST_F(AdsFullScreen, RewardedAdClosedBeforeTheWatchTimePaysNothing) {
  AdsSimulation::Update([](AdsSimulationSettings& s) { s.rewardAfterSeconds = 3; });
  auto early = LoadNow<RewardedAd>("r1");
  auto late = LoadNow<RewardedAd>("r2");
  ASSERT_TRUE(early && late);
  int rewards = 0;
  early->OnAdFullScreenContentClosed += [&] { rec.Note("early closed"); };
  late->OnAdFullScreenContentClosed += [&] { rec.Note("late closed"); };
  early->Show([&](Reward) { rec.Note("early reward"), ++rewards; });
  StepSeconds(2.5);
  early->Close();
  Step();
  late->Show([&](Reward) { rec.Note("late reward"), ++rewards; });
  StepSeconds(3.1);
  EXPECT_TRUE(late->IsShowing());
  late->Close();
  Step();
  EXPECT_EQ(rec.Events(), (std::vector<std::string>{"early closed", "late reward", "late closed"}));
}

TEST_F(AdsFullScreen, AnAdShowsOnceAndRefusedShowsRaiseFailedToShow) {
  auto first = LoadNow<InterstitialAd>("a");
  auto second = LoadNow<InterstitialAd>("b");
  auto destroyed = LoadNow<InterstitialAd>("c");
  ASSERT_TRUE(first && second && destroyed);
  Watch(*first);
  second->OnAdFullScreenContentFailed += [&](AdError e) { rec.Note("second failed " + std::to_string(e.code)); };
  destroyed->OnAdFullScreenContentFailed += [&](AdError e) { rec.Note("destroyed failed " + std::to_string(e.code)); };

  first->Show();
  second->Show();  // another ad is up
  Step();
  EXPECT_EQ(rec.Events().back(), "second failed " + std::to_string(int(AdErrorCode::AnotherAdShowing)));
  first->Close();
  Step();
  rec.Clear();
  EXPECT_FALSE(first->CanShowAd());
  first->Show();
  destroyed->Destroy();
  EXPECT_FALSE(destroyed->CanShowAd());
  destroyed->Show();
  Step();
  EXPECT_FALSE(first->overlay());
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed " + std::to_string(int(AdErrorCode::AdAlreadyUsed))})
      << "a destroyed ad raises nothing";
  EXPECT_TRUE(LogContains("destroyed ad")) << "but says why it did not show";

  // The second ad was refused while the first was up and is still usable.
  rec.Clear();
  AdsSimulation::Update([](AdsSimulationSettings& s) {
    s.showFails = true;
    s.showErrorCode = 77;
  });
  second->Show();
  Step();
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"second failed 77"});
  EXPECT_FALSE(second->overlay());
  EXPECT_FALSE(second->CanShowAd()) << "a failed show uses the ad up";
}

TEST_F(AdsFullScreen, AppOpenAdExpiresFourHoursAfterLoading) {
  double offset = 0;
  AdsSimulation::SetClock([&] { return Time::unscaledTimeAsDouble() + offset; });
  auto ad = LoadNow<AppOpenAd>("app-open");
  ASSERT_TRUE(ad);
  Watch(*ad);
  offset = 4 * 3600.0 - 10;
  Step();
  EXPECT_TRUE(ad->CanShowAd());
  auto fresh = LoadNow<AppOpenAd>("app-open");  // loaded just now: four hours to go
  offset += 20;
  Step();
  EXPECT_TRUE(ad->expired());
  EXPECT_FALSE(ad->CanShowAd());
  EXPECT_TRUE(fresh->CanShowAd());
  ad->Show();
  Step();
  EXPECT_EQ(rec.Events(), std::vector<std::string>{"failed " + std::to_string(int(AdErrorCode::AdExpired))});
  EXPECT_FALSE(ad->overlay());
  fresh->Show();
  EXPECT_TRUE(fresh->IsShowing());
}

TEST_F(AdsFullScreen, BadSettingsAreRefusedAndTheOldOnesStay) {
  AdsSimulation::SetLatency(0.75);
  try {
    AdsSimulation::SetLatency(-1);
    FAIL() << "a negative latency was taken";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("latency"), std::string::npos) << e.what();
  }
  EXPECT_THROW(AdsSimulation::Update([](AdsSimulationSettings& s) { s.autoCloseSeconds = 0; }), std::invalid_argument);
  EXPECT_THROW(AdsSimulation::Update([](AdsSimulationSettings& s) { s.units["u"].latency = -2; }), std::invalid_argument);
  EXPECT_EQ(AdsSimulation::Get().latency, 0.75);
  EXPECT_EQ(AdsSimulation::Get().autoCloseSeconds, 5);
}

TEST_F(AdsFullScreen, ResetDropsRequestsInFlightAndTheShowingAd) {
  auto shown = LoadNow<InterstitialAd>("a");
  ASSERT_TRUE(shown);
  shown->OnAdFullScreenContentClosed += [&] { rec.Note("closed"); };
  shown->Show();
  bool late = false;
  InterstitialAd::Load("b", {}, [&](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>) { late = true; });
  ResetAll();
  Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content");
  EXPECT_FALSE(shown->IsShowing());
  StepSeconds(6);
  EXPECT_FALSE(late);
  EXPECT_TRUE(rec.Events().empty());
  // The SDK starts again on the next request.
  EXPECT_TRUE(LoadNow<InterstitialAd>("c"));
}

}  // namespace
