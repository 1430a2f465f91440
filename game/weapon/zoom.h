#pragma once
// The scope: MyZoomScript switches between the rifle-model view and the scope view and maps the
// zoom bar to the rifle's zoom slider; CameraZoominEffect keeps the scope overlay shrunk while
// the rifle is not zoomed. Two small helpers: a touch on "Slider" restores normal time, and a
// loading bar that fills itself.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"

namespace game {

class FPSInputController;

class CameraZoominEffect : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> MyGuns;
  engine::Ref<engine::GameObject> Gun;      // the entry at "gun", taken when enabled
  engine::Ref<engine::GameObject> MyScope;  // scaled to 0 while not zoomed

  void OnEnable() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<CameraZoominEffect>& t);
};

class MyZoomScript : public engine::Behaviour {
 public:
  std::vector<engine::Ref<engine::GameObject>> MyGuns;  // rifle objects by rifle index
  engine::Ref<engine::GameObject> Gun;                  // the current rifle object
  engine::Ref<engine::Slider> ZoomSlider;               // the rifle's zoom slider
  engine::Ref<engine::Scrollbar> ZoomScrollRect;        // the zoom bar, 0..1
  engine::Ref<engine::ScrollRect> ScrollReactMain;
  engine::Ref<engine::GameObject> GunView;  // its camera draws the rifle model
  engine::Ref<engine::GameObject> ZoomImage, PauseBtn, FireButton;
  engine::Ref<engine::Button> zoombtn;  // the scope button
  engine::Ref<CameraZoominEffect> Scr1;
  engine::Ref<engine::AudioSource> ScopeTick;
  engine::Ref<FPSInputController> fpscontroller;
  int Count = 0;  // 0 scope off, 1 scope on

  static inline engine::Ref<MyZoomScript> instance;

  void Awake() override;
  void Start() override;

  void ZoomscopeActive();
  void onvaluechange();
  void Playit();
  void MyFun1();

  static void Describe(engine::TypeBuilder<MyZoomScript>& t);
};

class SetTimeScaleToOneOnSlider : public engine::Behaviour {
 public:
  void Update() override;
  static void Describe(engine::TypeBuilder<SetTimeScaleToOneOnSlider>& t);
};

class SliderScript : public engine::Behaviour {
 public:
  engine::Ref<engine::Slider> LoadingBar;  // 0..100; default: the slider on this object

  void Update() override;
  static void Describe(engine::TypeBuilder<SliderScript>& t);
};

}  // namespace game
