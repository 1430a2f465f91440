#pragma once
// At start sets the bool parameter `NameOfAnim` of its own animation state machine.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class onAnimatoionOnStartOfAnimator : public engine::Behaviour {
 public:
  std::string NameOfAnim;

  void Start() override;

  static void Describe(engine::TypeBuilder<onAnimatoionOnStartOfAnimator>& t);
};

}  // namespace game
