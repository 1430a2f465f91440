// Wheel colliders on a car's body, and the character controller.
#include <gtest/gtest.h>

#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

using namespace engine;

namespace {

class PhysicsVehicleTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(0.02);
  }
};

GameObject* Box(const char* name, Vec3 pos, Vec3 size, Vec3 euler = Vec3(0)) {
  GameObject* g = GameObject::Create(name);
  g->transform()->set_position(pos);
  g->transform()->set_eulerAngles(euler);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

struct Car {
  Rigidbody* body;
  std::array<WheelCollider*, 4> wheels;  // FL, FR, RL, RR
  Transform* transform() const { return body->transform(); }
  float speed() const { return glm::dot(body->velocity(), transform()->forward()); }
  void Drive(float motor, float brake, float steer) {
    for (int i = 0; i < 4; ++i) {
      bool front = i < 2;
      wheels[i]->motorTorque = front ? 0 : motor;
      wheels[i]->brakeTorque = front ? 0 : brake;
      wheels[i]->steerAngle = front ? steer : 0;
    }
  }
};

Car MakeCar(Vec3 pos) {
  GameObject* root = GameObject::Create("Car");
  root->transform()->set_position(pos);
  Car car;
  car.body = root->AddComponent<Rigidbody>();
  car.body->mass = 1500;
  GameObject* chassis = GameObject::Create("Chassis");
  chassis->transform()->SetParent(root->transform(), false);
  auto* box = chassis->AddComponent<BoxCollider>();
  box->size = Vec3(1.8f, 0.6f, 4);
  box->center = Vec3(0, 0.3f, 0);
  const Vec3 at[4] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
  const char* names[4] = {"FL", "FR", "RL", "RR"};
  for (int i = 0; i < 4; ++i) {
    GameObject* w = GameObject::Create(names[i]);
    w->transform()->SetParent(root->transform(), false);
    w->transform()->set_localPosition(at[i]);
    car.wheels[i] = w->AddComponent<WheelCollider>();
    car.wheels[i]->radius = 0.35f;
  }
  return car;
}

TEST_F(PhysicsVehicleTest, ACarSettlesOnItsSuspension) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
  Car car = MakeCar(Vec3(0, 1.0f, 0));
  Steps(150);
  // Each spring holds a quarter of the weight: 3679 N at 35000 N/m is 0.105 m of its 0.3 m.
  float ride = 0.35f + (0.3f - 1500 * 9.81f / 4 / 35000);
  EXPECT_NEAR(car.transform()->position().y, ride, 0.01f);
  EXPECT_LT(glm::length(car.body->velocity()), 0.02f);
  EXPECT_GT(glm::dot(car.transform()->up(), kUp), 0.9999f);
  for (WheelCollider* w : car.wheels) {
    EXPECT_TRUE(w->isGrounded());
    Vec3 p;
    Quat q;
    w->GetWorldPose(p, q);
    EXPECT_NEAR(p.y, 0.35f, 0.01f);  // the wheel stands on the ground
    WheelHit hit;
    ASSERT_TRUE(w->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, 1500 * 9.81f / 4, 30);
    EXPECT_EQ(hit.collider->name(), "Ground");
  }
  // Lifted off the ground, the wheels hang free.
  car.transform()->set_position(Vec3(0, 5, 0));
  Steps(1);
  EXPECT_FALSE(car.wheels[0]->isGrounded());
}

// A car from a scene file rides on the springs it was given and its brakes hold it on a slope.
TEST_F(PhysicsVehicleTest, ACarFromASceneFileRidesOnItsOwnSprings) {
  data::BuildScene(data::ReadJsonFile(std::string(SNIPER_TEST_FIXTURES) + "/physics/car.json"), "car.json",
                   SceneManager::GetActiveScene());
  Transform* car = GameObject::Find("Car")->transform();
  auto* body = car->gameObject()->GetComponent<Rigidbody>();
  Steps(150);
  float ride = 0.3f + (0.25f - 1200 * 9.81f / 4 / 30000);
  EXPECT_NEAR(car->position().y, ride, 0.01f);
  // On a 5 degree slope (gravity turned instead of the ground), nose up and a little sideways:
  // the braked rear wheels let it creep a hand's breadth at most before it comes to rest, the
  // tyres keep it from sliding sideways.
  Physics::gravity = glm::angleAxis(glm::radians(5.0f), glm::normalize(Vec3(1, 0, 0.3f))) * Vec3(0, -9.81f, 0);
  body->WakeUp();
  Vec3 parked = car->position();
  Steps(250);
  EXPECT_LT(glm::length(body->velocity()), 0.01f);
  EXPECT_LT(glm::distance(car->position(), parked), 0.15f);
  GameObject::Find("Car/RL")->GetComponent<WheelCollider>()->brakeTorque = 0;
  GameObject::Find("Car/RR")->GetComponent<WheelCollider>()->brakeTorque = 0;
  Steps(100);
  EXPECT_GT(glm::length(body->velocity()), 0.3f);
}

