/*
 * Drives a car round its waypoints by writing steer angles and torques to its wheel colliders.
 * Start flattens the path group into a list once, so waypoints added under the group later are not
 * picked up. Each Update then steers toward the current entry, moves the index on when that entry
 * is near, and sets the rear wheels to drive or brake.
 */
#include "game/ai/ai_car_new.h"

#include <cmath>

#include "engine/core/gameobject.h"

namespace game {

namespace {

// A parent goes in before its own children: a group holding A (with child A1) and B gives A, A1,
// B, so grouping nodes are waypoints too.
void AddBelow(engine::Transform* t, std::vector<engine::Ref<engine::Transform>>& out) {
  for (int i = 0; i < t->childCount(); ++i) {
    engine::Transform* c = t->GetChild(i);
    out.emplace_back(c);
    AddBelow(c, out);
  }
}

void Steer(const engine::Ref<engine::WheelCollider>& w, float angle) {
  if (engine::WheelCollider* c = w.get()) c->steerAngle = angle;
}

// Both torques are written together, so neither keeps an old value when the car changes between
// driving and braking.
void Power(const engine::Ref<engine::WheelCollider>& w, float motor, float brake) {
  if (engine::WheelCollider* c = w.get()) {
    c->motorTorque = motor;
    c->brakeTorque = brake;
  }
}

}  // namespace

std::vector<engine::Ref<engine::Transform>> WaypointsUnder(engine::Transform* group) {
  std::vector<engine::Ref<engine::Transform>> out;
  if (group) AddBelow(group, out);
  return out;
}

void AiCarNew::Start() { path = WaypointsUnder(pathGroup.get()); }

void AiCarNew::Update() {
  // Without a waypoint to drive to the car stands where it is.
  if (currentPathObj < 0 || size_t(currentPathObj) >= path.size() || !path[size_t(currentPathObj)]) return;
  GetSteer();
  Move();
}

// Relies on Update having checked the index and the waypoint.
void AiCarNew::GetSteer() {
  engine::Vec3 target = path[size_t(currentPathObj)]->position();
  // Taken at the car's own height, so a waypoint above or below it neither adds to the distance
  // nor weakens the steering.
  target.y = transform()->position().y;
  engine::Vec3 v = transform()->InverseTransformPoint(target);
  float distance = glm::length(v);
  // The ratio is the sine of the angle to the waypoint: with maxSteer 15, a waypoint 30 degrees to
  // the right gives 7.5 and one square to the right gives 15. Zero distance would divide by zero.
  float steer = distance > 0 ? maxSteer * v.x / distance : 0;
  Steer(wheelFL, steer);
  Steer(wheelFR, steer);
  // With five waypoints index 4 becomes 5 and wraps to 0. The new target is first steered at on
  // the next frame.
  if (distance <= distFromPath && ++currentPathObj >= int(path.size())) currentPathObj = 0;
}

void AiCarNew::Move() {
  engine::WheelCollider* rearLeft = wheelRL.get();
  if (!rearLeft) return;
  // Radius 0.35 at 500 rpm gives 0.35 * 6 * 500 * 60 / 1000 = 63. The factor 6 is a little under
  // two pi, so the figure reads slightly low.
  currentSpeed = std::nearbyint(rearLeft->radius * 6 * rearLeft->rpm() * 60 / 1000);
  if (currentSpeed <= topSpeed) {
    Power(wheelRL, maxTorque, 0);
    Power(wheelRR, maxTorque, 0);
  } else {
    Power(wheelRL, 0, decellarationSpeed);
    Power(wheelRR, 0, decellarationSpeed);
  }
}

void AiCarNew::Describe(engine::TypeBuilder<AiCarNew>& t) {
  t.field("centerOfMass", &AiCarNew::centerOfMass)
      .field("pathGroup", &AiCarNew::pathGroup)
      .field("maxSteer", &AiCarNew::maxSteer)
      .field("wheelFL", &AiCarNew::wheelFL)
      .field("wheelFR", &AiCarNew::wheelFR)
      .field("wheelRL", &AiCarNew::wheelRL)
      .field("wheelRR", &AiCarNew::wheelRR)
      .field("currentPathObj", &AiCarNew::currentPathObj)
      .field("distFromPath", &AiCarNew::distFromPath)
      .field("maxTorque", &AiCarNew::maxTorque)
      .field("currentSpeed", &AiCarNew::currentSpeed)
      .field("topSpeed", &AiCarNew::topSpeed)
      .field("decellarationSpeed", &AiCarNew::decellarationSpeed)
      .field("path", &AiCarNew::path)
      .field("path_objs", &AiCarNew::path_objs)
      .field("lengthPath", &AiCarNew::lengthPath)
      .field("steerVector", &AiCarNew::steerVector);
}

ENGINE_REGISTER(AiCarNew, engine::Behaviour);

}  // namespace game
