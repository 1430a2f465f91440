// The scope button, the zoom bar's mapping to the rifle's zoom steps, the scope overlay and the
// two small helpers.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "game/weapon/input.h"
#include "weapon_fixture.h"

using namespace engine;
using weapontest::Frames;
using weapontest::Make;
using weapontest::ScopeRig;
namespace keys = game::keys;

namespace {

// Exercises MyZoomScript on the rifles, bar, slider and views that ScopeRig provides, then the
// overlay, the loading bar and the touch watcher. ZoomscopeActive switches Count between 0 and 1,
// sets Zooming on the chosen rifle and swaps the normal view for the scope effect. A move of the
// bar reaches the slider through onvaluechange, but only in tests that add the listener or call it
// themselves. The gun, level and tutorial keys must be set before rig.Start(), which picks the
// rifle and decides whether pause is shown.
class ZoomTest : public weapontest::WeaponTest {};

TEST_F(ZoomTest, WakeAndStartPickTheSavedRifle) {
  keys::gun.set(0);
  ScopeRig rig;
  rig.gun[1]->Zooming = true;  // the rifle the scene set first
  rig.Start();
  EXPECT_EQ(game::MyZoomScript::instance.get(), rig.zoom);
  EXPECT_FALSE(rig.zoomImage->activeSelf());
  EXPECT_FALSE(rig.pause->activeSelf()) << "level 0 before the tutorial hides pause";
  // The flag was set before the start, so it is the start that clears it on a rifle that is not
  // the saved one.
  EXPECT_FALSE(rig.gun[1]->Zooming);
  EXPECT_EQ(rig.zoom->Gun.get(), rig.rifles[0]);
}

TEST_F(ZoomTest, PauseStaysAfterTheTutorialOrOnOtherLevels) {
  // Pause is hidden at level 0 with tutorial 0. Each pair changes one of the two, and that alone
  // must keep it shown.
  for (auto [level, tutorial] : {std::pair{0, 1}, std::pair{3, 0}}) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::level_num.set(level);
    keys::Tutorial.set(tutorial);
    ScopeRig rig;
    rig.Start();
    EXPECT_TRUE(rig.pause->activeSelf()) << "level " << level << " tutorial " << tutorial;
  }
}

TEST_F(ZoomTest, BarMapsToTheZoomSlider) {
  struct Case {
    int gun, scope;
    // max is the slider's highest step. The basic scope on gun 0 does not scale with it: with max
    // 18, a bar at 0.5 gives 5, where 0.5 x (18 + 3) would give 10.5. For gun 3 the sum is 0.25 x
    // (9 + 3) = 3.
    float max, bar, expected;
  } cases[] = {
      {0, 0, 18, 0.5f, 5},   // basic scope: bar x 10
      {0, 0, 18, 1.0f, 10},
      {1, 0, 5, 0.75f, 5},   // 0.75 x (5 + 3) = 6, clamped to the last step
      {0, 2, 9, 0.5f, 6},    // a better scope on rifle 0: bar x (max + 3)
      {3, 0, 9, 0.25f, 3},
  };
  for (const Case& c : cases) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::gun.set(c.gun);
    keys::GunScope1.set(c.scope);
    ScopeRig rig(c.max);
    rig.Start();
    // Set without notifying, so the direct call below is the only thing that can move the slider.
    rig.bar->SetValueWithoutNotify(c.bar);
    rig.zoom->onvaluechange();
    EXPECT_EQ(rig.slider->value(), c.expected) << "gun " << c.gun << " scope " << c.scope << " bar " << c.bar;
  }
}

