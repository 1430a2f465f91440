#pragma once
// On the object that drives a car (its AiCarNew): switching that object off stops the car, which
// otherwise would roll on under the last torque its driver gave. Off, every wheel loses its motor
// and brakes with `brakeTorque`; on again, the brakes come off and the driver takes over.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/physics/wheel_collider.h"

namespace game {

class CarHandbrake : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::WheelCollider>> wheels;
  float brakeTorque = 3000;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(engine::TypeBuilder<CarHandbrake>& t);
};

}  // namespace game
