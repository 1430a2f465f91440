#pragma once
// Level number 16's goal: the getaway car's tyre ("RTyre") entering this trigger volume means the
// car got away; the target is lost, once.
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"

namespace game {

class Level17Fail : public engine::Behaviour {
 public:
  bool flag = false;  // armed at start, cleared when it fires

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<Level17Fail>& t);
};

}  // namespace game
