/*
 * Each frame the tally is compared with 2; the first match opens fire and clears Flag, which lets
 * the drain begin. At 0.085 a frame, a health of 100 lasts about 1177 frames.
 */
#include "game/levels/level5_work.h"

#include "game/ai/gunmen.h"

namespace game {

void Level5Work::Start() {
  TakeHealthBar();
  Scr = MissionTally::OfManager();
}

void Level5Work::Update() {
  CrackAtOrBelow(kCrackAt);
  const MissionTally* tally = Scr.get();
  if (tally && tally->TotalEnemies == 2 && Flag) {
    StartFiring1();
    Flag = false;
  }
  FrameWhileZoomed();
  // PlayerDeadFlag is true while the player lives, so the drain ends with his death.
  if (!Flag && PlayerDeadFlag && !DrainHeld() && !FightOver()) {
    PlayerHealth -= kDrainPerFrame;
    ShowFill();
  }
  // Health stays at or below 0 in later frames too; FailFlag lets only the first of them raise the
  // failure.
  if (PlayerHealth <= 0) {
    PlayerDeadFlag = false;
    if (FailFlag) {
      FailFlag = false;
      PlayerDies();
    }
  }
}

void Level5Work::StartFiring1() {
  CriminalsOpenFire(engine::GameObject::FindWithTag("PlayerCube"), true);
  RaiseGun(3);
  Invoke("OnMuzzle1", 1);
}

void Level5Work::Describe(engine::TypeBuilder<Level5Work>& t) { t.op("StartFiring1", &Level5Work::StartFiring1); }

ENGINE_REGISTER(Level5Work, GunmenReturnFire);

}  // namespace game
