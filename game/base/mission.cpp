/*
 * Finds the mission's outcome and tally by their base types, searching for "GameManager" anew on
 * each call instead of keeping a pointer.
 */
#include "game/base/mission.h"

namespace game {

namespace {

template <class T>
T* OnManager() {
  engine::GameObject* gm = engine::GameObject::Find("GameManager");
  return gm ? gm->GetComponent<T>() : nullptr;
}

}  // namespace

MissionOutcome* MissionOutcome::OfManager() { return OnManager<MissionOutcome>(); }
MissionTally* MissionTally::OfManager() { return OnManager<MissionTally>(); }

void MissionTally::Describe(engine::TypeBuilder<MissionTally>& t) {
  // Described on the base, so EnemyCounter, registered as its child, lists only its own fields.
  t.field("TotalEnemies", &MissionTally::TotalEnemies);
}

ENGINE_REGISTER(MissionOutcome, engine::Behaviour);
ENGINE_REGISTER(MissionTally, engine::Behaviour);

}  // namespace game
