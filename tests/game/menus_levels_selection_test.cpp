// The level selection: unlocking and the highlighted next mission, the list's scroll stop, the
// starter rifle's upgrade recommendation, choosing and starting a mission behind the loading
// bar, the level screen's ad, the back-button lock, and the two small screen helpers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/admob_controller.h"
#include "game/ads/remote_server_ads.h"
#include "game/base/prefs_keys.h"
#include "game/core_test_scene.h"
#include "game/effects/typewriter.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/game_content.h"

using namespace engine;
using game::MyLevelSelection;
namespace keys = game::keys;

namespace {

// The tests build a level screen by hand, with just the objects it refers to, and drive it at a
// fixed sixtieth of a second per frame. The usual order is to set the saved keys, call Make(), and
// run one Step() so that the screen's start logic reads the keys; fields set by a test afterwards
// feed the per-frame logic. Progress and list indexes count from 0, whereas the chosen mission in
// level_num counts from 1 until play begins. Later fixtures add scene files or the game content
// where loading and ads need them.
constexpr double kDt = 1.0 / 60;

void Step(int n = 1) {
  for (int i = 0; i < n; ++i) Frame(kDt);
}
// Adding 0.5 rounds to the nearest frame; a plain cast could lose one when a product such as 3.4 *
// 60 lands just below 204.
void StepSeconds(double s) { Step(int(s * 60 + 0.5)); }

// Make() must run before Open(), Highlighted() or PartHighlights(), which all read through sel_.
// Values that the screen is expected to overwrite start out wrong on purpose, so that a check
// cannot pass just because nothing happened.
class MenusLevels : public coretest::MissionTest {
 protected:
  // The level screen as the menu scene wires it; Start runs on the first frame.
  MyLevelSelection* Make() {
    GameObject* mgr = Obj("MenuManager");
    sel_ = mgr->AddComponent<MyLevelSelection>();
    for (int i = 0; i < MyLevelSelection::kLevelCount; ++i) {
      GameObject* b = Obj("Level " + std::to_string(i + 1));
      b->AddComponent<Image>();
      // All buttons begin locked and all locks visible, so an open mission in a test is the
      // screen's own doing.
      b->AddComponent<Button>()->set_interactable(false);
      GameObject* lock = Obj("Lock");
      lock->transform()->SetParent(b->transform());
      GameObject* glow = Obj("Highlight", false);
      glow->transform()->SetParent(b->transform());
      // The four lists run in parallel: index i is the same mission in each, so they have to be
      // filled together.
      sel_->Levels.push_back(b);
      sel_->LockedLevels.push_back(lock);
      sel_->LevelButtonsToBeAnimate.push_back(glow);
      sel_->LevelRewards.push_back(500 + 125 * i);
    }
    sel_->LevelRewardstxt = TextObj("Reward");
    GameObject* content = Obj("ScrollBarOfLevel");
    // An x of -7 and a y of 55 let the tests see that scrolling replaces y and leaves x alone.
    content->transform()->set_localPosition({-7, 55, 0});
    sel_->ScrollBarOfLevel = content->transform();
    GameObject* des = Obj("MissionDes");
    des->AddComponent<game::AnimatedText>()->TextArea = des->AddComponent<Text>();
    sel_->MissionDes = des;
    sel_->LoadingPanel = Obj("LoadingPanel", false);
    sel_->fillbar = Obj("fillbar")->AddComponent<Image>();
    // Starts partly filled so that the reset to 0 can be observed.
    sel_->fillbar->set_fillAmount(0.6f);
    sel_->loading_text = TextObj("loading_text");
    sel_->RecommendationPanel = Obj("RecommendationPanel", false);
    sel_->RecText = TextObj("RecText");
    sel_->HighlightedScope = Obj("HighlightedScope", false);
    sel_->HighlightedMuzzle = Obj("HighlightedMuzzle", false);
    sel_->HighlightedMagazine = Obj("HighlightedMagazine", false);
    sel_->HighlightedAmmo = Obj("HighlightedAmmo", false);
    sel_->Guns = Obj("Guns", false);
    GameObject* back = Obj("Back");
    back->AddComponent<Image>();
    sel_->backon = back->AddComponent<Button>();
    return sel_;
  }
  // The main menu beside it, never started: only its counter, top bar and gun panel are read.
  game::MainMenu* MakeMenu() {
    // The holder is inactive, so the menu's own start logic does not run; that is why Instance has
    // to be set by hand below.
    auto* menu = Obj("MainMenuHolder", false)->AddComponent<game::MainMenu>();
    menu->Top_Bar = Obj("Top_Bar");
    menu->GunSelection1 = Obj("GunSelection1", false);
    game::MainMenu::Instance = menu;
    return menu;
  }

