/*
 * Puts a deadline on the mission: Start schedules the warning MyFun2 at a third of FailureTime and
 * the ruling MyFun at its end. With FailureTime 30 the banner shows at 10 s and the ruling falls
 * at 30 s. The ruling does nothing once Gun::Var1 says the target was killed.
 */
#include "game/levels/level2_fail_due_to_lost_target.h"

#include <string>

#include "engine/core/log.h"
#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/core/game_stat.h"
#include "game/levels/staging.h"
#include "game/weapon/gun.h"

namespace game {

namespace {

// Missions that use the watcher without the banner.
bool WithoutWarning(int level) { return level == 16 || level == 13 || level == 9; }

constexpr int kOldManLevel = 9;

}  // namespace

void Level2FailDueToLostTarget::Start() {
  Invoke("MyFun", FailureTime);
  Invoke("MyFun2", FailureTime / 3);
  // Where a GameStat exists its image replaces the one set on this component; otherwise the
  // component's own stays.
  if (GameStat* stat = TheGameStat()) WarningImage = stat->WarningImage;
}

void Level2FailDueToLostTarget::MyFun2() {
  if (!WithoutWarning(keys::level_num.get())) Show(WarningImage, true);
}

void Level2FailDueToLostTarget::MyFun() {
  if (Gun::Var1 == Gun::TargetKilled) return;
  Gun* rifle = Gun::Current();
  GameStat* stat = TheGameStat();
  // A fail panel already showing keeps the mission from being failed a second time; without a
  // GameStat the panel counts as not showing.
  if (Target.get() && !(stat && Showing(stat->FailPanel))) {
    engine::Log("abc is " + std::to_string(rifle ? rifle->a : 0));  // the rifle's hit flag, for debugging
    // A rifle with Is_shoot set holds the failure back, while having no current rifle does not.
    if (!(rifle && rifle->Is_shoot)) FailLostTarget();
  }
  // What follows doesn't depend on whether the failure above was declared, only on Var1 and the
  // level number.
  if (Gun::Var1 != Gun::NoShot || keys::level_num.get() != kOldManLevel) return;
  if (engine::GameObject* oldMan = engine::GameObject::Find("Old man Level 10"))
    SetParam(oldMan, "Die", true);
  if (engine::GameObject::Find("Cap Target Grey Level 10"))
    if (engine::GameObject* path = ChildOf("Paths Run", 0)) path->SetActive(true);
}

void Level2FailDueToLostTarget::Describe(engine::TypeBuilder<Level2FailDueToLostTarget>& t) {
  using L = Level2FailDueToLostTarget;
  t.field("FailureTime", &L::FailureTime)
      .field("Target", &L::Target)
      .field("WarningImage", &L::WarningImage)
      .op("MyFun", &L::MyFun)
      .op("MyFun2", &L::MyFun2);
}

ENGINE_REGISTER(Level2FailDueToLostTarget, engine::Behaviour);

}  // namespace game
