#pragma once
// The mission's target line: TargetText shows the entry of Texts at the level number.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/text.h"

namespace game {

class ShowingTargerText : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> TargetText;
  std::vector<std::string> Texts;  // one per level number

  void Start() override;

  static void Describe(engine::TypeBuilder<ShowingTargerText>& t);
};

}  // namespace game
