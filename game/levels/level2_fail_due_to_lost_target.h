#pragma once
// A target who gets away: a third of the way to `FailureTime` the warning banner shows, and at
// `FailureTime` a target still alive fails the mission, unless the rifle's killing shot is
// already on its way. In level number 9 the escape also fells the old man and sets the grey
// cap walking.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level2FailDueToLostTarget : public engine::Behaviour {
 public:
  float FailureTime = 0;
  engine::Ref<engine::GameObject> Target;
  engine::Ref<engine::GameObject> WarningImage;  // taken from GameStat at start

  void Start() override;
  void MyFun();
  void MyFun2();

  static void Describe(engine::TypeBuilder<Level2FailDueToLostTarget>& t);
};

}  // namespace game
