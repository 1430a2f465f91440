/*
 * Drives a car and its passenger through a chain in which each step schedules the next, so a step
 * that returns early on a shot also cancels everything after it. With TimeToEnableCar 5 and
 * TimeToEnableTarget 10, the car shows at 5 s, halts at 15 s, the target appears at 17 s and walks
 * at 19 s, and the car leaves at 21 s.
 */
#include "game/levels/level22_work.h"

#include "game/base/show.h"
#include "game/base/verdict.h"
#include "game/levels/staging.h"

namespace game {

void Level22Work::Start() { Invoke("EnableTargetCar", TimeToEnableCar); }

void Level22Work::EnableTargetCar() {
  if (GunShared::Var1 != GunShared::NoShot) return;
  Show(PathForCarTarget, true);
  Show(TargetCar, true);
  Invoke("EnableTarget", TimeToEnableTarget);
}

void Level22Work::EnableTarget() {
  // Only the path is hidden; TargetCar stays shown, so the car remains in view.
  Show(PathForCarTarget, false);
  Invoke("MyFun", 2);
}

void Level22Work::MyFun() {
  if (GunShared::Var1 != GunShared::NoShot) return;
  Show(RealTarget, true);
  Invoke("EnableTargetPath", 2);
}

void Level22Work::EnableTargetPath() {
  if (GunShared::Var1 != GunShared::NoShot) return;
  Show(PathForRealTarget, true);
  SetParam(RealTarget, "Walk", true);
  Invoke("StartCarAgain", 2);
}

// Shows the same path that EnableTarget hid.
void Level22Work::StartCarAgain() { Show(PathForCarTarget, true); }

void Level22Work::Describe(engine::TypeBuilder<Level22Work>& t) {
  t.field("RealTarget", &Level22Work::RealTarget)
      .field("TargetCar", &Level22Work::TargetCar)
      .field("PathForCarTarget", &Level22Work::PathForCarTarget)
      .field("PathForRealTarget", &Level22Work::PathForRealTarget)
      .field("TimeToEnableCar", &Level22Work::TimeToEnableCar)
      .field("TimeToEnableTarget", &Level22Work::TimeToEnableTarget)
      .op("EnableTargetCar", &Level22Work::EnableTargetCar)
      .op("EnableTarget", &Level22Work::EnableTarget)
      .op("MyFun", &Level22Work::MyFun)
      .op("EnableTargetPath", &Level22Work::EnableTargetPath)
      .op("StartCarAgain", &Level22Work::StartCarAgain);
}

ENGINE_REGISTER(Level22Work, engine::Behaviour);

}  // namespace game
