#pragma once
// Level number 16: with rifle 1 or 2, or the starter rifle with ammunition of level 2 or more,
// both enemies start at 100 hit points (one good hit each); otherwise they keep the template's.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class OnStartLevel17 : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Level17Enemy1, Level17Enemy2;

  static constexpr int kAmmoAbove = 1;
  static constexpr int kWeakHp = 100;

  void Start() override;

  static void Describe(engine::TypeBuilder<OnStartLevel17>& t);
};

}  // namespace game
