#pragma once
// The enemy tally and the mission clocks: EnemyCounter (on "GameManager") counts the enemies
// still alive and completes the mission at 0, starting where SceneTally in the level template
// says for the missions whose count the scene sets; DecreaseCounter on each counted character lowers
// it once when the character dies; LevelTimer fails a timed mission at 0; GamePlay drives the
// soldier missions.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/ui/text.h"
#include "game/base/mission.h"

namespace game {

class EnemyCounter : public MissionTally {
 public:
  int a = 0;             // the starting tally
  bool flag = false;     // the completion has not been sent yet

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<EnemyCounter>& t);
};

// In a level template whose mission leaves its starting tally to the scene: when created, the
// tally on "GameManager" starts at `TotalEnemies` and pays for that many. Where the level facts
// fix the count, that count stays.
class SceneTally : public engine::Behaviour {
 public:
  int TotalEnemies = 1;

  void Awake() override;

  static void Describe(engine::TypeBuilder<SceneTally>& t);
};

class DecreaseCounter : public engine::Behaviour {
 public:
  bool flag = false;  // armed once started; cleared after the decrement

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<DecreaseCounter>& t);
};

class LevelTimer : public engine::Behaviour {
 public:
  int time = 60;          // seconds left
  bool TimeFlag = false;  // the clock runs and can fail the mission
  int minutes = 0, seconds = 0;
  engine::Ref<engine::GameObject> Timer;  // taken from GameStat at start
  engine::Ref<engine::Text> timeText;
  engine::Ref<EnemyCounter> CounterScr;  // taken from "GameManager"

  // "m:ss".
  static std::string ClockText(int time);

  void Start() override;
  void Update() override;
  void myFun();  // one tick

  static void Describe(engine::TypeBuilder<LevelTimer>& t);
};

class GamePlay : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> Mission;  // five set-pieces
  std::vector<engine::Ref<engine::GameObject>> Enemy;    // ten per set-piece
  int TotalEnemies = 0, CurrentEnemies = 0;
  int LevelTime = 20;
  float PlayerHealth = 100;
  int LevelCheck = 0;  // the saved "Level"
  int EOn = 0, EOf1 = 0, EOf2 = 0, EOf3 = 0, EOf4 = 0;
  engine::Ref<engine::GameObject> CanvasPlayPanel, PlayPanel, LevelCompletePanel, GameOverPanel, NextBtn;
  engine::Ref<engine::Text> EnemySoldiersLeftText, TimerText;

  // The set-piece shown and the enemy-block offsets for a soldier "Level".
  struct Blocks {
    int setPiece = -1;  // -1: unchanged
    int EOn = 0, EOf1 = 0, EOf2 = 0, EOf3 = 0, EOf4 = 0;
  };
  static Blocks BlocksFor(int level);

  void Awake() override;
  void Start() override;

  void enemyLeft();
  void Handledamege(float currenthealth);
  void OnLevelComplete();
  void OnGameOver();

  static void Describe(engine::TypeBuilder<GamePlay>& t);

 private:
  void UpdateCounterText();
  engine::Routine Countdown();     // one tick a second of game time; game over at 0
  engine::Routine ShowComplete();  // the completion panel, 1 s after the last enemy
};

}  // namespace game
