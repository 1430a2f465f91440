#pragma once
// A car that drives itself round a closed loop of waypoints on its wheel colliders: the front
// wheels steer toward the waypoint ahead, the rear wheels drive up to a top speed and brake
// above it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"
#include "engine/physics/wheel_collider.h"

namespace game {

// Every transform below `group`, depth first in child order, without `group` itself.
std::vector<engine::Ref<engine::Transform>> WaypointsUnder(engine::Transform* group);

class AiCarNew : public engine::Behaviour {
 public:
  engine::Vec3 centerOfMass{0, 0, 0};  // not used
  engine::Ref<engine::Transform> pathGroup;
  float maxSteer = 15;  // degrees at full lock
  engine::Ref<engine::WheelCollider> wheelFL, wheelFR, wheelRL, wheelRR;
  int currentPathObj = 0;
  float distFromPath = 20;  // a waypoint this near is reached
  float maxTorque = 50;
  float currentSpeed = 50;  // the rear-left wheel's speed, about km/h
  float topSpeed = 150;
  float decellarationSpeed = 10;  // brake torque above topSpeed
  std::vector<engine::Ref<engine::Transform>> path;
  // Not used.
  std::vector<engine::Ref<engine::Transform>> path_objs;
  float lengthPath = 0;
  engine::Vec3 steerVector{0, 0, 0};

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<AiCarNew>& t);

 private:
  // Aims the front wheels at the current waypoint; moves on to the next one once it is reached.
  void GetSteer();
  void Move();
};

}  // namespace game
