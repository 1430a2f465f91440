/*
 * A trigger contact with the right object ends the mission through FailLostTarget; other colliders
 * are ignored.
 */
#include "game/levels/level_fail_on_cube_touch.h"

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "game/base/verdict.h"
#include "game/levels/staging.h"

namespace game {

void LevelFailOnCubeTouch::OnTriggerEnter(engine::Collider* other) {
  // The whole name has to match, so an object named "Fail Cube 2" would not count.
  if (!other || other->gameObject()->name() != "Fail Cube") return;
  engine::Log("In Fail Trigger");
  if (GunShared::Var1 == GunShared::InnocentShot) return;
  engine::Log("In Fail Trigger");
  FailLostTarget();
}

void LevelFailOnCubeTouch::Describe(engine::TypeBuilder<LevelFailOnCubeTouch>&) {}

ENGINE_REGISTER(LevelFailOnCubeTouch, engine::Behaviour);

}  // namespace game
