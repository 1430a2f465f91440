#pragma once
// Level number 23: four armed gangsters, Cap, Green, Grey and Red, hang about the street. One
// second after the first of them falls the survivors turn nervous, and three seconds later they
// scatter: Green runs, Grey and Red crouch away along their paths, Cap stays where he is.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "game/base/mission.h"

namespace game {

class Level24Work : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Cap, Green, Grey, Red;
  engine::Ref<engine::GameObject> PathForCap, PathForGreen, PathForGrey, PathForRed;  // Cap never leaves
  engine::Ref<MissionTally> Scr;
  bool flag = false;  // armed 2 s after start; cleared when the first kill is seen

  void Start() override;
  void Update() override;

  void SetFlag();
  void DoAnimation();
  void MakeRun();

  static void Describe(engine::TypeBuilder<Level24Work>& t);
};

}  // namespace game
