// The mission state controller: completion, the failure results and their texts, the ad
// requests, pause and resume.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/render/material.h"
#include "game/core_test_scene.h"
#include "game/weapon/zoom.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// The tests share one pattern: MakeGameStat builds the controller with its panels, Frames(1) lets
// its start run, then a result method is called and RunFor moves time past its delayed steps.
// panelCanvas and touchCanvas come from the base fixture.
class GameStatTest : public coretest::MissionTest {};

TEST_F(GameStatTest, StartResetsTheMissionAndReportsTheShownLevel) {
  // Time, volume, the static counter and the material all begin with wrong values, so the checks
  // below can only pass if the controller resets them.
  Time::timeScale = 0.3f;
  AudioListener::volume = 0.2f;
  game::GameStat::DummyStats = 1;
  keys::level_num.set(0);
  auto mat = std::make_shared<Material>("Glass", "Standard");
  mat->SetFloat("_DissolveAmount", 0.7f);
  game::GameStat* stat = MakeGameStat();
  // The material has to be in the list before the first frame, as that is when the dissolve amount
  // is put back to 0.
  stat->TransparentsMat.push_back(mat);
  EXPECT_EQ(Time::timeScale, 1.0f);  // when created
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(game::GameStat::_instance.get(), stat);
  Frames(1);
  EXPECT_EQ(mat->GetFloat("_DissolveAmount"), 0.0f);
  EXPECT_EQ(game::GameStat::DummyStats, 0);
  EXPECT_TRUE(stat->flag);
  // The reported number counts from one: level_num 0 is logged as levelStart1.
  EXPECT_EQ(LogCount("levelStart1"), 1) << coretest::LogText();

  // A second controller gives way to the live one.
  GameObject* second = Obj("GameManager2");
  second->AddComponent<game::GameStat>();
  Frames(1);
  EXPECT_EQ(GameObject::Find("GameManager2"), nullptr);
  EXPECT_EQ(game::GameStat::_instance.get(), stat);
}

TEST_F(GameStatTest, CompletionHeadlineByLevel) {
  // The position in this table is level_num. The last two entries, levels 31 and 32, have no
  // headline of their own, so the text already in the scene must stay.
  const std::vector<std::string> expected = {
      "CONGRATS!",         "GOOD JOB!",      "LESS CRIMINAL!",  "HOLY SHOT!",      "YOU SAVED THE CITY",
      "IS IT LOVE?",       "JOB DONE!",      "SWEET DREAMS...", "GOOD JOB!",       "RESPECT CITIZENS",
      "JOB DONE!",         "CONGRATS!",      "GOOD JOB!",       "LESS CRIMINAL!",  "HOLY SHOT!",
      "YOU SAVED THE CITY", "HOLY SHOT!",    "JOB DONE!",       "SWEET DREAMS...", "GOOD JOB!",
      "GOOD JOB!",         "GOOD JOB!",      "BOMB DEFUSED!",   "GOOD JOB!",       "LESS CRIMINAL!",
      "HOLY SHOT!",        "YOU SAVED THE CITY", "HOLY SHOT!",  "CONGRATS!",       "LESS CRIMINAL!",
      "GOOD JOB!",         "scene headline", "scene headline"};
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  for (int level = 0; level < int(expected.size()); ++level) {
    // Put back before each level; otherwise the headline of the level before could pass for an
    // untouched one.
    stat->CompleteText->text = "scene headline";
    keys::level_num.set(level);
    stat->CompleteFun();
    EXPECT_EQ(stat->CompleteText->text, expected[size_t(level)]) << "level " << level;
  }
}

