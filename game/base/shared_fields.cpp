/*
 * Registers two base classes with the engine and exposes the static `temp` by name.
 */
#include "game/base/shared_fields.h"

namespace game {

void GunUpgradeShared::Describe(engine::TypeBuilder<GunUpgradeShared>& t) { t.static_field("temp", &GunUpgradeShared::temp); }

ENGINE_REGISTER(TutorialShared, engine::Behaviour);
ENGINE_REGISTER(GunUpgradeShared, engine::Behaviour);

}  // namespace game
