/*
 * Turns a trigger contact by "RTyre" into a lost target; flag is cleared before FailLostTarget is
 * called, so a further contact returns early.
 */
#include "game/levels/level17_fail.h"

#include "engine/core/gameobject.h"
#include "game/levels/staging.h"

namespace game {

void Level17Fail::Start() { flag = true; }

void Level17Fail::OnTriggerEnter(engine::Collider* other) {
  if (!flag || !other || other->gameObject()->name() != "RTyre") return;
  flag = false;
  FailLostTarget();
}

void Level17Fail::Describe(engine::TypeBuilder<Level17Fail>& t) { t.field("flag", &Level17Fail::flag); }

ENGINE_REGISTER(Level17Fail, engine::Behaviour);

}  // namespace game
