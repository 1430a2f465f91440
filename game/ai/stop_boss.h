#pragma once
// On the boss of an escape: the marker "Stop Boss Point" halts his walk; the later marker "Stop
// Boss Point1" halts it too and has him give himself up, hands raised toward the player, from then
// on a target the rifle counts. Each marker works once.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class StopBoss : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> PathForBoss;

  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<StopBoss>& t);
};

}  // namespace game
