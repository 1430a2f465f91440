// Banners of the simulated ad SDK: load, the strip on screen, show, hide, position, destroy.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "kit/ads/banner_view.h"
#include "kit/ads/simulation.h"

using namespace engine;
using namespace kit;

namespace {

// Runs BannerView against the simulated ad SDK with a latency of 0.5 s, moving time on in steps of
// 1/60 s. Make creates a banner whose callbacks note their names in a list; they arrive on another
// thread, so the list is guarded by a mutex. A filled load raises "loaded", and once the banner is
// displayed the impression and its payment follow. The tests compare that list with the state and
// the screen position of the strip after a counted number of steps.
class AdsBanner : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    // Kept so that TearDown can put the content root back, since it is global and would affect
    // later tests.
    saved_ = Content::Root();
    ResetAll();
    Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content");
    // Half a second is 30 steps, and the step counts in the tests are chosen around that.
    AdsSimulation::SetLatency(0.5);
  }
  void TearDown() override {
    ResetAll();
    Content::SetRoot(saved_);
  }
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) Frame(1.0 / 60);
  }

  // The callbacks capture the fixture, which outlives the banner because the test body owns the
  // returned pointer.
  std::shared_ptr<BannerView> Make(AdSize size, AdPosition pos) {
    auto b = BannerView::Create("banner-unit", size, pos);
    b->OnBannerAdLoaded += [this] { Note("loaded"); };
    b->OnBannerAdLoadFailed += [this](LoadAdError e) { Note("failed " + std::to_string(e.code) + " " + e.message); };
    b->OnAdImpressionRecorded += [this] { Note("impression"); };
    b->OnAdClicked += [this] { Note("clicked"); };
    b->OnAdFullScreenContentOpened += [this] { Note("opened"); };
    b->OnAdFullScreenContentClosed += [this] { Note("closed"); };
    b->OnAdPaid += [this](AdValue v) { Note("paid " + std::to_string(v.valueMicros)); };
    return b;
  }
  void Note(std::string e) {
    std::lock_guard lock(mu_);
    events_.push_back(std::move(e));
    // One callback on the main thread makes this false for good. It starts true, so it says
    // something only after an event has been noted.
    offMain_ = offMain_ && std::this_thread::get_id() != main_;
  }
  // Returns a copy made under the lock, so a test can compare it while further callbacks arrive.
  std::vector<std::string> Events() {
    std::lock_guard lock(mu_);
    return events_;
  }
  bool AllOffMain() {
    std::lock_guard lock(mu_);
    return offMain_;
  }
  // Measures the strip's first child. With no strip or no child it returns an empty rectangle, so
  // the comparison fails instead of using a null pointer.
  static Rect StripRect(const BannerView& b) {
    GameObject* strip = b.strip();
    if (!strip || strip->children().empty()) return {};
    return strip->children()[0]->GetComponent<Graphic>()->screenRect();
  }

 private:
  std::filesystem::path saved_;
  std::mutex mu_;
  std::vector<std::string> events_;
  bool offMain_ = true;
  std::thread::id main_ = std::this_thread::get_id();
};

// Positions are in pixels from the bottom-left corner of the screen, with half a pixel of
// tolerance.
void ExpectRect(const Rect& r, float x, float y, float w, float h) {
  EXPECT_NEAR(r.x, x, 0.5f);
  EXPECT_NEAR(r.y, y, 0.5f);
  EXPECT_NEAR(r.width, w, 0.5f);
  EXPECT_NEAR(r.height, h, 0.5f);
}

