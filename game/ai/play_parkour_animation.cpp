/*
 * Answers one trigger entry, recognised by object name, by switching the animator, the facing and
 * the followers' speed together.
 */
#include "game/ai/play_parkour_animation.h"

#include "engine/anim/animator.h"
#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "kit/spline/spline_follower.h"

namespace game {

void PlayParkourAnimation::OnTriggerEnter(engine::Collider* other) {
  if (other->gameObject()->name() != "Run") return;
  if (auto* animator = GetComponent<engine::Animator>()) animator->SetBool("Run", true);
  // Sets an absolute facing, so the turn the character had before does not matter.
  transform()->set_eulerAngles(engine::Vec3(0, -90, 0));
  engine::GameObject* paths = engine::GameObject::Find("Paths Run");
  if (!paths) return;
  // Children beyond the second keep their speed.
  for (size_t i = 0; i < 2 && i < paths->children().size(); ++i)
    if (auto* follower = paths->children()[i]->GetComponent<kit::SplineFollower>()) follower->speed = kRunSpeed;
}

ENGINE_REGISTER(PlayParkourAnimation, engine::Behaviour);

}  // namespace game