  // Returns the zero-based missions whose buttons can be pressed, and on the way checks that each
  // lock is visible exactly when its button is not usable.
  std::vector<int> Open() const {
    std::vector<int> open;
    for (int i = 0; i < MyLevelSelection::kLevelCount; ++i)
      if (sel_->Levels[i]->GetComponent<Button>()->interactable()) {
        EXPECT_FALSE(sel_->LockedLevels[i]->activeSelf()) << i;
        open.push_back(i);
      } else {
        EXPECT_TRUE(sel_->LockedLevels[i]->activeSelf()) << i;
      }
    return open;
  }
  std::vector<int> Highlighted() const {
    std::vector<int> on;
    for (int i = 0; i < MyLevelSelection::kLevelCount; ++i)
      if (sel_->LevelButtonsToBeAnimate[i]->activeSelf()) on.push_back(i);
    return on;
  }
  // Which attachment highlights are on, as "SMZA" letters (scope, magazine, muzzle, ammo).
  std::string PartHighlights() const {
    // The letters are added in a fixed order, so a test can compare the whole set as one string;
    // "" means that no part is highlighted.
    std::string s;
    if (sel_->HighlightedScope->activeSelf()) s += 'S';
    if (sel_->HighlightedMagazine->activeSelf()) s += 'M';
    if (sel_->HighlightedMuzzle->activeSelf()) s += 'Z';
    if (sel_->HighlightedAmmo->activeSelf()) s += 'A';
    return s;
  }

