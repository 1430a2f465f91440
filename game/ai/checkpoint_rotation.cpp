/*
 * Turns the object a little each frame, scaled by the frame time: a 0.02 s frame adds 0.4 degrees.
 */
#include "game/ai/checkpoint_rotation.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace game {

void checkpoint_rotation::Update() {
  transform()->Rotate(engine::kForward, kDegreesPerSecond * engine::Time::deltaTime(), engine::Space::Self);
}

ENGINE_REGISTER(checkpoint_rotation, engine::Behaviour);

}  // namespace game
