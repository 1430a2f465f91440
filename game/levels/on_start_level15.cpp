/*
 * Start asks LoadoutOutclasses once and hides the cube on a yes. For the starter rifle, muzzle
 * level 1 leaves it standing.
 */
#include "game/levels/on_start_level15.h"

#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/levels/staging.h"

namespace game {

void OnStartLevel15::Start() {
  if (LoadoutOutclasses(keys::GunMuzzle1, kMuzzleAbove)) Show(RangeCubeLevel15, false);
}

void OnStartLevel15::Describe(engine::TypeBuilder<OnStartLevel15>& t) {
  t.field("RangeCubeLevel15", &OnStartLevel15::RangeCubeLevel15);
}

ENGINE_REGISTER(OnStartLevel15, engine::Behaviour);

}  // namespace game
