// The AI director: its start on the first activation, the warning, the per-mission steps and
// their follow-ups, the gunmen's fire and the failures it hands to GameStat.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/gunmen_fixture.h"

namespace {

using namespace engine;
using coretest::Frames;
using game::Gun;
using game::LevelAIScript;
using coretest::Frames;

// Adds resetting, activation and failure queries to the gunmen scene. BuildMission takes the level
// number counted from zero, so mission 5 is BuildMission(4).
class Director : public gunmentest::GunmenTest {
 protected:
  void TearDown() override {
    // These are static and outlive the scene; left set, they would hand one case's shot verdict to
    // the next.
    Gun::Var1 = 0;
    Gun::dummyVar = 0;
    GunmenTest::TearDown();
  }
  // A new mission for the next case of a table.
  void Fresh() {
    // The test framework runs these two only once per test, so table tests call them between rows.
    // The first call discards the scene just set up, and the framework tears down the last one.
    TearDown();
    SetUp();
  }
  // BuildMission leaves the director disabled; enabling it is what starts the mission's step.
  void Activate() { director->set_enabled(true); }
  std::string FailReason() const { return stat->FailReason->text; }
  bool FailShown() const { return stat->FailPanel->activeSelf(); }
};

TEST_F(Director, TheFirstDirectorOfAScenePlaysItsPart) {
  BuildMission(0);
  LevelAIScript* second = Obj("Levels 2")->AddComponent<LevelAIScript>();
  EXPECT_EQ(LevelAIScript::instance.get(), director);
  EXPECT_NE(LevelAIScript::instance.get(), second);
  // Destroying takes a frame to complete, hence the step before a third director is added.
  engine::Destroy(director->gameObject());
  Frames(1);
  LevelAIScript* third = Obj("Levels 3")->AddComponent<LevelAIScript>();
  EXPECT_EQ(LevelAIScript::instance.get(), third) << "the field of a destroyed director counts as empty";
}

TEST_F(Director, SpottedInMission5TheGunmenOpenFireAndThePlayerDies) {
  BuildMission(4);
  GameObject* men[3] = {AddGunman(1, -4), AddGunman(2, 0), AddGunman(3, 4)};
  Frames(1);
  EXPECT_EQ(director->Player.get(), nullptr) << "found when the director starts";
  Activate();
  // Short enough to see only the immediate step: poses, facing, the hidden fire button and the new
  // text. The panel itself waits until 0.5 s.
  RunFor(0.1);
  EXPECT_EQ(director->Player.get(), player);
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    GameObject* man = men[k - 1];
    EXPECT_TRUE(gunmentest::Param(man, "Shoot"));
    EXPECT_TRUE(FacesPlayer(man));
    EXPECT_TRUE(GunAtPose(k));
  }
  EXPECT_FALSE(fireButton->activeSelf());
  EXPECT_EQ(label->text, "You are Spotted");
  EXPECT_EQ(label->color, Color(1, 0, 0, 1));
  EXPECT_FALSE(warning->activeSelf());
  RunFor(0.45);
  EXPECT_TRUE(warning->activeSelf());

  // The guns flash 0.5 s on, 1 s off, from 1 s after the step.
  RunFor(0.5);
  EXPECT_TRUE(FlashOn(1) && FlashOn(2) && FlashOn(3));
  RunFor(0.5);
  EXPECT_FALSE(FlashOn(1) || FlashOn(2) || FlashOn(3));
  EXPECT_FALSE(marker->activeSelf());
  // Fail at 2 s: the marker, then "You are dead" a second later.
  RunFor(0.5);
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_FALSE(FailShown());
  // Now 2.6 s after activation. The flashes run from 1 to 1.5 s and again from 2.5 to 3 s, so this
  // lands in the second one, while the failure is still pending.
  RunFor(0.55);
  EXPECT_TRUE(FlashOn(2));
  EXPECT_FALSE(FailShown());
  RunFor(0.5);
  EXPECT_TRUE(FailShown());
  EXPECT_EQ(FailReason(), "You are dead");
}

