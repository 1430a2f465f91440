/*
 * Carries a mission from its last event to its result screen. CompleteFun and the FailFun variants
 * hide the rifle view and use Invoke to schedule a MyFun step by name; that step raises the panel,
 * and an ad step follows a second later and also destroys the level content. The fields a, flag
 * and Isfail hold what has already happened, so late or repeated results can be told apart. Time
 * scale, volume and DummyStats are global and outlive the scene, so Awake and Start reset them
 * before play.
 */
#include "game/core/game_stat.h"

#include <exception>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "game/ads/ad_calls.h"
#include "game/base/level_facts.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "game/core/on_selected_level.h"
#include "game/weapon/gun.h"
#include "game/weapon/zoom.h"

namespace game {

namespace {

// The level number shown to the player.
std::string ShownLevel() { return std::to_string(SatAdd(keys::level_num.get(), 1)); }

// The interstitial of a result: the remote switch decides; without it every second result
// shows one.
void RequestInterstitial() {
  if (ads::ConfigAd()) {
    ads::ShowInterstitialAd(0);
    return;
  }
  // Counting from 0, the first result raises InitAd to 1 and shows nothing; the second raises it
  // to 2, requests the ad and sets the count back to 0.
  if (keys::InitAd.add(1) > 1) {
    ads::ShowInterstitialAdComp(0);
    keys::InitAd.set(0);
  }
}

// OnSelectedLevel creates the content in its Awake and keeps the reference; without that object or
// its content there is nothing to do.
void DestroyLevelContent() {
  if (OnSelectedLevel* sel = OnSelectedLevel::_instance.get())
    if (engine::GameObject* content = sel->CurrentLvlObj.get()) engine::Destroy(content);
}

void ToggleScope() {
  if (MyZoomScript* zoom = MyZoomScript::instance.get()) zoom->ZoomscopeActive();
}

}  // namespace

// Reacts to option 5 only, and only on the object held in _instance, so a duplicate waiting to be
// destroyed shows no notice.
void GameStat::RewardedVideoMissing(int option) {
  if (option == 5 && _instance.get() == this) Show(gpnoads, true);
}

void GameStat::SetSortingOrder(int order) {
  if (engine::GameObject* g = CanvasOfPanel.get())
    if (auto* canvas = g->GetComponent<engine::Canvas>()) canvas->sortingOrder = order;
}

// Disables the canvas component and leaves its game object active. Nothing in this class enables
// it again, so it belongs to the end of a mission and not to a pause.
void GameStat::DisableTouchCanvas() {
  if (engine::GameObject* g = CFCanvas.get())
    if (auto* canvas = g->GetComponent<engine::Canvas>()) canvas->set_enabled(false);
}

// The first instance wins: a second one destroys its whole game object and returns before it
// touches the shared state.
void GameStat::Awake() {
  if (GameStat* other = _instance.get(); other && other != this) {
    engine::Destroy(gameObject());
    return;
  }
  _instance = this;
  // PauseForOpenAdFunc sets both of these to 0 and RestartFun restores only the time scale, so a
  // new mission has to reset the volume itself.
  engine::Time::timeScale = 1;
  engine::AudioListener::volume = 1;
}

void GameStat::Start() {
  if (_instance.get() != this) return;  // a duplicate on its way out
  for (const engine::MaterialRef& m : TransparentsMat)
    if (m) m->SetFloat("_DissolveAmount", 0);
  a = 0;
  // NextButton sets this to 1 for the menu. Since it is cleared here, a NextButton call must come
  // after this Start to have an effect.
  DummyStats = 0;
  flag = true;
  ads::LogEvent("levelStart" + ShownLevel());
}

void GameStat::Update() {
  // Checked every frame because a failure step scheduled before the completion can still fire and
  // show its panel; with a at 1 the next Update hides it again.
  if (Gun::Var1 == Gun::LastEnemyKilled || a == 1) Show(FailPanel, false);
  // Runs after the hide above, so the stealth button goes only when the failure panel is really
  // staying up.
  if (Showing(FailPanel)) Show(StealthButton, false);
}

// ---- completion ----

void GameStat::CompleteFun() {
  if (const std::string& headline = PlayedLevelFacts().headline; !headline.empty()) SetText(CompleteText, headline);
  // Set at once and not in MyFun, so that Update already suppresses the failure panel during the
  // four seconds before the result.
  a = 1;
  // Progress moves only when the newest unlocked level is won: with both values at 3,
  // level_complete becomes 4, while replaying level 1 leaves it at 3. A second call for the same
  // level finds 3 against 4 and adds nothing.
  if (keys::level_num.get() == keys::level_complete.get()) keys::level_complete.add(1);
  Invoke("MyFun", 4);
  Show(GunView, false);
  Show(Scope, false);
  Show(FailPanel, false);
}

void GameStat::MyFun() {
  flag = false;
  Show(CompletePanel, true);
  ads::LogEvent("levelcomp" + ShownLevel());
  Show(topbarImage, false);
  DisableTouchCanvas();
  Show(TopBar, true);
  SetSortingOrder(101);
  Invoke("AdFunComplete", 1);
}

void GameStat::AdFunComplete() {
  RequestInterstitial();
  // The rating panel comes up at 4, 8, 12 and so on, until FirstRate is set. The test for more
  // than 0 is needed because 0 % 4 is 0 as well.
  const int unlocked = keys::level_complete.get();
  if (unlocked > 0 && unlocked % 4 == 0 && keys::FirstRate.get() == 0) {
    Show(RateUsPanel, true);
    Show(topbarImage, false);
  }
  DestroyLevelContent();
}

// ---- failure ----

void GameStat::FailFun() {
  Show(GunView, false);
  // The reason is chosen when the step runs, so MyFun2 sees Gun::InnocentName as it stands four
  // seconds from now.
  Invoke("MyFun2", 4);
}
void GameStat::FailFun00() {
  Show(GunView, false);
  Invoke("MyFun01", 0.5f);
}
void GameStat::FailFun1() {
  Show(GunView, false);
  Invoke("MyFun3", 1);
}
void GameStat::FailFun2() {
  Show(GunView, false);
  Invoke("MyFun4", 3);
}
void GameStat::FailFun3() {
  Show(GunView, false);
  Invoke("MyFun5", 1);
}
void GameStat::FailFun4() {
  Show(GunView, false);
  Invoke("MyFun6", 0.1f);
}
void GameStat::FailFun5() {
  Show(GunView, false);
  Invoke("MyFun7", 0.1f);
}

// Steps 2 to 6 of every failure result; the caller has cleared `flag`. An empty reason keeps
// the scene's text.
void GameStat::ShowFailure(const std::string& reason, bool requestAd) {
  if (!reason.empty()) SetText(FailReason, reason);
  Show(FailPanel, true);
  ads::LogEvent("levelFail" + ShownLevel());
  Show(topbarImage, false);
  // The banner gives way to the rectangle ad, which RestartFun and NextButton hide when the player
  // leaves the panel.
  ads::HideAdmobBanner();
  ads::ShowAdmobRect();
  // AdFunFail also destroys the level content, so a caller that passes false has to schedule it
  // itself, as MyFun4 does.
  if (requestAd) Invoke("AdFunFail", 1);
  Show(TopBar, true);
  SetSortingOrder(101);
  DisableTouchCanvas();
}

void GameStat::MyFun01() {
  flag = false;
  ShowFailure(PlayedLevelFacts().failure.timeUp, true);
}

void GameStat::MyFun2() {
  flag = false;
  const FailureReasons& reasons = PlayedLevelFacts().failure;
  // The emptiness check keeps a level without a too-early name from matching an empty
  // Gun::InnocentName.
  const bool tooEarly = !reasons.tooEarlyName.empty() && Gun::InnocentName == reasons.tooEarlyName;
  ShowFailure(tooEarly ? reasons.tooEarly : reasons.innocent, true);
}

void GameStat::MyFun3() {
  flag = false;
  ShowFailure("Out of Bullets", true);
}

void GameStat::MyFun4() {
  // Read before it is cleared: only when no result step has run yet does this one schedule
  // AdFunFail. A later target-lost step still shows the panel but requests no further ad, which is
  // why ShowFailure gets false.
  const bool first = flag;
  flag = false;
  if (first) Invoke("AdFunFail", 1);
  ShowFailure(PlayedLevelFacts().failure.targetLost, false);
}

void GameStat::MyFun5() {
  flag = false;
  ShowFailure("You are dead", true);
}

void GameStat::MyFun6() {
  flag = false;
  ShowFailure("Hostages are killed by the terrorists.", true);
}

void GameStat::MyFun7() {
  flag = false;
  ShowFailure("Bomb is Planted on the building.", true);
}

void GameStat::AdFunFail() {
  // Isfail starts true and is not set again in this class, so one GameStat requests at most one
  // failure ad, however many steps lead here. The content cleanup below runs regardless.
  if (Isfail) {
    RequestInterstitial();
    Isfail = false;
  }
  DestroyLevelContent();
}

// ---- buttons ----

void GameStat::PauseFun() {
  Show(PausePanel, true);
  Show(topbarImage, false);
  Show(TopBar, true);
  SetSortingOrder(101);
  engine::Time::timeScale = 0;
}

void GameStat::PauseForOpenAdFunc() {
  // A result or the shop already covers the game, so no pause panel is laid over it and time and
  // sound stay as they are.
  if (Showing(CompletePanel) || Showing(FailPanel) || Showing(ShopPanel)) return;
  Show(PausePanelforOpenAd, true);
  Show(topbarImage, false);
  Show(TopBar, true);
  SetSortingOrder(101);
  ToggleScope();
  ads::HideAdmobBanner();
  ads::HideAdmobRect();
  engine::Time::timeScale = 0;
  engine::AudioListener::volume = 0;
}

// Undoes both kinds of pause: it hides either panel and restores time and volume, although
// PauseFun stops only the time.
void GameStat::ResumeFun() {
  Show(PausePanel, false);
  Show(PausePanelforOpenAd, false);
  Show(topbarImage, true);
  Show(TopBar, false);
  SetSortingOrder(0);
  ads::HideAdmobRect();
  ToggleScope();
  engine::Time::timeScale = 1;
  engine::AudioListener::volume = 1;
}

void GameStat::RestartFun() {
  engine::Time::timeScale = 1;
  ads::HideAdmobRect();
  if (engine::Scene* scene = engine::SceneManager::GetActiveScene()) engine::SceneManager::LoadScene(scene->name());
}

void GameStat::NextButton() {
  engine::Time::timeScale = 1;
  // Must be set before the menu loads, as the menu reads it to open on the level selection.
  // OnSelectedLevel::Start comes through here too when a level has no content.
  DummyStats = 1;
  ads::HideAdmobRect();
  engine::SceneManager::LoadSceneAsync("Menu Scene");
}

void GameStat::ShopCloseInGame() { Show(ShopPanel, false); }

// Shows one coin per call and calls itself again after 0.15 s. From CoinNumber 0 it runs for
// indexes 0 to 15, about 2.25 s in all, and stops at 15. A row with fewer children is tolerated:
// the index check skips the missing ones.
void GameStat::DoAnimation() {
  if (engine::GameObject* row = CoinRow.get()) {
    const auto& coins = row->children();
    if (CoinNumber >= 0 && CoinNumber < int(coins.size())) coins[size_t(CoinNumber)]->SetActive(true);
  }
  if (CoinNumber < 15) {
    ++CoinNumber;
    Invoke("DoAnimation", 0.15f);
  }
}

void GameStat::AnimationClose() { Show(CoinRow, false); }

// The step names passed to Invoke above appear here as ops, so renaming a step means changing both
// places. Registering _instance lets late::StaticInstance find this object by class name.
void GameStat::Describe(engine::TypeBuilder<GameStat>& t) {
  t.field("PausePanel", &GameStat::PausePanel)
      .field("PausePanelforOpenAd", &GameStat::PausePanelforOpenAd)
      .field("CompletePanel", &GameStat::CompletePanel)
      .field("FailPanel", &GameStat::FailPanel)
      .field("ShopPanel", &GameStat::ShopPanel)
      .field("RateUsPanel", &GameStat::RateUsPanel)
      .field("topbarImage", &GameStat::topbarImage)
      .field("TopBar", &GameStat::TopBar)
      .field("CanvasOfPanel", &GameStat::CanvasOfPanel)
      .field("CFCanvas", &GameStat::CFCanvas)
      .field("FailReason", &GameStat::FailReason)
      .field("CompleteText", &GameStat::CompleteText)
      .field("GunView", &GameStat::GunView)
      .field("Scope", &GameStat::Scope)
      .field("StealthButton", &GameStat::StealthButton)
      .field("CoinRow", &GameStat::CoinRow)
      .field("CoinNumber", &GameStat::CoinNumber)
      .field("TransparentsMat", &GameStat::TransparentsMat)
      .field("Timer", &GameStat::Timer)
      .field("timeText", &GameStat::timeText)
      .field("WarningImage", &GameStat::WarningImage)
      .field("PowerOuter", &GameStat::PowerOuter)
      .field("PowerInner", &GameStat::PowerInner)
      .field("SliderZoom", &GameStat::SliderZoom)
      .field("gpnoads", &GameStat::gpnoads)
      .field("a", &GameStat::a)
      .field("flag", &GameStat::flag)
      .field("Isfail", &GameStat::Isfail)
      .static_field("DummyStats", &GameStat::DummyStats)
      .static_field("_instance", &GameStat::_instance)
      .op("CompleteFun", &GameStat::CompleteFun)
      .op("FailFun", &GameStat::FailFun)
      .op("FailFun00", &GameStat::FailFun00)
      .op("FailFun1", &GameStat::FailFun1)
      .op("FailFun2", &GameStat::FailFun2)
      .op("FailFun3", &GameStat::FailFun3)
      .op("FailFun4", &GameStat::FailFun4)
      .op("FailFun5", &GameStat::FailFun5)
      .op("MyFun", &GameStat::MyFun)
      .op("MyFun01", &GameStat::MyFun01)
      .op("MyFun2", &GameStat::MyFun2)
      .op("MyFun3", &GameStat::MyFun3)
      .op("MyFun4", &GameStat::MyFun4)
      .op("MyFun5", &GameStat::MyFun5)
      .op("MyFun6", &GameStat::MyFun6)
      .op("MyFun7", &GameStat::MyFun7)
      .op("AdFunComplete", &GameStat::AdFunComplete)
      .op("AdFunFail", &GameStat::AdFunFail)
      .op("PauseFun", &GameStat::PauseFun)
      .op("PauseForOpenAdFunc", &GameStat::PauseForOpenAdFunc)
      .op("ResumeFun", &GameStat::ResumeFun)
      .op("RestartFun", &GameStat::RestartFun)
      .op("NextButton", &GameStat::NextButton)
      .op("ShopCloseInGame", &GameStat::ShopCloseInGame)
      .op("DoAnimation", &GameStat::DoAnimation)
      .op("AnimationClose", &GameStat::AnimationClose);
}

ENGINE_REGISTER(GameStat, MissionOutcome);

}  // namespace game
