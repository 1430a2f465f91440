#pragma once
// Touch look and fire: FPSInputController reads the named axes and buttons every frame, steers
// the first-person controller and sends the rifle holder its commands, with the 0.75 s fire
// lock. SwipeDetector and HandleMovement step the zoom bar's handle by vertical swipes;
// MyCameraFollow is a smoothed follow camera.
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "kit/fps/fps_controller.h"
#include "kit/fps/rifle_holder.h"

namespace game {

class FPSInputController : public engine::Behaviour {
 public:
  engine::Ref<kit::RifleHolder> gunHanddle;  // on the same object
  engine::Ref<kit::FPSController> FPSmotor;  // on the same object
  engine::Ref<engine::Slider> s;             // the zoom slider watched for zoom toggling
  engine::Ref<engine::GameObject> FireButton;
  bool ShootButtonFlag = true;  // false for 0.75 s after a shot
  bool temp = false, temp1 = false;
  int count = 0;

  static inline engine::Ref<FPSInputController> instance;

  void Awake() override;
  void Start() override;
  void Update() override;

  void SetShootFlag();

  static void Describe(engine::TypeBuilder<FPSInputController>& t);
};

class HandleMovement : public engine::Behaviour {
 public:
  float value = 0;  // current step, 0..Max
  float Max = 18;
  int factor = 0;
  float yMax = -252, yMin = 264;
  bool canMove = true;

  void DragingValue(int factor);
  void HandleUp();
  void HandleDown();
  void Update() override;

  static void Describe(engine::TypeBuilder<HandleMovement>& t);
};

class SwipeDetector : public engine::Behaviour,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
 public:
  engine::Vec2 fingerUp{0, 0}, fingerDown{0, 0};
  bool detectSwipeOnlyAfterRelease = false;
  float SWIPE_THRESHOLD = 30;
  engine::Ref<HandleMovement> handleMovement;
  bool checkSwipeStart = false;  // the pointer is over the swipe area

  void Update() override;
  void OnPointerEnter(engine::PointerEventData& e) override;
  void OnPointerExit(engine::PointerEventData& e) override;
  void OnPointerEnter();
  void OnPointerExit();

  static void Describe(engine::TypeBuilder<SwipeDetector>& t);

 private:
  void CheckSwipe();
  void OnSwipeUp();
  void OnSwipeDown();
};

class MyCameraFollow : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float smoothSpeed = 0.125f;
  engine::Vec3 offset{0, 0, 0};

  void FixedUpdate() override;

  static void Describe(engine::TypeBuilder<MyCameraFollow>& t);
};

}  // namespace game