TEST_F(GameStatTest, CompletionUnlocksOnceAndOpensThePanelFourSecondsLater) {
  keys::level_num.set(5);
  // With level_complete equal to level_num the mission is the newest one, the condition under
  // which completing it unlocks the next: 5 becomes 6.
  keys::level_complete.set(5);
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  stat->CompleteFun();
  EXPECT_EQ(keys::level_complete.get(), 6);
  EXPECT_EQ(stat->a, 1);
  EXPECT_FALSE(stat->GunView->activeSelf());
  EXPECT_FALSE(stat->Scope->activeSelf());
  // The panel's delay is 4 s: at 3.9 s it must still be hidden, and at 4.1 s it must be open.
  RunFor(3.9);
  EXPECT_FALSE(stat->CompletePanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(stat->CompletePanel->activeSelf());
  EXPECT_FALSE(stat->flag);
  // The two top bar objects trade places when a panel opens: topbarImage goes off and TopBar comes
  // on. ResumeFun swaps them back after a pause.
  EXPECT_FALSE(stat->topbarImage->activeSelf());
  EXPECT_TRUE(stat->TopBar->activeSelf());
  EXPECT_EQ(panelCanvas->sortingOrder, 101);
  EXPECT_FALSE(touchCanvas->enabled());
  EXPECT_EQ(LogCount("levelcomp6"), 1);

  // Completing the same level again, now behind the unlocked one, stores nothing.
  stat->CompleteFun();
  EXPECT_EQ(keys::level_complete.get(), 6);
}

TEST_F(GameStatTest, FailurePanelStaysHiddenOnceCompletedOrWhileTheLastKillFlies) {
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  // A partner check failing after the completion started.
  stat->CompleteFun();
  stat->FailFun3();
  // FailFun3 has a delay of 1 s, so at 1.2 s its step has run. The reason text proves that, and
  // only the panel is held back.
  RunFor(1.2);
  EXPECT_EQ(stat->FailReason->text, "You are dead");
  EXPECT_FALSE(stat->FailPanel->activeSelf());

  coretest::CoreTest::TearDown();
  coretest::MissionTest::SetUp();
  stat = MakeGameStat();
  Frames(1);
  // This stands for the moment when the last enemy is already hit. The panel is switched on by
  // hand, and the controller must have switched it off again within one frame.
  game::Gun::Var1 = game::Gun::LastEnemyKilled;
  stat->FailPanel->SetActive(true);
  Frames(1);
  EXPECT_FALSE(stat->FailPanel->activeSelf());

  // Without either, the failure panel shows and hides the stealth button.
  game::Gun::Var1 = 0;
  stat->FailPanel->SetActive(true);
  Frames(1);
  EXPECT_TRUE(stat->FailPanel->activeSelf());
  EXPECT_FALSE(stat->StealthButton->activeSelf());
}

// One row of the failure table: the operation to call by name, the level it is called in, the name
// put into Gun::InnocentName, the seconds until the panel opens, and the reason text expected
// then.
struct FailCase {
  const char* op;
  int level;
  std::string innocent;
  double delay;
  std::string reason;
};

TEST_F(GameStatTest, FailureResultsShowTheirReasonAfterTheirDelay) {
  const std::vector<FailCase> cases = {
      {"FailFun", 0, "", 4, "You Killed an innocent."},
      {"FailFun", 32, "Real Target", 4, "You killed the target too early."},
      {"FailFun", 32, "Passer-by", 4, "You Killed an innocent."},
      {"FailFun", 27, "", 4, " Hard Luck..."},
      {"FailFun00", 10, "", 0.5, " Time Up..."},
      {"FailFun00", 24, "", 0.5, " Time Up..."},
      {"FailFun00", 3, "", 0.5, "scene reason"},
      {"FailFun1", 2, "", 1, "Out of Bullets"},
      {"FailFun2", 13, "", 3, "ATM System is hacked."},
      {"FailFun2", 6, "", 3, "Target is out of range of your gun, Please Upgrade Your Gun Muzzle."},
      {"FailFun2", 14, "", 3, "Target is out of range of your gun, Please Upgrade Your Gun Muzzle."},
      {"FailFun2", 0, "", 3, "You lost your Target"},
      {"FailFun3", 1, "", 1, "You are dead"},
      {"FailFun4", 34, "", 0.1, "Hostages are killed by the terrorists."},
      {"FailFun5", 35, "", 0.1, "Bomb is Planted on the building."},
  };
  // The same operation can give different texts. FailFun in level 32 depends on who was hit: "Real
  // Target" gives the "too early" text, any other name in the table the "innocent" one. FailFun00
  // in level 3 has no text of its own and keeps the scene's.
  for (const FailCase& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " level " + std::to_string(c.level));
    // The fixture is rebuilt for each row, since a result leaves its panels, flag and log entries
    // behind.
    coretest::CoreTest::TearDown();
    coretest::MissionTest::SetUp();
    keys::level_num.set(c.level);
    game::Gun::InnocentName = c.innocent;
    game::GameStat* stat = MakeGameStat();
    Frames(1);
    stat->type()->FindOp(c.op)->call(stat, Value());
    EXPECT_FALSE(stat->GunView->activeSelf());
    // Checks 0.05 s before and 0.05 s after the delay. For the shortest one, 0.1 s, that means
    // hidden at 0.05 s and shown at 0.15 s.
    RunFor(c.delay - 0.05);
    EXPECT_FALSE(stat->FailPanel->activeSelf());
    // The reason is written together with the opening of the panel, not when the failure is
    // called.
    EXPECT_EQ(stat->FailReason->text, "scene reason");
    RunFor(0.1);
    EXPECT_TRUE(stat->FailPanel->activeSelf());
    EXPECT_EQ(stat->FailReason->text, c.reason);
    EXPECT_FALSE(stat->flag);
    EXPECT_FALSE(stat->topbarImage->activeSelf());
    EXPECT_TRUE(stat->TopBar->activeSelf());
    EXPECT_EQ(panelCanvas->sortingOrder, 101);
    EXPECT_FALSE(touchCanvas->enabled());
    // The log counts levels from one, so level 34 is reported as levelFail35, and only once.
    EXPECT_EQ(LogCount("levelFail" + std::to_string(c.level + 1)), 1);
  }
}

