// Level number 16's getaway car: the tyre shot that stops it and lets the robbers out one after
// the other, and its goal, where the car gets away.
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "game/ai/rotate_tyre.h"
#include "game/levels/level17.h"
#include "game/levels/level17_fail.h"
#include "game/levels_fixture.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"
#include "kit/tween/tween_components.h"

using namespace levelstest;

namespace {

class GetawayCarTest : public LevelsTest {
 protected:
  // The car rides its drive at 10 m/s with four spinning tyres (and a fifth child, the spare,
  // which is not one of them); the script is off, as in the template.
  void Build() {
    MakeManager(16, 2);
    car = Obj("Car");
    drive = Obj("Drive");
    drive->AddComponent<kit::SplinePath>()->points = {Vec3(0, 0, 0), Vec3(200, 0, 0)};
    auto* follower = drive->AddComponent<kit::SplineFollower>();
    follower->target = car;
    follower->speed = 10;
    tyres = Obj("Tyres");
    tyres->transform()->SetParent(car->transform());
    for (const char* name : {"FL", "FR", "RL", "RTyre", "Spare"}) {
      GameObject* t = Obj(name);
      t->transform()->SetParent(tyres->transform());
      auto* spin = t->AddComponent<game::RotateTyre>();
      spin->axis = "x";
      spin->speed = 20;
    }
    door = Obj("Door");
    auto* swing = door->AddComponent<kit::TweenRotation>();
    swing->to = Vec3(0, -70, 0);
    swing->duration = 0.8f;
    swing->set_enabled(false);
    smoke = Obj("Smoke", false);
    redImage = Obj("RedImage");
    for (GameObject** g : {&inDoor1, &inDoor2, &out1, &out2}) *g = Obj("Robber", false);

    script = Obj("Level_17(Clone)")->AddComponent<game::Level17>();
    script->Smoke = smoke;
    script->Tyre = tyres;
    script->Target1 = inDoor1;
    script->Target2 = inDoor2;
    script->Target1_2 = out1;
    script->Target2_2 = out2;
    script->Door = door;
    script->Path = drive;
    script->RedImage = redImage;
    script->set_enabled(false);
    Frames(1);
  }
  bool Spinning(int i) const { return tyres->children()[size_t(i)]->GetComponent<game::RotateTyre>()->enabled(); }
  bool Swinging() const { return door->GetComponent<kit::TweenRotation>()->enabled(); }
  // Who is shown: in the doorway, out of the car.
  std::string Robbers() const {
    std::string s;
    for (GameObject* g : {inDoor1, out1, inDoor2, out2}) s += g->activeSelf() ? '1' : '0';
    return s;
  }

  game::Level17* script = nullptr;
  GameObject *car = nullptr, *drive = nullptr, *tyres = nullptr, *door = nullptr, *smoke = nullptr,
             *redImage = nullptr, *inDoor1 = nullptr, *inDoor2 = nullptr, *out1 = nullptr, *out2 = nullptr;
};

TEST_F(GetawayCarTest, TheCarDrivesOnUntilTheScriptIsSwitchedOn) {
  Build();
  RunFor(5);
  EXPECT_GT(car->transform()->position().x, 40.0f);
  EXPECT_TRUE(drive->activeSelf());
  EXPECT_TRUE(Spinning(0) && Spinning(3));
  EXPECT_FALSE(smoke->activeSelf());
  EXPECT_TRUE(redImage->activeSelf());
  EXPECT_EQ(Robbers(), "0000");
}

// The tyre shot: the car stops where it is, smoking, its tyres still; 1.5 s later the door swings
// open with the first robber in the doorway; 3 s on he stands outside and the second is in the
// doorway; 3 s more and both are out.
TEST_F(GetawayCarTest, TheShotTyreStopsTheCarAndTheRobbersGetOutOneAfterTheOther) {
  Build();
  RunFor(2);
  script->set_enabled(true);
  Frames(1);
  const float stoppedAt = car->transform()->position().x;
  EXPECT_TRUE(smoke->activeSelf());
  EXPECT_FALSE(redImage->activeSelf());
  EXPECT_FALSE(drive->activeSelf());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Spinning(i)) << "tyre " << i;
  EXPECT_TRUE(Spinning(4)) << "only the first four children are the tyres";
  RunFor(1.4);
  EXPECT_FALSE(Swinging());
  EXPECT_EQ(Robbers(), "0000");
  RunFor(0.2);
  EXPECT_TRUE(Swinging());
  EXPECT_EQ(Robbers(), "1000");
  RunFor(2.9);
  EXPECT_EQ(Robbers(), "1000");
  RunFor(0.2);
  EXPECT_EQ(Robbers(), "0110");
  RunFor(3);
  EXPECT_EQ(Robbers(), "0101");
  EXPECT_FLOAT_EQ(car->transform()->position().x, stoppedAt) << "the car stays where it stopped";
  EXPECT_FALSE(Failed());
}

// A robber killed in the doorway (his reference gone) is skipped; the rest of the sequence runs.
TEST_F(GetawayCarTest, AGoneReferenceIsSkipped) {
  Build();
  Destroy(inDoor2);
  Destroy(door);
  Frames(1);
  script->set_enabled(true);
  RunFor(8);
  EXPECT_TRUE(out1->activeSelf());
  EXPECT_TRUE(out2->activeSelf());
}

class GetawayGoalTest : public GetawayCarTest {
 protected:
  // The goal is a trigger box 100 m down the drive; the car carries a solid tyre named `tyreName`.
  void BuildGoal(const std::string& tyreName) {
    Build();
    GameObject* tyre = Obj(tyreName);
    tyre->transform()->SetParent(car->transform());
    tyre->AddComponent<SphereCollider>()->radius = 0.35f;
    goal = Obj("Goal");
    goal->transform()->set_position(Vec3(100, 0, 0));
    auto* box = goal->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(4, 4, 8);
    watch = goal->AddComponent<game::Level17Fail>();
    Frames(1);
  }
  GameObject* goal = nullptr;
  game::Level17Fail* watch = nullptr;
};

TEST_F(GetawayGoalTest, TheCarReachingItsGoalLosesTheTargetOnce) {
  BuildGoal("RTyre");
  EXPECT_TRUE(watch->flag);
  RunFor(9.5);  // the tyre reaches the box at about 9.8 s
  EXPECT_TRUE(watch->flag);
  RunFor(0.5);
  EXPECT_FALSE(watch->flag);
  EXPECT_FALSE(Failed());
  RunFor(3.1);  // the lost-target panel 3 s later
  EXPECT_TRUE(Failed());
  EXPECT_EQ(stat->FailReason->text, "You lost your Target");
}

TEST_F(GetawayGoalTest, NothingElseEnteringTheGoalCounts) {
  BuildGoal("Bumper");
  RunFor(14);
  EXPECT_TRUE(watch->flag);
  EXPECT_FALSE(Failed());
}

TEST_F(GetawayGoalTest, ACarStoppedShortOfTheGoalNeverReachesIt) {
  BuildGoal("RTyre");
  RunFor(3);
  script->set_enabled(true);
  RunFor(20);
  EXPECT_TRUE(watch->flag);
  EXPECT_FALSE(Failed());
}

}  // namespace