TEST_F(PhysicsVehicleTest, ACarDrivesToAPointAheadThenBrakesToAStop) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
  Car car = MakeCar(Vec3(0, 0.6f, 0));
  Steps(150);
  ASSERT_TRUE(car.body->IsSleeping());  // parked; the motor wakes it
  car.Drive(400, 0, 0);
  int steps = 0;
  while (car.transform()->position().z < 30 && steps < 1000) {
    Steps(1);
    ++steps;
  }
  // 2 x 400 N m on 0.35 m wheels push 1500 kg at about 1.5 m/s^2: 30 m in about 6.3 s.
  EXPECT_LT(steps, 400);
  EXPECT_NEAR(car.transform()->position().x, 0, 0.2f);
  float v = car.speed();
  EXPECT_GT(v, 8);
  // The rear wheels turn as fast as the car rolls.
  EXPECT_NEAR(car.wheels[2]->rpm(), v / (2 * 3.14159265f * 0.35f) * 60, 5);

  car.Drive(0, 3000, 0);
  float from = car.transform()->position().z;
  Steps(250);
  EXPECT_LT(std::abs(car.speed()), 0.05f);
  float stopped = car.transform()->position().z;
  EXPECT_LT(stopped - from, 15);
  EXPECT_NEAR(car.wheels[2]->rpm(), 0, 1);
  Steps(100);  // and stays put under the brake
  EXPECT_NEAR(car.transform()->position().z, stopped, 0.01f);
}

TEST_F(PhysicsVehicleTest, SteeredFrontWheelsTurnTheCar) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
  Car car = MakeCar(Vec3(0, 0.6f, 0));
  GameObject* tyre = GameObject::Create("Tyre FL");
  car.wheels[0]->visual = tyre->transform();
  Steps(100);
  car.Drive(300, 0, 15);
  Steps(250);
  // Turning right: heading and position swing toward +X; still upright.
  EXPECT_GT(car.transform()->forward().x, 0.3f);
  EXPECT_GT(car.transform()->position().x, 1);
  EXPECT_GT(glm::dot(car.transform()->up(), kUp), 0.99f);
  Vec3 p;
  Quat q;
  car.wheels[0]->GetWorldPose(p, q);
  // The wheel's axle (which its spin leaves alone), seen from the car, is turned right by the
  // steering angle.
  Vec3 axle = glm::inverse(car.transform()->rotation()) * (q * kRight);
  EXPECT_NEAR(glm::degrees(std::atan2(-axle.z, axle.x)), 15, 0.1f);
  // The tyre a player sees is where the wheel is.
  EXPECT_LT(glm::distance(tyre->transform()->position(), p), 1e-4f);
  EXPECT_GT(std::abs(glm::dot(tyre->transform()->rotation(), q)), 0.99999f);
}

// The wheels under a body are its vehicle: one switched off leaves it and the car sags on that
// corner; switched on again it carries it; one destroyed is gone from it.
TEST_F(PhysicsVehicleTest, AWheelThatLeavesOrRejoinsChangesWhatCarriesTheCar) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
  Car car = MakeCar(Vec3(0, 0.6f, 0));
  Steps(100);
  car.wheels[0]->set_enabled(false);
  Steps(100);
  EXPECT_FALSE(car.wheels[0]->isGrounded());
  Vec3 up = car.transform()->up();
  EXPECT_LT(up.x, -0.02f);  // leaning to the left
  EXPECT_GT(up.z, 0.02f);   // and nose down
  car.wheels[0]->set_enabled(true);
  Steps(150);
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  EXPECT_GT(glm::dot(car.transform()->up(), kUp), 0.9999f);
  Destroy(car.wheels[1]->gameObject());
  Steps(100);
  EXPECT_TRUE(car.wheels[0]->isGrounded());
  EXPECT_GT(car.transform()->up().x, 0.02f);  // now leaning to the right
}

