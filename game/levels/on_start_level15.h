#pragma once
// Level number 14: the range cube keeps the target out of the stock rifle's reach; rifle 1 or 2,
// or the starter rifle with a muzzle of level 2 or more, takes it away at start.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class OnStartLevel15 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> RangeCubeLevel15;

  static constexpr int kMuzzleAbove = 1;

  void Start() override;

  static void Describe(engine::TypeBuilder<OnStartLevel15>& t);
};

}  // namespace game
