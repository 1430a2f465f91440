// The target intro, the hand freeze, the first mission's tutorial, the fill picture and the
// stealth meter, on small rigs of plain objects.
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/input/input.h"
#include "engine/platform/prefs.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/ai/stealth.h"
#include "game/base/prefs_keys.h"
#include "game/core/tutorial.h"
#include "game/weapon/gun.h"
#include "game/weapon/zoom.h"
#include "engine/ui/scroll_rect.h"

namespace {

using coretest::Frames;
using engine::GameObject;

// Frames of `dt` until `seconds` of real time have passed.
void RunFor(double seconds) { Frames(int(seconds * 60 + 0.5)); }

// Every test runs on an in-memory store, with the rifle flagged as ready, which the stealth meter
// turns into half speed. Several tests end with the time scale at 0.5, and it is static, so
// TearDown puts it back to 1 before the base class cleans up. Tests that loop over cases must
// reset the world and reopen the store themselves, because SetUp runs once per test, not once per
// case.
class TutorialTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::PlayerPrefs::OpenInMemory();
    game::Gun::Active = true;
  }
  void TearDown() override {
    engine::Time::timeScale = 1;
    engine::PlayerPrefs::Close();
    CoreTest::TearDown();
  }
};

// The intro's objects on one briefing object, as the scene wires them.
struct IntroRig {
  GameObject* briefing = GameObject::Create("Briefing");
  GameObject *handCam = GameObject::Create("HandCam"), *hand = GameObject::Create("Hand");
  GameObject *gunView = GameObject::Create("GunView"), *tap = GameObject::Create("TapAnywhere");
  GameObject *text = GameObject::Create("Target Text"), *pause = GameObject::Create("Pause");
  GameObject* picture = GameObject::Create("TargetImage");
  engine::Image* image = picture->AddComponent<engine::Image>();
  engine::Button* slide = GameObject::Create("SlideButton")->AddComponent<engine::Button>();
  engine::Slider* zoom = GameObject::Create("ZoomSlider")->AddComponent<engine::Slider>();
  game::ShowImageOfTarget* intro = nullptr;
  game::HandAnimationScript* handScript = nullptr;

  // The briefing object stays inactive while both scripts are added and wired, then wakes with all
  // its references set. The tests store their keys before building a rig, since waking it already
  // sets the scripts going.
  IntroRig() {
    briefing->SetActive(false);  // fields first, then Awake
    text->SetActive(false);
    tap->SetActive(false);
    slide->set_interactable(false);
    zoom->set_interactable(false);
    zoom->gameObject()->SetActive(false);
    // The names differ so that a check on the sprite can tell which entry was picked: level number
    // 1 shows "p1", not the first of the list.
    const std::vector<std::string> pictures{"p0", "p1", "p2"};
    intro = briefing->AddComponent<game::ShowImageOfTarget>();
    intro->TargetImage = image;
    intro->ImagesOfTarget = pictures;
    intro->TargetText = text;
    intro->HandAnimationCamera = handCam;
    intro->HandModel = hand;
    intro->GunViewCamera = gunView;
    intro->SliderButton = slide->gameObject();
    // Both pause fields point at one object, so a single activeSelf check covers whichever of them
    // the intro switches.
    intro->pauseBtn = intro->MainPause = pause;
    intro->ZoomSlider = zoom;
    handScript = briefing->AddComponent<game::HandAnimationScript>();
    // The hand script starts disabled, so finding it enabled later shows that the intro switched
    // it on.
    handScript->set_enabled(false);
    handScript->HandAnimationCamera = handCam;
    handScript->HandModel = hand;
    handScript->GunViewCamera = gunView;
    handScript->TapAnywhere = tap;
    handScript->TargetImage = picture;
    handScript->SlideButton = slide;
    handScript->ZoomSlider = zoom;
    handScript->ImagesOfTarget = pictures;
    briefing->SetActive(true);
  }
};

