#pragma once
// The stealth meter: holding P with the meter full slows time while the rifle is ready and holds
// the breath until the meter runs dry; then it refills.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "kit/fps/fps_controller.h"

namespace game {

class Stealth_recovery : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> stealth;  // a filled image: its fill amount is the meter
  engine::Ref<kit::FPSController> fps;      // found at start on the object tagged "Player"
  bool temp = false;    // refilling
  bool temp_1 = false;  // with temp false: full; both false: draining

  static constexpr float kDrainPerSecond = 0.3f;
  static constexpr float kRefillPerSecond = 0.1f;
  static constexpr float kFirstMissionDrainPerFrame = 0.0000003f;

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<Stealth_recovery>& t);
};

}  // namespace game
