/*
 * Provides three ways for a character to die, and one accessor to their hit points. Damage lowers
 * hp, and the Update methods here poll it, so a death is noticed even when hp was changed directly
 * through HitPointsOf. A private flag in each polling class keeps Update from repeating the death.
 */
#include "game/ballistics/health.h"

#include "engine/anim/animator.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

damage_manager_2::damage_manager_2() {
  deadBodyLifetime = 15.0f;
  removeDelay = 1.0f;
}

void damage_manager_2::RemoveLiving() {
  GameObject* self = gameObject();
  // Hidden at once but destroyed only after removeDelay, so references to it still resolve in
  // between.
  self->SetActive(false);
  engine::Destroy(self, removeDelay);
}

void damage_manager_2::Describe(engine::TypeBuilder<damage_manager_2>&) {}

void DamageManager1::Dead(int suffix) {
  // Set first so that Update does not call Dead again. With two bodies, suffix 2 skips the
  // animation but still reaches AfterDead.
  died_ = true;
  if (suffix >= 0 && suffix < int(deadbody.size())) {
    if (auto* anim = gameObject()->GetComponent<engine::Animator>()) anim->SetBool("Death", true);
  }
  AfterDead(suffix);
}

void DamageManager1::Update() {
  if (hp <= 0 && !died_) Dead(engine::Random::Range(0, int(deadbody.size())));
}

void DamageManager1::Describe(engine::TypeBuilder<DamageManager1>&) {}

void damage_manager_1::ApplyDamage(int damage, Vec3 /*velosity*/, float distance) {
  if (hp <= 0) return;
  distancedamage = distance;
  hp -= damage;
}

void damage_manager_1::ApplyDamage(int damage, Vec3 velosity, float distance, int /*suffix*/) {
  if (hp <= 0) return;
  ApplyDamage(damage, velosity, distance);
  // Places the body within the hit itself: 100 hp minus 130 leaves -30 and spawns now, while the
  // three-argument overload leaves it to Update.
  if (hp <= 0) SpawnFirstBody();
}

void damage_manager_1::SpawnFirstBody() {
  if (spawned_) return;
  // Set before the template check, so a missing body also counts as done.
  spawned_ = true;
  if (deadbody.empty() || !deadbody[0]) return;
  engine::Transform* self = transform();
  if (GameObject* body = engine::Instantiate(deadbody[0].get(), self->position(), self->rotation()))
    body->SetActive(true);  // a template kept switched off in the scene
}

void damage_manager_1::Update() {
  if (hp <= 0) SpawnFirstBody();
}

void damage_manager_1::Describe(engine::TypeBuilder<damage_manager_1>& t) {
  t.field("deadbody", &damage_manager_1::deadbody)
      .field("hitsound", &damage_manager_1::hitsound)
      .field("hp", &damage_manager_1::hp)
      .field("Score", &damage_manager_1::Score)
      .field("distancedamage", &damage_manager_1::distancedamage);
}

ENGINE_REGISTER(damage_manager_2, kit::DamageManager);
ENGINE_REGISTER(DamageManager1, kit::DamageManager);
ENGINE_REGISTER(damage_manager_1, engine::Behaviour);

// The pointer leads into the component, so use it at once and do not keep it beyond the
// character's life.
int* HitPointsOf(engine::GameObject* character) {
  if (!character) return nullptr;
  if (auto* d = character->GetComponent<kit::DamageManager>()) return &d->hp;
  if (auto* d = character->GetComponent<damage_manager_1>()) return &d->hp;
  return nullptr;
}

}  // namespace game