TEST_F(ZoomTest, ScopeButtonTwiceReturnsToTheRifleView) {
  keys::level_num.set(4);
  keys::Tutorial.set(1);
  ScopeRig rig;
  rig.Start();
  // Once the listener is added, onvaluechange also runs while the rifle is zoomed, where the tick
  // depends on this controller's ShootButtonFlag.
  rig.zoom->fpscontroller = Make("Input")->AddComponent<game::FPSInputController>();
  rig.bar->onValueChanged.AddListener([&](float) { rig.zoom->onvaluechange(); });
  rig.fire->SetActive(false);
  // A leftover step, so that the 0 expected after entering the scope proves a reset.
  rig.slider->set_value(7);

  rig.zoom->ZoomscopeActive();
  EXPECT_TRUE(LogContains("zoom is being clicked"));
  EXPECT_EQ(rig.zoom->Count, 1);
  EXPECT_TRUE(rig.gun[0]->Zooming);
  EXPECT_EQ(rig.slider->value(), 0);
  EXPECT_FALSE(rig.view->enabled());
  EXPECT_TRUE(rig.effect->enabled());
  EXPECT_TRUE(rig.fire->activeSelf()) << "the tutorial is done: fire shows with the scope";

  rig.bar->set_value(0.8f);
  // Asserted because the reset checked below would mean nothing if the slider had not moved to 8
  // (0.8 x 10) first.
  ASSERT_EQ(rig.slider->value(), 8);
  rig.zoom->ZoomscopeActive();
  EXPECT_EQ(rig.zoom->Count, 0);
  EXPECT_FALSE(rig.gun[0]->Zooming);
  EXPECT_EQ(rig.bar->value(), 0);
  EXPECT_EQ(rig.slider->value(), 0) << "the bar's reset carries to the slider";
  EXPECT_TRUE(rig.view->enabled());
  EXPECT_FALSE(rig.fire->activeSelf());
}

TEST_F(ZoomTest, LeavingTheScopeInTheFirstLessonKeepsFireShown) {
  ScopeRig rig;  // level 0, tutorial 0
  rig.Start();
  // Set by hand so that this press is the one leaving the scope. Fire is hidden beforehand, so the
  // toggle must have shown it; after the tutorial the same press hides it.
  rig.zoom->Count = 1;
  rig.fire->SetActive(false);
  rig.zoom->ZoomscopeActive();
  EXPECT_TRUE(rig.fire->activeSelf());
  EXPECT_EQ(rig.zoom->Count, 0);
}

TEST_F(ZoomTest, PauseAndResumeFlipTheScopeAndBack) {
  keys::level_num.set(2);
  ScopeRig rig;
  rig.Start();
  rig.bar->onValueChanged.AddListener([&](float) { rig.zoom->onvaluechange(); });
  rig.zoom->fpscontroller = Make("Input")->AddComponent<game::FPSInputController>();

  // Scope off: pause turns it on, resume off again.
  rig.zoom->ZoomscopeActive();
  // Plain calls take the place of pause and resume here: the same toggle serves both, so two calls
  // bring Count back to where it was.
  EXPECT_EQ(rig.zoom->Count, 1);
  rig.zoom->ZoomscopeActive();
  EXPECT_EQ(rig.zoom->Count, 0);
  EXPECT_TRUE(rig.view->enabled());

  // Scope on at a high zoom: back in the scope at step 0.
  rig.zoom->ZoomscopeActive();
  rig.bar->set_value(0.9f);
  ASSERT_EQ(rig.slider->value(), 9);
  // This call leaves the scope and resets the bar, and the listener carries the 0 to the slider.
  // The next call enters again and finds step 0 instead of 9.
  rig.zoom->ZoomscopeActive();
  rig.zoom->ZoomscopeActive();
  EXPECT_EQ(rig.zoom->Count, 1);
  EXPECT_TRUE(rig.gun[0]->Zooming);
  EXPECT_EQ(rig.bar->value(), 0);
  EXPECT_EQ(rig.slider->value(), 0);
}

TEST_F(ZoomTest, AFailedToggleLogsAndKeepsTheState) {
  ScopeRig rig;
  rig.Start();
  // Without a rifle the toggle fails before Count changes, so the script still counts as out of
  // the scope.
  rig.zoom->Gun.reset();
  rig.zoom->ZoomscopeActive();
  EXPECT_EQ(rig.zoom->Count, 0);
  EXPECT_TRUE(LogContains("missing rifle"));

  rig.zoom->Count = 2;  // no such state: nothing happens
  rig.zoom->Gun = rig.rifles[0];
  rig.zoom->ZoomscopeActive();
  EXPECT_EQ(rig.zoom->Count, 2);
  EXPECT_FALSE(rig.gun[0]->Zooming);
}

