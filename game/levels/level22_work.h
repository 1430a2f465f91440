#pragma once
// A car brings the target: `TimeToEnableCar` s after start it appears and drives up,
// `TimeToEnableTarget` s later it halts, the target gets out and walks off, and the car drives
// on. A decisive shot freezes the steps still to come, all but the halt itself and the drive on
// once the target walks.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level22Work : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RealTarget, TargetCar, PathForCarTarget, PathForRealTarget;
  float TimeToEnableCar = 0, TimeToEnableTarget = 0;

  void Start() override;
  void EnableTargetCar();
  void EnableTarget();
  void MyFun();
  void EnableTargetPath();
  void StartCarAgain();

  static void Describe(engine::TypeBuilder<Level22Work>& t);
};

}  // namespace game
