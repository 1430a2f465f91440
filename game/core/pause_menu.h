#pragma once
// The gameplay scene's pause menu and in-mission navigation (pause_game): pause and resume,
// restart, home, next, the in-mission shop, the rate-us panel, quitting, the loading bar, and the
// touch controls' hand-over 1 s after the scene starts. PauseGame is the soldier missions' smaller
// pause menu; EscapeButtonGamePlay and EscapeButtonWork only carry a flag.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace game {

class Gun;

class pause_game : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> touch_canvas;
  engine::Ref<engine::Canvas> touch;  // touch_canvas's canvas, taken at start
  engine::Ref<engine::GameObject> pause_canvas;
  engine::Ref<engine::GameObject> loading_canvas, LoadingPanel;
  engine::Ref<engine::GameObject> action_Camera;  // hidden while paused
  engine::Ref<engine::GameObject> top_bar;        // shown while paused
  engine::Ref<engine::GameObject> shop;
  engine::Ref<engine::Text> out_of_ammo;
  engine::Ref<engine::GameObject> coins_text, bullets_text;
  std::vector<engine::Ref<engine::GameObject>> white_stars;  // the rate-us panel's five stars
  engine::Ref<engine::GameObject> yes_btn, no_btn, later_btn, rate_us_btn, rateus_panel;
  engine::Ref<engine::Text> rate_us_txt;
  engine::Ref<Gun> gun, gun2, gun3;  // their zoom is cleared on pause
  bool pause_bool = false;
  bool PauseFlag = false;
  engine::Ref<engine::Text> loading_text;
  engine::Ref<engine::Image> fillbar;
  bool isloading = false;  // the loading bar runs while set

  static inline bool level_panel = false;  // the older menu opens on its level panel
  static inline bool gun_up = false;       // the older menu opens on its gun upgrade screen

  void Start() override;
  void FixedUpdate() override;

  void pause();
  void resume_game();
  void restart_level();
  void load_home();
  void FailHome();
  void load_levels();
  void next();
  void level_panel_scene();
  void Gun_up_scene();
  void Instruction_panel();
  void Shop_show();
  void Shop_close();
  void rate_us_count(int count);
  void close_rate_us_panel();
  void Rate();
  void YesRate();
  void quit();

  engine::Routine start_game();  // 1 s, then the touch controls
  engine::Routine loading_wait();  // the loading screen shown while leaving for the menu

  static void Describe(engine::TypeBuilder<pause_game>& t);

 private:
  void GoHome(float delay);
  engine::Routine LoadMenuAfter(float seconds);
  void SetTouch(bool on);
  void OpenStorePage();
};

class PauseGame : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Paused;  // the pause panel
  bool Pause = false;

  static inline bool IsNextLevelButtonClick = false;  // the soldier screen opens on its list

  void Start() override;

  void PGame();
  void RGame();
  void Reload();
  void Home();
  void Next();

  static void Describe(engine::TypeBuilder<PauseGame>& t);
};

// The device back key is not handled in a mission: both only hold their flag.
class EscapeButtonGamePlay : public engine::Behaviour {
 public:
  bool flag = false;
  void Update() override {}
  static void Describe(engine::TypeBuilder<EscapeButtonGamePlay>& t);
};

class EscapeButtonWork : public engine::Behaviour {
 public:
  bool flag = false;
  void Update() override {}
  static void Describe(engine::TypeBuilder<EscapeButtonWork>& t);
};

}  // namespace game
