#pragma once
// `Time` s after start its object is removed.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class DestroyObject : public engine::Behaviour {
 public:
  float Time = 0;

  void Start() override;
  void Des();

  static void Describe(engine::TypeBuilder<DestroyObject>& t);
};

}  // namespace game
