// The scope as the mission state controller's pause and resume drive it, and the magazine as
// the rifle sizes it. Needs the real mission state controller and rifle.
#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "engine/ui/canvas.h"
#include "game/core/enemy_counter.h"
#include "game/core/game_stat.h"
#include "game/weapon/level_loading.h"
#include "kit/touch/touch_input.h"
#include "game/weapon/input.h"
#include "weapon_fixture.h"

using namespace engine;
using weapontest::Frames;
using weapontest::Make;
using weapontest::ScopeRig;

namespace {

// Runs the scope and the magazine against the real GameStat and Gun components. The first test
// builds a GameStat with MakeGameStat and lets its pause and resume functions toggle the scope
// that ScopeRig puts together. The second builds a Gun, which supplies the magazine size, then a
// level_loading that counts it down, and fires until a reload has run. In both, the saved keys are
// set before the components that read them start.
class WeaponIntegration : public weapontest::WeaponTest {
 protected:
  // The object stays inactive while its fields are filled, so GameStat starts with its panels in
  // place; the closing frame lets that start run before the caller uses it.
  game::GameStat* MakeGameStat() {
    GameObject* go = Make("GameManager");
    go->SetActive(false);
    auto* stat = go->AddComponent<game::GameStat>();
    stat->PausePanel = Make("PausePanel");
    stat->PausePanelforOpenAd = Make("PausePanelforOpenAd");
    // The end panels have to be hidden at first, because an active CompletePanel is enough to make
    // PauseForOpenAdFunc do nothing.
    for (auto* panel : {&stat->CompletePanel, &stat->FailPanel, &stat->ShopPanel}) {
      *panel = Make("Panel");
      (*panel)->SetActive(false);
    }
    stat->topbarImage = Make("topbarImage");
    stat->TopBar = Make("TopBar");
    GameObject* canvas = Make("CanvasOfPanel");
    canvas->AddComponent<Canvas>();
    stat->CanvasOfPanel = canvas;
    go->SetActive(true);
    Frames(1);
    return stat;
  }
};

TEST_F(WeaponIntegration, PauseForAnAdFlipsTheScopeAndResumeFlipsItBack) {
  game::keys::level_num.set(3);
  ScopeRig rig;
  rig.Start();
  rig.zoom->fpscontroller = Make("Input")->AddComponent<game::FPSInputController>();
  // Links the bar to the slider, so that a bar reset by the scope toggle reaches the zoom step as
  // well.
  rig.bar->onValueChanged.AddListener([&](float) { rig.zoom->onvaluechange(); });
  game::GameStat* stat = MakeGameStat();

  // Scope on at a high zoom: the pause leaves it, the resume returns to it at step 0.
  rig.zoom->ZoomscopeActive();
  // With the basic scope this is step 9 (0.9 x 10), so the 0 read after the resume comes from a
  // reset.
  rig.bar->set_value(0.9f);
  stat->PauseForOpenAdFunc();
  EXPECT_EQ(rig.zoom->Count, 0);
  EXPECT_EQ(Time::timeScale, 0);
  stat->ResumeFun();
  EXPECT_EQ(rig.zoom->Count, 1);
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(rig.slider->value(), 0);
  EXPECT_TRUE(rig.gun[0]->Zooming);

  // With the completion panel up the pause does nothing.
  stat->CompletePanel->SetActive(true);
  stat->PauseForOpenAdFunc();
  // A pause that ran would have toggled the scope off and left Count at 0.
  EXPECT_EQ(rig.zoom->Count, 1);
}

TEST_F(WeaponIntegration, RifleMagazineSizeDrivesTheReload) {
  game::keys::gun.set(0);
  game::keys::GunMagazine1.set(1);  // three rounds
  game::keys::level_failed_complete.set("null");
  // Some enemies must be left when the wait ends, or the reload would not finish.
  Make("GameManager")->AddComponent<game::EnemyCounter>()->TotalEnemies = 2;

  GameObject* rifleObj = Make("Rifle");
  rifleObj->AddComponent<Animation>();
  rifleObj->AddComponent<AudioSource>();
  // The test never sets NumOfBullets itself; the 3 expected below comes from this rifle and the
  // two gun keys above.
  auto* rifle = rifleObj->AddComponent<game::Gun>();
  rifle->NormalCamera = Make("FPSCamera")->AddComponent<Camera>();

  GameObject* go = Make("LevelLoading");
  go->SetActive(false);
  auto* l = go->AddComponent<game::level_loading>();
  std::vector<GameObject*> icons;
  for (int i = 0; i < 4; ++i) {
    icons.push_back(Make("Bullet" + std::to_string(i)));
    l->ammo_white.emplace_back(icons.back());
  }
  l->FireButton = Make("FireButton");
  l->MyScope = Make("Scope");
  l->ZoomSlider = Make("ZoomSlider")->AddComponent<Slider>();
  l->ReloadSound = Make("ReloadSound");
  l->ammos = Make("Ammo")->AddComponent<Text>();
  go->SetActive(true);
  Frames(1);

  EXPECT_EQ(game::keys::NumOfBullets.get(), 3);
  EXPECT_EQ(l->WhiteBullets, 3);
  EXPECT_EQ(l->ammos->text, "1 / 3");
  for (int i = 0; i < 3; ++i) {
    // Checked before each press, so the reload may begin with the third press and no sooner.
    EXPECT_FALSE(l->temp) << "press " << i;
    kit::TouchDriver::Press("Fire1");
    Frames(1);
    kit::TouchDriver::Release("Fire1");
    Frames(1);
  }
  EXPECT_TRUE(l->temp);
  // Four seconds outlast the 3.5 s reload.
  Frames(4 * 60);
  EXPECT_FALSE(l->temp);
  // The presses hide icons 2, 1 and 0 in turn. The fourth icon is beyond the magazine and would
  // prove nothing about the refill.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(icons[size_t(i)]->activeSelf()) << "icon " << i;
}

}  // namespace
