/*
 * Registers GunShared with the engine, with kit::Rifle as its parent.
 */
#include "game/base/verdict.h"

#include "engine/core/reflect.h"

namespace game {

ENGINE_REGISTER(GunShared, kit::Rifle);

}  // namespace game
