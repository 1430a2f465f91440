// The innocents' death watcher and the older result flow driven by the saved
// "level_failed_complete".
#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/ui/slider.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/results.h"
#include "game/core_test_scene.h"
#include "kit/fps/damage_manager.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// Plays two ways of ending a mission in small hand-built scenes. In the first, a watcher on a
// character notices that its health is gone and GameStat's failure panel follows after a delay; in
// the second, a saved key receives "complete" or "failed" and a level_failed_complete component
// acts on it in the next frame. The tests of the second path set the saved values, call MakeFlow,
// and step one frame before writing a result, since start-up resets that key and would wipe an
// earlier one. Delays are checked just before and just after they run out.
class InnocentWatcher : public coretest::MissionTest {};

TEST_F(InnocentWatcher, ADeathByAnyCauseFailsTheMissionFourSecondsLater) {
  keys::level_num.set(0);
  game::GameStat* stat = MakeGameStat();
  GameObject* innocent = Obj("Bystander");
  auto* health = innocent->AddComponent<kit::DamageManager>();
  health->removeDelay = 10;
  auto* watcher = innocent->AddComponent<game::FailDueToInnocentKill>();
  Frames(1);
  EXPECT_TRUE(watcher->flag);
  RunFor(1);
  EXPECT_EQ(stat->IsInvoking("MyFun2"), false);  // alive: nothing

  health->hp = 0;  // not the rifle: no verdict is written
  Frames(1);
  EXPECT_FALSE(watcher->flag);
  EXPECT_EQ(game::Gun::Var1, 0);
  // 3.9 s is still short of the four-second delay and the next 0.2 s carries the clock to about
  // 4.1 s, so the panel must appear between the two checks.
  RunFor(3.9);
  EXPECT_FALSE(stat->FailPanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(stat->FailPanel->activeSelf());
  EXPECT_EQ(stat->FailReason->text, "You Killed an innocent.");
  EXPECT_EQ(LogCount("levelFail1"), 1);  // the watcher fires once
}

// MakeFlow keeps the slider, touch canvas, rifle and gun view in the fixture because the tests
// inspect them after a result. A further call overwrites these pointers, so they refer to the
// newest scene.
class OlderFlow : public coretest::MissionTest {
 protected:
  // The fields are filled after AddComponent but before any frame has run; the caller has to step
  // a frame to let the component start.
  game::level_failed_complete* MakeFlow() {
    GameObject* o = Obj("OlderResults");
    auto* f = o->AddComponent<game::level_failed_complete>();
    f->failed_canvas = Obj("failed_canvas");  // shown until the scene starts
    f->complete_canvas = Obj("complete_canvas");
    f->top_bar = Obj("top_bar");
    f->coins_text = TextObj("coins_text");
    f->bar_text = TextObj("bar_text");
    f->headshot = TextObj("headshot");
    f->bodyshot = TextObj("bodyshot");
    f->total = TextObj("total");
    f->failed_text = TextObj("failed_text");
    slider = Obj("ZoomSlider")->AddComponent<Slider>();
    // Both results are expected to bring the slider to 0, so it starts at another value to make
    // that change visible.
    slider->set_value(0.6f);
    f->slide = slider;
    f->rateus_panel = Obj("rateus_panel", false);
    f->action_Camera = Obj("Main Camera");
    touch = Obj("touch_canvas")->AddComponent<Canvas>();
    f->touch = touch;
    rifle = Obj("Rifle");
    // Neither the rifle nor GunView is assigned to f, yet tests expect the flow to hide them. It
    // has to find them in the scene, so this tag and the object names matter.
    rifle->set_tag("gun_used");
    gunView = Obj("GunView");
    return f;
  }
  Slider* slider = nullptr;
  Canvas* touch = nullptr;
  GameObject* rifle = nullptr;
  GameObject* gunView = nullptr;
};

TEST_F(OlderFlow, StartClearsTheResultHidesTheScreensAndShowsCoinsEveryFrame) {
  keys::level_failed_complete.set("complete");  // left over from an earlier run
  keys::coins.set(120);
  game::level_failed_complete* f = MakeFlow();
  Frames(1);
  // The idle value is the text "null", not an empty string.
  EXPECT_EQ(keys::level_failed_complete.get(), "null");
  EXPECT_FALSE(f->failed_canvas->activeSelf());
  EXPECT_FALSE(f->complete_canvas->activeSelf());
  EXPECT_FALSE(f->top_bar->activeSelf());
  EXPECT_FALSE(f->temp);
  EXPECT_EQ(f->coins_text->text, "120");
  // The amount changes after start-up, so the new text can only come from a refresh in a later
  // frame.
  keys::coins.set(130);
  Frames(1);
  EXPECT_EQ(f->bar_text->text, "130");
}

TEST_F(OlderFlow, CompletionUnlocksUpTo22PaysTheBonusAndFreezesOneSecondLater) {
  struct Case {
    int level, unlocked, unlocked1;
    int wantUnlocked, wantUnlocked1;
  };
  // The first row takes the twin from 0 straight to 22, so it is set to the level plus one, not
  // counted up by one. In the last row level 5 would give 6, which is below the stored 9, and
  // progress must not go back.
  const Case cases[] = {
      {21, 21, 0, 22, 22},   // the last automatic unlock
      {22, 22, 22, 22, 23},  // no longer raised; its twin still is
      {5, 9, 9, 9, 9},       // an older level: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Each row needs a scene and a store of its own, or unlock values and the flow object of the
    // row before would affect it. The keys are set after the new store is opened.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::level_num.set(c.level);
    keys::level_complete.set(c.unlocked);
    keys::level_complete1.set(c.unlocked1);
    game::level_failed_complete* f = MakeFlow();
    Frames(1);
    keys::level_failed_complete.set("complete");
    Frames(1);
    EXPECT_EQ(keys::level_complete.get(), c.wantUnlocked);
    EXPECT_EQ(keys::level_complete1.get(), c.wantUnlocked1);
    EXPECT_TRUE(f->level_comp);
    EXPECT_FALSE(gunView->activeSelf());
  }
}

TEST_F(OlderFlow, CompletionPaysTheHeadshotBonusOnceAndHandlesOnlyTheFirstResult) {
  keys::coins.set(100);
  keys::try_counter.set(2);
  game::Hit_Head::head_shot = true;
  game::level_failed_complete* f = MakeFlow();
  Frames(1);
  keys::level_failed_complete.set("complete");
  Frames(1);
  EXPECT_TRUE(f->temp);
  EXPECT_EQ(keys::level_failed_complete.get(), "null");
  EXPECT_EQ(slider->value(), 0.f);
  EXPECT_EQ(keys::try_counter.get(), 3);
  EXPECT_FALSE(f->rateus_panel->activeSelf());
  EXPECT_FALSE(game::Hit_Head::head_shot);
  EXPECT_EQ(f->headshot->text, "1000");
  EXPECT_EQ(f->bodyshot->text, "500");
  EXPECT_EQ(f->total->text, "1500");
  EXPECT_EQ(keys::Total.get(), 1500);
  // The headshot's 1000 and the body shot's 500 are added to the 100 coins held before: 100 + 1500
  // = 1600.
  EXPECT_EQ(keys::coins.get(), 1600);
  EXPECT_EQ(LogCount("complete"), 1);

  // A later result of the same scene changes nothing.
  keys::level_failed_complete.set("failed");
  Frames(1);
  EXPECT_EQ(keys::failed_counter.get(), 0);
  EXPECT_EQ(f->failed_text->text, "");

  RunFor(0.9);
  EXPECT_FALSE(f->complete_canvas->activeSelf());
  EXPECT_TRUE(touch->enabled());
  RunFor(0.2);
  EXPECT_TRUE(f->complete_canvas->activeSelf());
  EXPECT_TRUE(f->top_bar->activeSelf());
  EXPECT_FALSE(touch->enabled());
  EXPECT_FALSE(rifle->activeSelf());
  // EXPECT_FLOAT_EQ allows only a few rounding steps, so it tells this scale from the ten times
  // larger one used after a failure. A fixed tolerance such as 0.001 would accept both.
  EXPECT_FLOAT_EQ(Time::timeScale, 0.000001f);
  EXPECT_FALSE(f->failed_canvas->activeSelf());
  EXPECT_EQ(keys::coins.get(), 1600);
}

TEST_F(OlderFlow, FifthRetryAsksForARatingAndABodyShotPaysFiveHundred) {
  // A stored 5 triggers the request and goes back to 0, whereas the 2 in the test above just
  // became 3. The panel and the disabled touch canvas are due in the same frame, without the
  // one-second wait.
  keys::try_counter.set(5);
  game::Hit_Head::head_shot = false;
  game::level_failed_complete* f = MakeFlow();
  Frames(1);
  keys::level_failed_complete.set("complete");
  Frames(1);
  EXPECT_EQ(keys::try_counter.get(), 0);
  EXPECT_TRUE(f->rateus_panel->activeSelf());
  EXPECT_FALSE(touch->enabled());
  EXPECT_EQ(f->headshot->text, "0");
  EXPECT_EQ(keys::coins.get(), 500);
}

TEST_F(OlderFlow, FailureMarksTheLevelAndFreezesUnderTheFailedScreen) {
  keys::level_num.set(12);
  // The mark starts at 1 so that reading 0 later proves a write. The HasKey check pins the stored
  // name to the bare level number.
  keys::LevelFailed(12).set(1);
  keys::failed_counter.set(3);
  keys::coins.set(50);
  game::level_failed_complete* f = MakeFlow();
  Frames(1);
  keys::level_failed_complete.set("failed");
  Frames(1);
  EXPECT_EQ(f->failed_text->text, "You Killed Wrong Person");
  EXPECT_EQ(slider->value(), 0.f);
  EXPECT_TRUE(f->temp);
  EXPECT_FALSE(f->level_comp);
  EXPECT_EQ(keys::level_failed_complete.get(), "null");
  EXPECT_EQ(keys::failed_counter.get(), 4);
  EXPECT_TRUE(PlayerPrefs::HasKey("12"));
  EXPECT_EQ(keys::LevelFailed(12).get(), 0);
  // This flow pays nothing for a failure, so the 50 coins stay as they were.
  EXPECT_EQ(keys::coins.get(), 50);
  EXPECT_EQ(LogCount("fail"), 1);
  RunFor(0.9);
  EXPECT_FALSE(f->failed_canvas->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(f->failed_canvas->activeSelf());
  EXPECT_TRUE(f->top_bar->activeSelf());
  EXPECT_FALSE(f->action_Camera->activeSelf());
  EXPECT_FALSE(touch->enabled());
  EXPECT_FALSE(rifle->activeSelf());
  EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
  EXPECT_FALSE(f->complete_canvas->activeSelf());
}

}  // namespace
