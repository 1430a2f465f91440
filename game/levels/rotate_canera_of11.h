#pragma once
// Level number 10: 0.1 s after start its object turns to yaw 90 (Euler angles 0, 90, 0).
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class RotateCaneraOf11 : public engine::Behaviour {
 public:
  static constexpr float kDelay = 0.1f;

  void Start() override;
  void SetRotation();

  static void Describe(engine::TypeBuilder<RotateCaneraOf11>& t);
};

}  // namespace game
