#pragma once
// Level number 11: `Level12Time` s after start the target opens the car door and gets in; 4.5 s
// later the door shuts, and a target still alive then is lost, unless one of the player's
// bullets is in flight at that moment. No later check is made.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level12FailDueToLostTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Door;  // carries the rotation tween that swings it open
  engine::Ref<engine::GameObject> CarPath;
  engine::Ref<engine::GameObject> Target;
  float Level12Time = 0;

  static constexpr int kLevel = 11;

  void Start() override;
  void MyFun12();
  void Do12();

  static void Describe(engine::TypeBuilder<Level12FailDueToLostTarget>& t);
};

}  // namespace game
