#pragma once
// A character's health. Hits lower `hp`; a character at 0 or below dies within a frame: its
// living object is swapped for a dead body (a ragdoll template) posed like it, and the kill
// score goes to the scene's score display.
//
// Variants override the hooks: Dead (what a death does), AfterDead (the score credit),
// RemoveLiving (how the living object goes away) and the timings below.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace kit {

class DamageManager : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> deadbody;  // index 2 is the head-shot body
  std::vector<engine::AudioClipRef> hitsound;
  int hp = 100;
  int Score = 10;
  float distancedamage = 0;  // firing point to the last damaging hit, in metres

  // How long a spawned dead body stays, and how long after a death the living object goes.
  float deadBodyLifetime = 200.0f;
  float removeDelay = 0.001f;

  // While alive: remember the distance and take the damage. A death follows from the
  // per-frame check. `velosity` is the push of the hit; health does not use it.
  virtual void ApplyDamage(int damage, engine::Vec3 velosity, float distance);
  // The same, then the death routine with `suffix` at once when this hit killed.
  virtual void ApplyDamage(int damage, engine::Vec3 velosity, float distance, int suffix);

  // Death routine with dead-body index `suffix`: with a body at that index, spawns it in this
  // pose, removes it after deadBodyLifetime and the living object after removeDelay. Then
  // AfterDead. An index out of range spawns nothing and the character stays.
  virtual void Dead(int suffix);
  // Credits the scene's score display, if any: Score, five times over for a head shot (2).
  virtual void AfterDead(int suffix);

  // Puts `dst` in `src`'s pose: world placement, then each child of dst that has a namesake
  // among src's direct children, recursively.
  static void CopyTransformsRecurse(engine::Transform* src, engine::Transform* dst);

  // The living object has been scheduled for removal; the per-frame check stops.
  bool removing() const { return removing_; }

  void Update() override;

  static void Describe(engine::TypeBuilder<DamageManager>& t);

 protected:
  // Spawns deadbody[index] at this character's placement and copies the pose onto it; null
  // when there is no template at that index.
  engine::GameObject* SpawnDeadBody(int index);
  virtual void RemoveLiving();

  bool removing_ = false;
};

}  // namespace kit