TEST_F(GameStatTest, RateUsOpensWhenTheUnlockedLevelIsAMultipleOfFour) {
  struct Case {
    int level, firstRate;
    bool opens;
  };
  // Completing level L while it is the newest stores L + 1.
  for (const Case& c : {Case{7, 0, true}, Case{8, 0, false}, Case{7, 1, false}, Case{11, 0, true}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " FirstRate " + std::to_string(c.firstRate));
    coretest::CoreTest::TearDown();
    coretest::MissionTest::SetUp();
    keys::level_num.set(c.level);
    keys::level_complete.set(c.level);
    keys::FirstRate.set(c.firstRate);
    game::GameStat* stat = MakeGameStat();
    Frames(1);
    stat->CompleteFun();
    // 4.5 s lies between the completion panel at 4 s and the ad step at 5 s; the next second
    // carries the test past that step.
    RunFor(4.5);
    EXPECT_FALSE(stat->RateUsPanel->activeSelf());  // only with the ad step, 1 s after the panel
    RunFor(1);
    EXPECT_EQ(stat->RateUsPanel->activeSelf(), c.opens);
  }
}

TEST_F(GameStatTest, WithoutTheRemoteSwitchEverySecondResultShowsAnInterstitial) {
  // InitAd works as a toggle between results: a request that finds 0 stores 1 and shows nothing,
  // and one that finds 1 shows the ad and stores 0.
  keys::InitAd.set(0);
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  stat->CompleteFun();
  RunFor(5.1);
  EXPECT_EQ(keys::InitAd.get(), 1);
  EXPECT_EQ(LogCount("ShowInterstitialAdComp(0)"), 0);
  stat->FailFun1();  // a late failure's ad request is the second result
  // FailFun1 opens its panel step after 1 s and asks for the ad 1 s later, so 2.1 s covers both.
  RunFor(2.1);
  EXPECT_EQ(keys::InitAd.get(), 0);
  EXPECT_EQ(LogCount("ShowInterstitialAdComp(0)"), 1);
  EXPECT_EQ(LogCount("ShowInterstitialAd(0)"), 0);
}

TEST_F(GameStatTest, OnlyTheFirstFailureRequestsAnAd) {
  for (const char* op : {"FailFun3", "FailFun2"}) {  // the second gates on `flag`
    SCOPED_TRACE(op);
    coretest::CoreTest::TearDown();
    coretest::MissionTest::SetUp();
    // The toggle serves as a counter here. One request turns 0 into 1 and a second would turn it
    // back to 0, so a 1 after both calls means that the second asked for nothing.
    keys::InitAd.set(0);
    game::GameStat* stat = MakeGameStat();
    Frames(1);
    stat->type()->FindOp(op)->call(stat, Value());
    // Long enough for the slower of the two: FailFun2 takes 3 s to its panel and 1 s more to its
    // ad step.
    RunFor(4.5);
    EXPECT_EQ(keys::InitAd.get(), 1);
    stat->type()->FindOp(op)->call(stat, Value());
    RunFor(4.5);
    EXPECT_EQ(keys::InitAd.get(), 1);
    EXPECT_FALSE(stat->Isfail);
  }
}

