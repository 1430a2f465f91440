#pragma once
// The game's own health components beside the kit's damage component:
//   damage_manager_2  the kit's death, but the living object is hidden at once and goes after
//                     1 s, and the dead body after 15 s;
//   DamageManager1    dies once: "Death" on its own animator, no dead body, the object stays;
//   damage_manager_1  no death routine: the first dead body appears once at 0 hp, no score.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "kit/fps/damage_manager.h"

namespace game {

class damage_manager_2 : public kit::DamageManager {
 public:
  damage_manager_2();
  static void Describe(engine::TypeBuilder<damage_manager_2>& t);

 protected:
  void RemoveLiving() override;
};

class DamageManager1 : public kit::DamageManager {
 public:
  // Sets "Death" on this object's animator when the index names a dead body, then the score.
  void Dead(int suffix) override;
  void Update() override;

  bool died() const { return died_; }

  static void Describe(engine::TypeBuilder<DamageManager1>& t);

 private:
  bool died_ = false;
};

class damage_manager_1 : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> deadbody;
  std::vector<engine::AudioClipRef> hitsound;
  int hp = 100;
  int Score = 10;
  float distancedamage = 0;

  // While alive: remember the distance and take the damage. `velosity` is not used.
  void ApplyDamage(int damage, engine::Vec3 velosity, float distance);
  // The same, and the first dead body appears when this hit brought hp to 0 or below.
  void ApplyDamage(int damage, engine::Vec3 velosity, float distance, int suffix);

  static void CopyTransformsRecurse(engine::Transform* src, engine::Transform* dst) {
    kit::DamageManager::CopyTransformsRecurse(src, dst);
  }

  // The dead body has been placed (or there was none to place); it happens once.
  bool spawned() const { return spawned_; }

  void Update() override;

  static void Describe(engine::TypeBuilder<damage_manager_1>& t);

 private:
  void SpawnFirstBody();
  bool spawned_ = false;
};

// The hit points of a character object: its kit damage component (or a variant of it), else its
// damage_manager_1; null when it has neither. Rifle, bullet camera and watchers read and lower
// them through this.
int* HitPointsOf(engine::GameObject* character);

}  // namespace game