TEST_F(TutorialTest, IntroLevelShowsPictureAndHandOtherLevelTheTextAtOnce) {
  struct Case {
    int level;
    bool intro;
  } cases[] = {{1, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Each case starts from a fresh world and an empty store, and the keys go in after the store
    // is opened and before the rig wakes.
    engine::ResetAll();
    engine::PlayerPrefs::OpenInMemory();
    game::keys::Tutorial.set(1);
    game::keys::level_num.set(c.level);
    IntroRig rig;
    Frames(1);
    EXPECT_EQ(rig.handScript->enabled(), c.intro);
    EXPECT_EQ(rig.pause->activeSelf(), !c.intro);
    EXPECT_EQ(rig.handCam->activeSelf(), c.intro);
    EXPECT_EQ(rig.text->activeSelf(), !c.intro);
    EXPECT_EQ(rig.zoom->gameObject()->activeSelf(), !c.intro);
    EXPECT_EQ(rig.zoom->interactable(), !c.intro);
    EXPECT_EQ(rig.image->sprite, c.intro ? "p1" : "");
  }
}

TEST_F(TutorialTest, IntroFreezesTimeUntilTheTapThenTheRifleViewReturnsTwoSecondsLater) {
  game::keys::Tutorial.set(1);
  game::keys::level_num.set(1);
  IntroRig rig;
  // The two runs bracket the freeze: 84 frames reach 1.4 s with time still running, and 12 more
  // reach 1.6 s with time stopped and the tap prompt up.
  RunFor(1.4);
  EXPECT_EQ(engine::Time::timeScale, 1.f);
  EXPECT_FALSE(rig.tap->activeSelf());
  RunFor(0.2);
  EXPECT_EQ(engine::Time::timeScale, 0.f);
  EXPECT_TRUE(rig.tap->activeSelf());
  EXPECT_TRUE(rig.slide->interactable());
  // RunFor counts frames, not game time, so 600 frames still run here although the time scale is
  // 0.
  RunFor(10);  // nothing moves on while frozen
  EXPECT_EQ(engine::Time::timeScale, 0.f);
  EXPECT_TRUE(rig.handCam->activeSelf());

  // Called directly in place of a tap. Time, the prompt and the slide button change within the
  // call, while the rifle view has to wait for the delay that starts here.
  rig.handScript->SetTimeScaleOne();
  EXPECT_EQ(engine::Time::timeScale, 1.f);
  EXPECT_FALSE(rig.tap->activeSelf());
  EXPECT_FALSE(rig.slide->gameObject()->activeSelf());
  // The delay is bracketed in the same way: at 1.9 s the hand camera is still on and pause still
  // hidden, and at 2.1 s both have swapped.
  RunFor(1.9);
  EXPECT_TRUE(rig.handCam->activeSelf());
  EXPECT_FALSE(rig.pause->activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(rig.handCam->activeSelf());
  EXPECT_FALSE(rig.hand->activeSelf());
  EXPECT_TRUE(rig.gunView->activeSelf());
  EXPECT_TRUE(rig.pause->activeSelf());
  EXPECT_TRUE(rig.zoom->interactable());
}

// The tutorial's hints and the meter it watches.
struct TutorialRig {
  GameObject* host = GameObject::Create("Tutorial");
  GameObject *zoomImage = GameObject::Create("ZoomImage"), *arrow = GameObject::Create("StealthArrow");
  GameObject *stealthText = GameObject::Create("StealthText"), *slidezoom = GameObject::Create("slidezoom");
  GameObject *fireArrow = GameObject::Create("FireArrow"), *fire = GameObject::Create("Fire");
  GameObject *black = GameObject::Create("black1"), *hand = GameObject::Create("Hand");
  // A plain image with no meter script on it, so its fill moves only when the test sets it.
  engine::Image* meter = GameObject::Create("Meter")->AddComponent<engine::Image>();
  game::TutorialLevel* tutorial = nullptr;

  TutorialRig() {
    // These hints start hidden, so one found active was shown by the tutorial. ZoomImage and Fire
    // are left active for the opposite reason: the test must see the tutorial hide them.
    for (GameObject* g : {arrow, stealthText, slidezoom, fireArrow, black, hand}) g->SetActive(false);
    host->SetActive(false);
    tutorial = host->AddComponent<game::TutorialLevel>();
    tutorial->ZoomImage = zoomImage;
    tutorial->StealthArrow = arrow;
    tutorial->StealthText = stealthText;
    tutorial->slidezoom = slidezoom;
    tutorial->FireArrow = fireArrow;
    tutorial->FireButton = fire;
    tutorial->black1 = black;
    tutorial->Hand = hand;
    tutorial->StealthCircle = meter;
    host->SetActive(true);
  }
};

TEST_F(TutorialTest, FirstMissionTutorialStoresDoneWhenTheMeterDropsAndShowsFireAtSevenTenths) {
  game::keys::level_num.set(0);
  TutorialRig rig;
  // The scope script whose bar the fire hint watches.
  auto* zoom = GameObject::Create("HUD")->AddComponent<game::MyZoomScript>();
  zoom->ZoomScrollRect = GameObject::Create("Bar")->AddComponent<engine::Scrollbar>();
  Frames(1);
  EXPECT_TRUE(rig.black->activeSelf());
  EXPECT_FALSE(rig.zoomImage->activeSelf());
  RunFor(0.3);
  EXPECT_FALSE(rig.fire->activeSelf());  // hidden at 0.2 s

  // The tutorial gets no call here; activating ZoomImage is the signal it watches for. It then
  // swaps the black picture for the stealth hints, and the zoom hint has to wait for the meter.
  rig.zoomImage->SetActive(true);  // the scope is up
  RunFor(0.2);
  EXPECT_TRUE(rig.arrow->activeSelf());
  EXPECT_TRUE(rig.stealthText->activeSelf());
  EXPECT_FALSE(rig.black->activeSelf());
  EXPECT_FALSE(rig.slidezoom->activeSelf());
  EXPECT_EQ(game::keys::Tutorial.get(), 0);

  // One percent below full is enough: the tutorial is stored as done at the first sign of the
  // drain, not when the meter is empty.
  rig.meter->set_fillAmount(0.99f);
  Frames(1);
  EXPECT_EQ(game::keys::Tutorial.get(), 1);
  EXPECT_FALSE(rig.arrow->activeSelf());
  EXPECT_TRUE(rig.slidezoom->activeSelf());

  // The values on either side pin the limit: 0.69 shows nothing, while exactly 0.7 brings up the
  // arrow, returns the fire button hidden earlier and removes the zoom hint.
  zoom->ZoomScrollRect->set_value(0.69f);
  Frames(1);
  EXPECT_FALSE(rig.fireArrow->activeSelf());
  zoom->ZoomScrollRect->set_value(0.7f);
  Frames(1);
  EXPECT_TRUE(rig.fireArrow->activeSelf());
  EXPECT_TRUE(rig.fire->activeSelf());
  EXPECT_FALSE(rig.slidezoom->activeSelf());
}

TEST_F(TutorialTest, NoTutorialOnceDoneOrOutsideTheFirstMission) {
  // Each pair fails one condition only: the first mission with the tutorial already done, then
  // another mission with it not done.
  for (auto [level, done] : {std::pair{0, 1}, std::pair{4, 0}}) {
    engine::ResetAll();
    engine::PlayerPrefs::OpenInMemory();
    game::keys::level_num.set(level);
    game::keys::Tutorial.set(done);
    TutorialRig rig;
    // One second is well past the 0.2 s at which a running tutorial hides the fire button, so
    // finding it active below means that the hiding did not happen.
    RunFor(1);
    EXPECT_FALSE(rig.tutorial->enabled());
    EXPECT_FALSE(rig.black->activeSelf());
    EXPECT_TRUE(rig.fire->activeSelf());
    // A falling meter must not write the key here. The case of level number 4 shows it, since its
    // stored value has to stay 0.
    rig.meter->set_fillAmount(0.5f);
    Frames(1);
    EXPECT_EQ(game::keys::Tutorial.get(), done);
  }
}

TEST_F(TutorialTest, FillPictureStepsEveryFillTimeFromATenthOfASecond) {
  auto* go = GameObject::Create("Ring");
  go->SetActive(false);
  auto* image = go->AddComponent<engine::Image>();
  image->set_fillAmount(0);
  auto* filler = go->AddComponent<game::Iamge_filll>();
  filler->fill = image;
  filler->Fill_Time = 0.5f;
  go->SetActive(true);
  // The runs add up to 3, 9 and 69 frames, or 0.05, 0.15 and 1.15 s. That puts them before the
  // first step, just after it and after the third, each step adding 0.01.
  RunFor(0.05);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0);
  RunFor(0.1);
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.01f);
  RunFor(1.0);  // steps at 0.6 and 1.1
  EXPECT_NEAR(image->fillAmount(), 0.03f, 1e-5);
}