TEST_F(GameStatTest, PauseAndResumeSetTimeVolumeAndSorting) {
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  stat->PauseFun();
  EXPECT_TRUE(stat->PausePanel->activeSelf());
  EXPECT_FALSE(stat->topbarImage->activeSelf());
  EXPECT_TRUE(stat->TopBar->activeSelf());
  EXPECT_EQ(panelCanvas->sortingOrder, 101);
  EXPECT_EQ(Time::timeScale, 0.0f);
  // The ordinary pause stops time but leaves the sound volume alone; the app-open pause below also
  // mutes it. ResumeFun ends both kinds, so it must restore time, volume and whichever panel was
  // open.
  EXPECT_EQ(AudioListener::volume, 1.0f);
  stat->ResumeFun();
  EXPECT_FALSE(stat->PausePanel->activeSelf());
  EXPECT_TRUE(stat->topbarImage->activeSelf());
  EXPECT_FALSE(stat->TopBar->activeSelf());
  EXPECT_EQ(panelCanvas->sortingOrder, 0);
  EXPECT_EQ(Time::timeScale, 1.0f);

  stat->PauseForOpenAdFunc();
  EXPECT_TRUE(stat->PausePanelforOpenAd->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  stat->ResumeFun();
  EXPECT_FALSE(stat->PausePanelforOpenAd->activeSelf());
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(AudioListener::volume, 1.0f);
}

TEST_F(GameStatTest, AppOpenPauseIsIgnoredWhileAResultOrTheShopShows) {
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  // Pointers to members let the same checks run for each of the three panels. An ignored pause
  // must change nothing: no panel, no stopped time, no muted sound.
  for (auto panel : {&game::GameStat::CompletePanel, &game::GameStat::FailPanel, &game::GameStat::ShopPanel}) {
    (stat->*panel)->SetActive(true);
    stat->PauseForOpenAdFunc();
    EXPECT_FALSE(stat->PausePanelforOpenAd->activeSelf());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(AudioListener::volume, 1.0f);
    (stat->*panel)->SetActive(false);
  }
}

TEST_F(GameStatTest, PauseHoldsEveryDelayedResultStepBack) {
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  stat->FailFun2();
  RunFor(1);
  stat->PauseFun();
  // RunFor keeps running frames while timeScale is 0, but the delay counts game time only.
  // FailFun2 needs 3 s: 1 s before the pause and 1.9 s after it make 2.9, still hidden, and 0.2 s
  // more make 3.1.
  RunFor(10);
  EXPECT_FALSE(stat->FailPanel->activeSelf());
  stat->ResumeFun();
  RunFor(1.9);
  EXPECT_FALSE(stat->FailPanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(stat->FailPanel->activeSelf());
}

TEST_F(GameStatTest, CoinAnimationShowsSixteenCoinsAtMost) {
  game::GameStat* stat = MakeGameStat();
  GameObject* row = Obj("Coins");
  // Twenty coins, all hidden at first, are more than the animation may show, so the last four
  // reveal whether it stops at its limit.
  for (int i = 0; i < 20; ++i) {
    GameObject* coin = Obj("Coin" + std::to_string(i), false);
    coin->transform()->SetParent(row->transform(), false);
  }
  stat->CoinRow = row;
  Frames(1);
  stat->DoAnimation();
  // The first coin appears within the call itself, while the others follow as time runs.
  EXPECT_TRUE(row->children()[0]->activeSelf());
  EXPECT_FALSE(row->children()[1]->activeSelf());
  RunFor(5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(row->children()[size_t(i)]->activeSelf(), i < 16) << i;
  // CoinNumber ends as the index of the last coin shown, counted from zero: sixteen coins, index
  // 15.
  EXPECT_EQ(stat->CoinNumber, 15);
  stat->AnimationClose();
  EXPECT_FALSE(row->activeSelf());
}

TEST_F(GameStatTest, NextAndRestartRestoreNormalTime) {
  game::GameStat* stat = MakeGameStat();
  Frames(1);
  // Time is stopped before each call, as it is in a pause, since a scene left with timeScale 0
  // would hand the stopped time on to the next.
  Time::timeScale = 0;
  stat->NextButton();
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(game::GameStat::DummyStats, 1);
  Time::timeScale = 0;
  stat->RestartFun();
  EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace

namespace {

// Needs the scope's real toggle.
class GameStatIntegration : public coretest::MissionTest {};

TEST_F(GameStatIntegration, AppOpenPauseFlipsTheScopeAndResumeFlipsItBack) {
  game::GameStat* stat = MakeGameStat();
  auto* zoom = Obj("ZoomManager")->AddComponent<game::MyZoomScript>();
  // The frame comes before the pause calls, so the scope's start is over and its log lines are
  // already part of the count taken below.
  Frames(1);
  ASSERT_EQ(game::MyZoomScript::instance.get(), zoom);
  stat->PauseFun();  // the pause button leaves the scope alone
  stat->ResumeFun();
  // The later checks are relative to this count. One more click on the pause and one more on the
  // resume make a pair, which brings a toggle back to where it stood.
  const int before = LogCount("zoom is being clicked");
  EXPECT_EQ(before, 1);
  stat->PauseForOpenAdFunc();
  EXPECT_EQ(LogCount("zoom is being clicked"), before + 1);
  stat->ResumeFun();
  EXPECT_EQ(LogCount("zoom is being clicked"), before + 2);
}

}  // namespace
