/*
 * Runs the mission selection menu, from the saved progress to the start of the gameplay scene.
 * Start unlocks missions and shows upgrade advice; choosing a mission saves its number and shows
 * its reward; gameplay takes the level from the briefing's typewriter, saves it and raises
 * isloading, on which FixedUpdate fills the bar and then loads the scene. LevelSelcManager takes
 * the advice away for owners of a better rifle, and SelectionSpriteScript shows one mark out of
 * each of its lists.
 */
#include "game/menus/level_selection.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/ads/ad_calls.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "game/effects/typewriter.h"
#include "game/menus/main_menu.h"
#include "game/core/on_selected_level.h"

namespace game {

namespace {

constexpr const char* kRecScope = "It is recommend to upgrade your gun's  Scope";
constexpr const char* kRecMagazine = "It is recommend to upgrade your gun's  Magazine";
constexpr const char* kRecMuzzle = "It is recommend to upgrade your gun's  Muzzle to increase the Range";
constexpr const char* kRecAmmo = "It is recommend to upgrade your gun's  Ammo to increase the Damage";

void SetInteractable(engine::GameObject* go, bool on) {
  if (!go) return;
  if (auto* b = go->GetComponent<engine::Selectable>()) b->set_interactable(on);
}

void SetInteractable(const engine::Ref<engine::Button>& b, bool on) {
  if (engine::Button* button = b.get()) button->set_interactable(on);
}

// An index outside the list gives null just as an empty slot does, so lists of different lengths
// can be walked with one index.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

// The recommendation ladder: an attachment owned at level k (0..2) is due once "level_complete"
// is above kLadderAbove[attachment][k] (scope, magazine, muzzle, ammunition).
constexpr int kLadderAbove[4][3] = {{0, 9, 17}, {1, 11, 19}, {2, 13, 21}, {3, 15, 23}};

}  // namespace

// ---- MyLevelSelection ----

bool MyLevelSelection::LadderHolds(Part part, int owned, int levelComplete) {
  // The range test guards the table lookup, so an attachment at level 3 is not due any more. For a
  // scope at level 1 the limit is 9: nine completed levels are too few, ten are enough.
  return owned >= 0 && owned < 3 && levelComplete > kLadderAbove[int(part)][owned];
}

// A nonzero rifle key counts even while rifle 0 is equipped, so Recommendations can run for a
// player whose recommendation panel stays closed.
bool MyLevelSelection::OwnsBetterRifle() {
  const int gun = keys::gun.get();
  return gun == 1 || gun == 2 || keys::DSR50.get() != 0 || keys::KM50.get() != 0;
}

// The list moves in three steps: 14 gives 0, 15 to 29 give 712, and 30 or more gives 1235.
float MyLevelSelection::ScrollYFor(int levelComplete) {
  if (levelComplete <= 14) return 0;
  if (levelComplete <= 29) return 712;
  return 1235;
}

void MyLevelSelection::Start() {
  fill_ = 0;
  if (engine::Image* bar = fillbar.get()) bar->set_fillAmount(0);
  // A second copy destroys its own object and returns before it touches Instance or the saved
  // progress, so the first one stays in charge.
  if (MyLevelSelection* live = Instance.get(); live && live != this) {
    engine::Destroy(gameObject());
    return;
  }
  Instance = this;

  // The value is used below as an index counted from 0; kLevelCount itself would point one past
  // the last mission.
  if (keys::level_complete.get() == kLevelCount) keys::level_complete.set(kLevelCount - 1);
  const int complete = keys::level_complete.get();
  Show(engine::Ref<engine::GameObject>(At(LevelButtonsToBeAnimate, complete)), true);
  Unlock(complete);
  Show(NotReady, !OnSelectedLevel::HasTemplate(complete));

  // `at` throws when this level has no reward entry. The scroll position and the recommendations
  // are then skipped and the error logged, while the unlocking above stays done.
  try {
    SetText(LevelRewardstxt, std::to_string(LevelRewards.at(size_t(complete))));
    SetScrollBarFunc();
    Recommendations(complete);
  } catch (const std::exception& e) {
    engine::LogError(std::string("level selection: ") + e.what());
  }
}

void MyLevelSelection::Unlock(int levelComplete) {
  // The upper end is included: with 3 completed, entries 0 to 3 open, which are the finished ones
  // and the next. Later entries are not touched, so they have to be locked in the scene already.
  for (int i = 0; i <= levelComplete && i < int(Levels.size()); ++i) {
    SetInteractable(At(Levels, i), true);
    Show(engine::Ref<engine::GameObject>(At(LockedLevels, i)), false);
  }
}

// The ladder for the starter rifle, in order; the last rule that holds is the one left on show.
void MyLevelSelection::Recommendations(int lc) {
  if (keys::gun.get() != 0) return;
  const int owned[] = {keys::GunScope1.get(), keys::GunMagazine1.get(), keys::GunMuzzle1.get(), keys::GunAmmo1.get()};
  // With nothing bought and 6 levels completed, all four rules hold (6 is above 0, 1, 2 and 3),
  // and the ammunition advice remains.
  for (int i = 0; i < 4; ++i) {
    const Part part = Part(i);
    // The level selection's own ladder leaves out the third ammunition rule.
    if (!LadderHolds(part, owned[i], lc) || (part == Part::Ammo && owned[i] == 2)) continue;
    if (part == Part::Scope && owned[i] == 0) {
      // The first scope rule is the upgrade tutorial's, once per install.
      if (keys::Upgrade_Tutorial.get() != 0) continue;
      Recommend(part);
      SetInteractable(backon, false);
      // Saved as soon as the advice is shown, whether or not the player follows it.
      keys::Upgrade_Tutorial.set(1);
      // Without this, Update would switch the back button on again.
      devalue = true;
      continue;
    }
    Recommend(part);
  }
}

void MyLevelSelection::Recommend(Part part) {
  Show(Guns, true);
  // An owner of a better rifle is spared only the panel; Guns, the text and the highlight are
  // still set.
  if (!OwnsBetterRifle()) Show(RecommendationPanel, true);
  // The order has to follow the values of Part, which index this array.
  const char* texts[] = {kRecScope, kRecMagazine, kRecMuzzle, kRecAmmo};
  SetText(RecText, texts[int(part)]);
  Show(HighlightedScope, part == Part::Scope);
  Show(HighlightedMagazine, part == Part::Magazine);
  Show(HighlightedMuzzle, part == Part::Muzzle);
  Show(HighlightedAmmo, part == Part::Ammo);
}

void MyLevelSelection::SetScrollBarFunc() {
  engine::Transform* content = ScrollBarOfLevel.get();
  if (!content) return;
  // Only y is replaced; x and z keep the values from the scene.
  engine::Vec3 p = content->localPosition();
  p.y = ScrollYFor(keys::level_complete.get());
  content->set_localPosition(p);
}

void MyLevelSelection::ShowOnlyHighlight(int index) {
  // An index that fits no entry, such as -1, switches every highlight off.
  for (int i = 0; i < int(LevelButtonsToBeAnimate.size()); ++i) Show(LevelButtonsToBeAnimate[size_t(i)], i == index);
}

// `n` counts from 1, while the rewards, highlights and templates count from 0: mission 5 is saved
// as 5 and reads entry 4. A number without a reward leaves the earlier text standing.
void MyLevelSelection::set_level_number(int n) {
  keys::level_num.set(n);
  if (n >= 1 && n <= int(LevelRewards.size())) SetText(LevelRewardstxt, std::to_string(LevelRewards[size_t(n - 1)]));
  ShowOnlyHighlight(n - 1);
  Show(NotReady, !OnSelectedLevel::HasTemplate(n - 1));
}

// Moves the highlight only; the saved level number stays as it was.
void MyLevelSelection::LevelAnimate(int a) { ShowOnlyHighlight(a - 1); }

void MyLevelSelection::gameplay() {
  MainMenu* menu = MainMenu::Instance.get();
  engine::GameObject* des = MissionDes.get();
  Typewriter* briefing = des ? des->GetComponent<Typewriter>() : nullptr;
  // A mission without a template stops here, before the ad counter rises or a level is saved.
  if (briefing && !OnSelectedLevel::HasTemplate(briefing->stringIndex)) {
    engine::LogError("Mission " + std::to_string(SatAdd(briefing->stringIndex, 1)) +
                     " is not ready yet: it has no level template");
    Show(NotReady, true);
    return;
  }
  if (menu) menu->Ads_Counter += 1;
  if (!briefing) {
    engine::LogError("level selection: the briefing has no typewriter, no level to play");
    return;
  }
  const int level = briefing->stringIndex;
  if (menu) Show(menu->Top_Bar, false);
  // Replaces the number counted from 1 that set_level_number left under this key.
  // SetPositionOfPlayer uses the key as an index from 0, so this value has to be the one in force
  // when the gameplay scene starts.
  keys::level_num.set(level);
  keys::level_num1.set(level);
  Show(LoadingPanel, true);
  isloading = true;
}

// Starts the bar without saving a level, so the number stored earlier stays in force.
void MyLevelSelection::GoToGamePlay() { isloading = true; }

void MyLevelSelection::FixedUpdate() {
  if (!isloading || fill_ > 1) return;
  // "00": at least two digits, rounded.
  SetText(loading_text, fmt::format("{:02d}", std::lround(fill_ * 100.0f)));
  // The bar follows elapsed time, not the real progress of loading; the load begins only once the
  // bar has passed kLoadAt.
  fill_ += engine::Time::deltaTime() * kFillPerSecond;
  if (engine::Image* bar = fillbar.get()) bar->set_fillAmount(fill_);
  if (fill_ > kLoadAt) {
    load_ = engine::SceneManager::LoadSceneAsync(kGameplayScene);
    // Ends the filling, so the next fixed step does not start a second load.
    isloading = false;
  }
}

void MyLevelSelection::Update() {
  engine::Button* back = backon.get();
  if (!back) return;
  MainMenu* menu = MainMenu::Instance.get();
  const bool gunPanelShown = menu && menu->GunSelection1 && menu->GunSelection1->activeSelf();
  // After the tutorial advice the back button stays off until the gun panel is open. For an owner
  // of a better rifle this branch leaves the button as it is.
  if (devalue && !gunPanelShown) {
    if (!OwnsBetterRifle()) back->set_interactable(false);
  } else {
    back->set_interactable(true);
  }
}

void MyLevelSelection::OnDestroy() {
  // A duplicate that Start has destroyed also comes through here and must not clear the pointer to
  // the live one.
  if (Instance.get() == this) Instance.reset();
}

void MyLevelSelection::WaitforAd() {
  MainMenu* menu = MainMenu::Instance.get();
  if (!menu || menu->Ads_Counter < 2) return;
  if (ads::CheckInterLoaded()) Invoke("ShowInterAd2", kInterAdDelay);
  // Reset even when no ad was loaded, so the count has to reach 2 again before the next try.
  menu->Ads_Counter = 0;
}

void MyLevelSelection::ShowInterAd2() { ads::ShowInterstitialAd(0); }

void MyLevelSelection::RecClose() { Show(RecommendationPanel, false); }

// Lists the upgrades that are due for rifle 0, with the number of presses to the next level. A
// magazine at level 1 with 12 levels completed gives "MagazineOpen" and 2 presses. Unlike
// Recommendations, it keeps the third ammunition rule and does not look at the tutorial key.
std::vector<MyLevelSelection::UpgradeStep> MyLevelSelection::UpgradeSteps() {
  std::vector<UpgradeStep> steps;
  if (keys::gun.get() != 0) return steps;
  const int lc = keys::level_complete.get();
  const int owned[] = {keys::GunScope1.get(), keys::GunMagazine1.get(), keys::GunMuzzle1.get(), keys::GunAmmo1.get()};
  const char* openers[] = {"ScopeOpen", "MagazineOpen", "MuzzleOpen", "AmmoOpen"};
  // Past the owned levels to the next one to buy.
  for (int i = 0; i < 4; ++i)
    if (LadderHolds(Part(i), owned[i], lc)) steps.push_back({openers[i], owned[i] + 1});
  return steps;
}

void MyLevelSelection::GoToUpgrade() {
  // Each of UpgradeSteps() opens its page of the upgrade screen (the screen's first gun model
  // shown, the opener, then Right once per press); the menu has no upgrade screen yet, so there
  // is no page to open.
}

// Invoke refers to methods by the names given to `op`, so a renamed entry needs its Invoke string
// changed too.
void MyLevelSelection::Describe(engine::TypeBuilder<MyLevelSelection>& t) {
  t.field("Levels", &MyLevelSelection::Levels)
      .field("LockedLevels", &MyLevelSelection::LockedLevels)
      .field("LevelButtonsToBeAnimate", &MyLevelSelection::LevelButtonsToBeAnimate)
      .field("LevelRewards", &MyLevelSelection::LevelRewards)
      .field("LevelRewardstxt", &MyLevelSelection::LevelRewardstxt)
      .field("ScrollBarOfLevel", &MyLevelSelection::ScrollBarOfLevel)
      .field("MissionDes", &MyLevelSelection::MissionDes)
      .field("LoadingPanel", &MyLevelSelection::LoadingPanel)
      .field("fillbar", &MyLevelSelection::fillbar)
      .field("loading_text", &MyLevelSelection::loading_text)
      .field("RecommendationPanel", &MyLevelSelection::RecommendationPanel)
      .field("RecText", &MyLevelSelection::RecText)
      .field("HighlightedScope", &MyLevelSelection::HighlightedScope)
      .field("HighlightedMuzzle", &MyLevelSelection::HighlightedMuzzle)
      .field("HighlightedMagazine", &MyLevelSelection::HighlightedMagazine)
      .field("HighlightedAmmo", &MyLevelSelection::HighlightedAmmo)
      .field("Guns", &MyLevelSelection::Guns)
      .field("backon", &MyLevelSelection::backon)
      .field("NotReady", &MyLevelSelection::NotReady)
      .field("isloading", &MyLevelSelection::isloading)
      .field("devalue", &MyLevelSelection::devalue)
      .static_field("Instance", &MyLevelSelection::Instance)
      .op("SetScrollBarFunc", &MyLevelSelection::SetScrollBarFunc)
      .op("set_level_number", &MyLevelSelection::set_level_number)
      .takes(1, kLevelCount)
      .op("LevelAnimate", &MyLevelSelection::LevelAnimate)
      .takes(1, kLevelCount)
      .op("gameplay", &MyLevelSelection::gameplay)
      .op("GoToGamePlay", &MyLevelSelection::GoToGamePlay)
      .op("WaitforAd", &MyLevelSelection::WaitforAd)
      .op("ShowInterAd2", &MyLevelSelection::ShowInterAd2)
      .op("RecClose", &MyLevelSelection::RecClose)
      .op("GoToUpgrade", &MyLevelSelection::GoToUpgrade);
}

// ---- LevelSelcManager ----

void LevelSelcManager::OnEnable() {
  // Ownership is checked when the object is enabled and not again when the delay ends.
  if (MyLevelSelection::OwnsBetterRifle()) Invoke("RecFalse", kDelay);
}

void LevelSelcManager::RecFalse() {
  if (MyLevelSelection* sel = MyLevelSelection::Instance.get()) Show(sel->RecommendationPanel, false);
  SetInteractable(BackBack, true);
}

void LevelSelcManager::Describe(engine::TypeBuilder<LevelSelcManager>& t) {
  t.field("BackBack", &LevelSelcManager::BackBack).op("RecFalse", &LevelSelcManager::RecFalse);
}

// ---- SelectionSpriteScript ----

void SelectionSpriteScript::OnEnable() {
  const int current = keys::GunCurrentSprite.get();
  // A saved value that fits no entry hides every mark.
  for (int i = 0; i < int(SelectedSprite.size()); ++i) Show(SelectedSprite[size_t(i)], i == current);
}

// Saves to CurrentSprite and marks the second list; the first list follows GunCurrentSprite, which
// this method leaves unchanged.
void SelectionSpriteScript::SelectedSpriteMethod(int value) {
  keys::CurrentSprite.set(value);
  for (int i = 0; i < int(SelectedSpecSprite.size()); ++i) Show(SelectedSpecSprite[size_t(i)], i == value);
}

void SelectionSpriteScript::Describe(engine::TypeBuilder<SelectionSpriteScript>& t) {
  t.field("SelectedSprite", &SelectionSpriteScript::SelectedSprite)
      .field("SelectedSpecSprite", &SelectionSpriteScript::SelectedSpecSprite)
      .op("SelectedSpriteMethod", &SelectionSpriteScript::SelectedSpriteMethod);
}

ENGINE_REGISTER(MyLevelSelection, engine::Behaviour);
ENGINE_REGISTER(LevelSelcManager, engine::Behaviour);
ENGINE_REGISTER(SelectionSpriteScript, engine::Behaviour);

}  // namespace game
