#pragma once
// `Time` s after start its object leaves its parent, keeping its place in the world.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class SettingParentNull : public engine::Behaviour {
 public:
  float Time = 0;

  void Start() override;
  void SetParentNull();

  static void Describe(engine::TypeBuilder<SettingParentNull>& t);
};

}  // namespace game
