// The drop-off of level number 21: a car brings the target, halts, lets him out and drives on;
// the steps freeze once the player has fired a decisive shot. And the handbrake that halts a
// self-driving car when its driver is switched off, on the level's own saloon.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/game_setup.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/platform/prefs.h"
#include "game/ai/car_handbrake.h"
#include "game/levels/level22_work.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

class DropOffTest : public LevelsTest {
 protected:
  // The car is called 1 s in and halts 3 s later: the target is out at 6 s, walks at 8 s, and
  // the car drives on at 10 s.
  void Build() {
    MakeManager(21);
    car = Obj("Car", false);
    driver = Obj("Driver", false);
    driver->transform()->SetParent(car->transform());
    target = Person("Target");
    target->SetActive(false);
    walk = Obj("Walk", false);
    script = Obj("Level")->AddComponent<game::Level22Work>();
    script->RealTarget = target;
    script->TargetCar = car;
    script->PathForCarTarget = driver;
    script->PathForRealTarget = walk;
    script->TimeToEnableCar = 1;
    script->TimeToEnableTarget = 3;
    Frames(1);
  }
  void Until(double t) {
    while (Time::timeAsDouble() < t) Frames(1);
  }

  game::Level22Work* script = nullptr;
  GameObject *car = nullptr, *driver = nullptr, *target = nullptr, *walk = nullptr;
};

TEST_F(DropOffTest, TheCarBringsTheTargetHaltsLetsHimOutAndDrivesOn) {
  Build();
  Until(0.9);
  EXPECT_FALSE(car->activeSelf());
  Until(1.1);
  EXPECT_TRUE(car->activeSelf());
  EXPECT_TRUE(driver->activeSelf());
  Until(3.9);
  EXPECT_TRUE(driver->activeSelf());
  Until(4.1);
  EXPECT_FALSE(driver->activeSelf()) << "halted";
  EXPECT_FALSE(target->activeSelf());
  Until(6.1);
  EXPECT_TRUE(target->activeSelf()) << "out of the car";
  EXPECT_FALSE(walk->activeSelf());
  Until(8.1);
  EXPECT_TRUE(walk->activeSelf());
  EXPECT_TRUE(Param(target, "Walk"));
  EXPECT_FALSE(driver->activeSelf());
  Until(10.1);
  EXPECT_TRUE(driver->activeSelf()) << "drives on";
  EXPECT_TRUE(car->activeSelf());
}

// A decisive shot freezes the drop-off where it is; only the halt itself and the drive on once
// the target walks have no guard.
TEST_F(DropOffTest, ADecisiveShotFreezesTheDropOff) {
  struct Case {
    const char* when;
    double shotAt;
    int verdict;
    bool carShown, carDriving, targetOut, targetWalks;
  };
  for (const Case& c : {Case{"before the car is called", 0.5, game::Gun::TargetKilled, false, false, false, false},
                        Case{"while it drives up", 2, game::Gun::InnocentShot, true, false, false, false},
                        Case{"once it has halted", 5, game::Gun::TargetKilled, true, false, false, false},
                        Case{"while the target stands by the car", 7, game::Gun::EnemyHit, true, false, true, false},
                        Case{"once he walks", 9, game::Gun::TargetKilled, true, true, true, true},
                        Case{"never", 99, game::Gun::NoShot, true, true, true, true}}) {
    SCOPED_TRACE(c.when);
    Fresh();
    Build();
    Until(c.shotAt);
    game::Gun::Var1 = c.verdict;
    Until(12);
    EXPECT_EQ(car->activeSelf(), c.carShown);
    EXPECT_EQ(driver->activeSelf(), c.carDriving);
    EXPECT_EQ(target->activeSelf(), c.targetOut);
    EXPECT_EQ(walk->activeSelf(), c.targetWalks);
    EXPECT_EQ(Param(target, "Walk"), c.targetWalks);
  }
}

TEST_F(DropOffTest, AGoneTargetIsSkippedAndTheCarStillDrivesOn) {
  Build();
  Until(5);
  Destroy(target);
  Until(12);
  EXPECT_TRUE(walk->activeSelf());
  EXPECT_TRUE(driver->activeSelf());
}

