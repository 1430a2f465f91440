#pragma once
// The mission's verdict on the blackboard, and what the bullet and its cameras need of the
// rifle. Gun (weapon) derives from GunShared, so every field reads as the rifle's (`Gun::Var1`,
// `Gun::instance`) while a reader includes only this file.
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "kit/fps/rifle_holder.h"

namespace game {

class Gun;

class GunShared : public kit::Rifle {
 public:
  // Result codes (Var1).
  enum Code { NoShot = 0, TargetKilled = 1, InnocentShot = 2, LastEnemyKilled = 4, EnemyHit = 5 };

  engine::Ref<engine::GameObject> go;  // the hit marker

  static inline int Var1 = 0;
  static inline int dummyVar = 0;
  static inline int HeadshotCounter = 0;
  static inline std::string InnocentName;
  static inline bool Active = true;
  static inline engine::Ref<GunShared> instance;

  // Counts a head shot and shows its banner.
  virtual void Headshot() = 0;
};

}  // namespace game