TEST_F(Director, ASecondActivationNeitherRestartsTheStepNorWarnsAgain) {
  BuildMission(4);
  AddGunman(1, 0);
  Frames(1);
  Activate();
  RunFor(0.6);
  ASSERT_TRUE(warning->activeSelf());
  // Hidden by hand so that a second warning would be noticed when it showed the panel again.
  warning->SetActive(false);
  // The player kills a second innocent.
  director->set_enabled(false);
  Frames(1);
  Activate();
  // Asked straight after enabling, while calls queued by a restart would still be waiting.
  EXPECT_FALSE(director->IsInvoking("Warn"));
  EXPECT_FALSE(director->IsInvoking("Level5"));
  RunFor(6);
  EXPECT_FALSE(warning->activeSelf());
  // The failure queued by the first activation still arrives although the director was disabled in
  // between, and it arrives once.
  EXPECT_EQ(LogCount("levelFail5"), 1) << coretest::LogText();
}

TEST_F(Director, WithoutCriminalsMission5StillFailsUnlessALethalShotIsOnItsWay) {
  for (int lethal : {0, 1}) {
    SCOPED_TRACE(lethal);
    Fresh();
    BuildMission(4);
    Frames(1);
    // Set before activation, because the step reads it at once: 1 leaves the button and the
    // scene's text alone, and no failure follows.
    Gun::dummyVar = lethal;
    Activate();
    // Just past the 3 s at which mission 5 shows its failure. No gunmen were added, so the step
    // must also cope with finding none.
    RunFor(3.2);
    EXPECT_EQ(FailShown(), lethal == 0);
    EXPECT_EQ(fireButton->activeSelf(), lethal == 1);
    EXPECT_EQ(label->text, lethal ? "scene warning" : "You are Spotted");
    if (!lethal) {
      EXPECT_EQ(FailReason(), "You are dead");
    }
  }
}

TEST_F(Director, TheWarningPanelByMission) {
  struct Case {
    int level;
    bool shown;
  };
  // Mission 2 keeps it hidden; missions without a step still show it, with the scene's text.
  for (Case c : {Case{1, false}, Case{0, true}, Case{30, true}, Case{34, true}, Case{36, true}}) {
    SCOPED_TRACE(c.level);
    Fresh();
    BuildMission(c.level);
    AddPerson("Target", 0);
    Frames(1);
    Activate();
    // The checks at 0.4 s and 0.6 s bracket the half-second delay of the warning.
    RunFor(0.4);
    EXPECT_FALSE(warning->activeSelf());
    RunFor(0.2);
    EXPECT_EQ(warning->activeSelf(), c.shown);
    EXPECT_EQ(label->text, "scene warning");
    EXPECT_FALSE(paths->children()[0]->activeSelf());
  }
}

