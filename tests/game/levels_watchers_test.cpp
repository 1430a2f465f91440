// The lost-target watchers of the level templates and the plain mission deadline.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "game/ballistics/health.h"
#include "game/levels/level12_fail_due_to_lost_target.h"
#include "game/levels/level2_fail_due_to_lost_target.h"
#include "game/levels/level_fail_on_cube_touch.h"
#include "game/levels/working_14_lvl.h"
#include "game/levels_fixture.h"
#include "kit/tween/tween_components.h"

using namespace levelstest;

namespace {

// These tests put a single watcher or deadline component into a fresh level, let simulated time
// run past its deadline, and read the outcome from what the mission shows. A loss switches the gun
// view off at once, while the failure log line or panel follows some three seconds later, so most
// tests check in two stages. The shared input is the class-wide shot state Var1, which a case sets
// after the level is built and before the deadline comes. Table-driven tests call Fresh() for each
// row so that log counts and objects start anew.
class LostTargetTest : public LevelsTest {};

// ---- Level2FailDueToLostTarget ----

TEST_F(LostTargetTest, EscapeBannerShowsAThirdOfTheWayExceptInTheMissionsWithoutIt) {
  struct Case {
    int level;
    bool banner;
  };
  for (const Case& c : {Case{1, true}, Case{0, true}, Case{9, false}, Case{13, false}, Case{16, false}}) {
    Fresh();
    MakeManager(c.level);
    auto* watcher = Obj("Watcher")->AddComponent<game::Level2FailDueToLostTarget>();
    watcher->FailureTime = 30;
    watcher->Target = Person("Target");
    Frames(1);
    // The test never assigns WarningImage; the watcher has to have picked it up by itself within
    // its first frame.
    EXPECT_EQ(watcher->WarningImage.get(), stat->WarningImage.get());
    // A third of 30 s is 10 s, so the checks stand at 9.9 s and 10.1 s, just either side of the
    // moment the banner is due.
    RunFor(9.9);
    EXPECT_FALSE(stat->WarningImage->activeSelf()) << c.level;
    RunFor(0.2);
    EXPECT_EQ(stat->WarningImage->activeSelf(), c.banner) << c.level;
  }
}

TEST_F(LostTargetTest, TargetStillThereAtTheDeadlineIsLostUnlessTheKillingShotIsOnItsWay) {
  // logs and fails are separate because the watcher logs "abc is 0" before it decides. With a
  // bullet camera launched and Var1 at 0 or 4 it logs, yet the mission goes on; with Var1 at 1 it
  // does not even log.
  struct Case {
    const char* what;
    int var1;
    bool bulletCamera;  // the rifle has launched one
    bool targetDies;
    bool panelUp;       // an earlier failure shows already
    bool logs, fails;
  };
  const std::vector<Case> cases = {
      {"no shot", 0, false, false, false, true, true},
      {"enemy wounded", 5, false, false, false, true, true},
      {"target shot for the bullet camera", 1, true, false, false, false, false},
      {"last enemy shot, bullet camera flying", 4, true, false, false, true, false},
      {"bullet camera launched, target survives", 0, true, false, false, true, false},
      {"target dead", 0, false, true, false, false, false},
      {"failure panel already up", 2, false, false, true, false, false},
  };
  for (const Case& c : cases) {
    Fresh();
    MakeManager(1);
    game::Gun* rifle = MakeRifle();
    GameObject* target = Person("Target");
    auto* watcher = Obj("Watcher")->AddComponent<game::Level2FailDueToLostTarget>();
    watcher->FailureTime = 6;
    watcher->Target = target;
    Frames(1);
    // Var1 belongs to the class and not to this rifle, so every row sets its own value and cannot
    // inherit the previous row's.
    game::Gun::Var1 = c.var1;
    rifle->Is_shoot = c.bulletCamera;
    if (c.targetDies) Destroy(target);
    if (c.panelUp) stat->FailPanel->SetActive(true);
    // The deadline is 6 s, so 6.1 s is just past it: the gun view must already be off in a lost
    // mission, whereas "levelFail2" is only looked for 3 s later. Exact counts of 1 also show that
    // the loss is not reported again on later frames.
    RunFor(6.1);
    EXPECT_EQ(LogCount("abc is 0"), c.logs ? 1 : 0) << c.what;
    EXPECT_EQ(stat->GunView->activeSelf(), !c.fails) << c.what;
    RunFor(3);
    EXPECT_EQ(LogCount("levelFail2"), c.fails ? 1 : 0) << c.what;
  }
}

TEST_F(LostTargetTest, EscapeInLevel9FellsTheOldManAndSetsTheGreyCapWalking) {
  // The rows separate two effects: without the grey cap the old man still dies but no path opens,
  // and a wounded enemy (Var1 5) prevents both.
  struct Case {
    const char* what;
    int var1;
    bool cap;  // "Cap Target Grey Level 10" is there
    bool oldManDies, pathOn;
  };
  for (const Case& c : {Case{"no shot", 0, true, true, true}, Case{"no grey cap", 0, false, true, false},
                        Case{"enemy wounded", 5, true, false, false}}) {
    Fresh();
    MakeManager(9);
    GameObject* oldMan = Person("Old man Level 10");
    if (c.cap) Person("Cap Target Grey Level 10");
    GameObject* paths = Obj("Paths Run");
    GameObject* run = Obj("Run0", false);
    run->transform()->SetParent(paths->transform());
    // The watcher is handed only its Target. The old man, the cap and the path holder are known to
    // it by their object names, so renaming them here breaks the test.
    auto* watcher = Obj("Watcher")->AddComponent<game::Level2FailDueToLostTarget>();
    watcher->FailureTime = 3;
    watcher->Target = Person("Target");
    Frames(1);
    game::Gun::Var1 = c.var1;
    RunFor(3.1);
    EXPECT_EQ(Param(oldMan, "Die"), c.oldManDies) << c.what;
    EXPECT_EQ(run->activeSelf(), c.pathOn) << c.what;
  }
}

// ---- Level12FailDueToLostTarget ----

class LevelCarDoorTest : public LevelsTest {
 protected:
  // Level number `level`: the target walks to the car 2 s after start.
  void Build(int level) {
    MakeManager(level);
    rifle = MakeRifle();
    target = Person("Target");
    carPath = Obj("CarPath", false);
    door = Obj("Door");
    tween = door->AddComponent<kit::TweenRotation>();
    tween->to = Vec3(0, -70, 0);
    tween->duration = 1;
    // The tween starts disabled so that the door stays shut until the watcher enables it;
    // otherwise it would swing from the first frame.
    tween->set_enabled(false);
    watcher = Obj("Watcher")->AddComponent<game::Level12FailDueToLostTarget>();
    watcher->Door = door;
    watcher->CarPath = carPath;
    watcher->Target = target;
    watcher->Level12Time = 2;
    Frames(1);
  }
  // Euler angles may come back as 0 to 360, so the yaw is wrapped to -180 to 180: 290 becomes -70,
  // which can be compared with the tween's target.
  float DoorYaw() const { return std::remainder(door->transform()->localEulerAngles().y, 360.0f); }

