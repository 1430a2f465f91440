/*
 * Applies or releases the brakes of the listed wheels as the component is switched, skipping
 * wheels that no longer exist.
 */
#include "game/ai/car_handbrake.h"

namespace game {

void CarHandbrake::OnEnable() {
  for (auto& w : wheels)
    if (engine::WheelCollider* c = w.get()) c->brakeTorque = 0;
}

void CarHandbrake::OnDisable() {
  for (auto& w : wheels)
    if (engine::WheelCollider* c = w.get()) {
      // Cleared as well, since a wheel keeps its last motor torque and would push against the
      // brake.
      c->motorTorque = 0;
      c->brakeTorque = brakeTorque;
    }
}

void CarHandbrake::Describe(engine::TypeBuilder<CarHandbrake>& t) {
  t.field("wheels", &CarHandbrake::wheels).field("brakeTorque", &CarHandbrake::brakeTorque);
}

ENGINE_REGISTER(CarHandbrake, engine::Behaviour);

}  // namespace game
