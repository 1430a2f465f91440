#pragma once
// A shot fired at the player. It flies straight on and sweeps a ray over each step's travel;
// the player's hit box (tag `targetTag`) counts the hit and takes the damage, a wall stops it,
// other trigger volumes let it through.
//
// Process-wide: `count` is the number of hits on the player so far and `kill` is raised once
// it reaches kKillCount; the player's death view consumes and clears both. A new enemy bullet
// clears `kill`.
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace kit {

class EnemyBullet : public engine::Behaviour {
 public:
  static inline int count = 0;
  static inline bool kill = false;
  static constexpr int kKillCount = 10;

  int Damage = 10;
  float Speed = 80.0f;    // metres per second
  float lifeTime = 5.0f;  // seconds
  std::string targetTag = "Hit";

  engine::Vec3 initialPosition{0, 0, 0};
  bool hasHit() const { return done_; }

  void Awake() override;
  void FixedUpdate() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::TypeBuilder<EnemyBullet>& t);

 protected:
  // The hit box was struck: counts the hit, raises `kill` at kKillCount and hands the damage
  // to a damage component on the hit box or above it.
  virtual void HitPlayer(engine::GameObject* hitBox, engine::Vec3 point);

 private:
  void Finish();
  float age_ = 0;
  bool done_ = false;
};

}  // namespace kit
