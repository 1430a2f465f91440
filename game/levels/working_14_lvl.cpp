/*
 * Start sets one timer. When it runs out, DoFail reads the shot's verdict as it stands then, and
 * anything but NoShot leaves the mission alone.
 */
#include "game/levels/working_14_lvl.h"

#include "game/base/verdict.h"
#include "game/levels/staging.h"

namespace game {

void Working_14Lvl::Start() { Invoke("DoFail", leveltime); }

void Working_14Lvl::DoFail() {
  if (GunShared::Var1 == GunShared::NoShot) FailLostTarget();
}

void Working_14Lvl::Describe(engine::TypeBuilder<Working_14Lvl>& t) {
  t.field("leveltime", &Working_14Lvl::leveltime).op("DoFail", &Working_14Lvl::DoFail);
}

ENGINE_REGISTER(Working_14Lvl, engine::Behaviour);

}  // namespace game
