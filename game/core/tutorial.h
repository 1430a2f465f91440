#pragma once
// The target intro and the first mission's tutorial: ShowImageOfTarget picks the intro or the
// plain target line; HandAnimationScript plays the hand, freezes time until the tap and hands
// over to the rifle view; TutorialLevel walks the player through zoom, stealth and fire;
// Iamge_filll fills a picture step by step.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/base/shared_fields.h"

namespace game {

class ShowImageOfTarget : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> TargetImage;  // shows the level's picture
  engine::Ref<engine::GameObject> TargetImage2;
  std::vector<std::string> ImagesOfTarget;  // sprite names by level number
  engine::Ref<engine::GameObject> TargetText;
  engine::Ref<engine::GameObject> HandAnimationCamera, HandModel, GunViewCamera;
  engine::Ref<engine::GameObject> SliderButton, pauseBtn, MainPause;
  engine::Ref<engine::Slider> ZoomSlider;

  static inline engine::Ref<ShowImageOfTarget> _instance;

  void Awake() override;
  void Start() override;
  void OnTargetImage();

  static void Describe(engine::TypeBuilder<ShowImageOfTarget>& t);

 private:
  bool duplicate_ = false;
};

class HandAnimationScript : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> HandAnimationCamera, HandModel, GunViewCamera;
  engine::Ref<engine::GameObject> SlideCircle, BlackShade, TapAnywhere, TargetImage;
  engine::Ref<engine::Button> SlideButton;
  engine::Ref<engine::Slider> ZoomSlider;
  std::vector<std::string> ImagesOfTarget;

  static inline engine::Ref<HandAnimationScript> instance;

  void Awake() override;
  void Start() override;

  void SetTimeScaleZero();
  void SetTimeScaleOne();
  void HandAnimationOff();

  static void Describe(engine::TypeBuilder<HandAnimationScript>& t);
};

// FireArrow and the static instance are TutorialShared's.
class TutorialLevel : public TutorialShared {
 public:
  engine::Ref<engine::GameObject> ObjectOfTutorial, RotationObject, Slider, StealthButton, FireButton, Hand;
  engine::Ref<engine::GameObject> slidezoom, StealthText, stealthbtn, StealthArrow, ZoomImage;
  engine::Ref<engine::Image> StealthCircle;  // the stealth meter
  engine::Ref<engine::GameObject> black1, Pausebtn;
  bool flag = false, flag2 = false;

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetTutorial();
  void ObjectFalse();
  void SliderOn();
  void StealthOn();

  static void Describe(engine::TypeBuilder<TutorialLevel>& t);
};

class Iamge_filll : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> fill;
  float Fill_Time = 0.1f;  // seconds between steps

  void Start() override;
  void Amount();

  static void Describe(engine::TypeBuilder<Iamge_filll>& t);
};

}  // namespace game
