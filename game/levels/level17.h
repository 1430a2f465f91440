#pragma once
// Level number 16, the getaway car: switched off in the template and switched on by the rifle when
// the tyre is shot. The car stops with its tyre smoking, its door swings open and the two robbers climb out one
// after the other: each first in the doorway, then standing beside the car.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level17 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Smoke;
  engine::Ref<engine::GameObject> Tyre;  // its first four children are the spinning tyres
  engine::Ref<engine::GameObject> Target1, Target2;      // in the doorway
  engine::Ref<engine::GameObject> Target1_2, Target2_2;  // out of the car
  engine::Ref<engine::GameObject> Door;  // its rotation tween swings it open
  engine::Ref<engine::GameObject> Path;  // the drive: hidden, the car stops
  engine::Ref<engine::GameObject> RedImage;

  static constexpr int kTyres = 4;

  void Start() override;
  void DoorOpen();
  void MyFun();
  void MyFun1();

  static void Describe(engine::TypeBuilder<Level17>& t);
};

}  // namespace game
