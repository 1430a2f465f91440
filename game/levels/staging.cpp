/*
 * Small helpers for the level scripts; each checks its lookups, so a missing object leads to no
 * action or to a null or false answer.
 */
#include "game/levels/staging.h"

#include "engine/anim/animator.h"
#include "game/base/mission.h"
#include "game/core/game_stat.h"

namespace game {

void SetParam(engine::GameObject* person, std::string_view param, bool value) {
  if (person)
    if (auto* anim = person->GetComponent<engine::Animator>()) anim->SetBool(param, value);
}

engine::GameObject* ChildOf(std::string_view holder, size_t index) {
  engine::GameObject* g = engine::GameObject::Find(holder);
  return g && index < g->children().size() ? g->children()[index] : nullptr;
}

bool TallyReached(const engine::Ref<MissionTally>& tally, bool& flag, int left) {
  const MissionTally* t = tally.get();
  // The count must match exactly; a tally that goes from 3 to 1 between two calls leaves a watcher
  // for 2 armed.
  if (!flag || !t || t->TotalEnemies != left) return false;
  flag = false;
  return true;
}

GameStat* TheGameStat() {
  // The search by name is only the fallback for an empty instance.
  if (GameStat* stat = GameStat::_instance.get()) return stat;
  engine::GameObject* gm = engine::GameObject::Find("GameManager");
  return gm ? gm->GetComponent<GameStat>() : nullptr;
}

void FailLostTarget() {
  if (MissionOutcome* outcome = MissionOutcome::OfManager()) outcome->FailFun2();
}

bool LoadoutOutclasses(const keys::IntKey& attachment, int above) {
  const int gun = keys::gun.get();
  if (gun == 1 || gun == 2) return true;
  // Strictly above: with `above` at 1, level 1 fails and level 2 passes.
  return gun == 0 && attachment.get() > above;
}

}  // namespace game
