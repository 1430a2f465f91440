#pragma once
// A wheel of the body above it (a car). The wheel colliders under one rigid body make one Bullet
// raycast vehicle: each wheel is a btWheelInfo whose suspension ray runs from the wheel's centre
// (its `center` on its object) down the body's up axis through our collision world. Bullet
// holds the body up on the springs, drives it with the motors, brakes it and keeps the tyres
// from sliding sideways; the wheel reads back where it touches, how fast it turns and where it
// is drawn. Front and rear are the same to Bullet: whichever wheels have a steering angle steer.
// The wheel takes no part in ray casts, triggers or contacts: it touches the world only through
// its suspension ray. A wheel without a dynamic body in play hangs at full travel, ungrounded.
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/physics/collider.h"

namespace engine {

struct WheelHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float force = 0;        // suspension force, newtons
  float forwardSlip = 0;  // 0: Bullet's wheel rolls with the ground, it never spins or locks
  float sidewaysSlip = 0; // the sideways share of the tyre's speed over the ground, -1 to 1
  Collider* collider = nullptr;
};

class WheelCollider : public Collider {
 public:
  float radius = 0.5f;
  float suspensionDistance = 0.3f;  // travel below the wheel's centre; the spring is slack at full travel
  float spring = 35000;             // newtons per metre of compression
  float damper = 4500;              // newtons per metre per second
  // Grip, times the wheel's load: along the tyre it caps what the motor and brake pass to the
  // road; across it, Bullet's friction slip, the sideways grip before the tyre slides.
  float forwardFriction = 1.0f;
  float sidewaysFriction = 1.0f;
  float motorTorque = 0;  // newton metres, positive drives forward; a wheel with a motor does not brake
  float brakeTorque = 0;  // newton metres, at least 0
  float steerAngle = 0;   // degrees about the body's up axis, positive turns right
  // An object put at the wheel's pose after every physics step: the tyre a player sees.
  Ref<Transform> visual;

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
  float spin_ = 0;         // radians about the axle, Bullet's wheel rotation
  float length_ = 0;       // suspension length now, wheel centre below its anchor
  Vec3 center_{0, 0, 0};   // wheel centre, world
  Quat rotation_{1, 0, 0, 0};
  WheelHit hit_;
};

}  // namespace engine
