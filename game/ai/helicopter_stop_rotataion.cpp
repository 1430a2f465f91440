/*
 * Turns the first collision into a wreck by freezing the body and slowing its spinning parts.
 */
#include "game/ai/helicopter_stop_rotataion.h"

#include "engine/core/gameobject.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/rotate_tyre.h"

namespace game {

void HelicopterStopRotataion::OnCollisionEnter(const engine::Collision&) {
  if (auto* rb = GetComponent<engine::Rigidbody>()) {
    // Added with an OR so that constraints already set stay in force.
    rb->constraints |= engine::kFreezeRotation;
    // A kinematic body ignores gravity and forces, which holds it where it hit.
    rb->isKinematic = true;
  }
  if (auto* own = GetComponent<RotateTyre>()) own->speed = kWreckSpin;
  if (transform()->childCount() > 0)
    if (auto* rotor = transform()->GetChild(0)->GetComponent<RotateTyre>()) rotor->speed = kWreckSpin;
}

ENGINE_REGISTER(HelicopterStopRotataion, engine::Behaviour);

}  // namespace game
