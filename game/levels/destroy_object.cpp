/*
 * Start schedules Des by the name that Describe registers, and Des destroys the whole game object,
 * not just this component.
 */
#include "game/levels/destroy_object.h"

#include "engine/core/gameobject.h"

namespace game {

void DestroyObject::Start() { Invoke("Des", Time); }

void DestroyObject::Des() { engine::Destroy(gameObject()); }

void DestroyObject::Describe(engine::TypeBuilder<DestroyObject>& t) {
  t.field("Time", &DestroyObject::Time).op("Des", &DestroyObject::Des);
}

ENGINE_REGISTER(DestroyObject, engine::Behaviour);

}  // namespace game
