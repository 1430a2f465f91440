/*
 * Moves an enemy shot one step per physics tick and ends it at whatever should stop it. A hit can
 * arrive through the ray sweep or through either physics callback; they share done_, so one bullet
 * counts at most one hit. The start position taken in Awake later gives the distance passed on
 * with the damage.
 */
#include "kit/fps/enemy_bullet.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "kit/fps/damage_manager.h"

namespace kit {

using engine::Vec3;

void EnemyBullet::Awake() {
  kill = false;
  initialPosition = transform()->position();
}

void EnemyBullet::FixedUpdate() {
  if (done_) return;
  float dt = engine::Time::deltaTime();
  age_ += dt;
  Vec3 from = transform()->position();
  Vec3 dir = transform()->forward();
  // At 80 m/s and a 0.02 s step the ray covers 1.6 m.
  float len = Speed * dt;
  for (const engine::RaycastHit& hit :
       engine::Physics::RaycastAll(engine::Ray(from, dir), len, engine::QueryTriggerInteraction::Collide)) {
    engine::GameObject* struck = hit.collider->gameObject();
    // The tag is tested before isTrigger, so a hit box that is itself a trigger volume still
    // counts.
    if (struck->CompareTag(targetTag)) {
      transform()->set_position(hit.point);
      HitPlayer(struck, hit.point);
      Finish();
      return;
    }
    if (!hit.collider->isTrigger) {
      transform()->set_position(hit.point);
      Finish();
      return;
    }
  }
  transform()->set_position(from + dir * len);
  if (age_ >= lifeTime) Finish();
}

void EnemyBullet::OnTriggerEnter(engine::Collider* other) {
  if (done_ || !other || !other->CompareTag(targetTag)) return;
  HitPlayer(other->gameObject(), transform()->position());
  Finish();
}

void EnemyBullet::OnCollisionEnter(const engine::Collision& c) {
  if (done_ || !c.gameObject) return;
  if (c.gameObject->CompareTag(targetTag)) HitPlayer(c.gameObject, c.point);
  // Unlike in the trigger callback, contact with an untagged object ends the flight too.
  Finish();
}

void EnemyBullet::HitPlayer(engine::GameObject* hitBox, Vec3 point) {
  ++count;
  // Awake clears kill but not count, so with count already at 10 the next hit raises kill again
  // unless count was reset.
  if (count >= kKillCount) kill = true;
  if (auto* health = hitBox->GetComponentInParent<DamageManager>())
    health->ApplyDamage(Damage, transform()->forward() * Speed, glm::distance(initialPosition, point));
}

void EnemyBullet::Finish() {
  done_ = true;
  engine::Destroy(gameObject());
}

void EnemyBullet::Describe(engine::TypeBuilder<EnemyBullet>& t) {
  t.field("Damage", &EnemyBullet::Damage)
      .field("Speed", &EnemyBullet::Speed)
      .field("lifeTime", &EnemyBullet::lifeTime)
      .field("targetTag", &EnemyBullet::targetTag)
      .static_field("count", &EnemyBullet::count)
      .static_field("kill", &EnemyBullet::kill);
}

ENGINE_REGISTER(EnemyBullet, engine::Behaviour);

}  // namespace kit
