/*
 * Turns the end of a mission into coins and screens. The two newer panels pay from OnEnable: it
 * works out the parts, fills the texts, adds the total to the saved coins and sets paid_, so
 * enabling the panel again adds nothing. The level_failed_complete flow instead polls a saved
 * string in Update, and its temp flag lets one result through per scene before a routine slows the
 * game to a near stop under a canvas. FailDueToInnocentKill polls hit points and reports to
 * GameStat, while the hint code only looks up a link by level number.
 */
#include "game/core/results.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "game/ads/ad_calls.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/game_stat.h"
#include "game/base/level_facts.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "game/weapon/gun.h"
#include "game/weapon/level_loading.h"

namespace game {

namespace {

// A text that is not assigned is skipped, so a panel may leave out any of its lines and still pay.
void SetText(const engine::Ref<engine::Text>& t, int value) {
  if (engine::Text* text = t.get()) text->text = std::to_string(value);
}

// A score line is revealed by showing the object that holds it.
void ShowLine(const engine::Ref<engine::Text>& t) {
  if (engine::Text* text = t.get())
    if (engine::Transform* parent = text->transform()->parent()) parent->gameObject()->SetActive(true);
}

void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->set_interactable(on);
}

}  // namespace

// ---- CompleteMissionAnimatedScore ----

void CompleteMissionAnimatedScore::Awake() { instance = this; }

// The whole sum is booked here, before any line is revealed, so leaving the panel early costs the
// player nothing. For a level reward of 500, a tally of 8 and 2 head shots it is 500 + 800 + 400 =
// 1700.
void CompleteMissionAnimatedScore::OnEnable() {
  if (paid_) return;
  paid_ = true;
  // Taken again after Awake, so that the panel which paid last is the one that answers for the
  // rewarded video.
  instance = this;
  const int level = keys::level_num.get();
  // A level number outside the list pays 0 for this part instead of reading past its end.
  Reward1 = level >= 0 && level < int(LevelRewards.size()) ? LevelRewards[size_t(level)] : 0;
  const EnemyCounter* tally = CounterScr.get();
  Reward2 = (tally ? tally->a : 0) * 100;
  Reward3 = Gun::HeadshotCounter * 200;
  TotalReward = Reward1 + Reward2 + Reward3;
  SetInteractable(rewardBtn, true);

  SetText(MissionRewardText, Reward1);
  SetText(EnemiesKilledReward, Reward2);
  SetText(HeadshotText, Reward3);
  SetText(TotalText, TotalReward);
  keys::coins.add(TotalReward);
  ShowLine(MissionRewardText);

  // The delays all count from this moment, so the lines appear half a second apart and the exit
  // buttons 1.5 s after the total. The names must stay the same as the ops in Describe.
  Invoke("Animation1", 0.75f);
  Invoke("Animation2", 1.25f);
  Invoke("Animation3", 1.75f);
  Invoke("Animation4", 2.25f);
  Invoke("Animation5", 3.75f);
}

void CompleteMissionAnimatedScore::Animation1() { Show(AccomplishedText, true); }
void CompleteMissionAnimatedScore::Animation2() { ShowLine(EnemiesKilledReward); }
void CompleteMissionAnimatedScore::Animation3() { ShowLine(HeadshotText); }
void CompleteMissionAnimatedScore::Animation4() { ShowLine(TotalText); }

// The three exit buttons become usable only here, 3.75 s after the payout, once every score line
// has had its turn.
void CompleteMissionAnimatedScore::Animation5() {
  Show(Glow, true);
  SetInteractable(NextButton, true);
  SetInteractable(RestartButton, true);
  SetInteractable(homeBtn, true);
}

void CompleteMissionAnimatedScore::DoubleYourRewardclick() {
  // Option 5 marks the video as this panel's; RewardedVideoPaid checks for the same number, so
  // change both together.
  ads::SetOption(5);
  ads::ShowRewardedVideoAd();
}

