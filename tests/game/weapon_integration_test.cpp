// The scope as the mission state controller's pause and resume drive it. Needs the real
// mission state controller.
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "game/core/game_stat.h"
#include "game/weapon/input.h"
#include "weapon_fixture.h"

using namespace engine;
using weapontest::Frames;
using weapontest::Make;
using weapontest::ScopeRig;

namespace {

class WeaponIntegration : public weapontest::WeaponTest {
 protected:
  game::GameStat* MakeGameStat() {
    GameObject* go = Make("GameManager");
    go->SetActive(false);
    auto* stat = go->AddComponent<game::GameStat>();
    stat->PausePanel = Make("PausePanel");
    stat->PausePanelforOpenAd = Make("PausePanelforOpenAd");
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
  rig.bar->onValueChanged.AddListener([&](float) { rig.zoom->onvaluechange(); });
  game::GameStat* stat = MakeGameStat();

  // Scope on at a high zoom: the pause leaves it, the resume returns to it at step 0.
  rig.zoom->ZoomscopeActive();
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
  EXPECT_EQ(rig.zoom->Count, 1);
}

}  // namespace
