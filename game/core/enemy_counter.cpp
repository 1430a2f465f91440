/*
 * Counts enemies down and ends the mission, in two separate ways. In the first, EnemyCounter and
 * SceneTally set the count on "GameManager", DecreaseCounter takes one off when its object's hit
 * points run out, and EnemyCounter completes the mission at zero, while LevelTimer fails it when
 * the clock runs out. In the second, GamePlay keeps its own count and countdown, picks its scene
 * objects from the saved "Level" key and opens the result panels itself.
 */
#include "game/base/level_facts.h"
#include "game/core/enemy_counter.h"

#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/ballistics/health.h"
#include "game/core/game_stat.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "game/weapon/gun.h"

namespace game {

namespace {

EnemyCounter* TallyOnGameManager() {
  engine::GameObject* gm = engine::GameObject::Find("GameManager");
  return gm ? gm->GetComponent<EnemyCounter>() : nullptr;
}

// Indices outside the list are ignored, so GamePlay can walk whole blocks of ten over a shorter
// list.
void ShowAt(const std::vector<engine::Ref<engine::GameObject>>& list, int i, bool on) {
  if (i >= 0 && i < int(list.size())) Show(list[size_t(i)], on);
}

}  // namespace

// ---- EnemyCounter ----

void EnemyCounter::Awake() {
  const LevelFacts& facts = PlayedLevelFacts();
  if (facts.enemies) TotalEnemies = *facts.enemies;
  // Must follow the line above: without a paid count, `a` copies the starting count, which the row
  // may just have replaced.
  a = facts.paidEnemies.value_or(TotalEnemies);
}

void EnemyCounter::Start() { flag = true; }

void EnemyCounter::Update() {
  // `flag` lets completion run once; without it CompleteFun would be called again in each frame
  // the count stays at zero.
  if (TotalEnemies != 0 || !flag) return;
  if (GameStat* stat = GetComponent<GameStat>()) stat->CompleteFun();
  flag = false;
}

void EnemyCounter::Describe(engine::TypeBuilder<EnemyCounter>& t) {
  t.field("a", &EnemyCounter::a).field("flag", &EnemyCounter::flag);
}

// ---- SceneTally ----

void SceneTally::Awake() {
  const LevelFacts& facts = PlayedLevelFacts();
  EnemyCounter* tally = TallyOnGameManager();
  // A count in the mission's row wins over the scene's. Without one, this Awake and EnemyCounter's
  // give the same result in either order, since both derive `a` from the same two values.
  if (facts.enemies || !tally) return;
  tally->TotalEnemies = TotalEnemies;
  tally->a = facts.paidEnemies.value_or(TotalEnemies);
}

void SceneTally::Describe(engine::TypeBuilder<SceneTally>& t) { t.field("TotalEnemies", &SceneTally::TotalEnemies); }

// ---- DecreaseCounter ----

void DecreaseCounter::Start() { flag = true; }

void DecreaseCounter::Update() {
  if (!flag) return;
  int* hp = HitPointsOf(gameObject());
  // An object without hit points is not counted.
  if (!hp || *hp > 0) return;
  EnemyCounter* tally = TallyOnGameManager();
  // `flag` is still set here, so a death found while there is no tally is tried again next frame.
  if (!tally) return;
  tally->TotalEnemies -= 1;
  flag = false;
}

void DecreaseCounter::Describe(engine::TypeBuilder<DecreaseCounter>& t) { t.field("flag", &DecreaseCounter::flag); }

// ---- LevelTimer ----

std::string LevelTimer::ClockText(int time) {
  // Division and remainder both round toward zero, so the sign is written apart from the padded
  // digits: 65 gives "1:05", -5 gives "0:-05".
  const int m = time / 60, s = time % 60;
  const int mag = std::abs(s);
  return std::to_string(m) + ":" + (s < 0 ? "-" : "") + (mag < 10 ? "0" : "") + std::to_string(mag);
}

void LevelTimer::Start() {
  GameStat* stat = GameStat::_instance.get();
  if (!stat)
    if (engine::GameObject* gm = engine::GameObject::Find("GameManager")) stat = gm->GetComponent<GameStat>();
  if (stat) {
    timeText = stat->timeText;
    Timer = stat->Timer;
  }
  CounterScr = TallyOnGameManager();
  // The clock stands still for the first three seconds; that first call already takes one second
  // off.
  Invoke("myFun", 3);
}

void LevelTimer::myFun() {
  Show(Timer, true);
  EnemyCounter* tally = CounterScr.get();
  // Each tick books the next one, so the chain ends for good once the tally is missing or at zero,
  // or TimeFlag is cleared.
  if (tally && tally->TotalEnemies != 0 && TimeFlag) {
    time -= 1;
    Invoke("myFun", 1);
  }
}

void LevelTimer::Update() {
  // A recorded kill of the target or last enemy holds the time-up failure back. The test repeats
  // each frame until it passes, then clearing TimeFlag keeps it from firing twice and stops myFun.
  if (time <= 0 && TimeFlag && Gun::Var1 != Gun::TargetKilled && Gun::Var1 != Gun::LastEnemyKilled) {
    if (engine::GameObject* gm = engine::GameObject::Find("GameManager"))
      if (GameStat* stat = gm->GetComponent<GameStat>()) stat->FailFun00();
    TimeFlag = false;
  }
  minutes = time / 60;
  seconds = time % 60;
  if (engine::Text* text = timeText.get()) text->text = ClockText(time);
}

void LevelTimer::Describe(engine::TypeBuilder<LevelTimer>& t) {
  t.field("time", &LevelTimer::time)
      .field("TimeFlag", &LevelTimer::TimeFlag)
      .field("minutes", &LevelTimer::minutes)
      .field("seconds", &LevelTimer::seconds)
      .field("Timer", &LevelTimer::Timer)
      .field("timeText", &LevelTimer::timeText)
      .field("CounterScr", &LevelTimer::CounterScr)
      .op("myFun", &LevelTimer::myFun);
}

// ---- GamePlay ----

GamePlay::Blocks GamePlay::BlocksFor(int level) {
  // Levels 1 to 50 form five blocks of ten; any other number gets the default Blocks.
  if (level < 1 || level > 50) return {};
  const int piece = (level - 1) / 10;
  Blocks b;
  b.setPiece = piece;
  int off[5] = {0, 10, 20, 30, 40};
  // The active block's own offset becomes 0, so the four EOf values name the other blocks. Level
  // 23 has piece 2 and EOn 20, with EOf1 to EOf4 at 10, 0, 30 and 40.
  off[piece] = 0;
  b.EOn = piece * 10;
  b.EOf1 = off[1];
  b.EOf2 = off[2];
  b.EOf3 = off[3];
  b.EOf4 = off[4];
  return b;
}

void GamePlay::Awake() {
  // ShowComplete advances MissionCheck only when it equals the level, so a fresh save needs 1 here
  // for level 1 to count.
  if (keys::Level.get() == 1 && keys::MissionCheck.get() == 0) keys::MissionCheck.set(1);
}

void GamePlay::Start() {
  // Both result panels leave the time scale at 0, so a new mission has to set it back.
  engine::Time::timeScale = 1;
  LevelCheck = keys::Level.get();
  const Blocks b = BlocksFor(LevelCheck);
  if (b.setPiece >= 0)
    for (size_t i = 0; i < Mission.size(); ++i) Show(Mission[i], int(i) == b.setPiece);
  EOn = b.EOn;
  EOf1 = b.EOf1;
  EOf2 = b.EOf2;
  EOf3 = b.EOf3;
  EOf4 = b.EOf4;
  for (int i = 0; i < 10; ++i) {
    // Shows the active block up to the level number: level 23 shows enemies 20, 21 and 22 and
    // hides 23 to 29.
    ShowAt(Enemy, EOn + i, EOn + i < LevelCheck);
    for (int off : {EOf1, EOf2, EOf3, EOf4}) ShowAt(Enemy, off + i, false);
  }
  // Counted after the blocks are switched; both numbers start equal and only CurrentEnemies falls.
  TotalEnemies = CurrentEnemies = int(engine::GameObject::FindGameObjectsWithTag("Enemy").size());
  UpdateCounterText();
  StartCoroutine(Countdown(), "Countdown");
}

void GamePlay::UpdateCounterText() {
  if (engine::Text* t = EnemySoldiersLeftText.get())
    t->text = std::to_string(CurrentEnemies) + " / " + std::to_string(TotalEnemies);
}

engine::Routine GamePlay::Countdown() {
  while (true) {
    co_await engine::WaitForSeconds{1};
    if (engine::Text* t = TimerText.get()) t->text = std::to_string(LevelTime);
    // Lowered after the text is written, so a LevelTime of 3 shows 3, 2, 1 and the game ends
    // together with the 1.
    LevelTime -= 1;
    if (LevelTime <= 0) {
      OnGameOver();
      co_return;
    }
  }
}

engine::Routine GamePlay::ShowComplete() {
  co_await engine::WaitForSeconds{1};
  Show(CanvasPlayPanel, false);
  Show(PlayPanel, false);
  const int level = keys::Level.get();
  // Level 50 is the last, so it has no next button. Otherwise progress moves only from the newest
  // level: with MissionCheck at 7, finishing level 7 saves 8, while replaying level 3 changes
  // nothing.
  if (level == 50)
    Show(NextBtn, false);
  else if (keys::MissionCheck.get() == level)
    keys::MissionCheck.set(SatAdd(level, 1));
  Show(LevelCompletePanel, true);
  engine::Time::timeScale = 0;
}

void GamePlay::enemyLeft() {
  engine::Log("enemyleft");
  CurrentEnemies -= 1;
  UpdateCounterText();
  if (CurrentEnemies == 0) {
    engine::Log("Mission Complete");
    OnLevelComplete();
  }
}

void GamePlay::OnLevelComplete() {
  // Stopped first, or time could run out during ShowComplete's one-second wait and open the
  // game-over panel.
  StopCoroutine("Countdown");
  StartCoroutine(ShowComplete(), "ShowComplete");
}

void GamePlay::OnGameOver() {
  Show(CanvasPlayPanel, false);
  Show(PlayPanel, false);
  Show(GameOverPanel, true);
  engine::Time::timeScale = 0;
}

// Takes the health that is left, not the damage: 30 is just stored, while 0 or less ends the game.
// Enemies are then told through a "PlayerDied" operation looked up by name, and only one without
// an argument is called, so their classes need not be known here.
void GamePlay::Handledamege(float currenthealth) {
  PlayerHealth = currenthealth;
  if (PlayerHealth > 0) return;
  engine::Log("Death");
  OnGameOver();
  // Keeps the countdown from reaching OnGameOver a second time.
  StopCoroutine("Countdown");
  // The enemies' own reaction, where their class has one.
  for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag("Enemy"))
    for (engine::Component* c : enemy->GetComponents<engine::Component>())
      if (const engine::TypeInfo* type = c->type())
        if (const engine::OpInfo* op = type->FindOp("PlayerDied"); op && op->arg == engine::OpInfo::None)
          op->call(c, engine::Value());
}

