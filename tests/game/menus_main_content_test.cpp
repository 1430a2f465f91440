// The generated menu scene as the main menu uses it: every field wired, and at the reference
// resolution every text fits its box, every control stays in its frame and no two buttons of a
// frame overlap.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core_test_scene.h"
#include "game/menus/main_menu.h"
#include "game/game_content.h"

using namespace engine;
using game::MainMenu;

namespace {

// Loads the real menu scene at 1280x720 before each test and checks it as data rather than
// behaviour. MainMenu's fields are walked through reflection, panel subtrees are compared by
// screen rectangle, and sliders are tapped through the event system. The order of SetUp matters:
// content_ is built with the fixture, before Content::Root() is read, and the resolution is set
// before the scene loads under it.
class MenusMainContent : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    Screen::SetResolution(1280, 720);
    SceneManager::SetBuildList({{"Menu Scene", Content::Root() / "scenes" / "menu.json"}});
    SceneManager::LoadSceneNow("Menu Scene");
  }
  void TearDown() override {
    MissionTest::TearDown();
  }
  gametest::GameContent content_;
};

// The main menu's own panels (the level selection is another screen's).
const char* kPanels[] = {"MainPanel", "GunSelection1", "GunUpgradation", "Top_Bar", "SettingPanel", "QuitPanel",
                         "ShopPanel", "MorePanel", "RecommendPanel", "SorryPanel", "recpannel", "RewardPanel",
                         "Noadpannel", "getRewrdPopup", "getRewrdPopup1"};

// Looks at the direct children of MenuCanvas only, so an object of the same name deeper in a panel
// is not matched. Returns nullptr when there is none.
GameObject* Panel(const char* name) {
  for (GameObject* g : GameObject::Find("MenuCanvas")->children())
    if (g->name() == name) return g;
  return nullptr;
}

// Each edge may stick out by half a pixel to absorb rounding: with the outer left edge at 0, an
// inner edge at -0.4 passes and one at -0.6 fails.
bool Inside(const Rect& inner, const Rect& outer) {
  constexpr float e = 0.5f;
  return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.x + inner.width <= outer.x + outer.width + e &&
         inner.y + inner.height <= outer.y + outer.height + e;
}

TEST_F(MenusMainContent, EveryFieldOfTheMenuIsWired) {
  MainMenu* m = GameObject::Find("MenuManager")->GetComponent<MainMenu>();
  ASSERT_NE(m, nullptr);
  for (const FieldInfo& f : TypeOf<MainMenu>()->fields) {
    const Value v = f.get(m);
    // Only object references and empty values are judged; a number, flag or string holding zero or
    // nothing may be a legitimate setting.
    if (v.isObject() || std::holds_alternative<std::monostate>(v.v)) {
      EXPECT_FALSE(v.isNull()) << f.name;
    }
  }
  GameObject* click = m->ClickSound.get();
  EXPECT_FALSE(click->activeSelf());
  EXPECT_NE(click->GetComponent<game::RemoveWhenSilent>(), nullptr);
  EXPECT_EQ(m->CoinAnimation->children().size(), 10u);
}

TEST_F(MenusMainContent, TextsFitAndControlsStayInTheirFramesAt1280x720) {
  for (const char* name : kPanels) {
    GameObject* panel = Panel(name);
    ASSERT_NE(panel, nullptr) << name;
    // Returning from the callback skips one object, not its children, so the coins have to be
    // excluded through their parent's name as well.
    panel->ForEachInSubtree([&](GameObject* g) {
      // The coin burst flies out of its frame and a slider's handle overhangs its track.
      if (g->name() == "CoinAnimation" || g->name() == "Handle" || (g->parent() && g->parent()->name() == "CoinAnimation"))
        return;
      auto* r = g->GetComponent<RectTransform>();
      auto* pr = g->parent() ? g->parent()->GetComponent<RectTransform>() : nullptr;
      if (!r || !pr) return;
      const Rect box = r->screenRect();
      EXPECT_TRUE(Inside(box, pr->screenRect())) << name << ": " << g->name() << " leaves " << g->parent()->name();
      if (auto* t = g->GetComponent<Text>()) {
        EXPECT_LE(t->preferredWidth(), box.width + 0.5f) << name << ": \"" << t->text << "\"";
        EXPECT_LE(t->preferredHeight(), box.height + 0.5f) << name << ": \"" << t->text << "\"";
      }
      // Only buttons that are direct children of the same object are compared, each pair once
      // because j starts after i.
      std::vector<Rect> buttons;
      for (GameObject* c : g->children())
        if (c->GetComponent<Button>()) buttons.push_back(c->GetComponent<RectTransform>()->screenRect());
      for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          // One rectangle shrinks by a pixel on each side, so neighbours that merely touch pass: x
          // 100 with width 50 becomes 101 to 149.
          Rect a = buttons[i];
          a.x += 1, a.y += 1, a.width -= 2, a.height -= 2;
          EXPECT_FALSE(a.Overlaps(buttons[j])) << name << ": buttons " << i << " and " << j << " of " << g->name();
        }
    });
  }
}

// A touch on a slider's track puts its handle (and value) where the touch is, as on a phone.
TEST_F(MenusMainContent, ATouchOnASlidersTrackMovesItsHandleThere) {
  // The first frame lets the menu start and show its gift, which could otherwise reappear after
  // being hidden. The second lets the newly shown settings panel settle before its sliders are
  // measured and tapped.
  Frame(1.0 / 60);
  Panel("RewardPanel")->SetActive(false);  // the first run's gift
  Panel("SettingPanel")->SetActive(true);
  Frame(1.0 / 60);
  std::vector<Slider*> sliders = Panel("SettingPanel")->GetComponentsInChildren<Slider>();
  ASSERT_EQ(sliders.size(), 2u);
  for (Slider* s : sliders) {
    SCOPED_TRACE(s->gameObject()->name());
    const Rect track = s->GetComponent<RectTransform>()->screenRect();
    for (float at : {0.25f, 0.8f}) {
      // On a track starting at x 200 and 400 wide, 0.25 taps at x 300.
      const Vec2 p(track.x + track.width * at, track.center().y);
      EventSystem::TapAt(p);
      EXPECT_NEAR(s->normalizedValue(), at, 0.01f);
      EXPECT_NEAR(s->handleRect->screenRect().center().x, p.x, 1.0f);
    }
  }
}

}  // namespace
