// The self-driving car: its steering and speed rules on a car built in code, and the traffic car
// of the content driving its loop round a city block.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/ai/ai_car_new.h"
#include "game/ai/path_script.h"
#include "game/game_content.h"

using namespace engine;

namespace {

class AiCarTest : public coretest::CoreTest {
 protected:
  // A car at the origin facing +Z (turned by `yaw`), its four wheels on the object, no body.
  game::AiCarNew* Car(float yaw = 0) {
    GameObject* car = GameObject::Create("Car");
    car->transform()->set_eulerAngles(Vec3(0, yaw, 0));
    auto* ai = car->AddComponent<game::AiCarNew>();
    const char* names[4] = {"FL", "FR", "RL", "RR"};
    for (int i = 0; i < 4; ++i) {
      GameObject* w = GameObject::Create(names[i]);
      w->transform()->SetParent(car->transform(), false);
      wheels[i] = w->AddComponent<WheelCollider>();
    }
    ai->wheelFL = wheels[0];
    ai->wheelFR = wheels[1];
    ai->wheelRL = wheels[2];
    ai->wheelRR = wheels[3];
    return ai;
  }
  static GameObject* Point(const char* name, Vec3 pos, Transform* parent) {
    GameObject* p = GameObject::Create(name);
    p->transform()->SetParent(parent, false);
    p->transform()->set_localPosition(pos);
    return p;
  }
  std::array<WheelCollider*, 4> wheels{};
};

std::vector<std::string> Names(const std::vector<Ref<Transform>>& path) {
  std::vector<std::string> out;
  for (const auto& t : path) out.push_back(t ? t->name() : "(gone)");
  return out;
}

// The front wheels turn by maxSteer times the sideways share of the way to the waypoint, seen
// from the car at its own height.
TEST_F(AiCarTest, TheFrontWheelsSteerTowardTheWaypoint) {
  struct Case {
    const char* what;
    float yaw;
    Vec3 waypoint;
    float steer;
  } cases[] = {
      {"straight ahead", 0, {0, 0, 50}, 0},
      {"straight ahead, high above", 0, {0, 30, 50}, 0},
      {"directly to the right", 0, {50, 0, 0}, 15},
      {"directly to the left", 0, {-50, 0, 0}, -15},
      {"ahead and to the right", 0, {30, 0, 30}, 15 * std::numbers::sqrt2_v<float> / 2},
      {"straight behind", 0, {0, 0, -50}, 0},
      {"to the right of a car facing +X", 90, {0, 0, -50}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    coretest::CoreTest::TearDown();
    coretest::CoreTest::SetUp();
    game::AiCarNew* car = Car(c.yaw);
    GameObject* group = GameObject::Create("Path");
    Point("Target", c.waypoint, group->transform());
    car->pathGroup = group->transform();
    coretest::Frames(1);
    EXPECT_NEAR(wheels[0]->steerAngle, c.steer, 1e-3f);
    EXPECT_NEAR(wheels[1]->steerAngle, c.steer, 1e-3f);
    EXPECT_EQ(wheels[2]->steerAngle, 0);
    EXPECT_EQ(wheels[3]->steerAngle, 0);
    EXPECT_EQ(car->currentPathObj, 0);  // none of them is near
  }
}

// The loop is every transform under the group, depth first; a waypoint within distFromPath
// (measured at the car's height) is passed, and past the last one the car heads for the first.
TEST_F(AiCarTest, TheWaypointsAreTheGroupsDescendantsAndLoop) {
  game::AiCarNew* car = Car();
  GameObject* group = GameObject::Create("Loop");
  GameObject* a = Point("A", {0, 0, 100}, group->transform());
  Point("B", {0, 40, -81}, a->transform());  // at the car's height 19 m ahead, within 20
  Point("C", {0, 0, 81}, a->transform()->Find("B"));
  GameObject* d = Point("D", {0, 0, 10}, group->transform());
  d->SetActive(false);  // switched off, still a waypoint
  car->pathGroup = group->transform();
  auto* drawn = group->AddComponent<game::PathScript>();
  drawn->RebuildPath();
  coretest::Frames(1);
  const std::vector<std::string> order = {"A", "B", "C", "D"};
  EXPECT_EQ(Names(car->path), order);
  EXPECT_EQ(Names(drawn->path), order);

  car->currentPathObj = 1;  // B is near: on to C
  coretest::Frames(1);
  EXPECT_EQ(car->currentPathObj, 2);
  car->currentPathObj = 3;  // D is near, and the last: back to A
  coretest::Frames(1);
  EXPECT_EQ(car->currentPathObj, 0);
  coretest::Frames(1);  // A is far
  EXPECT_EQ(car->currentPathObj, 0);
}

// currentSpeed is the rear-left wheel's rim speed, about km/h; up to topSpeed the rear wheels
// drive, above it they brake.
TEST_F(AiCarTest, TheRearWheelsDriveUpToTopSpeedAndBrakeAboveIt) {
  gametest::GameContent content;
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->set_position(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->size = Vec3(400, 1, 400);
  GameObject* car = Instantiate(data::LoadPrefab("prefabs/city/traffic_car"), Vec3(0, 0, -150), Quat(1, 0, 0, 0));
  auto* ai = car->GetComponent<game::AiCarNew>();
  GameObject* group = GameObject::Create("Path");
  Point("Far Ahead", {0, 0, 1000}, group->transform());
  ai->pathGroup = group->transform();
  ai->topSpeed = 1000;
  coretest::Frames(300);
  WheelCollider* rl = ai->wheelRL.get();
  WheelCollider* rr = ai->wheelRR.get();
  float kmh = glm::dot(car->GetComponent<Rigidbody>()->velocity(), car->transform()->forward()) * 3.6f;
  ASSERT_GT(kmh, 20);
  EXPECT_NEAR(ai->currentSpeed, kmh * 6 / (2 * std::numbers::pi_v<float>), 1);
  EXPECT_EQ(ai->currentSpeed, std::round(ai->currentSpeed));

  // Update again with the wheels as they are: at exactly topSpeed it still drives...
  ai->topSpeed = ai->currentSpeed;
  ai->Update();
  for (WheelCollider* w : {rl, rr}) {
    EXPECT_EQ(w->motorTorque, ai->maxTorque);
    EXPECT_EQ(w->brakeTorque, 0);
  }
  // ...and just under it, the car is above it and brakes.
  ai->topSpeed = ai->currentSpeed - 0.5f;
  ai->Update();
  for (WheelCollider* w : {rl, rr}) {
    EXPECT_EQ(w->motorTorque, 0);
    EXPECT_EQ(w->brakeTorque, ai->decellarationSpeed);
  }
  for (const auto& front : {ai->wheelFL, ai->wheelFR}) EXPECT_EQ(front->motorTorque + front->brakeTorque, 0);
}

// The traffic car of the content drives its loop round the block: every waypoint in turn and on
// to the first again within 40 s (2000 fixed steps), upright, on the asphalt all the way round
// and never standing still once under way.
TEST_F(AiCarTest, TheTrafficCarDrivesItsLoopRoundTheBlock) {
  gametest::GameContent content;
  data::BuildScene(data::ReadJsonFile(std::string(SNIPER_TEST_FIXTURES) + "/game/vehicles/block_loop.json"),
                   "block_loop.json", SceneManager::GetActiveScene());
  auto* car = GameObject::Find("Car")->GetComponent<game::AiCarNew>();
  Transform* t = car->transform();
  coretest::Frames(1);
  const int n = int(car->path.size());
  ASSERT_EQ(n, 30);
  std::vector<int> passed;
  int frames = 0;
  float slowest = 1e9f, fastest = 0;
  while (frames < 40 * 60 && (passed.size() < size_t(n) || car->currentPathObj != 1)) {
    int before = car->currentPathObj;
    coretest::Frames(1);
    ++frames;
    if (car->currentPathObj != before) passed.push_back(before);
    ASSERT_GT(glm::dot(t->up(), kUp), std::cos(glm::radians(5.0f))) << "tipped over at frame " << frames;
    for (const auto& w : {car->wheelFL, car->wheelFR, car->wheelRL, car->wheelRR}) {
      WheelHit hit;
      ASSERT_TRUE(w->GetGroundHit(hit)) << w->name() << " off the ground at frame " << frames;
      ASSERT_TRUE(hit.collider->name().starts_with("Road"))
          << w->name() << " on " << hit.collider->name() << " at frame " << frames;
    }
    if (frames > 10 * 60) {
      slowest = std::min(slowest, car->currentSpeed);
      fastest = std::max(fastest, car->currentSpeed);
    }
  }
  ASSERT_EQ(int(passed.size()), n) << "came round in " << frames << " frames";
  for (int i = 0; i < n; ++i) EXPECT_EQ(passed[size_t(i)], (i + 1) % n);
  EXPECT_EQ(car->currentPathObj, 1);
  // Town speed: about 30 km/h all the way round, corners included.
  EXPECT_GT(slowest, 20);
  EXPECT_LT(fastest, 40);
}

}  // namespace
