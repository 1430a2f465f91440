#pragma once
// The menu scene's level selection on "MenuManager": 37 mission buttons unlocked in order, the
// highlighted next mission and its reward, the starter rifle's upgrade recommendation, and the
// loading bar into the gameplay scene. Also the level and gun screens' small helpers.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace game {

class MyLevelSelection : public engine::Behaviour {
 public:
  using GameObjectRef = engine::Ref<engine::GameObject>;

  std::vector<GameObjectRef> Levels;                   // mission buttons, by level number
  std::vector<GameObjectRef> LockedLevels;             // lock overlays
  std::vector<GameObjectRef> LevelButtonsToBeAnimate;  // highlights
  std::vector<int> LevelRewards;
  engine::Ref<engine::Text> LevelRewardstxt;
  engine::Ref<engine::Transform> ScrollBarOfLevel;
  GameObjectRef MissionDes;  // carries the briefing typewriter
  GameObjectRef LoadingPanel;
  engine::Ref<engine::Image> fillbar;
  engine::Ref<engine::Text> loading_text;
  GameObjectRef RecommendationPanel;
  engine::Ref<engine::Text> RecText;
  GameObjectRef HighlightedScope, HighlightedMuzzle, HighlightedMagazine, HighlightedAmmo;
  GameObjectRef Guns;
  engine::Ref<engine::Button> backon;

  static inline engine::Ref<MyLevelSelection> Instance;
  bool isloading = false;
  bool devalue = false;
};

}  // namespace game
