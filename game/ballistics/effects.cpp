/*
 * On a scene event, switches on the blood object and leaves an unrotated copy at the shared
 * rifle's marker.
 */
#include "game/ballistics/effects.h"

#include "engine/core/log.h"
#include "game/base/verdict.h"

namespace game {

void Effects::initParticles() {
  engine::GameObject* blood = engine::Require(Bloodeffect.get(), "Bloodeffect");
  // Comes before the copy, since a copy of a switched-off object starts switched off.
  blood->SetActive(true);
  GunShared* gun = engine::Require(GunShared::instance.get(), "rifle");
  engine::GameObject* marker = engine::Require(gun->go.get(), "hit marker");
  engine::Instantiate(blood, marker->transform()->position(), engine::Quat(1, 0, 0, 0));
  engine::Log("Init blood....");
}

void Effects::Describe(engine::TypeBuilder<Effects>& t) {
  t.field("Bloodeffect", &Effects::Bloodeffect).op("initParticles", &Effects::initParticles);
}

ENGINE_REGISTER(Effects, engine::Behaviour);

}  // namespace game
