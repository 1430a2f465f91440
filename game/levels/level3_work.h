#pragma once
// Level number 2: when the dog's walk ends it barks and drops the bag; the bag carrier walks
// over, picks it up and from then on is the mission's target: hittable, counted by the tally,
// no longer an innocent.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class Level3Work : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Dog, DogPath;
  engine::Ref<engine::GameObject> DogsBag, RealBag, RealBag2;  // the bag by the dog, dropped, in his hand
  engine::Ref<engine::GameObject> RealTarget, RealTargetPath;
  bool flag = true;  // the dog's walk has not ended yet

  void Start() override;
  void Update() override;

  void DoWork();
  void DogBarkingOff();
  void StartWalking();
  void DoWork1();
  void RealBagOn();
  void DoWork2();

  static void Describe(engine::TypeBuilder<Level3Work>& t);
};

}  // namespace game
