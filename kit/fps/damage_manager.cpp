/*
 * Takes a character from hit to corpse to score. Hits lower hp; at 0 or below, Dead swaps in a
 * body posed like the living character, schedules both for removal and credits the kill to the
 * KillScoreDisplay, which shows it for a while. Death is reached either straight from a hit that
 * carries a suffix or from Update on a later check of hp.
 */
#include "kit/fps/damage_manager.h"

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "kit/fps/kill_score.h"

namespace kit {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;

void DamageManager::ApplyDamage(int damage, Vec3 /*velosity*/, float distance) {
  // The dead take no more damage, so distancedamage keeps the distance of the killing hit for the
  // score.
  if (hp <= 0) return;
  distancedamage = distance;
  hp -= damage;
}

void DamageManager::ApplyDamage(int damage, Vec3 velosity, float distance, int suffix) {
  // Checked here as well: the inner call would return early on a dead character, and the test
  // after it would then run Dead again for each further hit.
  if (hp <= 0) return;
  ApplyDamage(damage, velosity, distance);
  if (hp <= 0) Dead(suffix);
}

GameObject* DamageManager::SpawnDeadBody(int index) {
  // An index outside the list or an empty slot yields no body, and Dead then leaves the living
  // object in place.
  if (index < 0 || index >= int(deadbody.size())) return nullptr;
  GameObject* tmpl = deadbody[size_t(index)].get();
  if (!tmpl) return nullptr;
  Transform* self = transform();
  GameObject* body = engine::Instantiate(tmpl, self->position(), self->rotation());
  if (!body) return nullptr;
  body->SetActive(true);  // a template kept switched off in the scene
  CopyTransformsRecurse(self, body->transform());
  return body;
}

void DamageManager::RemoveLiving() { engine::Destroy(gameObject(), removeDelay); }

void DamageManager::Dead(int suffix) {
  if (GameObject* body = SpawnDeadBody(suffix)) {
    engine::Destroy(body, deadBodyLifetime);
    // The living object stays for removeDelay; this flag keeps Update from killing it again
    // meanwhile.
    removing_ = true;
    RemoveLiving();
  }
  AfterDead(suffix);
}

void DamageManager::AfterDead(int suffix) {
  auto* display = GameObject::FindObjectOfType<KillScoreDisplay>();
  if (!display) return;
  // With Score at 10, suffix 2 credits 50 and any other suffix 10.
  display->AddScore(suffix == 2 ? Score * 5 : Score, distancedamage);
}

void DamageManager::CopyTransformsRecurse(Transform* src, Transform* dst) {
  if (!src || !dst) return;
  // The parent is posed before its children, because moving it afterwards would carry them along.
  dst->set_position(src->position());
  dst->set_rotation(src->rotation());
  for (int i = 0; i < dst->childCount(); ++i) {
    Transform* d = dst->GetChild(i);
    for (int j = 0; j < src->childCount(); ++j) {
      Transform* s = src->GetChild(j);
      // Children are paired by name and the first match wins; a body part with no namesake keeps
      // its place relative to its parent.
      if (s->gameObject()->name() == d->gameObject()->name()) {
        CopyTransformsRecurse(s, d);
        break;
      }
    }
  }
}

void DamageManager::Update() {
  // Without a body to swap in, the character stays and this credits the score on every frame
  // it is at 0 or below, as the death routine says.
  if (hp <= 0 && !removing_) Dead(engine::Random::Range(0, int(deadbody.size())));
}

void DamageManager::Describe(engine::TypeBuilder<DamageManager>& t) {
  t.field("deadbody", &DamageManager::deadbody)
      .field("hitsound", &DamageManager::hitsound)
      .field("hp", &DamageManager::hp)
      .field("Score", &DamageManager::Score)
      .field("distancedamage", &DamageManager::distancedamage)
      .field("deadBodyLifetime", &DamageManager::deadBodyLifetime)
      .field("removeDelay", &DamageManager::removeDelay)
      .op("Dead", &DamageManager::Dead)
      .op("AfterDead", &DamageManager::AfterDead);
}

void KillScoreDisplay::AddScore(int score, float distance) {
  total += score;
  ++kills;
  lastScore = score;
  lastDistance = distance;
  // A score of 50 at 23.6 reads "+50  24 m". A new kill replaces the line and restarts its display
  // time.
  text = fmt::format("+{}  {:.0f} m", score, distance);
  shownFor_ = 0;
}

void KillScoreDisplay::Update() {
  // Empty text means nothing is on show; the totals and last values stay after it is cleared.
  if (text.empty()) return;
  shownFor_ += engine::Time::deltaTime();
  if (shownFor_ >= showTime) text.clear();
}

void KillScoreDisplay::Describe(engine::TypeBuilder<KillScoreDisplay>& t) {
  t.field("total", &KillScoreDisplay::total)
      .field("kills", &KillScoreDisplay::kills)
      .field("lastScore", &KillScoreDisplay::lastScore)
      .field("lastDistance", &KillScoreDisplay::lastDistance)
      .field("showTime", &KillScoreDisplay::showTime)
      .field("text", &KillScoreDisplay::text);
}

ENGINE_REGISTER(DamageManager, engine::Behaviour);
ENGINE_REGISTER(KillScoreDisplay, engine::Behaviour);

}  // namespace kit
