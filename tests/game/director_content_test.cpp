// The AI director and the return fire as the real gameplay scene and level templates carry them:
// the director switched off on "Levels" with the warning panel's parts where its steps reach
// them, the crack overlay between the scope and the touch controls, and the return-fire scripts
// of level numbers 4 and 8 armed, with the guns and poses their gunmen raise.
#include <gtest/gtest.h>

#include <string>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ai/level_ai_script.h"
#include "game/levels/level5_work.h"
#include "game/levels/level9_work.h"
#include "game/whole_game.h"

using namespace engine;

namespace {

class DirectorContent : public gametest::WholeGameTest {
 protected:
  static void Open(int level) {
    sniper::OpenLevelDirectly(level);
    Frames(3);
  }
};

TEST_F(DirectorContent, LevelsCarriesTheDirectorSwitchedOffWithItsPanels) {
  Open(0);
  GameObject* levels = GameObject::Find("Levels");
  ASSERT_NE(levels, nullptr);
  auto* director = levels->GetComponent<game::LevelAIScript>();
  ASSERT_NE(director, nullptr);
  EXPECT_FALSE(director->enabled());
  EXPECT_EQ(game::LevelAIScript::instance.get(), director);
  EXPECT_EQ(director->FireButton.get(), GameObject::Find("CFCanvas/FireButton"));

  GameObject* panel = director->WarningImage.get();
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  ASSERT_GE(panel->children().size(), 1u);
  GameObject* box = panel->children()[0];
  ASSERT_GE(box->children().size(), 3u);
  EXPECT_NE(box->children()[1]->GetComponent<Text>(), nullptr) << "the message";
  EXPECT_FALSE(box->children()[2]->activeSelf()) << "the marker Fail shows";

  GameObject* crack = director->CrackImage.get();
  ASSERT_NE(crack, nullptr);
  EXPECT_FALSE(crack->activeSelf());
  EXPECT_NE(crack->GetComponent<Image>(), nullptr);
  // Over the scope (its canvas order, later in the HUD), under the touch controls.
  const int crackOrder = crack->GetComponent<Canvas>()->effectiveSortingOrder();
  EXPECT_GE(crackOrder, GameObject::Find("HUD")->transform()->Find("Scope")->gameObject()->GetComponent<Canvas>()->effectiveSortingOrder());
  EXPECT_LT(crackOrder, GameObject::Find("CFCanvas")->GetComponent<Canvas>()->effectiveSortingOrder());
}

TEST_F(DirectorContent, TheGunmenOfLevels4And8AreReadyToReturnFire) {
  struct Case {
    int level;
    const char* guns[3];
  };
  for (const Case& c : {Case{4, {"1", "2", "3"}}, Case{8, {"2", "3", nullptr}}}) {
    SCOPED_TRACE(c.level);
    ResetAll();
    SetUp();
    Open(c.level);
    GameObject* holder = GameObject::Find("Return Fire");
    ASSERT_NE(holder, nullptr);
    auto* script = holder->GetComponent<game::GunmenReturnFire>();
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(c.level == 4, dynamic_cast<game::Level5Work*>(script) != nullptr);
    EXPECT_TRUE(script->Flag && script->FailFlag && script->PlayerDeadFlag);
    EXPECT_NE(script->PowerInner.get(), nullptr) << "taken from GameStat";
    if (auto* nine = dynamic_cast<game::Level9Work*>(script)) {
      EXPECT_EQ(nine->Level10Enemy1.get(), GameObject::Find("Characters/Fat Criminal"));
      EXPECT_EQ(nine->Level10Enemy2.get(), GameObject::Find("Characters/Black Criminal"));
    }
    for (const char* k : c.guns) {
      if (!k) continue;
      GameObject* gun = GameObject::Find(std::string("Enemy Gun") + k);
      ASSERT_NE(gun, nullptr) << k;
      EXPECT_NE(GameObject::Find(std::string("Gun Pos") + k), nullptr) << k;
      EXPECT_FALSE(gun->children()[0]->activeSelf()) << "the flash";
    }
  }
}

}  // namespace
