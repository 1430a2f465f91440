#pragma once
// A wheel of the body above it (a car): each fixed step a suspension ray from the wheel's
// centre down the body's up axis finds the ground; the spring and damper hold the body up, the
// tyre drives (motorTorque), brakes (brakeTorque) and grips sideways. Front wheels steer with
// steerAngle. The wheel takes no part in ray casts, triggers or contacts: it touches the world
// only through its suspension ray.
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float force = 0;  // suspension force, newtons
  float forwardSlip = 0, sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Collider {
 public:
  float radius = 0.5f;
  float suspensionDistance = 0.3f;  // travel below the wheel's centre
  float mass = 20;
  float wheelDampingRate = 0.25f;
  float spring = 35000;          // newtons per metre of compression
  float damper = 4500;           // newtons per metre per second
  float forwardFriction = 1.0f;  // grip along and across the tyre, times the load
  float sidewaysFriction = 1.0f;
  float motorTorque = 0;  // newton metres, positive drives forward
  float brakeTorque = 0;  // newton metres, at least 0
  float steerAngle = 0;   // degrees about the body's up axis, positive turns right

  bool isGrounded() const { return grounded_; }
  float rpm() const { return rpm_; }
  // Where the wheel is drawn: its centre on the suspension and its steered, spinning rotation.
  void GetWorldPose(Vec3& pos, Quat& rot) const;
  bool GetGroundHit(WheelHit& hit) const;

  ColliderGeometry geometry(const Mat4& objectToWorld) const override;
  using Collider::geometry;
  void OnEnable() override;
  void OnDisable() override;
  ~WheelCollider() override;

  static void Describe(TypeBuilder<WheelCollider>& t);

 private:
  friend class PhysicsWorld;
  bool registered_ = false;
  bool grounded_ = false;
  float rpm_ = 0;
  float spin_ = 0;         // degrees about the axle
  float compression_ = 0;  // metres, for the damper
  float length_ = 0;       // suspension length now, wheel centre below its anchor
  Vec3 center_{0, 0, 0};   // wheel centre, world
  Quat rotation_{1, 0, 0, 0};
  WheelHit hit_;
};

}  // namespace engine