// OnEnable has already paid the single total, so only the extra Reward1 goes to the coins while
// the texts show the doubled figures. With parts of 500, 800 and 400 the total text goes from 1700
// to 2200 and the coins gain 500. Reward1 itself keeps its single value.
void CompleteMissionAnimatedScore::AfterYouDoubleReward() {
  SetInteractable(rewardBtn, false);
  TotalReward = Reward2 + 2 * Reward1 + Reward3;
  SetText(TotalText, TotalReward);
  keys::coins.add(Reward1);
  SetText(MissionRewardText, 2 * Reward1);
  Show(rewardGrantedPopup, true);
  Invoke("HideRewardGranted", 2.5f);
}

bool CompleteMissionAnimatedScore::RewardedVideoPaid(int option) {
  // False means the payout was not taken here, either because the option belongs to something else
  // or because another panel holds instance.
  if (option != 5 || instance.get() != this) return false;
  AfterYouDoubleReward();
  return true;
}

void CompleteMissionAnimatedScore::HideRewardGranted() { Show(rewardGrantedPopup, false); }

// The methods that Invoke calls by name are all listed as ops. paid_ is left out, so it is not
// reachable through the registered fields.
void CompleteMissionAnimatedScore::Describe(engine::TypeBuilder<CompleteMissionAnimatedScore>& t) {
  using C = CompleteMissionAnimatedScore;
  t.field("MissionRewardText", &C::MissionRewardText)
      .field("EnemiesKilledReward", &C::EnemiesKilledReward)
      .field("HeadshotText", &C::HeadshotText)
      .field("TotalText", &C::TotalText)
      .field("Reward1", &C::Reward1)
      .field("Reward2", &C::Reward2)
      .field("Reward3", &C::Reward3)
      .field("TotalReward", &C::TotalReward)
      .field("LevelRewards", &C::LevelRewards)
      .field("CounterScr", &C::CounterScr)
      .field("AccomplishedText", &C::AccomplishedText)
      .field("Glow", &C::Glow)
      .field("rewardGrantedPopup", &C::rewardGrantedPopup)
      .field("NextButton", &C::NextButton)
      .field("RestartButton", &C::RestartButton)
      .field("homeBtn", &C::homeBtn)
      .field("rewardBtn", &C::rewardBtn)
      .static_field("instance", &C::instance)
      .op("DoubleYourRewardclick", &C::DoubleYourRewardclick)
      .op("AfterYouDoubleReward", &C::AfterYouDoubleReward)
      .op("Animation1", &C::Animation1)
      .op("Animation2", &C::Animation2)
      .op("Animation3", &C::Animation3)
      .op("Animation4", &C::Animation4)
      .op("Animation5", &C::Animation5)
      .op("HideRewardGranted", &C::HideRewardGranted);
}

// ---- FailedMission ----

void FailedMission::OnEnable() {
  if (paid_) return;
  // A failure step that runs after the mission was won (the partner's check, for one) shows the
  // panel for a frame before the mission state hides it again: that pays nothing.
  if (const GameStat* stat = GameStat::_instance.get(); (stat && stat->a == 1) || Gun::Var1 == Gun::LastEnemyKilled)
    return;
  // Set only after the check for a won mission, so a panel flashed up after a win stays unpaid
  // rather than counting as paid.
  paid_ = true;
  // Overwrites whatever value the field held. With 3 head shots the total is 300 + 600 = 900.
  Reward1 = 300;
  Reward3 = Gun::HeadshotCounter * 200;
  TotalReward = Reward1 + Reward3;
  SetText(MissionRewardText, Reward1);
  SetText(HeadshotText, Reward3);
  SetText(TotalText, TotalReward);
  keys::coins.add(TotalReward);
  ShowLine(MissionRewardText);
}

void FailedMission::Describe(engine::TypeBuilder<FailedMission>& t) {
  t.field("MissionRewardText", &FailedMission::MissionRewardText)
      .field("HeadshotText", &FailedMission::HeadshotText)
      .field("TotalText", &FailedMission::TotalText)
      .field("Reward1", &FailedMission::Reward1)
      .field("Reward3", &FailedMission::Reward3)
      .field("TotalReward", &FailedMission::TotalReward);
}

// ---- HintOnLevelFail ----