// ---- the stealth meter ----

struct MeterRig {
  GameObject* player = GameObject::Create("Player");
  kit::FPSController* fps = player->AddComponent<kit::FPSController>();
  GameObject* circle = GameObject::Create("StealthCircle");
  engine::Image* image = circle->AddComponent<engine::Image>();
  game::Stealth_recovery* meter = nullptr;

  MeterRig() {
    // The meter is handed no controller, yet the tests expect it to change this one, so the tagged
    // player is complete before the meter wakes.
    player->set_tag("Player");
    circle->SetActive(false);
    meter = circle->AddComponent<game::Stealth_recovery>();
    meter->stealth = circle;
    circle->SetActive(true);
    Frames(1);
  }
  // The release is injected after the frame has run, so the script sees P held for one frame and
  // learns of the release on the next.
  static void Tap() {
    engine::Input::InjectKey(engine::KeyCode::P, true);
    Frames(1);
    engine::Input::InjectKey(engine::KeyCode::P, false);
  }
  // Seconds of frames until the meter is full again or `limit` passes.
  double UntilFull(double limit) {
    double t = 0;
    for (; t < limit && image->fillAmount() < 1; t += coretest::kFrame) Frames(1);
    return t;
  }
};

TEST_F(TutorialTest, StealthNeedsAFullMeterAndReleasingPDoesNotStopTheDrain) {
  game::keys::level_num.set(4);
  MeterRig rig;
  rig.image->set_fillAmount(0.99f);
  // Sets the refilling state by hand, so the test needs no full drain first. The flag is false
  // again once a refill has completed.
  rig.meter->temp = true;
  engine::Input::InjectKey(engine::KeyCode::P, true);
  Frames(1);
  EXPECT_GT(rig.image->fillAmount(), 0.99f);  // still refilling
  EXPECT_EQ(engine::Time::timeScale, 1.f);
  engine::Input::InjectKey(engine::KeyCode::P, false);
  rig.UntilFull(1);

  // The meter is full now, so the same key starts the drain. Time is still at half speed a second
  // after the release, which shows that the key need not be held.
  MeterRig::Tap();  // released right away
  EXPECT_LT(rig.image->fillAmount(), 1.f);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);  // the rifle is ready
  EXPECT_EQ(rig.fps->breathHolderValtarget, 0.f);
  RunFor(1);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
}

