// Level number 18's nerve trigger by the media van, and level number 20's three plotters: the
// flight after the first kill and the deadline.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/levels/level19_script.h"
#include "game/levels/level21_work.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

// ---- Level19Script ----

class NerveTriggerTest : public LevelsTest {
 protected:
  // The trigger volume 10 m ahead; the enemy walks his path; a walker of the given name carries
  // the collider that may enter it.
  void Build() {
    MakeManager(18);
    enemy = Person("Enemy");
    enemyPath = Obj("EnemyPath");
    GameObject* volume = Obj("Nerve Trigger");
    volume->transform()->set_position(Vec3(0, 0, 10));
    // The volume spans z 8.5 to 11.5 (10 plus or minus half of 3), while a walker at the origin
    // reaches only to z 0.25. He therefore starts outside, and the entry comes from the move in
    // Visit.
    auto* box = volume->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(3, 2, 3);
    script = volume->AddComponent<game::Level19Script>();
    script->Enemy_ = enemy;
    script->EnemyPath = enemyPath;
    Frames(2);
  }
  GameObject* Walker(const std::string& name) {
    GameObject* g = Obj(name);
    auto* box = g->AddComponent<BoxCollider>();
    // The walker's collider is a trigger as well, so the script is reached only if two overlapping
    // triggers report an entry.
    box->isTrigger = true;
    box->size = Vec3(0.5f, 0.4f, 0.5f);
    Frames(2);
    return g;
  }
  // Into the volume and out again.
  static void Visit(GameObject* walker) {
    // The frames after each move let the engine notice the overlap, and then its end, before the
    // walker moves again. Going back to the origin makes a second Visit a new entry.
    walker->transform()->set_position(Vec3(0, 0, 10));
    Frames(3);
    walker->transform()->set_position(Vec3(0, 0, 0));
    Frames(3);
  }

  game::Level19Script* script = nullptr;
  GameObject *enemy = nullptr, *enemyPath = nullptr;
};

TEST_F(NerveTriggerTest, TheRealTargetArrivingStopsTheEnemyAndMakesHimNervousOnce) {
  Build();
  EXPECT_TRUE(script->flag) << "armed at start";
  GameObject* target = Walker("Real Target");
  Visit(target);
  EXPECT_FALSE(enemyPath->activeSelf());
  EXPECT_TRUE(Param(enemy, "Nervous"));
  EXPECT_FALSE(script->flag);
  EXPECT_EQ(LogCount("In Nerv Trig"), 1);
  // Once fired it stays quiet: a path switched on again keeps going.
  enemyPath->SetActive(true);
  // The path and the parameter are both put back by hand, because a second firing would otherwise
  // leave them as they already were and go unseen.
  enemy->GetComponent<Animator>()->SetBool("Nervous", false);
  Visit(target);
  EXPECT_TRUE(enemyPath->activeSelf());
  EXPECT_FALSE(Param(enemy, "Nervous"));
  EXPECT_EQ(LogCount("In Nerv Trig"), 1);
}

TEST_F(NerveTriggerTest, OnlyTheObjectNamedRealTargetSetsItOff) {
  struct Case {
    const char* who;
    bool fires;
  };
  // The third name begins with the whole of the right one, so matching a prefix would fail that
  // row.
  for (const Case& c : {Case{"Real Target", true}, Case{"Bystander", false}, Case{"Real Target 2", false}}) {
    Fresh();
    Build();
    Visit(Walker(c.who));
    EXPECT_EQ(enemyPath->activeSelf(), !c.fires) << c.who;
    EXPECT_EQ(Param(enemy, "Nervous"), c.fires) << c.who;
    EXPECT_EQ(script->flag, !c.fires) << c.who;
  }
}

TEST_F(NerveTriggerTest, ADeadEnemyStillHasHisPathStopped) {
  Build();
  // Build has already handed him to the script, so Enemy_ refers to a man who is gone when the
  // trigger fires. Stopping the path, logging and dropping the flag must not depend on him.
  Destroy(enemy);
  Frames(1);
  Visit(Walker("Real Target"));
  EXPECT_FALSE(enemyPath->activeSelf());
  EXPECT_EQ(LogCount("In Nerv Trig"), 1);
  EXPECT_FALSE(script->flag);
}

// ---- Level21Work ----

