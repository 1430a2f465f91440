#pragma once
// What the floors below the mission's state reach of it: the state controller's complete and
// fail operations and the enemy tally, both on "GameManager". GameStat and EnemyCounter (core)
// derive from these, so a rifle or a bullet camera reports the outcome without knowing them.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class MissionOutcome : public engine::Behaviour {
 public:
  virtual void CompleteFun() = 0;
  virtual void FailFun() = 0;    // innocent killed
  virtual void FailFun00() = 0;  // time up
  virtual void FailFun1() = 0;   // out of bullets
  virtual void FailFun2() = 0;   // target lost
  virtual void FailFun3() = 0;   // player dead
  virtual void FailFun4() = 0;   // hostages killed
  virtual void FailFun5() = 0;   // bomb planted

  // The one on "GameManager"; null without it.
  static MissionOutcome* OfManager();
};

class MissionTally : public engine::Behaviour {
 public:
  int TotalEnemies = 0;  // enemies still alive

  // The one on "GameManager"; null without it.
  static MissionTally* OfManager();

  static void Describe(engine::TypeBuilder<MissionTally>& t);
};

}  // namespace game
