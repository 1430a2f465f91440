// The result panels: what the completion and failure panels pay and reveal, the doubled reward,
// and the failure panel's hint link.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/platform/settings.h"
#include "engine/ui/selectable.h"
#include "game/core/enemy_counter.h"
#include "game/core/game_stat.h"
#include "game/core/results.h"
#include "game/weapon/gun.h"
#include "game/core_test_scene.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// Builds the completion, failure and hint panels hidden, wires up their fields, and then activates
// them, because activation is what makes them pay or decide what to show. Level number, coins and
// the gun's headshot count are shared saved or static state, so they must be set before that
// moment. Payments are read back from the saved coins and from the score texts, while timed
// reveals are followed through the rows that hold those texts. Hiding and showing a panel again
// checks that it does not pay twice.
class ResultPanels : public coretest::MissionTest {
 protected:
  // A score line: a hidden row holding the text that shows the number.
  Text* Line(GameObject* panel, const std::string& name) {
    GameObject* row = Obj(name, false);
    row->transform()->SetParent(panel->transform(), false);
    // The starting "0" matters: tests that expect no payment, or no second one, look for this text
    // being left alone.
    Text* value = TextObj(name + " value", "0");
    value->transform()->SetParent(row->transform(), false);
    return value;
  }
  // Looks at the row's own switch, not at the text, which stays active inside a hidden row. The
  // panel's own state does not affect the answer.
  static bool RowShown(Text* t) { return t->transform()->parent()->gameObject()->activeSelf(); }
  static Button* Btn(const std::string& name, bool interactable) {
    auto* b = Obj(name)->AddComponent<Button>();
    b->set_interactable(interactable);
    return b;
  }

  // The completion panel, hidden, as the gameplay scene holds it.
  game::CompleteMissionAnimatedScore* MakeCompletePanel(int enemies) {
    GameObject* gm = Obj("GameManager");
    auto* tally = gm->AddComponent<game::EnemyCounter>();
    tally->a = enemies;
    // The panel stays inactive while its fields are filled; activating it earlier would run the
    // payout without its texts, buttons and tally.
    panel = Obj("CompletePanel", false);
    auto* s = panel->AddComponent<game::CompleteMissionAnimatedScore>();
    s->MissionRewardText = Line(panel, "Reward");
    s->EnemiesKilledReward = Line(panel, "EnemyKills");
    s->HeadshotText = Line(panel, "Headshots");
    s->TotalText = Line(panel, "Total");
    s->CounterScr = tally;
    s->AccomplishedText = Obj("AccomplishedText", false);
    s->Glow = Obj("Glow", false);
    s->rewardGrantedPopup = Obj("RewardGranted", false);
    // The buttons start disabled, so a later interactable state must have been set by the panel.
    s->NextButton = Btn("Next", false);
    s->RestartButton = Btn("Restart", false);
    s->homeBtn = Btn("Home", false);
    s->rewardBtn = Btn("DoubleReward", false);
    return s;
  }

  GameObject* panel = nullptr;
};

