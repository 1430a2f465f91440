#pragma once
// What the missions in which enemies fire back share: the player's health in this mission, the
// health bar (its frame shown only while the scope is up, its fill the health over the bar's
// scale), the screen crack once the health is low, and the moments a per-frame drain holds
// still (the pause panel is up, or the player's own bullet is still flying).
//
// GunmenReturnFire adds what the criminals with the numbered guns ("Enemy Gun" + k, flash as
// child 0, aiming pose "Gun Pos" + k) do once they open fire: their muzzles blink 0.5 s on, 1 s
// off while the player lives, and the death fail is raised once.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "game/base/mission.h"

namespace game {

class PlayerHealthBar : public engine::Behaviour {
 public:
  float PlayerHealth = 100;
  engine::Ref<engine::GameObject> PowerOuter, PowerInner;  // taken from GameStat at start

  // The health that fills the whole bar.
  virtual float BarScale() const = 0;

  static void Describe(engine::TypeBuilder<PlayerHealthBar>& t);

 protected:
  void TakeHealthBar();
  void ShowFill();
  void CrackAtOrBelow(float threshold);
  void FrameWhileZoomed();
  // The pause panel is up or one of the player's bullets is still on its way.
  static bool DrainHeld();
  // "You are dead" at once.
  static void PlayerDies();
};

class GunmenReturnFire : public PlayerHealthBar {
 public:
  bool Flag = true;            // the gunmen have not opened fire yet
  bool FailFlag = true;        // the death fail has not been raised yet
  bool PlayerDeadFlag = true;  // the player is alive
  engine::Ref<MissionTally> Scr;

  void OnMuzzle1();
  void OffMuzzle1();

  static void Describe(engine::TypeBuilder<GunmenReturnFire>& t);

 protected:
  // Nobody is left to shoot: every counted enemy is down, or the finishing shot on the last one
  // is on its way. The drain stops, so that the victory's bullet camera and panel do not crack
  // the screen or kill the player after he has won.
  bool FightOver() const;
};

}  // namespace game
