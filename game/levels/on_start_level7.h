#pragma once
// Level number 6: the range cube keeps the target out of the stock rifle's reach; rifle 1 or 2,
// or the starter rifle with any muzzle upgrade, takes it away at start.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class OnStartLevel7 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RangeCubeLevel7;

  static constexpr int kMuzzleAbove = 0;

  void Start() override;

  static void Describe(engine::TypeBuilder<OnStartLevel7>& t);
};

}  // namespace game