  MyLevelSelection* sel_ = nullptr;
};

TEST_F(MenusLevels, FreshInstallOpensOnlyTheFirstMissionWithNoRecommendation) {
  Make();
  Step();
  EXPECT_EQ(MyLevelSelection::Instance.get(), sel_);
  EXPECT_EQ(Open(), std::vector<int>{0});
  EXPECT_EQ(Highlighted(), std::vector<int>{0});
  EXPECT_EQ(sel_->LevelRewardstxt->text, "500");
  // Only y moved, from 55 to 0, the stop of the first page.
  EXPECT_EQ(sel_->ScrollBarOfLevel->localPosition(), Vec3(-7, 0, 0));
  EXPECT_FLOAT_EQ(sel_->fillbar->fillAmount(), 0);
  EXPECT_FALSE(sel_->RecommendationPanel->activeSelf());
  EXPECT_FALSE(sel_->Guns->activeSelf());
  EXPECT_EQ(PartHighlights(), "");
  EXPECT_EQ(keys::Upgrade_Tutorial.get(), 0);
  EXPECT_TRUE(sel_->backon->interactable());

  // A second level screen removes its own object; the first stays live.
  GameObject* copy = Obj("MenuManager (copy)");
  copy->AddComponent<MyLevelSelection>();
  // The duplicate gets two frames in which to start and be removed before the lookup.
  Step(2);
  EXPECT_EQ(MyLevelSelection::Instance.get(), sel_);
  EXPECT_EQ(GameObject::Find("MenuManager (copy)"), nullptr);
}

TEST_F(MenusLevels, AllMissionsDoneIsClampedToTheLastOne) {
  keys::gun.set(3);  // no recommendation
  // There are 37 missions with indexes 0 to 36, so 37 stands for all done and points one past the
  // end of the lists.
  keys::level_complete.set(37);
  Make();
  Step();
  // The saved value itself is lowered to 36, not just the copy used for the highlight.
  EXPECT_EQ(keys::level_complete.get(), 36);
  EXPECT_EQ(Open().size(), 37u);
  EXPECT_EQ(Highlighted(), std::vector<int>{36});
  EXPECT_EQ(sel_->LevelRewardstxt->text, std::to_string(500 + 125 * 36));
}

TEST_F(MenusLevels, ScrollsToThePageOfTheHighestUnlockedMission) {
  // The values sit on both sides of each page break: 14 is the last of the first page and 15 the
  // first of the second, 29 and 30 likewise for the third. 37 shares the last stop.
  struct Case {
    int complete;
    float y;
  } cases[] = {{0, 0}, {14, 0}, {15, 712}, {29, 712}, {30, 1235}, {36, 1235}, {37, 1235}};
  for (const Case& c : cases) {
    // The calculation is checked directly here, and further down through a started screen, so a
    // fault can be pinned to one or the other.
    EXPECT_EQ(MyLevelSelection::ScrollYFor(c.complete), c.y) << c.complete;
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::gun.set(3);
    keys::level_complete.set(c.complete);
    Make();
    Step();
    EXPECT_EQ(sel_->ScrollBarOfLevel->localPosition(), Vec3(-7, c.y, 0)) << c.complete;
  }
}

// The starter rifle's ladder: the last rule that holds is on show.
struct LadderCase {
  // Also used as the name of the generated test, so it may hold only letters, digits and
  // underscores, and must be unique in the table.
  const char* name;
  // The values of the saved keys in the order in which the test body stores them; scope to ammo
  // are the upgrade levels already reached.
  int complete, tutorial, gun, scope, magazine, muzzle, ammo, dsr50;
  const char* text;  // "" for no recommendation
  const char* parts;
  // Kept apart from text because owning the DSR50 hides the panel while the text and the part
  // highlight are still set.
  bool panel;
};

class MenusLevelsLadder : public MenusLevels, public ::testing::WithParamInterface<LadderCase> {};

TEST_P(MenusLevelsLadder, RecommendsTheLastRuleThatHolds) {
  const LadderCase& c = GetParam();
  // All keys are written before Make() and Step(), since the recommendation is worked out when the
  // screen starts.
  keys::level_complete.set(c.complete);
  keys::Upgrade_Tutorial.set(c.tutorial);
  keys::gun.set(c.gun);
  keys::GunScope1.set(c.scope);
  keys::GunMagazine1.set(c.magazine);
  keys::GunMuzzle1.set(c.muzzle);
  keys::GunAmmo1.set(c.ammo);
  keys::DSR50.set(c.dsr50);
  Make();
  Step();
  EXPECT_EQ(sel_->RecText->text, c.text);
  EXPECT_EQ(PartHighlights(), c.parts);
  EXPECT_EQ(sel_->RecommendationPanel->activeSelf(), c.panel);
  // The gun display follows the text and not the panel, so it is on even in the row where the
  // panel is hidden.
  EXPECT_EQ(sel_->Guns->activeSelf(), std::string(c.text) != "");
}

// At progress 5 with no upgrades the rules for scope, magazine, muzzle and ammo all hold, and each
// overwrites the one before, which leaves ammo. Other rows stand at the edges of a rule: a
// magazine at level 2 is recommended at progress 20 but not at 19.
INSTANTIATE_TEST_SUITE_P(
    MenusLadder, MenusLevelsLadder,
    ::testing::Values(
        LadderCase{"TutorialShownNoMore", 1, 1, 0, 0, 0, 0, 0, 0, "", "", false},
        LadderCase{"LevelZeroRulesEndOnAmmo", 5, 1, 0, 0, 0, 0, 0, 0,
                   "It is recommend to upgrade your gun's  Ammo to increase the Damage", "A", true},
        LadderCase{"OnlyMagazineAtOne", 2, 1, 0, 0, 0, 0, 0, 0, "It is recommend to upgrade your gun's  Magazine", "M", true},
        LadderCase{"MuzzleAtThree", 3, 1, 0, 0, 0, 0, 0, 0,
                   "It is recommend to upgrade your gun's  Muzzle to increase the Range", "Z", true},
        LadderCase{"OtherRifleEquipped", 20, 0, 3, 0, 0, 0, 0, 0, "", "", false},
        LadderCase{"OwnedDsr50HidesThePanel", 5, 1, 0, 0, 0, 0, 0, 1,
                   "It is recommend to upgrade your gun's  Ammo to increase the Damage", "A", false},
        LadderCase{"ScopeTwoAbove17", 18, 1, 0, 2, 3, 3, 3, 0, "It is recommend to upgrade your gun's  Scope", "S", true},
        LadderCase{"ScopeOneAt9Holds0", 9, 1, 0, 1, 3, 3, 3, 0, "", "", false},
        LadderCase{"MagazineTwoAt20", 20, 1, 0, 3, 2, 3, 3, 0, "It is recommend to upgrade your gun's  Magazine", "M", true},
        LadderCase{"MagazineTwoAt19Holds0", 19, 1, 0, 3, 2, 3, 3, 0, "", "", false},
        LadderCase{"AmmoTwoHasNoStartRule", 30, 1, 0, 3, 3, 3, 2, 0, "", "", false},
        LadderCase{"MuzzleOneThenAmmoOne", 16, 1, 0, 3, 3, 1, 1, 0,
                   "It is recommend to upgrade your gun's  Ammo to increase the Damage", "A", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenusLevels, FirstUpgradeTutorialLocksTheBackButtonOnce) {
  // The tutorial key and the equipped gun are left at 0, which together with progress 1 is the
  // case for the scope tutorial. With the key already at 1 the same progress recommends nothing,
  // as the first row of the ladder shows.
  keys::level_complete.set(1);
  Make();
  Step();
  EXPECT_EQ(sel_->RecText->text, "It is recommend to upgrade your gun's  Scope");
  EXPECT_EQ(PartHighlights(), "S");
  EXPECT_TRUE(sel_->RecommendationPanel->activeSelf());
  EXPECT_EQ(keys::Upgrade_Tutorial.get(), 1);
  // devalue is what the per-frame check reads to keep the back button locked, so it has to outlast
  // the start.
  EXPECT_TRUE(sel_->devalue);
  Step(3);  // the lock holds every frame
  EXPECT_FALSE(sel_->backon->interactable());
  sel_->RecClose();
  EXPECT_FALSE(sel_->RecommendationPanel->activeSelf());
}

// The upgrade jump: every rule that holds, in order, browsing past the owned levels; the scope
// rule at level 0 ignores the tutorial flag and ammunition has a third rule.
TEST_F(MenusLevels, UpgradeJumpOpensEveryRecommendedPage) {
  using Steps = std::vector<MyLevelSelection::UpgradeStep>;
  // presses is the reached upgrade level plus one, so a scope at level 2 gives three. The rows at
  // 23 and 24 bracket the third ammo rule, and at 14 with everything at level 1 ammo is still
  // missing from the list. Any gun other than 0 yields no steps.
  struct Case {
    int complete, tutorial, gun, scope, magazine, muzzle, ammo;
    Steps steps;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0, {}},
      {1, 1, 0, 0, 0, 0, 0, {{"ScopeOpen", 1}}},
      {5, 1, 0, 0, 0, 0, 0, {{"ScopeOpen", 1}, {"MagazineOpen", 1}, {"MuzzleOpen", 1}, {"AmmoOpen", 1}}},
      {24, 1, 0, 2, 2, 2, 2, {{"ScopeOpen", 3}, {"MagazineOpen", 3}, {"MuzzleOpen", 3}, {"AmmoOpen", 3}}},
      {23, 1, 0, 3, 3, 3, 2, {}},
      {14, 1, 0, 1, 1, 1, 1, {{"ScopeOpen", 2}, {"MagazineOpen", 2}, {"MuzzleOpen", 2}}},
      {30, 1, 2, 0, 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    keys::level_complete.set(c.complete);
    keys::Upgrade_Tutorial.set(c.tutorial);
    keys::gun.set(c.gun);
    keys::GunScope1.set(c.scope);
    keys::GunMagazine1.set(c.magazine);
    keys::GunMuzzle1.set(c.muzzle);
    keys::GunAmmo1.set(c.ammo);
    // A static function that works from the saved keys alone, so this part needs neither a screen
    // nor a frame.
    const Steps got = MyLevelSelection::UpgradeSteps();
    // Stops the test on a length mismatch, because the loop below indexes both lists by the length
    // of got.
    ASSERT_EQ(got.size(), c.steps.size()) << c.complete;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].opener, c.steps[i].opener) << c.complete;
      EXPECT_EQ(got[i].presses, c.steps[i].presses) << c.complete << " " << got[i].opener;
    }
  }
  // Without the upgrade screen in the scene the jump does nothing and breaks nothing.
  Make();
  Step();
  sel_->GoToUpgrade();
  Step();
}