CharacterController* Walker(Vec3 pos) {
  GameObject* g = GameObject::Create("Walker");
  g->transform()->set_position(pos);
  return g->AddComponent<CharacterController>();  // height 2, radius 0.5, centre at the object
}

TEST_F(PhysicsVehicleTest, ACharacterIsGroundedOnAFloorAndSlidesAlongAWall) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  Box("Wall", Vec3(2.5f, 1, 0), Vec3(1, 2, 40));  // its face at x = 2
  CharacterController* cc = Walker(Vec3(0, 1.5f, 0));
  Steps(1);
  EXPECT_FALSE(cc->isGrounded());
  int flags = cc->Move(Vec3(0, -2, 0));
  EXPECT_EQ(flags, kCollidedBelow);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(cc->transform()->position().y, 1, 0.03f);
  EXPECT_GE(cc->transform()->position().y, 1);

  // Walking diagonally into the wall: stopped at it across, carried along it.
  for (int i = 0; i < 60; ++i) {
    cc->Move(Vec3(0.1f, -0.05f, 0.1f));
    Steps(1);
  }
  Vec3 p = cc->transform()->position();
  EXPECT_NEAR(p.x, 1.5f, 0.03f);
  EXPECT_LE(p.x, 1.5f);
  EXPECT_NEAR(p.z, 6, 0.1f);
  EXPECT_NEAR(p.y, 1, 0.03f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_EQ(cc->Move(Vec3(0.1f, -0.05f, 0)), kCollidedSides | kCollidedBelow);

  // Rays and triggers see the controller where it went.
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(p.x, 10, p.z), Vec3(0, -1, 0)), hit, 20));
  EXPECT_EQ(hit.collider, cc);
  EXPECT_NEAR(hit.point.y, 2, 0.03f);
}

TEST_F(PhysicsVehicleTest, ACharacterClimbsLowStepsAndStopsAtHighOnes) {
  Box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  Box("Kerb", Vec3(0, 0.1f, 3), Vec3(4, 0.2f, 2));      // 0.2 m: under the 0.3 m step
  Box("Ledge", Vec3(0, 0.35f, 10), Vec3(4, 0.7f, 2));   // 0.7 m: too high
  Box("Ramp", Vec3(8, 0, 3), Vec3(4, 0.2f, 6), Vec3(-20, 0, 0));  // rises 20 degrees along +Z
  CharacterController* cc = Walker(Vec3(0, 1.05f, 0));
  for (int i = 0; i < 40; ++i) cc->Move(Vec3(0, -0.1f, 0.1f));  // 4 m: onto the kerb
  EXPECT_NEAR(cc->transform()->position().z, 4, 0.05f);
  EXPECT_NEAR(cc->transform()->position().y, 1.2f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
  for (int i = 0; i < 60; ++i) cc->Move(Vec3(0, -0.1f, 0.1f));  // toward the ledge at z = 9
  EXPECT_NEAR(cc->transform()->position().z, 8.5f, 0.05f);
  EXPECT_NEAR(cc->transform()->position().y, 1, 0.05f);

  CharacterController* climber = Walker(Vec3(8, 1.05f, 1));  // the ramp leaves the floor at z = 2.7
  for (int i = 0; i < 40; ++i) climber->Move(Vec3(0, -0.1f, 0.1f));
  EXPECT_GT(climber->transform()->position().y, 1.6f);  // well up the ramp
  EXPECT_TRUE(climber->isGrounded());

  // The same ramp is a wall to a character whose slope limit is lower than its 20 degrees.
  CharacterController* timid = Walker(Vec3(-8, 1.05f, 1));
  timid->slopeLimit = 15;
  timid->stepOffset = 0;
  Box("Ramp2", Vec3(-8, 0, 3), Vec3(4, 0.2f, 6), Vec3(-20, 0, 0));
  for (int i = 0; i < 40; ++i) timid->Move(Vec3(0, -0.1f, 0.1f));
  EXPECT_LT(timid->transform()->position().y, 1.2f);
  EXPECT_LT(timid->transform()->position().z, 3.2f);
  EXPECT_TRUE(timid->collisionFlags() & kCollidedSides);
}

}  // namespace
