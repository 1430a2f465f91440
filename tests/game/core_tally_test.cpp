// The enemy tally, the death watchers, the mission clock and the soldier missions' controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ballistics/health.h"
#include "game/core/enemy_counter.h"
#include "game/core_test_scene.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// A soldier-mission enemy that notes being told the player died.
class CoreTestSoldier : public engine::Behaviour {
 public:
  // Counts calls rather than keeping a flag, so being told twice would show in the sum the death
  // test takes.
  int told = 0;
  void PlayerDied() { ++told; }
  // Registers the method under its name, so a caller that knows only the string "PlayerDied" can
  // reach it without knowing this class.
  static void Describe(engine::TypeBuilder<CoreTestSoldier>& t) { t.op("PlayerDied", &CoreTestSoldier::PlayerDied); }
};
ENGINE_REGISTER(CoreTestSoldier, engine::Behaviour);

class TallyTest : public coretest::MissionTest {
 protected:
  // "GameManager" with the controller and the tally, for the saved level number.
  game::EnemyCounter* MakeManager(int level) {
    // The level has to be saved before the tally is added, because the tally takes its starting
    // count from the saved number when it wakes.
    keys::level_num.set(level);
    GameObject* gm = Obj("GameManager");
    stat = MakeGameStat(gm);
    return gm->AddComponent<game::EnemyCounter>();
  }
  // Puts the watcher on the same object as the health it watches and returns the health, so a test
  // kills a character just by writing hp. No shot or damage call is involved.
  static game::damage_manager_1* MakeCharacter(const std::string& name) {
    GameObject* c = Obj(name);
    auto* health = c->AddComponent<game::damage_manager_1>();
    c->AddComponent<game::DecreaseCounter>();
    return health;
  }
  game::GameStat* stat = nullptr;
};

TEST_F(TallyTest, StartingTallyByLevel) {
  struct Case {
    int level, tally, a;
  };
  const std::vector<Case> cases = {{0, 1, 1},   {4, 3, 3},  {8, 2, 2},  {12, 3, 3}, {16, 2, 2},  {17, 1, 1},
                                   {18, 7, 7},  {19, 7, 7}, {20, 3, 3}, {21, 7, 7}, {22, 7, 7},  {23, 4, 4},
                                   {27, 2, 2},  {28, 5, 5}, {29, 10, 10}, {34, 4, 4}, {35, 5, 5}, {36, 6, 6}};
  for (const Case& c : cases) {
    keys::level_num.set(c.level);
    // Built inactive so that the preset TotalEnemies is in place before the component wakes in
    // SetActive(true). On an active object the preset would come after the level's number and
    // overwrite it. Rows that expect 7 match the preset; level 4, for instance, must replace it
    // with 3.
    GameObject* gm = Obj("GameManager", false);
    auto* tally = gm->AddComponent<game::EnemyCounter>();
    tally->TotalEnemies = 7;  // the scene's value
    gm->SetActive(true);
    EXPECT_EQ(tally->TotalEnemies, c.tally) << "level " << c.level;
    EXPECT_EQ(tally->a, c.a) << "level " << c.level;
    Destroy(gm);
    // Destroy takes effect with the frame, so this step clears the old "GameManager" before the
    // next row creates one of the same name.
    Frames(1);
  }
}

TEST_F(TallyTest, KillingEveryEnemyCompletesOnceFourSecondsLater) {
  game::EnemyCounter* tally = MakeManager(4);
  std::vector<game::damage_manager_1*> people = {MakeCharacter("A"), MakeCharacter("B"), MakeCharacter("C")};
  Frames(1);
  EXPECT_EQ(tally->TotalEnemies, 3);
  EXPECT_TRUE(tally->flag);
  // Zero already counts as dead; hp need not go below it.
  people[0]->hp = 0;
  Frames(1);
  EXPECT_EQ(tally->TotalEnemies, 2);
  // The dead one hit again is not counted again.
  people[0]->hp = -101;
  Frames(3);
  EXPECT_EQ(tally->TotalEnemies, 2);
  people[1]->hp = -1;
  people[2]->hp = 0;
  // Two deaths fall in the same frame and both must count, taking the tally from 2 straight to 0.
  Frames(1);
  EXPECT_EQ(tally->TotalEnemies, 0);
  // The tally acts on reaching zero one frame later: its flag drops and the completion is handed
  // to GameStat.
  Frames(1);
  EXPECT_FALSE(tally->flag);
  EXPECT_EQ(stat->a, 1);
  // The two waits bracket the delay: the panel is still hidden 3.8 s after the handover and is
  // shown by 4.1 s.
  RunFor(3.8);
  EXPECT_FALSE(stat->CompletePanel->activeSelf());
  RunFor(0.3);
  EXPECT_TRUE(stat->CompletePanel->activeSelf());
  // Leaves time for a repeated completion to reach the log. Level number 4 is logged as 5, since
  // the saved number counts from zero.
  RunFor(2);
  EXPECT_EQ(LogCount("levelcomp5"), 1);
}