// The immediate effect of each step on three people who stood still while the first of them
// walked his path: which paths run, who has "Run" and "Nervous", the warning's text.
TEST_F(Director, TheStepOfEachMission) {
  // Each string has one digit per path or person, in order, and '1' means on. In mission 18, run
  // "011" means that the second and third people run while the target does not.
  struct Row {
    int mission;
    const char* paths;
    const char* run;
    const char* nervous;
    const char* message;
  };
  const char* aware = "Target is aware of your Presence";
  const char* away = "Target is going away";
  const char* none = "scene warning";
  const std::vector<Row> rows = {
      {1, "100", "000", "000", none},   {2, "100", "000", "000", none},   {3, "111", "111", "000", none},
      {4, "111", "111", "000", none},   {6, "100", "000", "000", none},   {7, "000", "000", "100", none},
      {8, "111", "111", "000", none},   {10, "111", "000", "000", none},  {11, "100", "000", "000", aware},
      {12, "111", "111", "000", aware}, {14, "111", "011", "000", none},  {15, "111", "111", "000", none},
      {16, "111", "111", "000", none},  {17, "100", "000", "000", away},  {18, "111", "011", "100", aware},
      {19, "011", "011", "100", aware}, {20, "111", "111", "000", away},  {21, "100", "000", "000", none},
      {22, "111", "111", "000", aware}, {23, "111", "111", "000", none},  {24, "100", "000", "000", aware},
      {25, "100", "000", "000", aware}, {26, "100", "000", "000", aware}, {27, "100", "000", "000", aware},
      {28, "100", "000", "000", "You Are Spotted"},                       {29, "100", "000", "000", aware},
      {30, "100", "000", "000", aware}, {31, "100", "000", "000", none},  {32, "111", "111", "000", none},
      {33, "111", "111", "000", none},  {35, "100", "000", "000", none},
  };
  // Missions 5, 9, 13 and 34 are left out of the table and have tests of their own.
  for (const Row& r : rows) {
    SCOPED_TRACE("mission " + std::to_string(r.mission));
    Fresh();
    BuildMission(r.mission - 1);
    std::vector<GameObject*> people = {AddPerson("Target", -2), AddPerson("Second", 0), AddPerson("Third", 2)};
    // Animators start off so that a step which turns them on stands out; only mission 12 does.
    for (GameObject* p : people) p->GetComponent<Animator>()->set_enabled(false);
    // The target's path starts on, so "100" is also what an idle step leaves behind, while a
    // leading 0, as in missions 7 and 19, shows that the step stopped him.
    paths->children()[0]->SetActive(true);
    Frames(1);
    Activate();
    // Ends before the later follow-ups and before the panel appears; the text is already set by
    // then.
    RunFor(0.2);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(paths->children()[size_t(i)]->activeSelf(), r.paths[i] == '1');
      EXPECT_EQ(gunmentest::Param(people[size_t(i)], "Run"), r.run[i] == '1');
      EXPECT_EQ(gunmentest::Param(people[size_t(i)], "Nervous"), r.nervous[i] == '1');
      EXPECT_EQ(people[size_t(i)]->GetComponent<Animator>()->enabled(), r.mission == 12);
    }
    EXPECT_EQ(label->text, r.message);
    // Mission 11 speeds up the target's path to 15; in the other rows it keeps a speed of 2.
    EXPECT_EQ(Follower(paths->children()[0])->speed, r.mission == 11 ? 15.0f : 2.0f);
    EXPECT_EQ(gunmentest::Param(people[0], "Laptop Close"), r.mission == 14);
  }
}

TEST_F(Director, FollowUpsOfMissions7And14WaitForTheVerdict) {
  struct Case {
    int mission;
    int var1;  // the verdict when the follow-up runs
    bool targetRunsOn;
  };
  // Var1 5 stops the follow-up in mission 7 but not in mission 14, where only 1 does. Each mission
  // makes its own check of the verdict.
  for (Case c : {Case{7, 0, true}, Case{7, 5, false}, Case{14, 0, true}, Case{14, 5, true}, Case{14, 1, false}}) {
    SCOPED_TRACE("mission " + std::to_string(c.mission) + ", Var1 " + std::to_string(c.var1));
    Fresh();
    BuildMission(c.mission - 1);
    GameObject* target = AddPerson("Target", 0);
    GameObject* laptop = Obj("Laptop");
    Frames(1);
    Activate();
    RunFor(0.2);
    // Set after the immediate step has run, so only the delayed follow-up sees it.
    Gun::Var1 = c.var1;
    RunFor(4);
    EXPECT_EQ(paths->children()[0]->activeSelf(), c.targetRunsOn);
    if (c.mission == 7) {
      EXPECT_EQ(gunmentest::Param(target, "Run"), c.targetRunsOn);
      EXPECT_EQ(gunmentest::Param(target, "Nervous"), !c.targetRunsOn);
      // Only mission 14 takes the laptop away; mission 7 must leave it alone.
      EXPECT_TRUE(laptop->activeSelf());
    } else {
      EXPECT_TRUE(gunmentest::Param(target, "Run")) << "he runs whatever the verdict";
      EXPECT_FALSE(laptop->activeSelf());
    }
  }
}

