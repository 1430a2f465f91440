/*
 * Awake may lower the enemies' hit points to suit the loadout, and Update then runs the return
 * fire. When the tally stands at 1, StartFiring1 runs once and the per-frame drain goes on until
 * the fight is over.
 */
#include "game/levels/level9_work.h"

#include "game/ai/gunmen.h"
#include "game/ballistics/health.h"
#include "game/base/prefs_keys.h"

namespace game {

// The ammunition level matters for rifle 0 alone; rifles 1 and 2 qualify at any level.
bool Level9Work::OneHitKills(int gun, int ammoLevel) { return (gun == 0 && ammoLevel >= 1) || gun == 1 || gun == 2; }

void Level9Work::Awake() {
  Scr = MissionTally::OfManager();
  if (!OneHitKills(keys::gun.get(), keys::GunAmmo1.get())) return;
  for (const engine::Ref<engine::GameObject>& enemy : {Level10Enemy1, Level10Enemy2})
    if (int* hp = enemy ? HitPointsOf(enemy.get()) : nullptr) *hp = 100;
}

void Level9Work::Start() {
  TakeHealthBar();
  // A second try, for a tally that Awake did not find.
  if (!Scr) Scr = MissionTally::OfManager();
}

void Level9Work::Update() {
  const MissionTally* tally = Scr.get();
  if (!tally) return;
  const int left = tally->TotalEnemies;
  if (left == 1 && Flag) {
    StartFiring1();
    Flag = false;
  }
  // Once Flag is cleared the count no longer holds the drain back; only DrainHeld and FightOver
  // do.
  if (!(left > 1 && Flag) && !DrainHeld() && !FightOver()) {
    PlayerHealth -= kDrainPerFrame;
    ShowFill();
  }
  if (PlayerHealth <= 0) PlayerDeadFlag = false;
  if (!PlayerDeadFlag && FailFlag) {
    FailFlag = false;
    PlayerDies();
    // Hides the flashes at once; with the health used up, this call schedules no new one.
    OffMuzzle1();
  }
  CrackAtOrBelow(kCrackAt);
  FrameWhileZoomed();
}

void Level9Work::StartFiring1() {
  CriminalsOpenFire(FailFlag ? engine::GameObject::FindWithTag("PlayerCube") : nullptr, false);
  RaiseGun(3);
  RaiseGun(2);
  Invoke("OnMuzzle1", 1);
}

void Level9Work::Describe(engine::TypeBuilder<Level9Work>& t) {
  t.field("Level10Enemy1", &Level9Work::Level10Enemy1)
      .field("Level10Enemy2", &Level9Work::Level10Enemy2)
      .op("StartFiring1", &Level9Work::StartFiring1);
}

ENGINE_REGISTER(Level9Work, GunmenReturnFire);

}  // namespace game
