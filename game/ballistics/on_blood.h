#pragma once
// A character's fade-out materials: MyFun makes the body fully opaque again.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"
#include "kit/tween/tween.h"

namespace game {

class OnBlood : public engine::Behaviour {
 public:
  float Time = 0;
  engine::Ref<engine::GameObject> blood;
  engine::Ref<engine::GameObject> Skull1;
  std::vector<engine::MaterialRef> tranparentObject;
  engine::MaterialRef dissolveMaterial;
  kit::Tween tweener;
  float targetValue = 1;
  float currentValue = 0;

  static inline engine::Ref<OnBlood> instance;  // the last one started

  void Start() override;
  // Alpha 1 on every material of tranparentObject, "_DissolveAmount" 0 on the first.
  void MyFun();

  static void Describe(engine::TypeBuilder<OnBlood>& t);
};

}  // namespace game