class PlottersTest : public LevelsTest {
 protected:
  // The tally of 3 covers Fat, Black and Blue; Ch1 and Ch2 are not in it. The default deadline of
  // 40 s lies well beyond the kill tests, which last about 12 s at most.
  void Build(float deadline = 40) {
    MakeManager(20, 3);
    fat = Person("Fat");
    black = Person("Black");
    blue = Person("Blue");
    ch1 = Person("Ch1");
    ch2 = Person("Ch2");
    // The four path objects share one name, so only these pointers tell them apart. They start
    // switched off, so an active one later means that a run has begun.
    for (GameObject** p : {&fatPath, &blackPath, &bluePath, &chPath}) *p = Obj("Path", false);
    script = Obj("Level")->AddComponent<game::Level21Work>();
    script->Fat = fat;
    script->Black = black;
    script->Blue = blue;
    script->Ch1 = ch1;
    script->Ch2 = ch2;
    script->PathForFat = fatPath;
    script->PathForBlack = blackPath;
    script->PathForBlue = bluePath;
    script->PathFor1Ch = chPath;
    script->TimeToFailLevel = deadline;
    Frames(1);
  }
  // Counted deaths in one frame: the people are removed and the tally drops.
  void Kill(std::initializer_list<GameObject*> who) {
    // No frame passes inside the loop, so with two victims the script sees the tally go from 3
    // straight to 1. The victims' pointers must not be dereferenced afterwards.
    for (GameObject* g : who) {
      Destroy(g);
      --tally->TotalEnemies;
    }
    Frames(1);
  }
  bool Running(GameObject* who, GameObject* path) { return Param(who, "Run") && path->activeSelf(); }
  bool CiviliansRun() { return Param(ch1, "Run") && Param(ch2, "Run") && chPath->activeSelf(); }

  game::Level21Work* script = nullptr;
  GameObject *fat = nullptr, *black = nullptr, *blue = nullptr, *ch1 = nullptr, *ch2 = nullptr;
  GameObject *fatPath = nullptr, *blackPath = nullptr, *bluePath = nullptr, *chPath = nullptr;
};

TEST_F(PlottersTest, TheFirstKillSendsTheOtherTwoAndTheCiviliansRunningASecondLater) {
  for (const char* first : {"Fat", "Black", "Blue"}) {
    Fresh();
    Build();
    RunFor(3);
    // Wrapping one side in std::string compares the letters; two plain char pointers would compare
    // addresses.
    GameObject* victim = first == std::string("Fat") ? fat : first == std::string("Black") ? black : blue;
    GameObject* victimPath = victim == fat ? fatPath : victim == black ? blackPath : bluePath;
    Kill({victim});
    RunFor(0.9);
    EXPECT_FALSE(CiviliansRun()) << first;
    RunFor(0.2);
    EXPECT_TRUE(CiviliansRun()) << first;
    EXPECT_FALSE(victimPath->activeSelf()) << first << ": the dead man's path";
    // The victim is ruled out by pointer alone, before Running could touch the Animator of a
    // destroyed man.
    for (auto [who, path] : {std::pair{fat, fatPath}, std::pair{black, blackPath}, std::pair{blue, bluePath}})
      if (who != victim) {
        EXPECT_TRUE(Running(who, path)) << first << " killed: " << who->name();
      }
  }
}

TEST_F(PlottersTest, OnlyATallyOfExactlyTwoOnceArmedSetsThemRunning) {
  struct Case {
    const char* what;
    double killAt;
    int killed;       // at once
    double runsAt;    // seconds after start; < 0: nobody runs
  };
  // The script arms 1 s after start and the run begins 1 s after it sees a tally of 2. A kill at
  // 0.5 s waits for the arming, which gives 2 s; a kill at 5 s gives 6 s. The loop reads only the
  // sign of runsAt; the 2 s figure is measured after it.
  for (const Case& c : {Case{"a kill before arming, seen when armed", 0.5, 1, 2.0},
                        Case{"a kill after arming", 5, 1, 6.0},
                        Case{"two at once: the tally never shows two", 5, 2, -1}}) {
    Fresh();
    Build();
    RunFor(c.killAt);
    if (c.killed == 1) Kill({fat});
    if (c.killed == 2) Kill({fat, black});
    RunFor(12 - c.killAt);
    if (c.runsAt < 0) {
      EXPECT_FALSE(CiviliansRun()) << c.what;
      // Blue is the one plotter left alive in this row, so his path is the one to look at.
      EXPECT_FALSE(bluePath->activeSelf()) << c.what;
      EXPECT_TRUE(script->flag) << c.what << ": still armed";
      continue;
    }
    EXPECT_TRUE(CiviliansRun()) << c.what;
    // One reaction only: a second death later changes nothing more.
    EXPECT_FALSE(script->flag) << c.what;
  }
  // The timing of the earliest case.
  Fresh();
  Build();
  RunFor(0.5);
  Kill({fat});
  RunFor(1.4);  // 1.9 s
  EXPECT_FALSE(CiviliansRun());
  RunFor(0.2);  // 2.1 s: armed at 1 s, running 1 s later
  EXPECT_TRUE(CiviliansRun());
}

TEST_F(PlottersTest, TheDeadlineLosesTheTargetsWhateverTheVerdict) {
  for (int var1 : {0, 1, 2, 4, 5}) {
    Fresh();
    Build(30);
    // Set after Build, so that nothing done while building can replace the row's value. Nobody is
    // killed here: the tally stays at 3 and the deadline alone ends the level.
    game::Gun::Var1 = var1;
    RunFor(29.9);
    EXPECT_TRUE(stat->GunView->activeSelf()) << var1;
    RunFor(0.2);
    EXPECT_FALSE(stat->GunView->activeSelf()) << var1 << ": the lost-target fail has begun";
    RunFor(3.1);
    EXPECT_EQ(LogCount("levelFail21"), 1) << var1;
  }
}

}  // namespace