TEST_F(AdsBanner, ALoadedBannerShowsItsStripAtItsCornerAndRecordsOneImpression) {
  // The pixel values below hold only for this screen size, so a different one should stop the test
  // here.
  ASSERT_EQ(Screen::width(), 1280);
  ASSERT_EQ(Screen::height(), 720);
  auto b = Make(AdSize::Banner(), AdPosition::TopRight);
  b->LoadAd({});
  // 29 steps are 0.483 s, just short of the latency; the next three pass it.
  Step(29);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(b->strip());
  Step(3);
  EXPECT_TRUE(b->IsDisplayed());
  // 640 x 360 canvas units on a 1280 x 720 screen: twice the size, in the top-right corner.
  ExpectRect(StripRect(*b), 640, 620, 640, 100);
  EXPECT_GE(b->strip()->GetComponent<Canvas>()->sortingOrder, 29000);
  Step(2);
  EXPECT_EQ(Events(), (std::vector<std::string>{"loaded", "impression", "paid 1500"}));
  EXPECT_TRUE(AllOffMain()) << "banner callbacks come from the SDK thread";

  b->Hide();
  EXPECT_FALSE(b->IsDisplayed());
  // Hiding only deactivates the strip, so Show can bring it back without another load.
  EXPECT_FALSE(b->strip()->activeSelf());
  b->Show();
  EXPECT_TRUE(b->IsDisplayed());
  b->SetPosition(AdPosition::BottomLeft);
  ExpectRect(StripRect(*b), 0, 0, 640, 100);
  b->SetPosition(20, 30);  // top-left corner 20 right, 30 down
  // The offsets are canvas units and double on screen: 20 becomes x = 40 and 30 becomes 60 from
  // the top. Since y is the lower edge, it is 720 - 60 - 100 = 560.
  ExpectRect(StripRect(*b), 40, 720 - 60 - 100, 640, 100);
  Step(3);
  EXPECT_EQ(Events().size(), 3u) << "showing again records no second impression";

  b->Destroy();
  Step();
  EXPECT_FALSE(b->strip());
  EXPECT_FALSE(b->IsDisplayed());
}

TEST_F(AdsBanner, AMediumRectangleHiddenBeforeItLoadsStaysHiddenUntilShown) {
  auto r = Make(AdSize::MediumRectangle(), AdPosition::BottomRight);
  r->LoadAd({});
  // Called while the load is still in flight, so the banner has to remember it when the ad
  // arrives.
  r->Hide();
  Step(40);
  // The load completes, but a hidden banner records no impression; that comes only after Show.
  EXPECT_EQ(Events(), std::vector<std::string>{"loaded"});
  EXPECT_TRUE(r->IsLoaded());
  EXPECT_FALSE(r->IsDisplayed());
  r->Show();
  // 300 x 250 canvas units doubled, with the left edge at 1280 - 600 = 680.
  ExpectRect(StripRect(*r), 1280 - 600, 0, 600, 500);
  Step(2);
  EXPECT_EQ(Events(), (std::vector<std::string>{"loaded", "impression", "paid 1500"}));
}

TEST_F(AdsBanner, FailedLoadsRaiseTheirErrorAndShowNothing) {
  AdsSimulation::SetFill(false);
  auto b = Make(AdSize::Banner(), AdPosition::Top);
  b->LoadAd({});
  Step(40);
  ASSERT_EQ(Events().size(), 1u);
  EXPECT_TRUE(Events()[0].starts_with("failed 3 No fill")) << Events()[0];
  EXPECT_FALSE(b->strip());

  auto bad = BannerView::Create("unit", AdSize{0, 50}, AdPosition::Top);
  std::string message;
  bad->OnBannerAdLoadFailed += [&](LoadAdError e) { message = e.message; };
  bad->LoadAd({});
  Step(40);
  // Fill is still off, so the size in the message shows that the zero width, and not the missing
  // fill, made this load fail.
  EXPECT_NE(message.find("0x50"), std::string::npos) << message;
}

TEST_F(AdsBanner, DestroyDropsALoadInFlight) {
  auto b = Make(AdSize::Banner(), AdPosition::Top);
  b->LoadAd({});
  Step(10);
  b->Destroy();
  // Well beyond the latency, so a load that was still alive would have raised an event by now.
  Step(60);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(b->strip());
}

TEST_F(AdsBanner, AClickOnTheStripRaisesClickedOpenedAndClosed) {
  auto b = Make(AdSize::Banner(), AdPosition::Bottom);
  b->LoadAd({});
  Step(35);
  ASSERT_TRUE(b->IsDisplayed());
  // The tap goes through the event system at a screen point, so the strip itself has to receive
  // it.
  EventSystem::TapAt(StripRect(*b).center());
  Step();
  EXPECT_EQ(Events(), (std::vector<std::string>{"loaded", "impression", "paid 1500", "clicked", "opened", "closed"}));
}

TEST_F(AdsBanner, ABannerDroppedWithoutDestroyTakesItsStripAlong) {
  auto b = Make(AdSize::Banner(), AdPosition::Top);
  b->LoadAd({});
  Step(35);
  ASSERT_TRUE(b->strip());
  // A Ref turns empty when its object is destroyed, so the strip can still be checked after the
  // banner is gone; a raw pointer would dangle.
  Ref<GameObject> strip = b->strip();
  // This must release the last owner: a further shared pointer held elsewhere would keep the
  // banner and its strip alive.
  b.reset();
  Step();
  EXPECT_FALSE(strip);
}

}  // namespace
