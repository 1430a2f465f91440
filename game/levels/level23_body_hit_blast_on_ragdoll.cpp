/*
 * Shows Blast once, as the body starts, and only while the shared GunShared::HeadshotCounter is 0;
 * one counted head shot leaves Blast untouched.
 */
#include "game/levels/level23_body_hit_blast_on_ragdoll.h"

#include "game/base/show.h"
#include "game/base/verdict.h"

namespace game {

void Level23BodyHitBlastOnRagdoll::Start() {
  if (GunShared::HeadshotCounter == 0) Show(Blast, true);
}

void Level23BodyHitBlastOnRagdoll::Describe(engine::TypeBuilder<Level23BodyHitBlastOnRagdoll>& t) {
  t.field("Blast", &Level23BodyHitBlastOnRagdoll::Blast);
}

ENGINE_REGISTER(Level23BodyHitBlastOnRagdoll, engine::Behaviour);

}  // namespace game
