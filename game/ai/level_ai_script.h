#pragma once
// The world's reaction once the player has given himself away, on "Levels". It is switched off
// when a mission starts; the first time another script switches it on it runs the mission's own
// step ("Level" + mission number) 0.01 s later and shows the warning panel 0.5 s later. The
// steps set the characters running, stopping, turning back, dying or shooting, write the
// warning, and some of them end the mission. Everything after the start is a chain of delayed
// calls by name, so a mission without a step of its number gets no reaction.
//
// It also holds the screen-crack overlay that the return-fire scripts show when the player is
// hit.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

class LevelAIScript : public engine::Behaviour {
 public:
  // The warning panel: child 1 of its child 0 is the message label, child 2 of its child 0 the
  // marker Fail shows.
  engine::Ref<engine::GameObject> WarningImage;
  engine::Ref<engine::GameObject> CrackImage;  // shown and hidden by the return-fire scripts
  engine::Ref<engine::GameObject> Player;      // the object tagged "PlayerCube", found at start
  engine::Ref<engine::GameObject> FireButton;
  float Dis1 = 0, Dis2 = 0, Dis3 = 0;  // the turn-back's remembered follower positions

  // The director of the current scene; a new one takes the field only when it is empty.
  static inline engine::Ref<LevelAIScript> instance;

  void Awake() override;
  void Start() override;

  void Warn();
  void Fail();   // the marker, then "You are dead" 1 s later
  void Fail2();  // the target got away, unless a lethal shot is on its way
  void OnMuzzle1();
  void OffMuzzle1();
  void OnMuzzle();
  void OffMuzzle();
  void NewFun1();

  // The per-mission steps, by mission number (level number + 1).
  void Level1();
  void Level2();
  void Level3();
  void Level4();
  void Level5();
  void Level6();
  void Level7();
  void Level8();
  void Level9();
  void Level10();
  void Level11();
  void Level12();
  void Level13();
  void Level14();
  void Level15();
  void Level16();
  void Level17();
  void Level18();
  void Level19();
  void Level20();
  void Level21();
  void Level22();
  void Level23();
  void Level24();
  void Level25();
  void Level26();
  void Level27();
  void Level28();
  void Level29();
  void Level30();
  void Level32();
  void Level33();
  void Level34();

  // Follow-ups scheduled by the steps.
  void Level6_2();
  void Level7_2();
  void Level9_2();
  void Level13_2();
  void Level13_3();
  void Level14_2();

  static void Describe(engine::TypeBuilder<LevelAIScript>& t);

 private:
  void SetWarning(const char* message);
  void StartEscape();
};

}  // namespace game