void HintOnLevelFail::Awake() {
  // Links set in the scene win as a whole; the settings are read only when the list has no entries
  // at all.
  if (!URL.empty()) return;
  try {
    for (int level = 0; level < kLevelCount; ++level) {
      const std::string& key = LevelFactsOf(level).hintLinkKey;
      // A level without a key or setting still gets an entry, because the position in URL is the
      // level number and skipping one would shift every later link.
      URL.push_back(key.empty() || !engine::Settings::Has(key) ? std::string() : engine::Settings::GetString(key));
    }
  } catch (const std::exception& e) {
    // The entries read before the failure are kept. The list is then shorter than kLevelCount,
    // which OpenHint's range check allows for.
    engine::LogError(std::string("hint links: ") + e.what());
  }
}

void HintOnLevelFail::OnEnable() {
  // This only ever hides the button. On a level with a hint it stays as the scene set it.
  if (!PlayedLevelFacts().hintButton) Show(HintButton, false);
}

void HintOnLevelFail::OpenHint() {
  const int level = keys::level_num.get();
  if (level < 0 || level >= int(URL.size()) || URL[size_t(level)].empty()) return;
  engine::Application::OpenURL(URL[size_t(level)]);
}

void HintOnLevelFail::Describe(engine::TypeBuilder<HintOnLevelFail>& t) {
  t.field("URL", &HintOnLevelFail::URL).field("HintButton", &HintOnLevelFail::HintButton).op("OpenHint", &HintOnLevelFail::OpenHint);
}

// ---- FailDueToInnocentKill ----

void FailDueToInnocentKill::Start() { flag = true; }

// Polls the hit points each frame instead of being told about a hit. An object without hit points
// is simply waited on, and flag, armed in Start, drops after the first death so that FailFun is
// called once for it.
void FailDueToInnocentKill::Update() {
  if (!flag) return;
  const int* hp = HitPointsOf(gameObject());
  if (!hp || *hp > 0) return;
  if (engine::GameObject* gm = engine::GameObject::Find("GameManager"))
    if (GameStat* stat = gm->GetComponent<GameStat>()) stat->FailFun();
  flag = false;
}

void FailDueToInnocentKill::Describe(engine::TypeBuilder<FailDueToInnocentKill>& t) {
  t.field("flag", &FailDueToInnocentKill::flag);
}

// ---- level_failed_complete ----

void level_failed_complete::Start() {
  // The result is a saved value and can outlast a scene, so it is cleared first; otherwise Update
  // would act on the previous mission's outcome.
  keys::level_failed_complete.set("null");
  Show(failed_canvas, false);
  Show(complete_canvas, false);
  Show(top_bar, false);
  // A canvas assigned in the scene is kept. Otherwise the one held by level_loading is preferred,
  // and the search by name is the last resort.
  if (!touch.get()) {
    engine::GameObject* canvasObj = nullptr;
    if (level_loading* loading = level_loading::instance.get()) canvasObj = loading->touch_canvas.get();
    if (!canvasObj) canvasObj = engine::GameObject::Find("touch_canvas");
    if (canvasObj) touch = canvasObj->GetComponent<engine::Canvas>();
  }
  level_comp = false;
  temp = false;
}

// The coin texts are refreshed before the temp check, so they go on following the balance after
// the result has been handled.
void level_failed_complete::Update() {
  const int coins = keys::coins.get();
  SetText(coins_text, coins);
  SetText(bar_text, coins);
  if (temp) return;
  const std::string result = keys::level_failed_complete.get();
  if (result == "complete")
    HandleComplete();
  else if (result == "failed")
    HandleFailed();
}

void level_failed_complete::DisableTouch() {
  if (engine::Canvas* c = touch.get()) c->set_enabled(false);
}