TEST_F(TallyTest, WatcherWithoutHealthOrTallyDoesNothing) {
  GameObject* loner = Obj("NoHealth");
  auto* watcher = loner->AddComponent<game::DecreaseCounter>();
  auto* orphan = MakeCharacter("Orphan");  // no "GameManager" yet
  // With no tally to report to, the watcher keeps its flag, so the death stays pending instead of
  // being lost.
  orphan->hp = 0;
  Frames(2);
  EXPECT_TRUE(watcher->flag);
  EXPECT_TRUE(orphan->GetComponent<game::DecreaseCounter>()->flag);
  game::EnemyCounter* tally = MakeManager(4);
  Frames(1);
  // Level 4 starts at 3. The orphan's pending death takes one as soon as a manager exists, and the
  // object without health takes none.
  EXPECT_EQ(tally->TotalEnemies, 2);
}

TEST_F(TallyTest, ClockText) {
  struct Case {
    int time;
    const char* text;
  };
  // Minutes are not padded but seconds take two digits: 125 is 2 * 60 + 5, giving "2:05", and 9
  // gives "0:09".
  for (const Case& c : {Case{60, "1:00"}, Case{9, "0:09"}, Case{5, "0:05"}, Case{0, "0:00"}, Case{125, "2:05"},
                        Case{600, "10:00"}})
    EXPECT_EQ(game::LevelTimer::ClockText(c.time), c.text) << c.time;
}

TEST_F(TallyTest, ClockFailsAtZeroUnlessAKillingShotFlies) {
  struct Case {
    int var1;
    bool fails;
  };
  // Running out of time fails the mission for Var1 0 and 5, while 1 and 4 hold the failure back.
  for (const Case& c : {Case{0, true}, Case{5, true}, Case{1, false}, Case{4, false}}) {
    SCOPED_TRACE("Var1 " + std::to_string(c.var1));
    // Each case needs its own scene and preferences, so the fixture is rebuilt by hand inside the
    // loop. MakeManager then assigns stat anew, as the old pointer belongs to the previous scene.
    coretest::CoreTest::TearDown();
    coretest::MissionTest::SetUp();
    game::EnemyCounter* tally = MakeManager(3);
    stat->Timer = Obj("Timer", false);
    stat->timeText = TextObj("TimeText");
    auto* clock = Obj("Clock")->AddComponent<game::LevelTimer>();
    clock->time = 2;
    clock->TimeFlag = true;
    Frames(1);
    EXPECT_EQ(stat->timeText->text, "0:02");  // from the first frame
    EXPECT_EQ(clock->CounterScr.get(), tally);
    // The first tick comes about 3 s after the start and later ones a second apart. Here 2.9 s
    // have passed, so the time is still 2 and the timer object is still hidden.
    RunFor(2.9);
    EXPECT_FALSE(stat->Timer->activeSelf());
    EXPECT_EQ(clock->time, 2);
    RunFor(0.2);
    EXPECT_TRUE(stat->Timer->activeSelf());
    EXPECT_EQ(clock->time, 1);
    // Set between the tick to 1 and the tick to 0, so the verdict is in place when the clock runs
    // out.
    game::Gun::Var1 = c.var1;
    RunFor(1);
    EXPECT_EQ(clock->time, 0);
    EXPECT_EQ(stat->timeText->text, "0:00");
    EXPECT_EQ(clock->TimeFlag, !c.fails);
    RunFor(0.6);
    EXPECT_EQ(stat->FailPanel->activeSelf(), c.fails);
    if (c.fails) {
      EXPECT_EQ(clock->time, 0);  // stopped
    } else {
      RunFor(1);
      EXPECT_EQ(clock->time, -1);  // it keeps ticking while enemies remain
    }
  }
}

