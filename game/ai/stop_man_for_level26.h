#pragma once
// On the second real target of the 26th mission: the marker "Stop Cube" ends his walk, and he
// stands talking. The marker works once.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class StopManForLevel26 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> PathForRealTarget2;
  bool flag = false;  // true while he still walks

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<StopManForLevel26>& t);
};

}  // namespace game
