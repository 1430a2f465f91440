#pragma once
// Level number 18: a trigger volume on the target's way; when "Real Target" walks into it the
// enemy's path stops and he turns nervous, once.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"

namespace game {

class Level19Script : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Enemy_, EnemyPath;
  bool flag = false;  // armed at start, cleared when it fires

  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<Level19Script>& t);
};

}  // namespace game
