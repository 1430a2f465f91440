#pragma once
// On a character by an escape path: when the runner ("Run") reaches its trigger it breaks into
// its run facing along the street and the first two escape paths speed up.
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace game {

class PlayParkourAnimation : public engine::Behaviour {
 public:
  static constexpr float kRunSpeed = 3;  // of the followers of the first two "Paths Run" children

  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<PlayParkourAnimation>&) {}
};

}  // namespace game
