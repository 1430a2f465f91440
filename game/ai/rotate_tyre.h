#pragma once
// Spins its object (a tyre, a rotor) about one of its own axes by a fixed angle every frame, so
// the faster the frames come the faster it turns.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class RotateTyre : public engine::Behaviour {
 public:
  std::string axis;  // "x", "y" or "z"; anything else keeps it still
  float speed = 0;   // degrees per frame

  void Update() override;

  static void Describe(engine::TypeBuilder<RotateTyre>& t);
};

}  // namespace game
