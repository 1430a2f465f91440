#pragma once
// Turning a person to face someone: about the vertical axis only, so that a man on the street
// who turns to a sniper on a rooftop stays upright (his aiming pose raises the gun).
#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace game {

inline void FaceTowards(engine::GameObject* who, const engine::GameObject* target) {
  if (!who || !target) return;
  engine::Transform* t = who->transform();
  engine::Vec3 d = target->transform()->position() - t->position();
  d.y = 0;
  if (d.x * d.x + d.z * d.z < 1e-8f) return;  // straight above or below: no way to turn
  t->set_rotation(engine::LookRotation(d));
}

}  // namespace game
