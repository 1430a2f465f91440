#pragma once
// Places `player` at start where the played level's entry of `LevelPositions` stands (position
// and angles); a level without an entry leaves him where he is.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"

namespace game {

class SetPositionOfPlayer : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::Transform>> LevelPositions;  // by level number
  engine::Ref<engine::GameObject> player;

  void Start() override;

  static void Describe(engine::TypeBuilder<SetPositionOfPlayer>& t);
};

}  // namespace game