TEST_F(TutorialTest, StealthDrainsInAboutThreeSecondsOfPlayAndRefillsInTen) {
  struct Case {
    bool rifleReady;
    float scale;
  } cases[] = {{true, 0.5f}, {false, 1.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rifleReady);
    engine::ResetAll();
    engine::PlayerPrefs::OpenInMemory();
    game::keys::level_num.set(4);
    game::Gun::Active = c.rifleReady;
    MeterRig rig;
    MeterRig::Tap();
    double played = 0;
    while (rig.image->fillAmount() > 0.01f && played < 10) {
      EXPECT_EQ(engine::Time::timeScale, c.scale);
      // Played time is scaled time, which lets both cases expect the same 3.3 s: at half speed
      // that takes about 6.6 s of frames, at full speed 3.3 s. The scale is read before the frame
      // runs, because the frame that ends the drain also sets it back to 1.
      played += coretest::kFrame * engine::Time::timeScale;
      Frames(1);
    }
    EXPECT_NEAR(played, 3.3, 0.1);
    EXPECT_EQ(engine::Time::timeScale, 1.f);
    EXPECT_EQ(rig.fps->breathHolderValtarget, 1.f);
    // About 0.99 of the meter comes back at a tenth per second, hence 9.9 s. The drain took the
    // same amount at about 0.3 per second.
    EXPECT_NEAR(rig.UntilFull(12), 9.9, 0.15);
    EXPECT_FALSE(rig.meter->temp);
    EXPECT_TRUE(rig.meter->temp_1);
  }
  // The last case leaves this static flag false, so it is set back for whatever runs next.
  game::Gun::Active = true;
}

TEST_F(TutorialTest, StealthInTheFirstMissionBeforeTheTutorialPracticallyNeverEnds) {
  game::keys::level_num.set(0);
  MeterRig rig;
  MeterRig::Tap();
  RunFor(60);
  EXPECT_GT(rig.image->fillAmount(), 0.99f);
  EXPECT_EQ(engine::Time::timeScale, 0.5f);
  game::keys::Tutorial.set(1);  // the drain now runs at its normal pace
  // Eight seconds at half speed would be 4 s of play, more than the 3.3 s a drain needs. The drain
  // therefore ends after about 6.6 s, and the check finds time at full speed and the meter only
  // partly refilled.
  RunFor(8);
  EXPECT_LT(rig.image->fillAmount(), 1.f);
  EXPECT_EQ(engine::Time::timeScale, 1.f);
}

}  // namespace
