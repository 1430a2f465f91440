// The level selection as the menu scene builds it: every reference the screen holds resolves,
// each scroll stop shows exactly its page of missions inside the viewport, and a mission button
// chooses its own mission and briefing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/content.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/base/prefs_keys.h"
#include "game/core_test_scene.h"
#include "game/effects/mission_texts.h"
#include "game/effects/typewriter.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/game_content.h"

using namespace engine;
using game::MyLevelSelection;
namespace keys = game::keys;

namespace {

// The tests load the real menu scene from the game content and check the built screen rather than
// a hand-made one. Saved keys are set first, then Open() loads the scene, runs a frame so that the
// screen reads those keys, switches its panel on and runs another frame before any rectangle is
// measured. Changing a key that is read at start therefore needs a new Open(). Geometry is
// compared in screen rectangles, with half a unit of slack for rounding.
class MenusLevelsContent : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    const auto content = gametest::GameContentDir();
    // Scenes are loaded by name below, so the build list that maps names to files has to be in
    // place before the first Open().
    SceneManager::LoadBuildList(content / "scenes" / "build.json");
  }
  void TearDown() override {
    MissionTest::TearDown();
  }
  // The result is null if no level selection came up with the scene, so callers assert on it
  // before use.
  MyLevelSelection* Open() {
    SceneManager::LoadSceneNow("Menu Scene");
    Frame(1.0 / 60);
    MyLevelSelection* sel = MyLevelSelection::Instance.get();
    if (GameObject* canvas = GameObject::Find("MenuCanvas"))
      if (Transform* panel = canvas->transform()->Find("LevelSelection")) panel->gameObject()->SetActive(true);
    Frame(1.0 / 60);
    return sel;
  }
  // As a member it exists before SetUp() and until after TearDown(), so it covers every scene load
  // of a test.
  gametest::GameContent content_;
};

Rect ScreenRectOf(GameObject* g) { return g->GetComponent<RectTransform>()->screenRect(); }
bool Inside(const Rect& in, const Rect& r) {
  return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.x + r.width <= in.x + in.width + 0.5f &&
         r.y + r.height <= in.y + in.height + 0.5f;
}

TEST_F(MenusLevelsContent, EveryReferenceIsWiredAndTheFirstMissionIsOpen) {
  MyLevelSelection* sel = Open();
  ASSERT_NE(sel, nullptr);
  // The sizes are asserted, not just expected, because the loop below indexes all four lists with
  // the same i.
  ASSERT_EQ(sel->Levels.size(), 37u);
  ASSERT_EQ(sel->LockedLevels.size(), 37u);
  ASSERT_EQ(sel->LevelButtonsToBeAnimate.size(), 37u);
  ASSERT_EQ(sel->LevelRewards.size(), 37u);
  for (int i = 0; i < 37; ++i) {
    ASSERT_TRUE(sel->Levels[i] && sel->LockedLevels[i] && sel->LevelButtonsToBeAnimate[i]) << i;
    EXPECT_EQ(sel->Levels[i]->GetComponentInChildren<Text>()->text, std::to_string(i + 1));
    EXPECT_EQ(sel->Levels[i]->GetComponent<Button>()->interactable(), i == 0) << i;
    // Rewards rise by 125 per mission: 500 for the first, 625 for the second, 5000 for the
    // thirty-seventh.
    EXPECT_EQ(sel->LevelRewards[i], 500 + 125 * i);
  }
  for (auto* ref : {&sel->MissionDes, &sel->LoadingPanel, &sel->RecommendationPanel, &sel->HighlightedScope,
                    &sel->HighlightedMuzzle, &sel->HighlightedMagazine, &sel->HighlightedAmmo, &sel->Guns})
    EXPECT_TRUE(*ref);
  EXPECT_TRUE(sel->LevelRewardstxt && sel->ScrollBarOfLevel && sel->fillbar && sel->loading_text && sel->RecText &&
              sel->backon);
  // fillAmount only has a visible effect on an image of the Filled type, so the loading bar
  // depends on this setting in the scene.
  EXPECT_EQ(sel->fillbar->type, ImageType::Filled);
  EXPECT_EQ(sel->LevelRewardstxt->text, "500");
  EXPECT_FALSE(sel->LoadingPanel->activeSelf());
  EXPECT_NE(sel->MissionDes->GetComponent<game::AnimatedText>(), nullptr);
}

