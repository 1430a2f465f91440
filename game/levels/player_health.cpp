/*
 * Holds the health display and the return-fire timing that level scripts build on. A script calls
 * TakeHealthBar at start; its own Update then lowers PlayerHealth, redraws with ShowFill and asks
 * DrainHeld and FightOver whether the drain may run. The muzzle flashes run beside this on timers,
 * OnMuzzle1 and OffMuzzle1 each scheduling the other.
 */
#include "game/levels/player_health.h"

#include <algorithm>

#include "engine/ui/graphic.h"
#include "game/ai/gunmen.h"
#include "game/ai/level_ai_script.h"
#include "game/base/show.h"
#include "game/core/game_stat.h"
#include "game/weapon/bullets_in_flight.h"
#include "game/weapon/gun.h"

namespace game {

void PlayerHealthBar::TakeHealthBar() {
  if (GameStat* stat = GameStat::_instance.get()) {
    PowerOuter = stat->PowerOuter;
    PowerInner = stat->PowerInner;
  }
}

void PlayerHealthBar::ShowFill() {
  engine::GameObject* inner = PowerInner.get();
  // With a scale of 130, a health of 100 fills about 0.77 of the bar; the clamp covers a health
  // that has dropped below 0.
  if (auto* image = inner ? inner->GetComponent<engine::Image>() : nullptr)
    image->set_fillAmount(std::clamp(PlayerHealth / BarScale(), 0.0f, 1.0f));
}

void PlayerHealthBar::CrackAtOrBelow(float threshold) {
  // The threshold itself counts: at 50, a health of exactly 50 shows the crack.
  if (PlayerHealth > threshold) return;
  if (LevelAIScript* director = LevelAIScript::instance.get()) Show(director->CrackImage, true);
}

void PlayerHealthBar::FrameWhileZoomed() {
  const Gun* rifle = Gun::Current();
  Show(PowerOuter, rifle && rifle->Zooming);
}

bool PlayerHealthBar::DrainHeld() {
  const GameStat* stat = GameStat::_instance.get();
  return (stat && Showing(stat->PausePanel)) || PlayerBulletInFlight();
}

void PlayerHealthBar::PlayerDies() {
  if (GameStat* stat = GameStat::_instance.get()) stat->MyFun5();
}

void PlayerHealthBar::Describe(engine::TypeBuilder<PlayerHealthBar>& t) {
  t.field("PlayerHealth", &PlayerHealthBar::PlayerHealth)
      .field("PowerOuter", &PlayerHealthBar::PowerOuter)
      .field("PowerInner", &PlayerHealthBar::PowerInner);
}

void GunmenReturnFire::OnMuzzle1() {
  ShowEnemyMuzzles(true);
  Invoke("OffMuzzle1", 0.5f);
}

void GunmenReturnFire::OffMuzzle1() {
  ShowEnemyMuzzles(false);
  // The blinking can end only here, after the flashes are hidden, so the player's death does not
  // leave them lit.
  if (PlayerHealth > 0) Invoke("OnMuzzle1", 1);
}

bool GunmenReturnFire::FightOver() const {
  const MissionTally* tally = Scr.get();
  // A missing tally does not count as a finished fight; then only the shot's verdict can end it.
  return Gun::Var1 == Gun::LastEnemyKilled || (tally && tally->TotalEnemies == 0);
}

void GunmenReturnFire::Describe(engine::TypeBuilder<GunmenReturnFire>& t) {
  t.field("Flag", &GunmenReturnFire::Flag)
      .field("FailFlag", &GunmenReturnFire::FailFlag)
      .field("PlayerDeadFlag", &GunmenReturnFire::PlayerDeadFlag)
      .field("Scr", &GunmenReturnFire::Scr)
      .op("OnMuzzle1", &GunmenReturnFire::OnMuzzle1)
      .op("OffMuzzle1", &GunmenReturnFire::OffMuzzle1);
}

ENGINE_REGISTER(PlayerHealthBar, engine::Behaviour);
ENGINE_REGISTER(GunmenReturnFire, PlayerHealthBar);

}  // namespace game
