#pragma once
// Shows the ad manager's rectangle banner while its object is shown.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class comp : public engine::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;
  static void Describe(engine::TypeBuilder<comp>&) {}
};

}  // namespace game
