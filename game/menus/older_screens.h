#pragma once
// Two older level screens: the soldier-mission screen (main, chapter and mission panels of the
// 50 soldier missions, the sound switch, the store links) and the 22-level button screen with
// its lock, current and cleared marks.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/selectable.h"

namespace game {

// The soldier-mission screen. Mission buttons `b` are in mission order (b[0] is mission 1, always
// open); chapter button `mis`[k] opens mission panel `level`[k], which holds missions 10k+1..10k+10.
class levelSelection : public engine::Behaviour {
 public:
  using GameObjectRef = engine::Ref<engine::GameObject>;

  GameObjectRef main, mission, levelsel;  // the title, chapter and mission-list panels
  GameObjectRef SoundOn, SoundOff;        // sound icons: on shows while sound plays
  GameObjectRef loding;                   // the loading panel shown before the mission scene
  std::vector<engine::Ref<engine::Button>> b;    // mission buttons
  std::vector<engine::Ref<engine::Button>> mis;  // chapter buttons
  std::vector<GameObjectRef> level;              // mission panels, one per chapter

  static constexpr int kMissions = 50;
  static constexpr const char* kMissionScene = "main";
  // The wait between pressing a mission and loading its scene: 1 s, then 2 s more.
  static constexpr float kFirstWait = 1.0f;
  static constexpr float kSecondWait = 2.0f;

  void Start() override;

  void Play();
  void BackMission();
  void BackMain();
  void MissionLevel(int a);  // a: chapter index into `level`
  void setlevel(int a);      // a: 1-based mission number
  void SoundOnn();
  void SoundOf();
  void RateUs();
  void MoreDev();
  void Quit();

  engine::Routine LoadMission();

  static void Describe(engine::TypeBuilder<levelSelection>& t);

 private:
  void SetSoundIcons(bool on);
  void OpenLink(const char* key);
};

// The 22-level button screen: four state marks per level, index = level number.
class unlock_level : public engine::Behaviour {
 public:
  using GameObjectRef = engine::Ref<engine::GameObject>;

  std::vector<GameObjectRef> lock_btn;     // the lock over a level not yet open
  std::vector<GameObjectRef> current_btn;  // the mark of the next level to play
  std::vector<GameObjectRef> cleared_btn;  // the mark of a finished level
  std::vector<GameObjectRef> locked_btn;   // the "locked" caption

  static constexpr int kLastLevel = 21;

  void Start() override;

  void set_level_name(std::string name);
  void set_level_number(int n);

  static void Describe(engine::TypeBuilder<unlock_level>& t);
};

}  // namespace game