TEST_F(MenusLevels, BackButtonLockEveryFrame) {
  // In the first three rows before is the opposite of after, which proves that the button was
  // written. In the last two they are equal, which proves that it was left alone, once locked and
  // once released.
  struct Case {
    bool devalue, gunPanel;
    int gun, km50;
    bool before, after;
  } cases[] = {
      {false, false, 0, 0, false, true},  // no tutorial: released
      {true, false, 0, 0, true, false},   // tutorial, level screen: locked
      {true, true, 0, 0, false, true},    // the gun panel is open: released
      {true, false, 2, 0, false, false},  // a better rifle leaves it as it is
      {true, false, 0, 1, true, true},
  };
  for (const Case& c : cases) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::gun.set(c.gun);
    keys::KM50.set(c.km50);
    Make();
    game::MainMenu* menu = MakeMenu();
    // The first frame runs the start logic, so the case's values are set only after it and cannot
    // be overwritten by it.
    Step();
    sel_->devalue = c.devalue;
    menu->GunSelection1->SetActive(c.gunPanel);
    sel_->backon->set_interactable(c.before);
    Step();
    EXPECT_EQ(sel_->backon->interactable(), c.after) << c.devalue << c.gunPanel << c.gun << c.km50;
  }
  // Without a main menu the gun panel counts as hidden.
  game::MainMenu::Instance.reset();
  // The last row left KM50 owned, which would keep the lock from acting. Changing the keys with
  // the screen already running also shows that they are read anew each frame.
  keys::KM50.set(0);
  keys::gun.set(0);
  sel_->devalue = true;
  sel_->backon->set_interactable(true);
  Step();
  EXPECT_FALSE(sel_->backon->interactable());
}

