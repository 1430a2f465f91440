#pragma once
// A bullet that flies: each fixed step it moves along its direction and sweeps a ray over the
// distance covered, so it never passes through a thin collider. The first solid collider, or
// trigger volume with a HitReceiver, that it meets ends the flight: a HitReceiver on that collider's object gets OnHit, a body is pushed,
// and the bullet is removed. It also goes after `lifeTime` or `range`.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics.h"

namespace kit {

class PhysicalBullet : public engine::Behaviour {
 public:
  int Damage = 20;
  int HitForce = 100;     // push given to a body that is hit, along the flight
  float Speed = 600.0f;   // metres per second
  float gravity = 0.0f;   // metres per second squared of drop
  float lifeTime = 5.0f;  // seconds
  float range = 1800.0f;  // metres from the firing point

  // Where the bullet was fired from, and the way it flies; taken when it is created and again
  // at its first step.
  engine::Vec3 initialPosition{0, 0, 0};
  engine::Vec3 forward() const { return forward_; }
  engine::Vec3 velocity() const { return velocity_; }
  bool hasHit() const { return done_; }

  void Awake() override;
  void FixedUpdate() override;

  static void Describe(engine::TypeBuilder<PhysicalBullet>& t);

 protected:
  // What a hit does; the base hands it to the receiver, pushes the body and removes the bullet.
  virtual void OnBulletHit(const engine::RaycastHit& hit);

 private:
  void Launch();
  engine::Vec3 forward_{0, 0, 1};
  engine::Vec3 velocity_{0, 0, 0};
  float age_ = 0;
  bool done_ = false;
  bool launched_ = false;
};

}  // namespace kit
