#pragma once
// Level number 20: three plotters. When the first of them falls, the two others and two
// civilians nearby run; at the deadline the plan is sent and the targets are lost, whatever the
// player has done by then.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "game/base/mission.h"

namespace game {

class Level21Work : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Fat, Black, Blue;  // the three criminals
  engine::Ref<engine::GameObject> Ch1, Ch2;          // the civilians
  engine::Ref<engine::GameObject> PathForFat, PathForBlack, PathForBlue, PathFor1Ch;
  float TimeToFailLevel = 0;
  engine::Ref<MissionTally> Scr;
  bool flag = false;  // armed 1 s after start, cleared when the first kill is seen

  void Start() override;
  void Update() override;

  void SetFlag();
  void DoAnimation();
  void FailFunction();

  static void Describe(engine::TypeBuilder<Level21Work>& t);
};

}  // namespace game