TEST_F(Director, Mission9FailsFiveSecondsOnUnlessTheLastEnemyFell) {
  for (bool lastEnemyHit : {false, true}) {
    SCOPED_TRACE(lastEnemyHit);
    Fresh();
    BuildMission(8);
    GameObject* fat = AddGunman(2, -1, 200);
    GameObject* black = AddGunman(3, 1, 200);
    Frames(1);
    Activate();
    RunFor(0.2);
    EXPECT_TRUE(gunmentest::Param(fat, "Shoot") && gunmentest::Param(black, "Shoot"));
    EXPECT_TRUE(FacesPlayer(fat) && FacesPlayer(black));
    EXPECT_TRUE(GunAtPose(2) && GunAtPose(3));
    EXPECT_EQ(label->text, "You are Spotted");
    // Unlike mission 5, the player keeps the fire button at first and can still shoot until the
    // check at 5 s.
    EXPECT_TRUE(fireButton->activeSelf());
    RunFor(3);
    // The verdict arrives at 3.2 s, in time for that check, which then leaves the button on and
    // raises no failure.
    if (lastEnemyHit) Gun::Var1 = Gun::LastEnemyKilled;
    RunFor(2);  // Level9_2 at 5 s
    EXPECT_EQ(fireButton->activeSelf(), lastEnemyHit);
    RunFor(1.7);
    EXPECT_EQ(FailShown(), !lastEnemyHit);
    EXPECT_EQ(marker->activeSelf(), !lastEnemyHit);
  }
}

TEST_F(Director, Mission9WithALethalShotOnItsWayStillFailsUnlessItWasTheLast) {
  BuildMission(8);
  GameObject* fat = AddGunman(2, 0, 200);
  Frames(1);
  Gun::dummyVar = 1;
  // A hit that was not the last enemy. Together with dummyVar it holds back the opening step, but
  // the check at 5 s accepts only LastEnemyKilled, so the mission still fails.
  Gun::Var1 = Gun::EnemyHit;
  Activate();
  RunFor(0.2);
  EXPECT_FALSE(gunmentest::Param(fat, "Shoot"));
  EXPECT_EQ(label->text, "scene warning");
  RunFor(6.5);
  EXPECT_TRUE(FailShown());
}

TEST_F(Director, Mission34KillsTheLadyAndTheTargetUnlessTheShotWasFired) {
  for (int var1 : {0, 1}) {
    SCOPED_TRACE(var1);
    Fresh();
    BuildMission(33);
    GameObject* target = AddPerson("Target", 0);
    GameObject* lady = AddPerson("Lady", 2);
    GameObject* shot = Obj("Sound Of Bullet");
    auto* sound = shot->AddComponent<AudioSource>();
    // Starts disabled, so finding it enabled later shows that the target's death turned it on.
    sound->set_enabled(false);
    Frames(1);
    Gun::Var1 = var1;
    Activate();
    RunFor(0.3);
    EXPECT_FALSE(fireButton->activeSelf());
    // The verdict decides only the lady's part. With Var1 0 she dies at once and the text changes;
    // with 1 she is left standing.
    EXPECT_EQ(gunmentest::Param(lady, "Die"), var1 == 0);
    EXPECT_EQ(lady->children()[3]->activeSelf(), var1 == 0);
    EXPECT_EQ(label->text, var1 == 0 ? "Lady is Killed" : "scene warning");
    EXPECT_FALSE(gunmentest::Param(target, "Die"));
    RunFor(1);
    // The target dies about a second later in both cases, and the failure follows only when Var1
    // was 0.
    EXPECT_TRUE(gunmentest::Param(target, "Die"));
    EXPECT_TRUE(target->children()[3]->activeSelf());
    EXPECT_TRUE(sound->enabled());
    RunFor(2.5);
    EXPECT_EQ(FailShown(), var1 == 0);
    if (var1 == 0) {
      EXPECT_EQ(FailReason(), "You lost your Target");
    }
  }
}

