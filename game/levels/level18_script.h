#pragma once
// Level number 17: `Time` s after start the target shoots the briefcase man, the crowd runs and the
// target is lost 2 s later, unless the player has acted or been noticed (the director is awake).
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level18Script : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RealTarget, BriefCaseMan;
  float Time = 0;

  void Start() override;
  void DoAI();
  void DoFail();

  static void Describe(engine::TypeBuilder<Level18Script>& t);
};

}  // namespace game
