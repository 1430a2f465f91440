#pragma once
// On a target: reaching a "Fail Cube" loses him, on every entry, unless an innocent's death has
// already failed the mission.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"

namespace game {

class LevelFailOnCubeTouch : public engine::Behaviour {
 public:
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<LevelFailOnCubeTouch>& t);
};

}  // namespace game
