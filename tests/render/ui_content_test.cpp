// The game's own UI drawn at 1280x720: the mission HUD and the menu's main panel.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/prefs.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/ui/text.h"
#include "engine/ui_fixture.h"
#include "render/ui_draw_fixture.h"

using namespace engine;
using uidraw::Draw;
using uidraw::Pixels;

namespace {

// Finds where a UI element really lands on screen by drawing the same state twice, with the
// element and without it, and taking the rectangle of pixels that differ. The fixture gives both
// tests a 1280x720 target and preferences held in memory. Each test steps some frames before its
// first draw and none between its two draws, so the hidden element accounts for the difference.
class UIContent : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    PlayerPrefs::OpenInMemory();
    uidraw::OpenTarget(1280, 720);
  }
  void TearDown() override {
    UITest::TearDown();
    PlayerPrefs::Close();
  }
};

// Where two frames differ, y up; empty when they are the same.
Rect Changed(const Pixels& a, const Pixels& b) {
  // The bounds start inside out, so the first differing pixel sets all four, and x1 still at -1
  // means that none differed. Both frames must have the same size, since b is read over a's range.
  int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t *p = a.at(x, y), *q = b.at(x, y);
      // A change of 10 in each channel sums to 30 and is ignored; 11 in each counts. Alpha is not
      // compared.
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) {
        x0 = std::min(x0, x), x1 = std::max(x1, x);
        y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
    }
  if (x1 < 0) return {};
  // Both ends are inclusive: columns 600 to 679 are 80 wide.
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

// Looks at direct children only; parent must not be null.
GameObject* Child(GameObject* parent, std::string_view name) {
  for (GameObject* c : parent->children())
    if (c->name() == name) return c;
  return nullptr;
}

TEST_F(UIContent, TheHudDrawsTheCrosshairAtTheCentre) {
  GameObject* tpl = data::LoadPrefab("prefabs/hud/hud");
  ASSERT_NE(tpl, nullptr);
  GameObject* hud = Instantiate(tpl);
  Step(2);
  GameObject* crosshair = Child(hud, "Crosshair");
  ASSERT_NE(crosshair, nullptr);
  Pixels with = Draw("ui_hud");
  crosshair->SetActive(false);
  Pixels without = Draw("ui_hud_no_crosshair");
  Rect c = Changed(with, without);
  ASSERT_GT(c.width, 8);
  EXPECT_NEAR(c.x + c.width / 2, 640, 2);
  EXPECT_NEAR(c.y + c.height / 2, 360, 2);
  EXPECT_LT(c.width, 400);
  // Several buttons of the HUD draw, in few calls.
  EXPECT_GT(gl::LastUIPassStats().items, 10);
  // These are the counts of the last draw, the one without the crosshair.
  EXPECT_LT(gl::LastUIPassStats().drawCalls, 40);
}

TEST_F(UIContent, TheMenuDrawsItsMainPanelTitle) {
  SceneManager::SetBuildList({{"Menu Scene", Content::Root() / "scenes" / "menu.json"}});
  SceneManager::LoadSceneNow("Menu Scene");
  Step(3);
  GameObject* panel = Child(GameObject::Find("MenuCanvas"), "MainPanel");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->activeInHierarchy());
  Text* title = Child(panel, "Title")->GetComponent<Text>();
  ASSERT_EQ(title->text, "SNIPER MISSIONS");
  Pixels with = Draw("ui_menu");
  title->set_enabled(false);
  Pixels without = Draw("ui_menu_no_title");
  Rect c = Changed(with, without);
  Rect box = title->screenRect();
  ASSERT_GT(c.width, 0);
  // The title's letters, in its box, about as wide as it measures.
  EXPECT_GE(c.x, box.x - 1);
  EXPECT_LE(c.x + c.width, box.x + box.width + 1);
  EXPECT_GE(c.y, box.y - 1);
  EXPECT_LE(c.y + c.height, box.y + box.height + 1);
  // preferredWidth is in the text's own units; the scale turns it into screen pixels, which the
  // changed rectangle is measured in.
  float scale = title->rectTransform()->screenScale().x;
  EXPECT_LE(c.width, title->preferredWidth() * scale + 1);
  EXPECT_GT(c.width, title->preferredWidth() * scale * 0.95f);
}

}  // namespace
