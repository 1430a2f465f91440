/*
 * Turns the object by speed on each update without using frame time: a speed of 6 makes a full
 * turn in 60 frames.
 */
#include "game/ai/rotate_tyre.h"

#include "engine/core/transform.h"

namespace game {

void RotateTyre::Update() {
  engine::Vec3 about;
  if (axis == "x") about = engine::kRight;
  else if (axis == "y") about = engine::kUp;
  else if (axis == "z") about = engine::kForward;
  else return;
  transform()->Rotate(about, speed, engine::Space::Self);
}

void RotateTyre::Describe(engine::TypeBuilder<RotateTyre>& t) {
  t.field("axis", &RotateTyre::axis).field("speed", &RotateTyre::speed);
}

ENGINE_REGISTER(RotateTyre, engine::Behaviour);

}  // namespace game
