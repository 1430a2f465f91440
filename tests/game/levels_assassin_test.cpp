// Level number 17: the assassin shoots the briefcase man `Time` s in unless the player has acted
// or been noticed, the crowd runs and the target is lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "game/ai/level_ai_script.h"
#include "game/levels/level18_script.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

class AssassinTest : public LevelsTest {
 protected:
  // The assassin (child 0), the briefcase man (child 1) and three passers-by with their state
  // machines off, as the bullet camera leaves them; three paths, all off; the director asleep.
  void Build(float time = 10) {
    MakeManager(17);
    people = Obj("Characters");
    paths = Obj("Paths Run");
    for (const char* name : {"Assassin", "Briefcase Man", "Passer 1", "Passer 2", "Passer 3"}) {
      GameObject* p = Person(name);
      p->transform()->SetParent(people->transform());
      Animator* anim = p->GetComponent<Animator>();
      anim->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
          {"name": "Run", "type": "bool"}, {"name": "Shoot", "type": "bool"}, {"name": "Death", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1}]})"),
                                                    "person.json"));
      if (people->children().size() > 2) anim->set_enabled(false);
    }
    assassin = people->children()[0];
    kazim = people->children()[1];
    assassin->transform()->set_position(Vec3(0, 0, 0));
    kazim->transform()->set_position(Vec3(5, 0, 0));
    for (int i = 0; i < 3; ++i) Obj("Path " + std::to_string(i), false)->transform()->SetParent(paths->transform());
    director = Obj("Levels")->AddComponent<game::LevelAIScript>();
    director->set_enabled(false);
    script = Obj("Level_18(Clone)")->AddComponent<game::Level18Script>();
    script->RealTarget = assassin;
    script->BriefCaseMan = kazim;
    script->Time = time;
    Frames(1);
  }
  // What the shot set going: the assassin fires facing the briefcase man, who falls; the paths
  // from index 1 and the people from index 2 run.
  bool Shot() const {
    return Param(assassin, "Shoot") && Param(kazim, "Death");
  }
  std::string Paths() const {
    std::string s;
    for (GameObject* p : paths->children()) s += p->activeSelf() ? '1' : '0';
    return s;
  }
  std::string Runners() const {
    std::string s;
    for (GameObject* p : people->children())
      s += p->GetComponent<Animator>()->enabled() && Param(p, "Run") ? '1' : '0';
    return s;
  }

  game::Level18Script* script = nullptr;
  game::LevelAIScript* director = nullptr;
  GameObject *people = nullptr, *paths = nullptr, *assassin = nullptr, *kazim = nullptr;
};

TEST_F(AssassinTest, AtTimeTheAssassinShootsTheCrowdRunsAndTheTargetIsLost) {
  Build(10);
  RunFor(9.9);
  EXPECT_FALSE(Shot());
  EXPECT_EQ(Paths(), "000");
  RunFor(0.2);
  EXPECT_TRUE(Shot());
  const Vec3 facing = assassin->transform()->forward();
  EXPECT_NEAR(facing.x, 1, 1e-3) << "he turns to the briefcase man";
  EXPECT_EQ(Paths(), "011");
  EXPECT_EQ(Runners(), "00111");
  RunFor(1.8);
  EXPECT_FALSE(stat->a) << "no verdict yet";
  RunFor(3.3);  // DoFail 2 s after the shot, the lost-target panel 3 s after that
  EXPECT_TRUE(Failed());
  EXPECT_EQ(stat->FailReason->text, "You lost your Target");
}

// Each guard alone keeps the shot from happening: the director awake (the player was noticed), a
// decisive shot of the player's, the assassin already dead.
TEST_F(AssassinTest, NothingHappensOnceThePlayerHasActedOrBeenNoticedOrTheAssassinIsGone) {
  struct Case {
    const char* what;
    bool directorAwake;
    int var1;
    bool assassinGone;
  };
  for (const Case& c : {Case{"the director is awake", true, 0, false}, Case{"an enemy was hit", false, 5, false},
                        Case{"the target was shot", false, 1, false}, Case{"an innocent was shot", false, 2, false},
                        Case{"the assassin is gone", false, 0, true}}) {
    Fresh();
    Build(2);
    game::Gun::Var1 = c.var1;
    if (c.directorAwake) director->set_enabled(true);
    if (c.assassinGone) Destroy(assassin);
    RunFor(8);
    EXPECT_FALSE(Param(kazim, "Death")) << c.what;
    if (!c.assassinGone) {
      EXPECT_FALSE(Param(assassin, "Shoot")) << c.what;
    }
    if (!c.directorAwake) {  // the director sets its own runners going
      EXPECT_EQ(Runners().find('1'), std::string::npos) << c.what;
    }
    EXPECT_NE(stat->FailReason->text, "You lost your Target") << c.what;
  }
}

// A decisive shot between the assassin's shot and the fail step (the player hits him a second
// later) keeps the target from being lost.
TEST_F(AssassinTest, ADecisiveShotInTheLastTwoSecondsStillSavesTheMission) {
  Build(3);
  RunFor(3.1);
  ASSERT_TRUE(Shot());
  RunFor(1);
  game::Gun::Var1 = 1;
  RunFor(6);
  EXPECT_FALSE(Failed());
}

}  // namespace
