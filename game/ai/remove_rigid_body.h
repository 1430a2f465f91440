#pragma once
// On a falling body: where it first lands it stays, and its capsule no longer collides.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class RemoveRigidBody : public engine::Behaviour {
 public:
  void OnCollisionEnter(const engine::Collision& c) override;

  static void Describe(engine::TypeBuilder<RemoveRigidBody>&) {}
};

}  // namespace game