TEST_F(MenusLevels, ChoosingAMissionMovesTheHighlightAndReward) {
  keys::level_complete.set(10);
  keys::gun.set(3);
  Make();
  Step();
  // Mission 5 counted from 1 is index 4, hence the highlight on 4 and a reward of 500 + 125 * 4 =
  // 1000.
  sel_->set_level_number(5);
  EXPECT_EQ(keys::level_num.get(), 5);
  EXPECT_EQ(sel_->LevelRewardstxt->text, std::to_string(500 + 125 * 4));
  EXPECT_EQ(Highlighted(), std::vector<int>{4});
  // Moves the highlight alone: the saved number and the reward keep the values of mission 5.
  sel_->LevelAnimate(8);
  EXPECT_EQ(Highlighted(), std::vector<int>{7});
  EXPECT_EQ(keys::level_num.get(), 5);
  EXPECT_EQ(sel_->LevelRewardstxt->text, std::to_string(500 + 125 * 4));
  // Out of range: the number is stored, nothing else breaks.
  sel_->set_level_number(40);
  EXPECT_EQ(keys::level_num.get(), 40);
  // No button belongs to mission 40, so the old highlight goes out and no new one comes on.
  EXPECT_EQ(Highlighted(), std::vector<int>{});
}

TEST_F(MenusLevels, PlayStartsTheBriefingsMission) {
  gametest::GameContent content;  // the missions whose level templates exist
  keys::level_complete.set(10);
  keys::gun.set(3);
  Make();
  game::MainMenu* menu = MakeMenu();
  menu->Ads_Counter = 1;
  Step();
  auto* briefing = sel_->MissionDes->GetComponent<game::AnimatedText>();
  EXPECT_EQ(briefing->stringIndex, 10);  // the briefing opens on the next mission
  keys::level_num.set(9);                // a mission button: "level_num" is 1-based
  // Has the briefing follow the newly chosen number; the mission that gameplay() starts is the one
  // the briefing stands on.
  briefing->write();
  sel_->gameplay();
  // The chosen 9 is now stored as the zero-based 8, in both keys. From here on level_num no longer
  // counts from 1, so it must not be converted twice.
  EXPECT_EQ(keys::level_num.get(), 8);
  EXPECT_EQ(keys::level_num1.get(), 8);
  EXPECT_EQ(menu->Ads_Counter, 2);
  EXPECT_FALSE(menu->Top_Bar->activeSelf());
  EXPECT_TRUE(sel_->LoadingPanel->activeSelf());
  EXPECT_TRUE(sel_->isloading);

  // Without a main menu it still plays.
  game::MainMenu::Instance.reset();
  // Cleared by hand, so that finding it true again can only come from the second call.
  sel_->isloading = false;
  briefing->stringIndex = 4;
  sel_->gameplay();
  EXPECT_EQ(keys::level_num1.get(), 4);
  EXPECT_TRUE(sel_->isloading);

  // A mission without its level template yet is not started.
  sel_->isloading = false;
  sel_->LoadingPanel->SetActive(false);
  // Index 29 is mission 30 in the message. The refusal must come before anything is saved, which
  // is why level_num1 still holds the 4 of the previous start.
  briefing->stringIndex = 29;
  sel_->gameplay();
  EXPECT_FALSE(sel_->isloading);
  EXPECT_FALSE(sel_->LoadingPanel->activeSelf());
  EXPECT_EQ(keys::level_num1.get(), 4);
  EXPECT_EQ(LogCount("Mission 30 is not ready yet: it has no level template"), 1);
}