// The handbrake: the driver switched off takes the wheels' power and brakes them; on again, the
// brakes come off (the driver sets the power on its next frame).
TEST_F(DropOffTest, TheHandbrakeHoldsTheWheelsWhileTheDriverIsOff) {
  GameObject* carObj = Obj("Car");
  carObj->AddComponent<Rigidbody>();
  auto* front = Obj("Wheel F")->AddComponent<WheelCollider>();
  auto* rear = Obj("Wheel R")->AddComponent<WheelCollider>();
  front->transform()->SetParent(carObj->transform());
  rear->transform()->SetParent(carObj->transform());
  GameObject* driverObj = Obj("Driver");
  auto* brake = driverObj->AddComponent<game::CarHandbrake>();
  brake->wheels = {Ref<WheelCollider>(front), Ref<WheelCollider>(rear), Ref<WheelCollider>()};
  brake->brakeTorque = 1500;
  Frames(1);
  rear->motorTorque = 300;
  driverObj->SetActive(false);
  for (WheelCollider* w : {front, rear}) {
    EXPECT_EQ(w->motorTorque, 0);
    EXPECT_EQ(w->brakeTorque, 1500);
  }
  driverObj->SetActive(true);
  for (WheelCollider* w : {front, rear}) EXPECT_EQ(w->brakeTorque, 0);
}

// ---- The level's own saloon, in the gameplay scene ----

class DropOffLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    sniper::SetUpGame();
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetInt("Tutorial", 1);
  }
  void TearDown() override {
    ResetAll();
    PlayerPrefs::Close();
    SetLogEcho(true);
  }
};

// The saloon really drives: it comes into the street, halts on its brakes beside the spot where
// the gangster steps out, stands still while he gets out, and drives on west, upright on the road
// all the way.
TEST_F(DropOffLevelTest, TheSaloonDrivesUpHaltsBesideTheGangsterAndDrivesOn) {
  sniper::OpenLevelDirectly(21);
  const double start = Time::timeAsDouble();
  auto at = [&] { return Time::timeAsDouble() - start; };
  GameObject* script = GameObject::Find("Level Scripts");
  ASSERT_NE(script, nullptr);
  auto* work = script->GetComponent<game::Level22Work>();
  ASSERT_TRUE(work && work->TargetCar && work->PathForCarTarget && work->RealTarget);
  GameObject* car = work->TargetCar.get();
  GameObject* gangster = work->RealTarget.get();
  const float halt = work->TimeToEnableCar + work->TimeToEnableTarget;
  const Vec3 door = gangster->transform()->position();
  float lowestUp = 1;
  Vec3 halted{};
  while (at() < halt + 1.9) {
    Frame(1.0 / 60.0);
    if (car->activeSelf()) lowestUp = std::min(lowestUp, car->transform()->up().y);
  }
  EXPECT_FALSE(gangster->activeSelf()) << "still in the car";
  auto* body = car->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_LT(glm::length(body->velocity()), 0.2f) << "still rolling " << at() << " s in";
  halted = car->transform()->position();
  // The rear door on the kerb side (the car heads west: its right is north) is where he steps out.
  const Vec3 offset = door - halted;
  EXPECT_LT(std::abs(offset.x), 1.5f) << "halted " << offset.x << " m along the street from his door";
  EXPECT_TRUE(offset.z > 1.3f && offset.z < 2.4f) << "his door is " << offset.z << " m beside the car's centre";
  EXPECT_NEAR(halted.y, 0, 0.2f);
  while (at() < halt + 5.9) Frame(1.0 / 60.0);
  EXPECT_TRUE(gangster->activeSelf());
  EXPECT_LT(glm::length(car->transform()->position() - halted), 0.3f) << "it stood while he got out";
  while (at() < halt + 14) {
    Frame(1.0 / 60.0);
    lowestUp = std::min(lowestUp, car->transform()->up().y);
  }
  const Vec3 gone = car->transform()->position() - halted;
  EXPECT_LT(gone.x, -25) << "it drove on west";
  EXPECT_LT(std::abs(gone.z), 1.0f) << "in its lane";
  EXPECT_GT(lowestUp, 0.98f) << "it tipped";
}

}  // namespace