TEST_F(TallyTest, ClockStopsOnceTheTallyIsZero) {
  game::EnemyCounter* tally = MakeManager(3);
  auto* clock = Obj("Clock")->AddComponent<game::LevelTimer>();
  clock->TimeFlag = true;
  RunFor(4.1);
  // Ticks at 3 s and 4 s take the clock's own starting time from 60 to 58.
  EXPECT_EQ(clock->time, 58);
  tally->TotalEnemies = 0;
  // Three more ticks would fit in this wait, so an unchanged 58 shows that the clock has stopped.
  RunFor(3);
  EXPECT_EQ(clock->time, 58);
}

TEST_F(TallyTest, SoldierBlocksByLevel) {
  struct Case {
    int level, piece, on, f1, f2, f3, f4;
  };
  // Levels 1 to 50 fall into blocks of ten: the piece is (level - 1) / 10 and EOn is ten times
  // that. The EOf values are 10, 20, 30, 40 with the shown block's own start replaced by 0. Level
  // 25 gives piece 2 and EOn 20, so EOf2 becomes 0. Levels outside the range give piece -1 and
  // zeros.
  for (const Case& c : {Case{1, 0, 0, 10, 20, 30, 40}, Case{10, 0, 0, 10, 20, 30, 40}, Case{11, 1, 10, 0, 20, 30, 40},
                        Case{25, 2, 20, 10, 0, 30, 40}, Case{40, 3, 30, 10, 20, 0, 40}, Case{50, 4, 40, 10, 20, 30, 0},
                        Case{0, -1, 0, 0, 0, 0, 0}, Case{51, -1, 0, 0, 0, 0, 0}}) {
    auto b = game::GamePlay::BlocksFor(c.level);
    EXPECT_EQ((std::vector<int>{b.setPiece, b.EOn, b.EOf1, b.EOf2, b.EOf3, b.EOf4}),
              (std::vector<int>{c.piece, c.on, c.f1, c.f2, c.f3, c.f4}))
        << "Level " << c.level;
  }
}

class SoldierTest : public coretest::MissionTest {
 protected:
  // Five set-pieces, fifty tagged enemies, the panels; "Level" saved first.
  game::GamePlay* MakeMission(int level) {
    keys::Level.set(level);
    play = Obj("GamePlay")->AddComponent<game::GamePlay>();
    for (int i = 0; i < 5; ++i) play->Mission.emplace_back(Obj("Mission" + std::to_string(i)));
    // Five blocks of ten, so an enemy's index in this list is its block's start plus its place in
    // the block.
    for (int i = 0; i < 50; ++i) {
      GameObject* e = Obj("Enemy" + std::to_string(i));
      e->set_tag("Enemy");
      e->AddComponent<CoreTestSoldier>();
      play->Enemy.emplace_back(e);
    }
    play->CanvasPlayPanel = Obj("CanvasPlayPanel");
    play->PlayPanel = Obj("PlayPanel");
    play->LevelCompletePanel = Obj("LevelCompletePanel", false);
    play->GameOverPanel = Obj("GameOverPanel", false);
    play->NextBtn = Obj("NextBtn");
    play->EnemySoldiersLeftText = TextObj("Left");
    play->TimerText = TextObj("TimerText");
    // The mission starts on this frame, so the lists, panels and texts above must be filled in
    // before it.
    Frames(1);
    return play;
  }
  // Indices of the active enemies in list order, which lets a test compare both the block and the
  // number shown.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (size_t i = 0; i < play->Enemy.size(); ++i)
      if (play->Enemy[i]->activeSelf()) out.push_back(int(i));
    return out;
  }
  game::GamePlay* play = nullptr;
};