// Adds a build list of three empty scenes on disk, so that the loading bar has a real scene to
// switch to and the number of switches can be counted.
class MenusLevelsLoading : public MenusLevels {
 protected:
  void SetUp() override {
    MenusLevels::SetUp();
    // The process id keeps test processes that run side by side from sharing, and deleting, each
    // other's files.
    dir_ = std::filesystem::temp_directory_path() / ("menus_levels_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    for (const char* n : {"boot", "menu", "gameplay"}) std::ofstream(dir_ / (std::string(n) + ".json")) << R"({"objects": []})";
    SceneManager::SetBuildList({{"Boot", dir_ / "boot.json"}, {"Menu Scene", dir_ / "menu.json"}, {"Gameplay", dir_ / "gameplay.json"}});
    SceneManager::LoadSceneNow("Menu Scene");
    static bool hooked = false;
    // The hook is not taken off again, so it is added once per process; a second one would count
    // each load twice. It outlives the fixture object and captures nothing, hence the static
    // counter.
    if (!hooked) SceneManager::AddSceneLoadedHook([](Scene* s) { loads += s->name() == "Gameplay"; });
    hooked = true;
    loads = 0;
  }
  void TearDown() override {
    // The base fixture is torn down first, while the scene files still exist, and only then is the
    // directory removed.
    MenusLevels::TearDown();
    std::filesystem::remove_all(dir_);
  }
  static inline int loads = 0;
  std::filesystem::path dir_;
};

TEST_F(MenusLevelsLoading, TheBarLoadsTheGameplaySceneOnceItPasses998) {
  gametest::GameContent content;  // where the first mission's level template is
  keys::gun.set(3);
  Make();
  Step();
  sel_->gameplay();
  Frame(Time::fixedDeltaTime);
  EXPECT_EQ(sel_->loading_text->text, "00");
  // The bar grows by 0.19 per second of game time, so it passes 0.998 after about 5.25 s, which is
  // where the times below come from.
  EXPECT_NEAR(sel_->fillbar->fillAmount(), Time::fixedDeltaTime * 0.19f, 1e-5);
  const double start = Time::timeAsDouble();
  while (Time::timeAsDouble() - start < 5.1) Step();
  EXPECT_TRUE(sel_->isloading);
  // Makes sure that there are two characters to convert before std::stoi, which throws on text
  // without a number.
  ASSERT_EQ(sel_->loading_text->text.size(), 2u);
  // After 5.1 s the bar stands near 0.97, so the label reads at least 95 while loading is still
  // on.
  EXPECT_GE(std::stoi(sel_->loading_text->text), 95);
  while (sel_->isloading && Time::timeAsDouble() - start < 6) Step();
  EXPECT_FALSE(sel_->isloading);
  EXPECT_GT(sel_->fillbar->fillAmount(), 0.998f);
  EXPECT_NEAR(Time::timeAsDouble() - start, 5.26, 0.05);
  // The file is read on a worker, so activation may come some frames later.
  while (SceneManager::GetActiveScene()->name() == "Menu Scene" && Time::timeAsDouble() - start < 60) Step();
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Gameplay");
  // One more second with the new scene active, in which a repeated load would show up in the
  // count.
  StepSeconds(1);
  EXPECT_EQ(loads, 1);
}

TEST_F(MenusLevels, GoToGamePlayRunsTheBarWithoutThePanel) {
  keys::gun.set(3);
  Make();
  Step();
  sel_->GoToGamePlay();
  StepSeconds(1);
  EXPECT_FALSE(sel_->LoadingPanel->activeSelf());
  // One second at 0.19 per second. The bar runs as it does after gameplay(), but here the panel
  // stays hidden.
  EXPECT_NEAR(sel_->fillbar->fillAmount(), 0.19f, 0.01f);
}

// The added content member supplies the ad manager prefab that the test instantiates; the two
// overrides only pass through to the base fixture.
class MenusLevelsAds : public MenusLevels {
 protected:
  void SetUp() override {
    MenusLevels::SetUp();
  }
  void TearDown() override {
    MenusLevels::TearDown();
  }
  gametest::GameContent content_;
};

TEST_F(MenusLevelsAds, WaitforAdShowsAReadyInterstitialLaterAndResetsTheCounter) {
  keys::gun.set(3);
  Make();
  game::MainMenu* menu = MakeMenu();
  Step();

  // Below 2: nothing.
  menu->Ads_Counter = 1;
  sel_->WaitforAd();
  // The counter is kept below the threshold, so that it can go on adding up to 2.
  EXPECT_EQ(menu->Ads_Counter, 1);
  // Nothing loaded (no ad manager): nothing shown, counter reset.
  menu->Ads_Counter = 3;
  sel_->WaitforAd();
  EXPECT_EQ(menu->Ads_Counter, 0);
  // No delayed call was left waiting, so an ad that loads later is not shown by this earlier
  // request.
  EXPECT_FALSE(sel_->IsInvoking("ShowInterAd2"));

  // A loaded interstitial is requested 3.5 s later.
  auto* m = data::InstantiateFile("prefabs/ads/ad_manager")->GetComponent<game::GoogleAdMobController>();
  auto* sw = GameObject::Create("RemoteServerAds")->AddComponent<game::RemoteServerAds>();
  // The component is disabled so that its own updates do not run; the test sets just the ConfigAd
  // switch itself.
  sw->set_enabled(false);
  sw->ConfigAd = true;
  // Gives the manager game time to request and load an interstitial; the assertion after it stops
  // the test if none is ready.
  StepSeconds(5);
  ASSERT_TRUE(m->CheckInterLoaded());
  // Held separately so that both later checks look at this very ad, whatever the manager does with
  // its member.
  auto ad = m->interstitialAd;
  menu->Ads_Counter = 2;
  sel_->WaitforAd();
  EXPECT_EQ(menu->Ads_Counter, 0);
  // The checks at 3.4 s and 3.6 s lie on either side of the 3.5 s delay.
  StepSeconds(3.4);
  EXPECT_FALSE(ad->IsShowing());
  StepSeconds(0.2);
  EXPECT_TRUE(ad->IsShowing());
}

TEST_F(MenusLevels, LevelSelcManagerReleasesTheScreenForABetterRifle) {
  for (int km50 : {0, 1}) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::level_complete.set(1);  // the first tutorial: panel shown, back locked
    Make();
    Step();
    ASSERT_TRUE(sel_->RecommendationPanel->activeSelf());
    // Set only after the first frame, because the recommendation panel must already be up for the
    // manager to have something to close.
    keys::KM50.set(km50);
    // Built inactive so that BackBack is assigned before activation sets the component going.
    GameObject* screen = Obj("LevelSelection", false);
    auto* mgr = screen->AddComponent<game::LevelSelcManager>();
    mgr->BackBack = sel_->backon;
    sel_->backon->set_interactable(false);
    screen->SetActive(true);
    // One frame is about 0.017 s, still short of the 0.03 s delay; the two further frames make
    // 0.05 s and pass it.
    Step();  // within 0.03 s
    EXPECT_TRUE(sel_->RecommendationPanel->activeSelf()) << km50;
    Step(2);
    // With KM50 owned the panel closes and the back button is released; without it both stay as
    // they were.
    EXPECT_EQ(sel_->RecommendationPanel->activeSelf(), km50 == 0);
    EXPECT_EQ(sel_->backon->interactable(), km50 == 1);
  }
}

TEST_F(MenusLevels, SelectionSpritesFollowTheSavedChoices) {
  keys::GunCurrentSprite.set(2);
  // Inactive while the lists are filled, because the sprites are chosen as soon as the object is
  // switched on: the checks follow without a frame in between.
  GameObject* g = Obj("Screen", false);
  auto* s = g->AddComponent<game::SelectionSpriteScript>();
  for (int i = 0; i < 4; ++i) {
    s->SelectedSprite.push_back(Obj("Sel" + std::to_string(i)));
    s->SelectedSpecSprite.push_back(Obj("Spec" + std::to_string(i)));
  }
  g->SetActive(true);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->SelectedSprite[i]->activeSelf(), i == 2) << i;
  // The second list is untouched by the activation and stays fully on until a choice is made; it
  // follows CurrentSprite, whereas the first follows GunCurrentSprite.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(s->SelectedSpecSprite[i]->activeSelf()) << i;
  s->SelectedSpriteMethod(1);
  EXPECT_EQ(keys::CurrentSprite.get(), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(s->SelectedSpecSprite[i]->activeSelf(), i == 1) << i;
}

}  // namespace
