#pragma once
// Turns a marker slowly about its own z axis, in game time.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class checkpoint_rotation : public engine::Behaviour {
 public:
  static constexpr float kDegreesPerSecond = 20;

  void Update() override;

  static void Describe(engine::TypeBuilder<checkpoint_rotation>&) {}
};

}  // namespace game
