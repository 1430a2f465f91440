#pragma once
// Waits, checking once a frame, for a scene object named "Trigger"; when one appears it is kept
// in `ta` and tagged "Player", which arms the blast trigger that waits for that tag.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace game {

class sample : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> ta;

  void Start() override;
  engine::Routine FindTrigger();

  static void Describe(engine::TypeBuilder<sample>& t);
};

}  // namespace game
