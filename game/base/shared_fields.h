#pragma once
// Fields of higher-floor scripts that lower floors reach: the class that owns them derives from
// the base here, so the field keeps its owner's name (`TutorialLevel::instance`) while a reader
// on a lower floor includes only this file.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

// The first mission's guided tutorial (TutorialLevel, core): the fire button hides its arrow.
class TutorialShared : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> FireArrow;

  static inline engine::Ref<TutorialShared> instance;
};

// The older upgrade screen (gun_upgrade): its close-up camera clears the "list read" flag.
class GunUpgradeShared : public engine::Behaviour {
 public:
  static inline bool temp = false;

  static void Describe(engine::TypeBuilder<GunUpgradeShared>& t);
};

}  // namespace game
