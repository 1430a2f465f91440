#pragma once
// Level number 8: two tough criminals. Once one is down the other opens fire: the player's
// health drains by 0.1 a frame (bar scale 130). With a rifle or ammunition that kills them in
// one good hit, they start with 100 hit points instead of the template's.
#include "engine/core/gameobject.h"
#include "game/levels/player_health.h"

namespace game {

class Level9Work : public GunmenReturnFire {
 public:
  static constexpr float kDrainPerFrame = 0.1f;
  static constexpr float kCrackAt = 50;

  engine::Ref<engine::GameObject> Level10Enemy1, Level10Enemy2;

  float BarScale() const override { return 130; }

  // Whether the equipped rifle ("gun") with its ammunition level ("GunAmmo1") brings each of the
  // two down with one 101-point hit.
  static bool OneHitKills(int gun, int ammoLevel);

  void Awake() override;
  void Start() override;
  void Update() override;
  void StartFiring1();

  static void Describe(engine::TypeBuilder<Level9Work>& t);
};

}  // namespace game
