/*
 * Covers the side of a wheel that does no simulation: joining and leaving the physics world,
 * reporting its shape and handing out its pose and ground contact. The getters copy stored state
 * and compute nothing. OnEnable seeds the pose with the wheel hanging at full travel.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"

namespace engine {

ColliderGeometry WheelCollider::geometry(const Mat4& m) const {
  Vec3 s(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  ColliderGeometry g;
  g.kind = ColliderShape::Sphere;
  g.position = registered_ ? center_ : Vec3(m * Vec4(center, 1));
  // The largest axis scale keeps the sphere round: radius 0.5 under scale (1, 2, 1) gives 1.
  g.radius = std::abs(radius) * std::max({s.x, s.y, s.z});
  return g;
}

void WheelCollider::OnEnable() {
  PhysicsWorld::AddWheel(this);
  Vec3 anchor = transform()->TransformPoint(center);
  length_ = suspensionDistance;
  // With up along y, an anchor at height 1 and 0.3 of travel put the centre at 0.7.
  center_ = anchor - transform()->up() * suspensionDistance;
  rotation_ = transform()->rotation();
}
void WheelCollider::OnDisable() { PhysicsWorld::RemoveWheel(this); }
// After an OnDisable this is a second removal, so RemoveWheel must accept a wheel already gone.
WheelCollider::~WheelCollider() { PhysicsWorld::RemoveWheel(this); }

void WheelCollider::GetWorldPose(Vec3& pos, Quat& rot) const {
  pos = center_;
  rot = rotation_;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // On false the caller's hit keeps its old contents.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::Describe(TypeBuilder<WheelCollider>& t) {
  t.field("radius", &WheelCollider::radius)
      .field("suspensionDistance", &WheelCollider::suspensionDistance)
      .field("spring", &WheelCollider::spring)
      .field("damper", &WheelCollider::damper)
      .field("forwardFriction", &WheelCollider::forwardFriction)
      .field("sidewaysFriction", &WheelCollider::sidewaysFriction)
      .field("motorTorque", &WheelCollider::motorTorque)
      .field("brakeTorque", &WheelCollider::brakeTorque)
      .field("steerAngle", &WheelCollider::steerAngle)
      .field("visual", &WheelCollider::visual)
      .readonly("rpm", &WheelCollider::rpm)
      .readonly("isGrounded", &WheelCollider::isGrounded);
}

ENGINE_REGISTER(WheelCollider, Collider);

}  // namespace engine
