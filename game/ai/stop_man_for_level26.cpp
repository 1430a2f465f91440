/*
 * Ends the walk at the named marker by disabling its collider and the path object, swaps walking
 * for talking and clears the flag that Start sets.
 */
#include "game/ai/stop_man_for_level26.h"

#include "engine/anim/animator.h"
#include "engine/physics/collider.h"
#include "game/base/show.h"

namespace game {

void StopManForLevel26::Start() { flag = true; }

void StopManForLevel26::OnTriggerEnter(engine::Collider* other) {
  if (other->gameObject()->name() != "Stop Cube") return;
  other->set_enabled(false);
  Show(PathForRealTarget2, false);
  if (auto* animator = GetComponent<engine::Animator>()) {
    animator->SetBool("Talking", true);
    animator->SetBool("Walk", false);
  }
  // Cleared even without an animator, because the path has been switched off either way.
  flag = false;
}

void StopManForLevel26::Describe(engine::TypeBuilder<StopManForLevel26>& t) {
  t.field("PathForRealTarget2", &StopManForLevel26::PathForRealTarget2).field("flag", &StopManForLevel26::flag);
}

ENGINE_REGISTER(StopManForLevel26, engine::Behaviour);

}  // namespace game