TEST_F(Director, Mission13RunnersTurnBackToWhereTheirPathsStart) {
  for (bool lastEnemyHit : {false, true}) {
    SCOPED_TRACE(lastEnemyHit);
    Fresh();
    BuildMission(12);
    std::vector<GameObject*> runners = {AddPerson("Robber 1", -2), AddPerson("Robber 2", 0), AddPerson("Robber 3", 2)};
    AddPerson("Lookout", 4, false);
    GameObject* cubes = Obj("Fail Cubes");
    GameObject* cube[3] = {Under(cubes, "Cube 1", false), Under(cubes, "Cube 2", false), Under(cubes, "Cube 3", false)};
    // The runners have to be under way before activation, because the step works from how far
    // along their paths they are.
    for (GameObject* p : paths->children()) p->SetActive(true);
    for (GameObject* r : runners) r->GetComponent<Animator>()->SetBool("Rifle Run", true);
    RunFor(2);  // 4 m along their 10 m
    const float stood = Follower(paths->children()[0])->position();
    // Positions are fractions of the path: 2 m/s for 2 s is 4 m of 10 m, or 0.4.
    ASSERT_NEAR(stood, 0.4f, 0.02f);
    if (lastEnemyHit) Gun::Var1 = Gun::LastEnemyKilled;
    Activate();
    RunFor(0.05);
    // The director notes where the first runner stood when the step began; the tolerance covers
    // the few frames since.
    EXPECT_NEAR(director->Dis1, stood, 0.01f);
    EXPECT_TRUE(gunmentest::Param(characters->children()[3], "Nervous"));
    EXPECT_TRUE(cube[0]->activeSelf() && cube[1]->activeSelf());
    EXPECT_FALSE(cube[2]->activeSelf());
    RunFor(0.3);  // Level13_2 and Level13_3 have run
    for (int i = 0; i < 3; ++i) {
      kit::SplineFollower* f = Follower(paths->children()[size_t(i)]);
      EXPECT_EQ(f->endBehaviour, kit::EndBehaviour::Stop);
      EXPECT_EQ(f->rotationOffset, Vec3(0, 180, 0));
      // The turn is set up on every follower, but after a last-enemy hit the paths are switched
      // off, so nobody moves along them.
      EXPECT_EQ(paths->children()[size_t(i)]->activeSelf(), !lastEnemyHit);
    }
    EXPECT_EQ(gunmentest::Param(runners[1], "Rifle Run"), !lastEnemyHit);
    EXPECT_EQ(gunmentest::Param(runners[1], "Nervous"), lastEnemyHit);
    // Running back 4 m at 2 m/s takes 2 s, so 3 s is enough to arrive. The Stop behaviour then
    // holds each follower at 0 instead of sending it round again.
    RunFor(3);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      kit::SplineFollower* f = Follower(paths->children()[size_t(i)]);
      Transform* t = runners[size_t(i)]->transform();
      if (lastEnemyHit) {
        // Frozen where they stood.
        EXPECT_NEAR(f->position(), stood, 0.02f);
        // The paths start at z 40, so 4 m along them is z 44.
        EXPECT_NEAR(t->position().z, 44, 0.2f);
      } else {
        // Back at the start of their paths, facing the way they came.
        EXPECT_EQ(f->position(), 0.0f);
        EXPECT_NEAR(t->position().z, 40, 1e-3f);
        EXPECT_LT(t->forward().z, -0.99f);
      }
    }
  }
}

TEST_F(Director, TheMuzzleHandlersOfTheSingleGunAndTheTargetsDeath) {
  BuildMission(20);
  GameObject* target = AddPerson("Target", 0);
  GameObject* gun = Obj("Enemy Gun");
  GameObject* flash = Under(gun, "Flash", false);
  Frames(1);
  // Called directly without activating the director, so the handlers must find the gun and the
  // target by themselves.
  director->OnMuzzle();
  EXPECT_TRUE(flash->activeSelf());
  // The flash switches itself off within 0.3 s, with no second call.
  RunFor(0.3);
  EXPECT_FALSE(flash->activeSelf());
  director->NewFun1();
  EXPECT_TRUE(gunmentest::Param(target, "Die"));
  EXPECT_TRUE(target->children()[3]->activeSelf());
}

}  // namespace
