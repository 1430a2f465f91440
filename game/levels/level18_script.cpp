/*
 * Runs a scene in two steps: DoAI stages the shooting and the panic, and DoFail rules on the
 * mission 2 s later. Both read GunShared::Var1, so a shot that moves it off NoShot before DoAI
 * cancels the whole scene, while one between the steps cancels only the failure. The director is
 * asked in DoAI alone.
 */
#include "game/levels/level18_script.h"

#include "engine/anim/animator.h"
#include "game/ai/level_ai_script.h"
#include "game/base/children.h"
#include "game/base/face.h"
#include "game/base/verdict.h"
#include "game/levels/staging.h"

namespace game {

namespace {

// The director on "Levels" has been switched on: the player was noticed.
bool DirectorAwake() {
  // A missing "Levels" object or director counts as not awake, so the scene goes ahead.
  engine::GameObject* levels = engine::GameObject::Find("Levels");
  LevelAIScript* director = levels ? levels->GetComponent<LevelAIScript>() : nullptr;
  return director && director->enabled();
}

}  // namespace

void Level18Script::Start() { Invoke("DoAI", Time); }

void Level18Script::DoAI() {
  engine::GameObject* target = RealTarget.get();
  if (!target || DirectorAwake() || GunShared::Var1 != GunShared::NoShot) return;
  FaceTowards(target, BriefCaseMan.get());
  SetParam(target, "Shoot", true);
  SetParam(BriefCaseMan, "Death", true);
  // Starting from 1 leaves out child 0 of "Paths Run"; the loop over "Characters" starts from 2
  // and leaves out children 0 and 1.
  for (engine::GameObject* path : ChildrenOf(engine::GameObject::Find("Paths Run"), {.from = 1}, false))
    path->SetActive(true);
  for (engine::GameObject* person : ChildrenOf(engine::GameObject::Find("Characters"), {.from = 2}, false)) {
    if (auto* anim = person->GetComponent<engine::Animator>()) anim->set_enabled(true);
    SetParam(person, "Run", true);
  }
  Invoke("DoFail", 2);
}

void Level18Script::DoFail() {
  if (GunShared::Var1 == GunShared::NoShot) FailLostTarget();
}

void Level18Script::Describe(engine::TypeBuilder<Level18Script>& t) {
  using L = Level18Script;
  t.field("RealTarget", &L::RealTarget)
      .field("BriefCaseMan", &L::BriefCaseMan)
      .field("Time", &L::Time)
      .op("DoAI", &L::DoAI)
      .op("DoFail", &L::DoFail);
}

ENGINE_REGISTER(Level18Script, engine::Behaviour);

}  // namespace game
