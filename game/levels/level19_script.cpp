/*
 * The first contact by "Real Target" hides EnemyPath and sets "Nervous" on Enemy_. Start arms flag
 * and the handler clears it, so contacts by other objects leave it armed and later ones by the
 * target do nothing.
 */
#include "game/levels/level19_script.h"

#include "engine/core/log.h"
#include "game/base/show.h"
#include "game/levels/staging.h"

namespace game {

void Level19Script::Start() { flag = true; }

void Level19Script::OnTriggerEnter(engine::Collider* other) {
  if (!flag || !other || other->gameObject()->name() != "Real Target") return;
  Show(EnemyPath, false);
  engine::Log("In Nerv Trig");
  SetParam(Enemy_, "Nervous", true);
  flag = false;
}

void Level19Script::Describe(engine::TypeBuilder<Level19Script>& t) {
  t.field("Enemy_", &Level19Script::Enemy_).field("EnemyPath", &Level19Script::EnemyPath).field("flag", &Level19Script::flag);
}

ENGINE_REGISTER(Level19Script, engine::Behaviour);

}  // namespace game
