/*
 * Start asks LoadoutOutclasses once and hides the cube on a yes. The threshold is 0, so muzzle
 * level 1 is already enough.
 */
#include "game/levels/on_start_level7.h"

#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/levels/staging.h"

namespace game {

void OnStartLevel7::Start() {
  if (LoadoutOutclasses(keys::GunMuzzle1, kMuzzleAbove)) Show(RangeCubeLevel7, false);
}

void OnStartLevel7::Describe(engine::TypeBuilder<OnStartLevel7>& t) {
  t.field("RangeCubeLevel7", &OnStartLevel7::RangeCubeLevel7);
}

ENGINE_REGISTER(OnStartLevel7, engine::Behaviour);

}  // namespace game