TEST_F(ZoomTest, TickFollowsTheBarWhileZoomed) {
  struct Case {
    // fireArmed becomes ShootButtonFlag. A tick needs the zoom and, besides that, an armed fire
    // button or a bar above 0.1: locked at 0.05 has neither, locked at 0.5 passes through the bar.
    bool zoomed, fireArmed;
    float bar;
    bool ticks;
  } cases[] = {
      {true, true, 0.05f, true},    // armed and below the top
      {true, false, 0.05f, false},  // locked and near the bottom
      {true, false, 0.5f, true},    // above 0.1 ticks regardless
      {true, true, 0.99f, true},
      {false, true, 0.5f, false},   // not zoomed: silent
  };
  for (const Case& c : cases) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    ScopeRig rig;
    rig.Start();
    auto* input = Make("Input")->AddComponent<game::FPSInputController>();
    input->ShootButtonFlag = c.fireArmed;
    rig.zoom->fpscontroller = input;
    rig.gun[0]->Zooming = c.zoomed;
    rig.bar->SetValueWithoutNotify(c.bar);
    rig.zoom->onvaluechange();
    // Five frames are 0.083 s, short of the delay; two more make 0.117 s, just past it.
    Frames(5);
    EXPECT_FALSE(rig.tick->isPlaying()) << "the tick waits 0.1 s";
    Frames(2);
    EXPECT_EQ(rig.tick->isPlaying(), c.ticks)
        << "zoomed " << c.zoomed << " armed " << c.fireArmed << " bar " << c.bar;
  }
}

TEST_F(ZoomTest, OverlayShrinksWhileNotZoomed) {
  keys::gun.set(1);
  ScopeRig rig;
  // Deliberately the wrong rifle, since the saved gun is 1; enabling the effect has to replace it.
  rig.effect->Gun = rig.rifles[0];
  rig.effect->set_enabled(true);
  EXPECT_EQ(rig.effect->Gun.get(), rig.rifles[1]) << "takes the saved rifle when enabled";
  // The rifle puts the overlay back to full scale on the first pass of a zoom.
  rig.gun[1]->MyScope = rig.overlay;
  rig.gun[1]->NormalCamera = rig.view;
  game::Gun::Active = true;
  Frames(1);  // the rifles start unzoomed

  rig.gun[1]->Zooming = true;
  Frames(1);
  // The rifle and the effect write the same scale, and Zooming decides between them: full size
  // while zoomed, zero otherwise.
  EXPECT_EQ(rig.overlay->transform()->localScale(), Vec3(1, 1, 1));
  rig.gun[1]->Zooming = false;
  Frames(1);
  EXPECT_EQ(rig.overlay->transform()->localScale(), Vec3(0, 0, 0));

  // MyFun1 switches off the script held in Scr1, here the effect that was enabled above.
  rig.zoom->Scr1 = rig.effect;
  rig.zoom->MyFun1();
  EXPECT_FALSE(rig.effect->enabled());
}

TEST_F(ZoomTest, LoadingBarFillsToOneHundred) {
  GameObject* go = Make("Loader");
  auto* bar = go->AddComponent<Slider>();
  // The bar has to reach 100; a slider clamps to its maximum, which is 1 by default in Unity.
  bar->maxValue = 100;
  go->AddComponent<game::SliderScript>();
  // The bar gains one per frame, so the frame after these 99 fills it and writes the log line.
  Frames(99);
  EXPECT_EQ(bar->value(), 99);
  EXPECT_FALSE(LogContains("Loded"));
  Frames(1);
  EXPECT_EQ(bar->value(), 100);
  EXPECT_TRUE(LogContains("Loded"));
}

TEST_F(ZoomTest, TouchOnTheSliderRestoresTime) {
  GameObject* camObj = Make("Main Camera");
  camObj->set_tag("MainCamera");
  Camera* cam = camObj->AddComponent<Camera>();
  GameObject* target = Make("Slider");
  target->transform()->set_position(Vec3(0, 0, 10));
  target->AddComponent<BoxCollider>()->size = Vec3(2, 2, 2);
  GameObject* other = Make("Wall");
  // Eight units to the side, so that a ray through one object's screen point cannot meet the
  // other.
  other->transform()->set_position(Vec3(8, 0, 10));
  other->AddComponent<BoxCollider>()->size = Vec3(2, 2, 2);
  Make("Watcher")->AddComponent<game::SetTimeScaleToOneOnSlider>();
  Frames(1);

  auto tapAt = [&](Vec3 world) {
    // Projecting the world point keeps the taps on target whatever the screen size.
    const Vec3 p = cam->WorldToScreenPoint(world);
    Input::InjectTouch(0, TouchPhase::Began, Vec2(p.x, p.y));
    Frames(1);
    // The finger has to lift before the next tap, because both taps use touch id 0.
    Input::InjectTouch(0, TouchPhase::Ended, Vec2(p.x, p.y));
    Frames(1);
  };
  Time::timeScale = 0.2f;
  // The wall has a collider too, so an unchanged time scale shows that hitting just any object is
  // not enough.
  tapAt(Vec3(8, 0, 10));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  tapAt(Vec3(0, 0, 10));
  EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
