#pragma once
// On a bomber's dead body: unless a head shot was scored in this mission, the body-shot bomber
// explodes when his body appears.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level23BodyHitBlastOnRagdoll : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Blast;

  void Start() override;

  static void Describe(engine::TypeBuilder<Level23BodyHitBlastOnRagdoll>& t);
};

}  // namespace game
