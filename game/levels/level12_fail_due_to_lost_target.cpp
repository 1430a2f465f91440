/*
 * Runs a timed scene in two steps: on its own level Start schedules MyFun12, which opens the door
 * and sends the target off, and that schedules Do12, which closes the door and decides the loss.
 * If the target is already gone at the first step the chain ends there and the door stays as it
 * was.
 */
#include "game/levels/level12_fail_due_to_lost_target.h"

#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/levels/staging.h"
#include "game/weapon/bullets_in_flight.h"
#include "kit/tween/tween_components.h"

namespace game {

namespace {

// Null when the door is gone or carries no tween; callers then skip the swing and still run the
// rest of their step.
kit::TweenRotation* DoorTween(const engine::Ref<engine::GameObject>& door) {
  engine::GameObject* g = door.get();
  return g ? g->GetComponent<kit::TweenRotation>() : nullptr;
}

}  // namespace

void Level12FailDueToLostTarget::Start() {
  if (keys::level_num.get() == kLevel) Invoke("MyFun12", Level12Time);
}

void Level12FailDueToLostTarget::MyFun12() {
  if (!Target.get()) return;
  if (kit::TweenRotation* tween = DoorTween(Door)) tween->set_enabled(true);
  SetParam(Target, "Entering Car", true);
  Show(CarPath, true);
  Invoke("Do12", 4.5f);
}

void Level12FailDueToLostTarget::Do12() {
  if (kit::TweenRotation* tween = DoorTween(Door)) {
    tween->set_enabled(true);
    tween->PlayReverse();
  }
  // Target is tested again because it may have been destroyed in the 4.5 s since MyFun12.
  if (Target.get() && !PlayerBulletInFlight()) FailLostTarget();
}

void Level12FailDueToLostTarget::Describe(engine::TypeBuilder<Level12FailDueToLostTarget>& t) {
  using L = Level12FailDueToLostTarget;
  t.field("Door", &L::Door)
      .field("CarPath", &L::CarPath)
      .field("Target", &L::Target)
      .field("Level12Time", &L::Level12Time)
      .op("MyFun12", &L::MyFun12)
      .op("Do12", &L::Do12);
}

ENGINE_REGISTER(Level12FailDueToLostTarget, engine::Behaviour);

}  // namespace game