void GamePlay::Describe(engine::TypeBuilder<GamePlay>& t) {
  t.field("Mission", &GamePlay::Mission)
      .field("Enemy", &GamePlay::Enemy)
      .field("TotalEnemies", &GamePlay::TotalEnemies)
      .field("CurrentEnemies", &GamePlay::CurrentEnemies)
      .field("LevelTime", &GamePlay::LevelTime)
      .field("PlayerHealth", &GamePlay::PlayerHealth)
      .field("LevelCheck", &GamePlay::LevelCheck)
      .field("EOn", &GamePlay::EOn)
      .field("EOf1", &GamePlay::EOf1)
      .field("EOf2", &GamePlay::EOf2)
      .field("EOf3", &GamePlay::EOf3)
      .field("EOf4", &GamePlay::EOf4)
      .field("CanvasPlayPanel", &GamePlay::CanvasPlayPanel)
      .field("PlayPanel", &GamePlay::PlayPanel)
      .field("LevelCompletePanel", &GamePlay::LevelCompletePanel)
      .field("GameOverPanel", &GamePlay::GameOverPanel)
      .field("NextBtn", &GamePlay::NextBtn)
      .field("EnemySoldiersLeftText", &GamePlay::EnemySoldiersLeftText)
      .field("TimerText", &GamePlay::TimerText)
      .op("enemyLeft", &GamePlay::enemyLeft)
      .op("Handledamege", &GamePlay::Handledamege)
      .op("OnLevelComplete", &GamePlay::OnLevelComplete)
      .op("OnGameOver", &GamePlay::OnGameOver);
}

ENGINE_REGISTER(EnemyCounter, MissionTally);
ENGINE_REGISTER(SceneTally, engine::Behaviour);
ENGINE_REGISTER(DecreaseCounter, engine::Behaviour);
ENGINE_REGISTER(LevelTimer, engine::Behaviour);
ENGINE_REGISTER(GamePlay, engine::Behaviour);

}  // namespace game
