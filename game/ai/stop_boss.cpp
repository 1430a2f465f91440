/*
 * Acts on two named markers: both switch off the boss's path object, and the second also retags
 * him, turns him and raises his hands. Disabling the marker's collider is what makes each one work
 * once.
 */
#include "game/ai/stop_boss.h"

#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "game/base/show.h"

namespace game {

void StopBoss::OnTriggerEnter(engine::Collider* other) {
  const std::string& marker = other->gameObject()->name();
  if (marker == "Stop Boss Point") {
    Show(PathForBoss, false);
    other->set_enabled(false);
  } else if (marker == "Stop Boss Point1") {
    gameObject()->set_tag("Criminal");
    // He turns where he stands, upright, to face the player.
    if (engine::GameObject* player = engine::GameObject::FindWithTag("PlayerCube")) {
      engine::Vec3 to = player->transform()->position() - transform()->position();
      to.y = 0;
      // With the player straight above or at the same spot there is no horizontal direction, so he
      // keeps his facing.
      if (glm::length(to) > 1e-4f) transform()->set_forward(to);
    }
    Show(PathForBoss, false);
    if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Hands Up", true);
    other->set_enabled(false);
  }
}

void StopBoss::Describe(engine::TypeBuilder<StopBoss>& t) { t.field("PathForBoss", &StopBoss::PathForBoss); }

ENGINE_REGISTER(StopBoss, engine::Behaviour);

}  // namespace game
