// The rifle's verdicts carried through to the mission state controller's failure panel.
#include "gun_fixture.h"

#include "game/core/game_stat.h"

namespace guntest {
namespace {

using game::Gun;

class GunIntegration : public GunTest {
 protected:
  // Call after BuildMission(), which creates the `gm` object this adds to. The last frame lets the
  // controller start with its panel and text already wired.
  void AddGameStat() {
    stat = gm->AddComponent<game::GameStat>();
    failPanel = GameObject::Create("FailPanel");
    failPanel->SetActive(false);
    stat->FailPanel = Ref<GameObject>(failPanel);
    stat->FailReason = Ref<Text>(GameObject::Create("FailReason")->AddComponent<Text>());
    Frames(1);
  }
  game::GameStat* stat = nullptr;
  GameObject* failPanel = nullptr;
};

TEST_F(GunIntegration, AnInnocentShotOpensTheFailurePanelFourSecondsLater) {
  BuildMission();
  AddGameStat();
  Person("Passer-by", "floor1", 100);
  Fire();
  EXPECT_EQ(Gun::Var1, Gun::InnocentShot);
  // The two waits add up to 4.5 s, so the checks fall on either side of the four-second mark.
  RunFor(3.5f);
  EXPECT_FALSE(failPanel->activeSelf());
  RunFor(1);
  EXPECT_TRUE(failPanel->activeSelf());
  EXPECT_EQ(stat->FailReason->text, "You Killed an innocent.");
}

TEST_F(GunIntegration, ThePartnerShootsThePlayerUnlessBothCriminalsAreDown) {
  for (bool bothDown : {false, true}) {
    SCOPED_TRACE(bothDown);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    BuildMission();
    AddGameStat();
    // At 20 units this one stands in front of the other at 40 and takes the shot. With 200 hit
    // points it survives with 99.
    GameObject* fat = Person("Fat Criminal", "Criminal", 200);
    GameObject* black = Person("Black Criminal", "Criminal", 100, 40);
    Fire();
    // Both go after the hit, when the check is already scheduled, so it has to find them gone when
    // it runs.
    if (bothDown) {
      Destroy(fat);
      Destroy(black);
    }
    RunFor(15.5f);
    EXPECT_FALSE(failPanel->activeSelf()) << "the check runs 15 s after the hit, the panel 1 s later";
    RunFor(1);
    EXPECT_EQ(failPanel->activeSelf(), !bothDown);
    if (!bothDown) {
      EXPECT_EQ(stat->FailReason->text, "You are dead");
    }
  }
}

}  // namespace
}  // namespace guntest