  game::Gun* rifle = nullptr;
  GameObject *target = nullptr, *carPath = nullptr, *door = nullptr;
  kit::TweenRotation* tween = nullptr;
  game::Level12FailDueToLostTarget* watcher = nullptr;
};

TEST_F(LevelCarDoorTest, TargetGetsInTheDoorSwingsOpenAndShutAndHeIsLost) {
  Build(11);
  RunFor(1.9);
  EXPECT_FALSE(tween->enabled());
  EXPECT_FALSE(carPath->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(tween->enabled());
  EXPECT_TRUE(Param(target, "Entering Car"));
  EXPECT_TRUE(carPath->activeSelf());
  // The door opens over 1 s from the 2 s mark, so at 3.6 s it stands fully open, and the mission
  // is not lost yet.
  RunFor(1.5);
  EXPECT_NEAR(DoorYaw(), -70, 0.5);
  EXPECT_TRUE(stat->GunView->activeSelf());
  RunFor(3);  // 6.6 s: the door has started to close
  EXPECT_TRUE(tween->isReversed());
  EXPECT_FALSE(stat->GunView->activeSelf());
  // Closing takes 1 s from 6.5 s, so at 8.1 s the door is shut. The failure panel needs about 3 s
  // after the loss and is checked at 9.7 s.
  RunFor(1.5);
  EXPECT_NEAR(DoorYaw(), 0, 0.5);
  RunFor(1.6);
  EXPECT_TRUE(Failed());
}

TEST_F(LevelCarDoorTest, NothingHappensOutsideItsMission) {
  Build(10);
  // In mission 11 everything is over by 9.7 s, so 12 s of quiet shows that mission 10 never starts
  // the sequence.
  RunFor(12);
  EXPECT_FALSE(tween->enabled());
  EXPECT_FALSE(carPath->activeSelf());
  EXPECT_FALSE(Failed());
}

TEST_F(LevelCarDoorTest, ABulletInFlightAsTheDoorShutsSavesTheMissionForGood) {
  struct Case {
    const char* what;
    enum { None, Plain, BulletCamera } flying;  // a shot's bullet over the moment the door shuts
    bool targetDies;                             // before the door shuts
    bool fails;
  };
  for (const Case& c : {Case{"bullet flying, target unhurt", Case::Plain, false, false},
                        Case{"killing shot's bullet camera flying", Case::BulletCamera, false, false},
                        Case{"target killed first", Case::None, true, false}, Case{"neither", Case::None, false, true}}) {
    Fresh();
    Build(11);
    // From 6.3 s to 6.7 s the bullet exists, which spans the decision at 6.5 s. It is then removed
    // and 10 s more are run, to show that the loss is not merely put off until the bullet is gone.
    RunFor(6.3);
    GameObject* bullet = c.flying == Case::None ? nullptr : Instantiate(c.flying == Case::Plain ? tracer : bulletCamera);
    if (bullet) bullet->SetActive(true);
    if (c.targetDies) Destroy(target);
    RunFor(0.4);  // the door shuts at 6.5 s
    if (bullet) Destroy(bullet);
    RunFor(10);
    EXPECT_EQ(Failed(), c.fails) << c.what;
    EXPECT_EQ(LogCount("levelFail12"), c.fails ? 1 : 0) << c.what;
  }
}

// ---- LevelFailOnCubeTouch ----

class LevelFailCubeTest : public LevelsTest {
 protected:
  void Build(const std::string& cubeName) {
    MakeManager(12);
    cube = Obj(cubeName);
    cube->transform()->set_position(Vec3(0, 0, 10));
    auto* box = cube->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(2, 2, 2);
    target = Person("Target");
    target->AddComponent<BoxCollider>()->size = Vec3(0.5f, 1.8f, 0.5f);
    // The component sits on the target and not on the cube, so it must tell a fail cube from
    // others by what it touches, here by the cube's name.
    target->AddComponent<game::LevelFailOnCubeTouch>();
    Frames(2);
  }
  // Walks the target into the cube and out again.
  void Visit() {
    // The cube spans z from 9 to 11 and the target starts at 0, clear of it. Each jump is followed
    // by frames in which physics can notice the contact begin or end; without leaving, a second
    // visit would not be a new entry.
    target->transform()->set_position(Vec3(0, 0, 10));
    Frames(3);
    target->transform()->set_position(Vec3(0, 0, 0));
    Frames(3);
  }
  GameObject *cube = nullptr, *target = nullptr;
};

TEST_F(LevelFailCubeTest, ReachingAFailCubeLosesTheTargetOnEveryEntryUnlessAnInnocentDied) {
  struct Case {
    const char* what;
    const char* cube;
    int var1;
    // A losing entry writes "In Fail Trigger" twice and one "levelFail13"; with an innocent shot
    // only one trigger line remains. Two visits double each number, which shows there is no
    // once-only guard.
    int lines, fails;  // per visit
  };
  for (const Case& c : {Case{"no shot", "Fail Cube", 0, 2, 1}, Case{"target shot", "Fail Cube", 1, 2, 1},
                        Case{"innocent shot", "Fail Cube", 2, 1, 0}, Case{"another cube", "Goal Cube", 0, 0, 0}}) {
    Fresh();
    Build(c.cube);
    game::Gun::Var1 = c.var1;
    Visit();
    EXPECT_EQ(LogCount("In Fail Trigger"), c.lines) << c.what;
    Visit();
    EXPECT_EQ(LogCount("In Fail Trigger"), 2 * c.lines) << c.what;
    RunFor(3.5);
    EXPECT_EQ(LogCount("levelFail13"), 2 * c.fails) << c.what;
  }
}

// ---- Working_14Lvl ----

TEST_F(LostTargetTest, DeadlineLosesTheTargetOnlyWhileNoDecisiveShotWasFired) {
  // Unlike the watcher of Level2FailDueToLostTarget, this deadline also spares the mission when an
  // enemy was merely wounded (5); of the values tried only 0 loses it.
  for (int var1 : {0, 1, 2, 4, 5}) {
    Fresh();
    MakeManager(13);
    Obj("Clock")->AddComponent<game::Working_14Lvl>()->leveltime = 20;
    Frames(1);
    game::Gun::Var1 = var1;
    RunFor(19.9);
    EXPECT_TRUE(stat->GunView->activeSelf()) << var1;
    // This reaches 23.2 s: the deadline at 20 s plus the roughly 3 s until the failure shows.
    RunFor(3.3);
    EXPECT_EQ(Failed(), var1 == 0) << var1;
  }
}

}  // namespace