TEST_F(SoldierTest, LevelChoosesTheSetPieceAndItsEnemies) {
  MakeMission(3);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(play->Mission[0]->activeSelf());
  EXPECT_FALSE(play->Mission[1]->activeSelf());
  EXPECT_EQ(play->TotalEnemies, 3);
  EXPECT_EQ(play->EnemySoldiersLeftText->text, "3 / 3");

  coretest::CoreTest::TearDown();
  coretest::MissionTest::SetUp();
  MakeMission(13);
  // Level 13 is the third of the second block: it starts at index 10 and shows three enemies.
  EXPECT_EQ(Shown(), (std::vector<int>{10, 11, 12}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(play->Mission[size_t(i)]->activeSelf(), i == 1) << i;
  EXPECT_EQ(play->CurrentEnemies, 3);
}

TEST_F(SoldierTest, LastEnemyCompletesAndUnlocksTheNextMission) {
  // The unlocked mission equals the one being played, so completing it moves the mark on to 14.
  keys::MissionCheck.set(13);
  MakeMission(13);
  play->enemyLeft();
  play->enemyLeft();
  EXPECT_EQ(play->EnemySoldiersLeftText->text, "1 / 3");
  play->enemyLeft();
  EXPECT_EQ(LogCount("enemyleft"), 3);
  EXPECT_EQ(LogCount("Mission Complete"), 1);
  RunFor(0.9);
  EXPECT_FALSE(play->LevelCompletePanel->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(play->LevelCompletePanel->activeSelf());
  EXPECT_FALSE(play->PlayPanel->activeSelf());
  EXPECT_FALSE(play->CanvasPlayPanel->activeSelf());
  EXPECT_TRUE(play->NextBtn->activeSelf());
  EXPECT_EQ(keys::MissionCheck.get(), 14);
  EXPECT_EQ(Time::timeScale, 0.0f);
  // The countdown was stopped.
  Time::timeScale = 1;
  // The completed panel froze scaled time, so the scale is put back to 1 first; otherwise a
  // countdown still running could not show itself. Thirty seconds outlast the whole countdown.
  RunFor(30);
  EXPECT_FALSE(play->GameOverPanel->activeSelf());
}

TEST_F(SoldierTest, LevelFiftyCompletedHidesNext) {
  keys::MissionCheck.set(50);
  MakeMission(50);
  // The last level of a block shows all ten of its enemies, so ten reports are needed.
  for (int i = 0; i < 10; ++i) play->enemyLeft();
  RunFor(1.1);
  EXPECT_TRUE(play->LevelCompletePanel->activeSelf());
  EXPECT_FALSE(play->NextBtn->activeSelf());
  EXPECT_EQ(keys::MissionCheck.get(), 50);
}

TEST_F(SoldierTest, CompletingTheUnlockedMissionAtTheEdgeOfIntKeepsIt) {
  constexpr int kMax = std::numeric_limits<int>::max();
  keys::MissionCheck.set(kMax);
  MakeMission(kMax);
  // This level lies outside the blocks, so completion is called directly instead of through enemy
  // reports. Adding one to the largest int would overflow, so the mark must stay where it is.
  play->OnLevelComplete();
  RunFor(1.1);
  EXPECT_TRUE(play->LevelCompletePanel->activeSelf());
  EXPECT_EQ(keys::MissionCheck.get(), kMax);
}

TEST_F(SoldierTest, FirstMissionMarksItselfPlayable) {
  keys::MissionCheck.set(0);
  MakeMission(1);
  EXPECT_EQ(keys::MissionCheck.get(), 1);
}

TEST_F(SoldierTest, CountdownEndsTheMissionAfterTwentySeconds) {
  MakeMission(3);
  RunFor(1.05);
  // The text first shows 20 after one second and drops by one each second, so it reads "1" at
  // about 20 s. The mission ends with that text still up, never showing "0".
  EXPECT_EQ(play->TimerText->text, "20");
  RunFor(18.7);
  EXPECT_FALSE(play->GameOverPanel->activeSelf());
  RunFor(1.5);
  EXPECT_EQ(play->TimerText->text, "1");
  EXPECT_TRUE(play->GameOverPanel->activeSelf());
  EXPECT_FALSE(play->PlayPanel->activeSelf());
  EXPECT_EQ(Time::timeScale, 0.0f);
}

TEST_F(SoldierTest, PlayerDeathEndsTheMissionAndTellsTheEnemies) {
  MakeMission(3);
  // The argument is the health that remains, not the amount lost: passing 40 leaves PlayerHealth
  // at 40, and 0 means death.
  play->Handledamege(40);
  EXPECT_EQ(play->PlayerHealth, 40.0f);
  EXPECT_FALSE(play->GameOverPanel->activeSelf());
  play->Handledamege(0);
  EXPECT_TRUE(play->GameOverPanel->activeSelf());
  EXPECT_EQ(LogCount("Death"), 1);
  int told = 0;
  // The sum covers all fifty enemies, so telling a hidden one, or telling a shown one twice, would
  // push it past 3.
  for (const auto& e : play->Enemy) told += e->GetComponent<CoreTestSoldier>()->told;
  EXPECT_EQ(told, 3);  // the shown ones
}

}  // namespace