TEST_F(MenusLevelsContent, EachScrollStopShowsItsPageInsideTheViewport) {
  // complete is the saved progress, first and last the zero-based missions that must show: two
  // pages of 15 and a last one of 7.
  struct Stop {
    int complete, first, last;
  } stops[] = {{0, 0, 14}, {15, 15, 29}, {30, 30, 36}};
  for (const Stop& s : stops) {
    // The scroll stop is chosen when the screen starts, so each stop needs an emptied scene, new
    // preferences and a new Open().
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::gun.set(3);
    keys::level_complete.set(s.complete);
    MyLevelSelection* sel = Open();
    ASSERT_NE(sel, nullptr);
    // The scrolled content is taller than what is seen; its parent is the window it moves behind.
    const Rect view = ScreenRectOf(sel->ScrollBarOfLevel->parent()->gameObject());

    for (int i = 0; i < 37; ++i) {
      const Rect r = ScreenRectOf(sel->Levels[i].get());
      // A mission on the page must be wholly inside and any other must not overlap at all, so a
      // row cut by the edge fails in either case.
      if (i >= s.first && i <= s.last)
        EXPECT_TRUE(Inside(view, r)) << "stop " << s.complete << ": mission " << i + 1 << " should show";
      else
        EXPECT_FALSE(view.Overlaps(r)) << "stop " << s.complete << ": mission " << i + 1 << " should be out of view";
    }
  }
}

TEST_F(MenusLevelsContent, AMissionButtonChoosesItsMissionAndBriefing) {
  keys::gun.set(3);
  // Progress 20 makes index 20 the highlighted mission at first, so the checks below can see the
  // highlight leave it for index 12.
  keys::level_complete.set(20);
  MyLevelSelection* sel = Open();
  ASSERT_NE(sel, nullptr);
  sel->Levels[12]->GetComponent<Button>()->onClick.Invoke();
  // The saved number counts from 1 while list and briefing indexes count from 0, so button 12
  // stores 13 but selects briefing 12.
  EXPECT_EQ(keys::level_num.get(), 13);
  EXPECT_EQ(sel->LevelRewardstxt->text, std::to_string(500 + 125 * 12));
  EXPECT_TRUE(sel->LevelButtonsToBeAnimate[12]->activeSelf());
  EXPECT_FALSE(sel->LevelButtonsToBeAnimate[20]->activeSelf());
  EXPECT_EQ(sel->MissionDes->GetComponent<game::AnimatedText>()->stringIndex, 12);
  EXPECT_EQ(GameObject::FindWithTag("mission_text")->GetComponent<Text>()->text, "MISSION  13");
}

