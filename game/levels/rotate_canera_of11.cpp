/*
 * Start puts the turn off with Invoke, under the name registered in Describe. SetRotation sets the
 * angles outright and adds nothing to the earlier ones.
 */
#include "game/levels/rotate_canera_of11.h"

#include "engine/core/transform.h"

namespace game {

void RotateCaneraOf11::Start() { Invoke("SetRotation", kDelay); }

void RotateCaneraOf11::SetRotation() { transform()->set_eulerAngles(engine::Vec3(0, 90, 0)); }

void RotateCaneraOf11::Describe(engine::TypeBuilder<RotateCaneraOf11>& t) {
  t.op("SetRotation", &RotateCaneraOf11::SetRotation);
}

ENGINE_REGISTER(RotateCaneraOf11, engine::Behaviour);

}  // namespace game
