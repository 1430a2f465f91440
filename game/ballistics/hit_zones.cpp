/*
 * Turns bullet hits and contacts on a character's zones into damage or death. Start finds the
 * health component, OnHit passes scaled damage to it through DealZoneDamage, and then plays the
 * sound and runs the base handler. Hit_Head and Hit_Body also route trigger and collision contacts
 * through ContactKill and record hits in static flags shared by all zones of their class. OwnerOf
 * separately maps a collider's object to its character.
 */
#include "game/ballistics/hit_zones.h"

#include "engine/core/log.h"
#include "kit/fps/physical_bullet.h"

namespace game {

namespace {

// The zone's share of a physical bullet's hit: scaled damage to the health component, if any.
// True when there was one.
template <class Health>
bool DealZoneDamage(Health* health, const engine::RaycastHit& hit, kit::PhysicalBullet* bullet, float mult,
                    int suffix) {
  if (!health || !bullet) return false;
  const engine::Vec3 from = bullet->initialPosition;
  // The fraction is cut off, not rounded: damage 25 at a multiplier of 1.5 gives 37.
  const int damage = int(float(bullet->Damage) * mult);
  const engine::Vec3 velocity = bullet->forward() * float(bullet->HitForce);
  // The distance is a straight line from where the bullet started to the hit point. The velocity
  // argument is really direction times HitForce, not the bullet's speed.
  health->ApplyDamage(damage, velocity, glm::distance(from, hit.point), suffix);
  return true;
}

// The health component on the zone's root object, when the scene set none.
template <class Health>
void ResolveHealth(engine::Ref<Health>& health, const kit::HitReceiver& zone) {
  // A reference set in the scene wins. If none is found either, hits still play their sound but
  // deal no damage.
  if (!health && zone.RootObject) health = zone.RootObject->template GetComponent<Health>();
}

// A contact kill: once per zone, by an object tagged "Bullet".
bool ContactKill(engine::GameObject* other, bool& temp, bool& flag, kit::DamageManager* health) {
  // temp belongs to one zone, so it blocks repeat contacts there but not on the character's other
  // zones.
  if (!other || !other->CompareTag("Bullet") || temp) return false;
  temp = true;
  flag = true;
  engine::Log("coliision");
  // Skips hp and the multiplier, and passes index 0 whatever the zone's Suffix is.
  if (health) health->Dead(0);
  return true;
}

}  // namespace

// ---- Hit_Head ----

void Hit_Head::Start() {
  // Only the per-zone guard is reset; head_shot is static and keeps its value.
  temp = false;
  ResolveHealth(damageManage, *this);
}

void Hit_Head::OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) {
  // The flag needs both a health component and a bullet; the sound and the base handler run
  // regardless.
  if (DealZoneDamage(damageManage.get(), hit, bullet, DamageMult, Suffix)) head_shot = true;
  PlayHitSound(hit.point);
  HitReceiver::OnHit(hit, bullet);
}

// Trigger and collision callbacks share one guard, so a bullet that raises both kills once.
void Hit_Head::OnTriggerEnter(engine::Collider* other) {
  ContactKill(other ? other->gameObject() : nullptr, temp, head_shot, damageManage.get());
}

void Hit_Head::OnCollisionEnter(const engine::Collision& c) {
  ContactKill(c.gameObject, temp, head_shot, damageManage.get());
}

void Hit_Head::Describe(engine::TypeBuilder<Hit_Head>& t) {
  t.field("Suffix", &Hit_Head::Suffix)
      .field("DamageMult", &Hit_Head::DamageMult)
      .field("damageManage", &Hit_Head::damageManage)
      .field("temp", &Hit_Head::temp)
      .static_field("head_shot", &Hit_Head::head_shot);
}

// ---- Hit_Body ----

void Hit_Body::Start() {
  temp = false;
  ResolveHealth(damageManage, *this);
}

void Hit_Body::OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) {
  // Same path as the head zone, but it records body_shot and by default uses multiplier 1 and
  // suffix 0.
  if (DealZoneDamage(damageManage.get(), hit, bullet, DamageMult, Suffix)) body_shot = true;
  PlayHitSound(hit.point);
  HitReceiver::OnHit(hit, bullet);
}

void Hit_Body::OnTriggerEnter(engine::Collider* other) {
  ContactKill(other ? other->gameObject() : nullptr, temp, body_shot, damageManage.get());
}

void Hit_Body::OnCollisionEnter(const engine::Collision& c) {
  ContactKill(c.gameObject, temp, body_shot, damageManage.get());
}

void Hit_Body::Describe(engine::TypeBuilder<Hit_Body>& t) {
  t.field("Suffix", &Hit_Body::Suffix)
      .field("DamageMult", &Hit_Body::DamageMult)
      .field("damageManage", &Hit_Body::damageManage)
      .field("temp", &Hit_Body::temp)
      .static_field("body_shot", &Hit_Body::body_shot);
}

// ---- Hit_Body1, hit_body_1 ----

void Hit_Body1::Start() { ResolveHealth(damageManage, *this); }

// Ignores the result, as this class keeps no shot flag. It has no contact handlers either, so
// touching a "Bullet" object does not kill through it.
void Hit_Body1::OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) {
  DealZoneDamage(damageManage.get(), hit, bullet, DamageMult, Suffix);
  PlayHitSound(hit.point);
  HitReceiver::OnHit(hit, bullet);
}

void Hit_Body1::Describe(engine::TypeBuilder<Hit_Body1>& t) {
  t.field("Suffix", &Hit_Body1::Suffix)
      .field("DamageMult", &Hit_Body1::DamageMult)
      .field("damageManage", &Hit_Body1::damageManage);
}

void hit_body_1::Start() { ResolveHealth(damageManage, *this); }

void hit_body_1::OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) {
  // Selects the four-argument ApplyDamage, so a fatal hit places the body at once. That overload
  // ignores Suffix and uses the first body.
  DealZoneDamage(damageManage.get(), hit, bullet, DamageMult, Suffix);
  PlayHitSound(hit.point);
  HitReceiver::OnHit(hit, bullet);
}

void hit_body_1::Describe(engine::TypeBuilder<hit_body_1>& t) {
  t.field("Suffix", &hit_body_1::Suffix)
      .field("DamageMult", &hit_body_1::DamageMult)
      .field("damageManage", &hit_body_1::damageManage);
}

void GetParent::Describe(engine::TypeBuilder<GetParent>& t) { t.field("parentobj", &GetParent::parentobj); }

ENGINE_REGISTER(Hit_Head, kit::HitReceiver);
ENGINE_REGISTER(Hit_Body, kit::HitReceiver);
ENGINE_REGISTER(Hit_Body1, kit::HitReceiver);
ENGINE_REGISTER(hit_body_1, kit::HitReceiver);
ENGINE_REGISTER(GetParent, engine::Component);

// Needs a non-null object. It follows a single link without climbing further, and an empty
// parentobj falls back to the object itself.
engine::GameObject* OwnerOf(engine::GameObject* colliderObject) {
  if (auto* link = colliderObject->GetComponent<GetParent>())
    if (engine::GameObject* owner = link->parentobj.get()) return owner;
  return colliderObject;
}

}  // namespace game
