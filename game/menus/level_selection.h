#pragma once
// The menu scene's level selection on "MenuManager": 37 mission buttons unlocked in order, the
// highlighted next mission and its reward, the starter rifle's upgrade recommendation, and the
// loading bar into the gameplay scene. Also the level and gun screens' small helpers.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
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
  GameObjectRef NotReady;  // says that the chosen mission cannot be played yet

  static inline engine::Ref<MyLevelSelection> Instance;
  bool isloading = false;
  bool devalue = false;

  static constexpr int kLevelCount = 37;
  static constexpr float kFillPerSecond = 0.19f;
  static constexpr float kLoadAt = 0.998f;
  static constexpr float kInterAdDelay = 3.5f;
  static constexpr int kGameplayScene = 2;

  void Start() override;
  void FixedUpdate() override;
  void Update() override;
  void OnDestroy() override;

  // Scrolls the list to the page of the highest unlocked level.
  void SetScrollBarFunc();
  // A mission button: n is the mission's 1-based number.
  void set_level_number(int n);
  // Moves the highlight to mission a (1-based).
  void LevelAnimate(int a);
  // The play button: the briefing's level, then the loading bar.
  void gameplay();
  void GoToGamePlay();
  void WaitforAd();
  void ShowInterAd2();
  void RecClose();
  // The recommendation's upgrade button: opens the upgrade screen on the recommended parts.
  void GoToUpgrade();

  // One page of the upgrade screen to open, and how often to browse right on it.
  struct UpgradeStep {
    std::string opener;
    int presses = 0;
    bool operator==(const UpgradeStep&) const = default;
  };
  // The upgrade jump for the saved progress: every rule of the ladder that holds, in order.
  static std::vector<UpgradeStep> UpgradeSteps();

  // Any rifle better than the starter equipped or owned: no recommendation panel, no back lock.
  static bool OwnsBetterRifle();
  // Local Y of the list content for a "level_complete".
  static float ScrollYFor(int levelComplete);

  static void Describe(engine::TypeBuilder<MyLevelSelection>& t);

 private:
  enum class Part { Scope, Magazine, Muzzle, Ammo };
  // A rung of the ladder: the attachment, owned at that level, is due at that progress.
  static bool LadderHolds(Part part, int owned, int levelComplete);
  void Recommend(Part part);
  void ShowOnlyHighlight(int index);
  void Unlock(int levelComplete);
  void Recommendations(int levelComplete);

  float fill_ = 0;  // mirrors the bar, so the loader runs without one
  std::shared_ptr<engine::AsyncOperation> load_;
};

// On the level screen: once a better rifle is owned, the recommendation closes and the back
// button is released shortly after the screen opens.
class LevelSelcManager : public engine::Behaviour {
 public:
  engine::Ref<engine::Button> BackBack;

  static constexpr float kDelay = 0.03f;

  void OnEnable() override;
  void RecFalse();

  static void Describe(engine::TypeBuilder<LevelSelcManager>& t);
};

// Highlights on the gun screens: the equipped rifle's tile when shown, the chosen spec on a tap.
class SelectionSpriteScript : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> SelectedSprite;
  std::vector<engine::Ref<engine::GameObject>> SelectedSpecSprite;

  void OnEnable() override;
  void SelectedSpriteMethod(int value);

  static void Describe(engine::TypeBuilder<SelectionSpriteScript>& t);
};

}  // namespace game
