#pragma once
// Blood at the rifle's hit marker, started by an event bound in the scene.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Effects : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Bloodeffect;

  // Shows Bloodeffect and places a copy of it at the rifle's hit marker.
  void initParticles();

  static void Describe(engine::TypeBuilder<Effects>& t);
};

}  // namespace game
