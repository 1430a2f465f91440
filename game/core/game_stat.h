#pragma once
// The mission's outcome on screen, on "GameManager": start (time, volume, analytics), pause and
// resume, completion, and failure for one of seven reasons, each a delayed result step with its
// reason text; the result panels, the ad requests at fixed points, and the shared HUD pieces
// other scripts take from here.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/base/mission.h"
#include "game/base/rewarded.h"

namespace game {

class GameStat : public MissionOutcome, public RewardedVideoScreen {
 public:
  // Panels.
  engine::Ref<engine::GameObject> PausePanel, PausePanelforOpenAd, CompletePanel, FailPanel, ShopPanel,
      RateUsPanel;
  engine::Ref<engine::GameObject> topbarImage;   // hidden while a panel is up
  engine::Ref<engine::GameObject> TopBar;        // shown while a panel is up
  engine::Ref<engine::GameObject> CanvasOfPanel;  // its canvas sorts at 101 while a panel is up, else 0
  engine::Ref<engine::GameObject> CFCanvas;       // the touch controls' canvas
  engine::Ref<engine::Text> FailReason, CompleteText;
  engine::Ref<engine::GameObject> GunView, Scope, StealthButton;
  engine::Ref<engine::GameObject> CoinRow;  // the coin pictures of a panel, by child index
  int CoinNumber = 0;                       // the next coin to show
  std::vector<engine::MaterialRef> TransparentsMat;  // "_DissolveAmount" 0 at mission start

  // Taken by others: the clock, the warning banner, the health bar and the zoom slider, the
  // no-rewarded-ad notice.
  engine::Ref<engine::GameObject> Timer;
  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> WarningImage;
  engine::Ref<engine::GameObject> PowerOuter, PowerInner;
  engine::Ref<engine::Slider> SliderZoom;
  engine::Ref<engine::GameObject> gpnoads;

  int a = 0;          // 1 once completed: the failure panel is kept hidden
  bool flag = false;  // true from mission start to the first result step
  bool Isfail = true;  // the failure ad request has not run yet

  static inline int DummyStats = 0;  // 1: the menu opens on the level selection
  static inline engine::Ref<GameStat> _instance;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Called by other scripts; each hides the rifle view and schedules its result step.
  void CompleteFun() override;  // MyFun after 4 s
  void FailFun() override;      // MyFun2 after 4 s: innocent killed
  void FailFun00() override;    // MyFun01 after 0.5 s: time up
  void FailFun1() override;     // MyFun3 after 1 s: out of bullets
  void FailFun2() override;     // MyFun4 after 3 s: target lost
  void FailFun3() override;     // MyFun5 after 1 s: player dead
  void FailFun4() override;     // MyFun6 after 0.1 s: hostages killed
  void FailFun5() override;     // MyFun7 after 0.1 s: bomb planted

  // Result steps.
  void MyFun();
  void MyFun01();
  void MyFun2();
  void MyFun3();
  void MyFun4();
  void MyFun5();
  void MyFun6();
  void MyFun7();
  void AdFunComplete();
  void AdFunFail();

  // Buttons.
  void PauseFun();
  void PauseForOpenAdFunc();
  void ResumeFun();
  void RestartFun();
  void NextButton();
  void ShopCloseInGame();
  void DoAnimation();
  void AnimationClose();

  // Rewarded videos: the doubled reward is the completion panel's; a missing video shows the
  // mission's notice.
  bool RewardedVideoPaid(int option) override { return false; }
  void RewardedVideoMissing(int option) override;

  static void Describe(engine::TypeBuilder<GameStat>& t);

 private:
  void SetSortingOrder(int order);
  void DisableTouchCanvas();
  void ShowFailure(const std::string& reason, bool requestAd);
};

}  // namespace game
