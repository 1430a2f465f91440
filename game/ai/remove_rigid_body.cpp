/*
 * Makes the body kinematic on collision, so physics forces no longer move it, then disables its
 * capsule; either component may be absent.
 */
#include "game/ai/remove_rigid_body.h"

#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace game {

void RemoveRigidBody::OnCollisionEnter(const engine::Collision&) {
  if (auto* rb = GetComponent<engine::Rigidbody>()) rb->isKinematic = true;
  if (auto* capsule = GetComponent<engine::CapsuleCollider>()) capsule->set_enabled(false);
}

ENGINE_REGISTER(RemoveRigidBody, engine::Behaviour);

}  // namespace game