TEST_F(ResultPanels, CompletionPaysRevealsTheLinesInTurnAndDoublesTheReward) {
  keys::level_num.set(2);
  keys::coins.set(40);
  game::Gun::HeadshotCounter = 1;
  game::CompleteMissionAnimatedScore* s = MakeCompletePanel(3);
  s->LevelRewards = {100, 200, 500, 900};
  Frames(1);
  EXPECT_EQ(keys::coins.get(), 40);  // nothing before the panel shows

  // The checks that follow run without stepping a frame, so the amounts, the coins and the first
  // line must be ready when SetActive returns.
  panel->SetActive(true);
  EXPECT_EQ(game::CompleteMissionAnimatedScore::instance.get(), s);
  // Level number 2 is a zero-based index and picks 500 from the list. Three enemies at 100 give
  // 300 and one headshot gives 200, so the total is 1000 and the coins go from 40 to 1040.
  EXPECT_EQ(s->Reward1, 500);
  EXPECT_EQ(s->Reward2, 300);
  EXPECT_EQ(s->Reward3, 200);
  EXPECT_EQ(s->TotalReward, 1000);
  EXPECT_EQ(s->MissionRewardText->text, "500");
  EXPECT_EQ(s->EnemiesKilledReward->text, "300");
  EXPECT_EQ(s->HeadshotText->text, "200");
  EXPECT_EQ(s->TotalText->text, "1000");
  EXPECT_EQ(keys::coins.get(), 1040);
  EXPECT_TRUE(s->rewardBtn->interactable());
  EXPECT_TRUE(RowShown(s->MissionRewardText.get()));
  EXPECT_FALSE(RowShown(s->EnemiesKilledReward.get()));

  // The reveal: banner 0.75 s, then a line every 0.5 s, then the glow and buttons 1.5 s later.
  struct Step {
    double at;
    // A function and not a bool, because the table is built before the time runs and each state
    // has to be read at the moment of the check.
    std::function<bool()> shown;
    const char* what;
  };
  const Step steps[] = {
      {0.75, [&] { return s->AccomplishedText->activeSelf(); }, "banner"},
      {1.25, [&] { return RowShown(s->EnemiesKilledReward.get()); }, "enemies line"},
      {1.75, [&] { return RowShown(s->HeadshotText.get()); }, "headshot line"},
      {2.25, [&] { return RowShown(s->TotalText.get()); }, "total line"},
      {3.75, [&] { return s->Glow->activeSelf() && s->NextButton->interactable() && s->RestartButton->interactable() &&
                          s->homeBtn->interactable(); }, "glow and buttons"},
  };
  // Holds the time since the panel was shown. The first step runs 0.70 s, checks, runs 0.1 s more
  // and leaves now at 0.80; the second then runs 1.25 - 0.05 - 0.80 = 0.40 s to reach 1.20.
  double now = 0;
  for (const Step& step : steps) {
    coretest::MissionTest::RunFor(step.at - 0.05 - now);
    EXPECT_FALSE(step.shown()) << step.what << " too early";
    coretest::MissionTest::RunFor(0.1);
    EXPECT_TRUE(step.shown()) << step.what;
    now = step.at + 0.05;
  }

  // The click only asks for the video. The payout is a separate call, which the test makes by hand
  // below.
  s->DoubleYourRewardclick();
  EXPECT_EQ(LogCount("Option = 5"), 1) << coretest::LogText();
  EXPECT_EQ(LogCount("ShowRewardedVideoAd"), 1);
  EXPECT_EQ(keys::coins.get(), 1040);  // nothing until the video pays out

  s->AfterYouDoubleReward();
  // Only the level's own reward is doubled, not the kills or headshots: 500 more makes the total
  // 1500 and the coins 1540.
  EXPECT_EQ(s->TotalReward, 1500);
  EXPECT_EQ(s->TotalText->text, "1500");
  EXPECT_EQ(s->MissionRewardText->text, "1000");
  EXPECT_EQ(keys::coins.get(), 1540);
  EXPECT_FALSE(s->rewardBtn->interactable());
  EXPECT_TRUE(s->rewardGrantedPopup->activeSelf());
  // The popup lasts 2.5 s, so it is checked at 2.4 s and again at 2.6 s.
  RunFor(2.4);
  EXPECT_TRUE(s->rewardGrantedPopup->activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(s->rewardGrantedPopup->activeSelf());
}

TEST_F(ResultPanels, CompletionPaysOnlyTheFirstTimeItShows) {
  keys::level_num.set(7);  // past the end of the rewards list: no level reward
  game::CompleteMissionAnimatedScore* s = MakeCompletePanel(2);
  s->LevelRewards = {500};
  panel->SetActive(true);
  // The missing level reward counts as 0, which leaves two enemies at 100 each.
  EXPECT_EQ(s->TotalReward, 200);
  EXPECT_EQ(keys::coins.get(), 200);
  panel->SetActive(false);
  // At 200 each, four headshots would add 800 if the second showing counted again. The text must
  // stay "0" as well, so the lines are not rewritten either.
  game::Gun::HeadshotCounter = 4;
  panel->SetActive(true);
  EXPECT_EQ(keys::coins.get(), 200);
  EXPECT_EQ(s->HeadshotText->text, "0");
}

TEST_F(ResultPanels, FailurePaysTheConsolationAndTheHeadshotsOnce) {
  keys::coins.set(5);
  game::Gun::HeadshotCounter = 2;
  panel = Obj("FailPanel", false);
  auto* f = panel->AddComponent<game::FailedMission>();
  f->MissionRewardText = Line(panel, "Reward");
  f->HeadshotText = Line(panel, "Headshots");
  f->TotalText = Line(panel, "Total");
  Frames(1);
  panel->SetActive(true);
  // The consolation is a flat 300 and two headshots add 400, so the coins go from 5 to 705.
  EXPECT_EQ(f->MissionRewardText->text, "300");
  EXPECT_EQ(f->HeadshotText->text, "400");
  EXPECT_EQ(f->TotalText->text, "700");
  EXPECT_EQ(keys::coins.get(), 705);
  EXPECT_TRUE(RowShown(f->MissionRewardText.get()));
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_EQ(keys::coins.get(), 705);
}

// A failure step that runs after a win (the criminal pair's check, for one) flashes the panel
// before the mission state hides it: no consolation is paid then.
TEST_F(ResultPanels, NoConsolationAfterTheMissionWasWon) {
  // Each pass sets just one of two marks, and either alone must be enough to stop the payment.
  for (bool lastEnemyShot : {false, true}) {
    SCOPED_TRACE(lastEnemyShot);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::coins.set(5);
    auto* stat = Obj("GameManager")->AddComponent<game::GameStat>();
    Frames(1);
    if (lastEnemyShot)
      game::Gun::Var1 = game::Gun::LastEnemyKilled;
    else
      stat->a = 1;
    panel = Obj("FailPanel", false);
    auto* f = panel->AddComponent<game::FailedMission>();
    f->TotalText = Line(panel, "Total");
    panel->SetActive(true);
    EXPECT_EQ(keys::coins.get(), 5);
    EXPECT_EQ(f->TotalText->text, "0");
  }
}

TEST_F(ResultPanels, HintButtonHiddenFromLevel31AndOpensTheLevelsLink) {
  // The settings have to be loaded before any hint component is created, since the component takes
  // its links from them.
  Settings::Load(std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/results/settings.json");
  struct Case {
    int level;
    bool shown;
  };
  // 30 and 31 sit on either side of the limit, while 0 and 36 are the first and last of the 37
  // zero-based level numbers.
  for (const Case c : {Case{0, true}, Case{30, true}, Case{31, false}, Case{36, false}}) {
    SCOPED_TRACE(c.level);
    keys::level_num.set(c.level);
    GameObject* p = Obj("FailPanel", false);
    auto* h = p->AddComponent<game::HintOnLevelFail>();
    h->HintButton = Obj("HintButton");
    p->SetActive(true);
    EXPECT_EQ(h->HintButton->activeSelf(), c.shown);
    Destroy(p);
    Frames(1);
  }

  // Links come from the scene when it sets them, else from the settings; a level without a
  // link opens nothing.
  keys::level_num.set(1);
  // This object is active from the start, so the list is already filled when AddComponent returns,
  // without a frame in between.
  GameObject* fromSettings = Obj("FailPanel");
  auto* h = fromSettings->AddComponent<game::HintOnLevelFail>();
  ASSERT_EQ(h->URL.size(), 37u);  // one per level; empty where the settings have none
  h->OpenHint();
  EXPECT_EQ(LogCount("OpenURL: https://example.invalid/hints/second"), 1) << coretest::LogText();

  // Created inactive so that its links can be set before it wakes. The size check then shows that
  // waking kept these two and did not replace them with the 37 from the settings.
  GameObject* fromScene = Obj("FailPanel2", false);
  auto* own = fromScene->AddComponent<game::HintOnLevelFail>();
  own->URL = {"https://example.invalid/a", "https://example.invalid/b"};
  fromScene->SetActive(true);
  ASSERT_EQ(own->URL.size(), 2u);
  own->OpenHint();
  EXPECT_EQ(LogCount("OpenURL: https://example.invalid/b"), 1);

  // h was created at level number 1, so OpenHint must read the number when it is called. Comparing
  // the whole log length catches any output, not just an opened link.
  keys::level_num.set(5);
  const size_t before = LogLines().size();
  h->OpenHint();
  EXPECT_EQ(LogLines().size(), before);
}

}  // namespace
