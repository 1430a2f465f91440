/*
 * When LoadoutOutclasses accepts the loadout, Start writes the lower hit points straight into both
 * enemies. The comparison is strict: with the starter rifle, ammunition level 1 changes nothing
 * and level 2 does.
 */
#include "game/levels/on_start_level17.h"

#include "game/ballistics/health.h"
#include "game/base/prefs_keys.h"
#include "game/levels/staging.h"

namespace game {

void OnStartLevel17::Start() {
  if (!LoadoutOutclasses(keys::GunAmmo1, kAmmoAbove)) return;
  for (const auto& enemy : {Level17Enemy1, Level17Enemy2})
    if (int* hp = HitPointsOf(enemy.get())) *hp = kWeakHp;
}

void OnStartLevel17::Describe(engine::TypeBuilder<OnStartLevel17>& t) {
  t.field("Level17Enemy1", &OnStartLevel17::Level17Enemy1).field("Level17Enemy2", &OnStartLevel17::Level17Enemy2);
}

ENGINE_REGISTER(OnStartLevel17, engine::Behaviour);

}  // namespace game