// Every text of the level screens fits its box at the reference resolution, and every box sits
// inside its parent; the briefing box holds the longest briefing and the recommendation box each
// recommendation.
TEST_F(MenusLevelsContent, TextsFitTheirFrames) {
  keys::gun.set(3);
  MyLevelSelection* sel = Open();
  ASSERT_NE(sel, nullptr);
  // Measures the laid-out lines against the text's own box: no line may be wider, and the line
  // heights times the spacing may not add up to more than the height.
  auto fits = [](const Text* t, const std::string& what) {
    const Rect box = t->rectTransform()->rect();
    float height = 0;
    for (const TextLine& line : t->Layout()) {
      EXPECT_LE(line.width, box.width + 0.5f) << what;
      height += line.height * t->lineSpacing;
    }
    EXPECT_LE(height, box.height + 0.5f) << what << ": " << t->text;
  };
  std::vector<Text*> texts;
  for (GameObject* root : {sel->LoadingPanel.get(), GameObject::Find("MenuCanvas/LevelSelection")}) {
    ASSERT_NE(root, nullptr);
    // Passing true includes inactive objects, which matters because the loading panel is hidden at
    // this point.
    for (Text* t : root->GetComponentsInChildren<Text>(true)) texts.push_back(t);
    for (RectTransform* r : root->GetComponentsInChildren<RectTransform>(true)) {
      Transform* parent = r->transform()->parent();
      RectTransform* pr = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
      // Skipped are objects without a parent rectangle, the root itself, and the mission list,
      // whose content is meant to reach beyond its window.
      if (!pr || r->gameObject() == root || r->GetComponentInParent<ScrollRect>() ||
          r->gameObject()->name() == "ScrollBarOfLevel")
        continue;
      EXPECT_TRUE(Inside(pr->screenRect(), r->screenRect())) << r->gameObject()->name() << " leaves " << parent->gameObject()->name();
    }
  }
  for (Text* t : texts) fits(t, t->gameObject()->name());

  Text* briefing = sel->MissionDes->GetComponent<Text>();
  // Each briefing is put into the one real text box in turn, so font, size and wrapping are those
  // of the scene.
  for (const std::string& b : game::PlainBriefings()) {
    briefing->text = b;
    fits(briefing, "briefing");
  }
  const char* recs[] = {"It is recommend to upgrade your gun's  Scope", "It is recommend to upgrade your gun's  Magazine",
                        "It is recommend to upgrade your gun's  Muzzle to increase the Range",
                        "It is recommend to upgrade your gun's  Ammo to increase the Damage"};
  for (const char* r : recs) {
    sel->RecText->text = r;
    fits(sel->RecText.get(), "recommendation");
  }
}

// Each button of the level screen takes a touch anywhere on it, with the menu's top bar up as
// in play: nothing drawn over it swallows part of it.
TEST_F(MenusLevelsContent, EveryButtonTakesATouchAllOverIt) {
  PlayerPrefs::SetInt("FirstTime", 1);  // a returning player: no welcome gift over the menu
  ASSERT_NE(Open(), nullptr);
  game::MainMenu::Instance->MainPanel->SetActive(false);  // left by Play, as a player does
  game::MainMenu::Instance->ShowLevelSelection();
  Frame(1.0 / 60);
  // Without the top bar in place the touches below would prove nothing about what it covers.
  ASSERT_TRUE(GameObject::Find("MenuCanvas")->transform()->Find("Top_Bar")->gameObject()->activeInHierarchy());
  GameObject* screen = GameObject::Find("MenuCanvas/LevelSelection");
  int checked = 0;
  for (Button* b : screen->GetComponentsInChildren<Button>()) {
    if (b->GetComponentInParent<ScrollRect>()) continue;  // the mission list scrolls under its mask
    const Rect r = ScreenRectOf(b->gameObject());
    // The points are the four corners, 3 units in from each edge, and the centre, so an overlay
    // covering just one end is caught too.
    for (Vec2 p : {Vec2(r.x + 3, r.y + 3), Vec2(r.x + r.width - 3, r.y + 3), Vec2(r.x + 3, r.y + r.height - 3),
                   Vec2(r.x + r.width - 3, r.y + r.height - 3), r.center()}) {
      GameObject* hit = EventSystem::Pick(p);
      bool on = false;
      // The topmost hit may be a child such as the button's label, so the search climbs the
      // parents until it meets the button or runs out.
      for (GameObject* g = hit; g && !on; g = g->parent()) on = g == b->gameObject();
      EXPECT_TRUE(on) << b->gameObject()->name() << " at " << p.x << "," << p.y << " is under "
                      << (hit ? hit->name() : std::string("nothing"));
    }
    ++checked;
  }
  // Guards against passing on an empty loop if the screen had no active buttons.
  EXPECT_GT(checked, 1);
}

}  // namespace
