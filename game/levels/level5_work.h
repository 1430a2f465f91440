#pragma once
// Level number 4: three terrorists with guns "Enemy Gun1" to "Enemy Gun3". Once the player has
// killed one, the other two turn on him, raise their guns and fire: his health drains by 0.085
// a frame (bar scale 100) until he finishes them or dies.
#include "game/levels/player_health.h"

namespace game {

class Level5Work : public GunmenReturnFire {
 public:
  static constexpr float kDrainPerFrame = 0.085f;
  static constexpr float kCrackAt = 50;

  float BarScale() const override { return 100; }

  void Start() override;
  void Update() override;
  void StartFiring1();

  static void Describe(engine::TypeBuilder<Level5Work>& t);
};

}  // namespace game
