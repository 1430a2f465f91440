#pragma once
// Level set-up and the magazine as the player sees it: places the rig at "player_position",
// switches to the night sky for night levels, fades the white screen, keeps the HUD texts, hides
// a bullet icon per fire press and runs the 3.5 s reload when the magazine is empty.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace game {

class level_loading : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> player;  // the rig moved to the firing position
  engine::Ref<engine::GameObject> pos;     // the firing position marker, found by name
  engine::MaterialRef Night;               // the night sky
  engine::Ref<engine::Image> whiteScreen;
  engine::Ref<engine::GameObject> touch_canvas;
  engine::Ref<engine::GameObject> action_Camera;
  engine::Ref<engine::Text> coins, ammos;
  std::vector<engine::Ref<engine::GameObject>> ammo_white;  // bullet icons
  engine::Ref<engine::GameObject> FireButton, MyScope;
  engine::Ref<engine::Selectable> ZoomSlider;
  engine::Ref<engine::GameObject> ReloadSound;
  int WhiteBullets = 0;  // icons still shown
  int bullet_count = 0;  // fire presses since the last reload
  bool temp = false;     // a reload is under way
  bool ReloadFlag = true;

  static inline engine::Ref<level_loading> instance;

  void Start() override;
  void Update() override;

  void load_Level();
  void wait_for_bullets();
  engine::Routine waiting();

  static void Describe(engine::TypeBuilder<level_loading>& t);
};

}  // namespace game
