#pragma once
// Level number 24: a blackmailer in a jacket and his bodyguard. When the first of the two falls
// the survivor turns nervous, and a second later everyone flees: every escape path starts and
// the people at "Characters" 1, 2 and 3 run.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "game/base/mission.h"

namespace game {

class Level25Work : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> BodyGuard, ManWithJacket;
  engine::Ref<MissionTally> Scr;
  bool flag = false;  // armed 2 s after start; cleared when the first kill is seen

  void Start() override;
  void Update() override;

  void SetFlag();
  void DoAnimation();

  static void Describe(engine::TypeBuilder<Level25Work>& t);
};

}  // namespace game
