#pragma once
// On a helicopter's body: when it hits something it stops falling and tumbling where it is, and
// the spins of its own RotateTyre and its first child's (the rotor) wind down to a crawl.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class HelicopterStopRotataion : public engine::Behaviour {
 public:
  static constexpr float kWreckSpin = 0.5f;  // degrees per frame

  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::TypeBuilder<HelicopterStopRotataion>&) {}
};

}  // namespace game