void level_failed_complete::HandleComplete() {
  if (engine::Slider* s = slide.get()) s->set_value(0);
  // Closes Update to further results until Start runs again, so the bonus below is paid once per
  // scene.
  temp = true;
  keys::level_failed_complete.set("null");
  level_comp = true;

  // Counting from 0, five wins raise the counter to 5; the sixth finds it above 4, shows the panel
  // and starts over.
  if (keys::try_counter.get() > 4) {
    DisableTouch();
    Show(rateus_panel, true);
    keys::try_counter.set(0);
  } else {
    keys::try_counter.add(1);
  }

  // One head shot flag is worth 1000 however many there were, and the body bonus is paid in any
  // case, so a win gives 500 or 1500. The flag is cleared so that the next mission does not
  // inherit it.
  const int head = Hit_Head::head_shot ? kHeadshotBonus : 0;
  Hit_Head::head_shot = false;
  keys::headshot.set(head);
  keys::bodyshot.set(kBodyshotBonus);
  SetText(headshot, head);
  SetText(bodyshot, kBodyshotBonus);
  keys::Total.set(head + kBodyshotBonus);
  SetText(total, keys::Total.get());
  keys::coins.add(keys::Total.get());

  StartCoroutine(Complete(), "Complete");
}

engine::Routine level_failed_complete::Complete() {
  engine::Log("complete");
  if (engine::GameObject* view = engine::GameObject::Find("GunView")) view->SetActive(false);
  const int level = keys::level_num.get();
  // Replaying an earlier level changes nothing: with 8 stored, level 3 is skipped, while level 8
  // stores 9. Once level_complete has reached 22 it stays there, and only level_complete1 can
  // still rise.
  if (level >= keys::level_complete.get()) {
    if (keys::level_complete.get() <= kLastAutoUnlock) keys::level_complete.set(SatAdd(level, 1));
    if (level >= keys::level_complete1.get()) keys::level_complete1.set(SatAdd(level, 1));
  }
  co_await engine::WaitForSeconds{1};
  if (engine::GameObject* rifle = engine::GameObject::FindWithTag("gun_used")) rifle->SetActive(false);
  // Lowered only after the one-second wait, so the last moment of the mission plays out before the
  // screens appear. The value is tiny but not zero, and it stays in force when the routine ends.
  engine::Time::timeScale = 0.000001f;
  DisableTouch();
  Show(top_bar, true);
  Show(complete_canvas, true);
}

// Mirrors HandleComplete: temp closes Update and the saved result is cleared before the routine
// starts. No coins are paid on this path.
void level_failed_complete::HandleFailed() {
  if (engine::Text* t = failed_text.get()) t->text = "You Killed Wrong Person";
  if (engine::Slider* s = slide.get()) s->set_value(0);
  temp = true;
  keys::level_failed_complete.set("null");
  keys::failed_counter.add(1);
  keys::LevelFailed(keys::level_num.get()).set(0);
  StartCoroutine(Failed(), "Failed");
}

// Follows the same order as Complete, but also hides action_Camera before the failure canvas is
// shown.
engine::Routine level_failed_complete::Failed() {
  engine::Log("fail");
  co_await engine::WaitForSeconds{1};
  if (engine::GameObject* rifle = engine::GameObject::FindWithTag("gun_used")) rifle->SetActive(false);
  engine::Time::timeScale = 0.00001f;
  Show(action_Camera, false);
  DisableTouch();
  Show(top_bar, true);
  Show(failed_canvas, true);
}

// Complete and Failed are started directly as routines rather than by name through Invoke, so they
// need no op here.
void level_failed_complete::Describe(engine::TypeBuilder<level_failed_complete>& t) {
  using L = level_failed_complete;
  t.field("failed_canvas", &L::failed_canvas)
      .field("complete_canvas", &L::complete_canvas)
      .field("top_bar", &L::top_bar)
      .field("coins_text", &L::coins_text)
      .field("bar_text", &L::bar_text)
      .field("headshot", &L::headshot)
      .field("bodyshot", &L::bodyshot)
      .field("total", &L::total)
      .field("failed_text", &L::failed_text)
      .field("slide", &L::slide)
      .field("rateus_panel", &L::rateus_panel)
      .field("action_Camera", &L::action_Camera)
      .field("touch", &L::touch)
      .field("level_comp", &L::level_comp)
      .field("temp", &L::temp);
}

ENGINE_REGISTER(CompleteMissionAnimatedScore, engine::Behaviour);
ENGINE_REGISTER(FailedMission, engine::Behaviour);
ENGINE_REGISTER(HintOnLevelFail, engine::Behaviour);
ENGINE_REGISTER(FailDueToInnocentKill, engine::Behaviour);
ENGINE_REGISTER(level_failed_complete, engine::Behaviour);

}  // namespace game
