#pragma once
// What a finished mission pays and shows: the completion panel's animated score lines and its
// doubled reward, the failure panel's consolation and hint link, the innocents' death watcher,
// and the older result flow driven by the saved "level_failed_complete".
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/core/enemy_counter.h"
#include "game/base/rewarded.h"

namespace game {

// On the completion panel: pays once, the first time the panel shows.
class CompleteMissionAnimatedScore : public engine::Behaviour, public RewardedVideoScreen {
 public:
  engine::Ref<engine::Text> MissionRewardText, EnemiesKilledReward, HeadshotText, TotalText;
  int Reward1 = 0;      // the level's reward
  int Reward2 = 0;      // 100 per enemy of the level
  int Reward3 = 0;      // 200 per head shot
  int TotalReward = 0;
  std::vector<int> LevelRewards;  // by level number
  engine::Ref<EnemyCounter> CounterScr;
  engine::Ref<engine::GameObject> AccomplishedText, Glow, rewardGrantedPopup;
  engine::Ref<engine::Button> NextButton, RestartButton, homeBtn, rewardBtn;

  static inline engine::Ref<CompleteMissionAnimatedScore> instance;

  void Awake() override;
  void OnEnable() override;

  void DoubleYourRewardclick();
  // The rewarded video paid out: the level reward once more.
  void AfterYouDoubleReward();
  // The doubled reward (5) is this panel's.
  bool RewardedVideoPaid(int option) override;

  void Animation1();  // the banner
  void Animation2();  // the enemies line
  void Animation3();  // the headshot line
  void Animation4();  // the total line
  void Animation5();  // the glow, and the way out
  void HideRewardGranted();

  bool paid() const { return paid_; }

  static void Describe(engine::TypeBuilder<CompleteMissionAnimatedScore>& t);

 private:
  bool paid_ = false;
};

// On the failure panel: a consolation plus the head shots, paid the first time it shows.
class FailedMission : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> MissionRewardText, HeadshotText, TotalText;
  int Reward1 = 300;
  int Reward3 = 0;
  int TotalReward = 0;

  void OnEnable() override;

  bool paid() const { return paid_; }

  static void Describe(engine::TypeBuilder<FailedMission>& t);

 private:
  bool paid_ = false;
};

// On the failure panel: a link per level number; without links in the scene they come from the
// deployment settings, under each level's hint link key. The button shows on the levels with a
// hint.
class HintOnLevelFail : public engine::Behaviour {
 public:
  std::vector<std::string> URL;
  engine::Ref<engine::GameObject> HintButton;

  void Awake() override;
  void OnEnable() override;
  void OpenHint();

  static void Describe(engine::TypeBuilder<HintOnLevelFail>& t);
};

// On each innocent: fails the mission once its hit points are gone, whatever took them.
class FailDueToInnocentKill : public engine::Behaviour {
 public:
  bool flag = false;

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<FailDueToInnocentKill>& t);
};

// The older result flow: per-level scripts store "complete" or "failed" under
// "level_failed_complete"; the first result of the scene pays a fixed bonus, raises the unlocked
// level and freezes the game under the older screens.
class level_failed_complete : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> failed_canvas, complete_canvas, top_bar;
  engine::Ref<engine::Text> coins_text, bar_text;
  engine::Ref<engine::Text> headshot, bodyshot, total;
  engine::Ref<engine::Text> failed_text;
  engine::Ref<engine::Slider> slide;
  engine::Ref<engine::GameObject> rateus_panel;
  engine::Ref<engine::GameObject> action_Camera;
  engine::Ref<engine::Canvas> touch;
  bool level_comp = false;
  bool temp = false;

  static constexpr int kHeadshotBonus = 1000;
  static constexpr int kBodyshotBonus = 500;
  static constexpr int kLastAutoUnlock = 21;  // "level_complete" is raised only up to here

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<level_failed_complete>& t);

 private:
  void HandleComplete();
  void HandleFailed();
  engine::Routine Complete();
  engine::Routine Failed();
  void DisableTouch();
};

}  // namespace game
