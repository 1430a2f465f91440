#pragma once
// A character's head and body zones: a physical bullet's hit becomes damage on the character's
// health, scaled by the zone; a contact with an object tagged "Bullet" kills the character at
// once (head and body zones of the kit's damage component only).
//
// Not here yet: Effects (its initParticles places blood at the rifle's hit marker; it comes
// with the rifle) and PistolDamage (enemy pistol bullets hurting civilians; it comes with the
// civilians).
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "game/ballistics/health.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/hit_receiver.h"

namespace game {

// Head zone of a kit damage component: three times the damage, the head-shot dead body.
class Hit_Head : public kit::HitReceiver {
 public:
  int Suffix = 2;
  float DamageMult = 3;
  engine::Ref<kit::DamageManager> damageManage;  // default: the one on RootObject
  bool temp = false;                             // already killed by contact

  static inline bool head_shot = false;

  void OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::TypeBuilder<Hit_Head>& t);
};

// Body zone of a kit damage component.
class Hit_Body : public kit::HitReceiver {
 public:
  int Suffix = 0;
  float DamageMult = 1;
  engine::Ref<kit::DamageManager> damageManage;
  bool temp = false;

  static inline bool body_shot = false;

  void OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::TypeBuilder<Hit_Body>& t);
};

// Body zone of a damage_manager_2.
class Hit_Body1 : public kit::HitReceiver {
 public:
  int Suffix = 0;
  float DamageMult = 1;
  engine::Ref<damage_manager_2> damageManage;

  void OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) override;
  void Start() override;

  static void Describe(engine::TypeBuilder<Hit_Body1>& t);
};

// Body zone of a damage_manager_1.
class hit_body_1 : public kit::HitReceiver {
 public:
  int Suffix = 0;
  float DamageMult = 1;
  engine::Ref<damage_manager_1> damageManage;

  void OnHit(const engine::RaycastHit& hit, kit::PhysicalBullet* bullet) override;
  void Start() override;

  static void Describe(engine::TypeBuilder<hit_body_1>& t);
};

// On a hit collider: the character object that owns the health component.
class GetParent : public engine::Component {
 public:
  engine::Ref<engine::GameObject> parentobj;

  static void Describe(engine::TypeBuilder<GetParent>& t);
};

// The character a hit collider's object belongs to: its GetParent's parentobj when it has one,
// else the object itself.
engine::GameObject* OwnerOf(engine::GameObject* colliderObject);

}  // namespace game
