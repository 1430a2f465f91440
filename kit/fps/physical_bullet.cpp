/*
 * Flies a bullet by integrating its velocity in fixed steps and testing the path of each step
 * before moving along it. Launch captures start, direction and speed. A hit and running out of
 * time or range both set done_, after which FixedUpdate does nothing until the object is gone.
 */
#include "kit/fps/physical_bullet.h"

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "kit/fps/hit_receiver.h"

namespace kit {

using engine::Vec3;

// Gives the getters usable values before the first step.
void PhysicalBullet::Awake() { Launch(); }

void PhysicalBullet::Launch() {
  initialPosition = transform()->position();
  forward_ = transform()->forward();
  velocity_ = forward_ * Speed;
}

void PhysicalBullet::FixedUpdate() {
  if (done_) return;
  // Placement and speed may be set after creation; the flight starts from where it is now.
  if (!launched_) {
    Launch();
    launched_ = true;
  }
  float dt = engine::Time::deltaTime();
  age_ += dt;
  velocity_.y -= gravity * dt;
  Vec3 from = transform()->position();
  Vec3 step = velocity_ * dt;
  float len = glm::length(step);
  // A zero step has no direction to derive; the bullet's age still counts.
  if (len > 1e-6f) {
    forward_ = step / len;
    // Solid colliders stop it, and so do trigger volumes that take hits (a zone may be one);
    // other volumes (detectors, goals) let it through.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
             engine::Ray(from, forward_), len, engine::QueryTriggerInteraction::Collide)) {
      if (hit.collider->isTrigger && !hit.collider->gameObject()->GetComponent<HitReceiver>()) continue;
      // Moved first, so receivers find the bullet at the point of impact.
      transform()->set_position(hit.point);
      OnBulletHit(hit);
      return;
    }
    transform()->set_position(from + step);
    transform()->set_forward(forward_);
  }
  // At the defaults range ends the flight first: 1800 m at 600 m/s takes 3 s, under the 5 s
  // lifeTime.
  if (age_ >= lifeTime || glm::distance(transform()->position(), initialPosition) >= range) {
    done_ = true;
    engine::Destroy(gameObject());
  }
}

void PhysicalBullet::OnBulletHit(const engine::RaycastHit& hit) {
  done_ = true;
  if (hit.collider) {
    // Every enabled receiver on the struck object itself is told; its parents are not searched.
    for (HitReceiver* r : hit.collider->gameObject()->GetComponents<HitReceiver>())
      if (r->isActiveAndEnabled()) r->OnHit(hit, this);
    // forward_ has unit length, so HitForce is the full size of the push.
    if (engine::Rigidbody* rb = hit.rigidbody(); rb && !rb->isKinematic)
      rb->AddForceAtPosition(forward_ * float(HitForce), hit.point);
  }
  engine::Destroy(gameObject());
}

void PhysicalBullet::Describe(engine::TypeBuilder<PhysicalBullet>& t) {
  t.field("Damage", &PhysicalBullet::Damage)
      .field("HitForce", &PhysicalBullet::HitForce)
      .field("Speed", &PhysicalBullet::Speed)
      .field("gravity", &PhysicalBullet::gravity)
      .field("lifeTime", &PhysicalBullet::lifeTime)
      .field("range", &PhysicalBullet::range)
      .field("initialPosition", &PhysicalBullet::initialPosition);
}

ENGINE_REGISTER(PhysicalBullet, engine::Behaviour);

}  // namespace kit
