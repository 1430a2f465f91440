/*
 * Turns polled touch, key and slider state into commands, and moves a handle and a camera. Each
 * frame FPSInputController copies the look and move axes into the motor, then handles fire, the
 * zoom slider and the key shortcuts; ShootButtonFlag is the lock that Update closes and
 * SetShootFlag reopens. Swipes take another path: SwipeDetector measures the drag and calls
 * DragingValue, which decides through canMove whether a step is allowed, then HandleUp or
 * HandleDown, which obey that flag. MyCameraFollow works alone on the fixed step.
 */
#include "game/weapon/input.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/application.h"
#include "game/base/prefs_keys.h"
#include "game/base/shared_fields.h"
#include "game/weapon/zoom.h"
#include "kit/touch/touch_controls.h"
#include "kit/touch/touch_input.h"

namespace game {

namespace {

// The scope-tick sound of the scope script, switched with the fire lock.
void SetScopeTick(bool on) {
  if (MyZoomScript* zoom = MyZoomScript::instance.get())
    if (engine::AudioSource* tick = zoom->ScopeTick.get()) tick->set_enabled(on);
}

// The tutorial's fire arrow, while the tutorial is in the scene.
void HideTutorialFireArrow() {
  if (TutorialShared* tutorial = TutorialShared::instance.get())
    if (engine::GameObject* arrow = tutorial->FireArrow.get()) arrow->SetActive(false);
}

// Spherical interpolation of positions: the direction turns and the length blends.
engine::Vec3 SlerpPoint(engine::Vec3 a, engine::Vec3 b, float t) {
  const float la = glm::length(a), lb = glm::length(b);
  // A near-zero length has no usable direction and would spoil the divisions below, so plain
  // linear blending takes over.
  if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
  const engine::Vec3 na = a / la, nb = b / lb;
  // Rounding can push the dot product just past 1, where acos would return NaN.
  const float cosAngle = glm::clamp(glm::dot(na, nb), -1.0f, 1.0f);
  // Removing the part of nb along na leaves the axis to turn toward. Example: a = (2, 0, 0), b =
  // (0, 4, 0), t = 0.5 gives ortho (0, 1, 0), an angle of 45 degrees and a length of 3, so about
  // (2.12, 2.12, 0).
  engine::Vec3 ortho = nb - na * cosAngle;
  if (glm::length(ortho) < 1e-6f) {
    if (cosAngle > 0) return na * (la + (lb - la) * t);  // same direction
    // Opposite directions share no single plane to turn in, so a perpendicular is made from a
    // fixed axis. kUp replaces kRight when na lies close to the x axis, where the cross product
    // would shrink toward zero.
    ortho = std::abs(na.x) < 0.9f ? glm::cross(na, engine::kRight) : glm::cross(na, engine::kUp);
  }
  ortho = glm::normalize(ortho);
  const float angle = std::acos(cosAngle) * t;
  return (na * std::cos(angle) + ortho * std::sin(angle)) * (la + (lb - la) * t);
}

}  // namespace

// ---- FPSInputController ----

void FPSInputController::Awake() {
  FPSmotor = GetComponent<kit::FPSController>();
  gunHanddle = GetComponent<kit::RifleHolder>();
  if (gunHanddle) gunHanddle->ZoomToggle();
}

void FPSInputController::Start() {
  instance = this;
  temp = false;
  temp1 = false;
  count = 0;
  engine::Application::targetFrameRate = 60;
  engine::Cursor::lockState = engine::CursorLockMode::Locked;
}

void FPSInputController::Update() {
  using kit::TouchInput;
  if (kit::FPSController* motor = FPSmotor.get()) {
    motor->input.look = engine::Vec2(TouchInput::GetAxis("Mouse X"), TouchInput::GetAxis("Mouse Y"));
    motor->input.move = engine::Vec3(TouchInput::GetAxis("Horizontal"), 0, TouchInput::GetAxis("Vertical"));
    motor->input.jump = TouchInput::GetButton("Jump");
  }

  kit::RifleHolder* holder = gunHanddle.get();
  // GetButton stays true while the button is held, so holding it fires again once the lock
  // reopens. Invoke finds SetShootFlag by its name as text, so a rename has to change the string
  // too.
  if (TouchInput::GetButton("Fire1") && ShootButtonFlag) {
    SetScopeTick(false);
    ShootButtonFlag = false;
    if (holder) holder->Shoot();
    Invoke("SetShootFlag", 0.75f);
  }

  // Evaluated after the fire branch, so the button already goes dead in the frame of the shot. It
  // also stays dead until the stored Tutorial value is 1.
  const bool fireLive = ShootButtonFlag && keys::Tutorial.get() == 1;
  if (FireButton)
    if (auto* button = FireButton->GetComponent<kit::TouchButton>()) button->set_enabled(fireLive);
  if (!fireLive) HideTutorialFireArrow();

  if (engine::Slider* slider = s.get()) {
    // temp and temp1 make each end of the slider act once per arrival. Trace: 0 at the start does
    // nothing because count is 0; reaching 1 calls ZoomToggle; staying at 1 is stopped by temp;
    // back at 0, Zoom runs once and re-arms the top end. Positions in between change nothing.
    if (slider->value() >= 1 && !temp) {
      temp = true;
      temp1 = false;
      ++count;
      if (holder) holder->ZoomToggle();
    }
    if (slider->value() == 0 && !temp1 && count > 0) {
      if (holder) holder->Zoom();
      temp = false;
      temp1 = true;
    }
  }

  // The motor, fire lock and slider latches above keep working without a holder; the commands from
  // here on need one.
  if (!holder) return;
  if (TouchInput::GetButtonDown("Fire2")) holder->Zoom();
  const float scroll = TouchInput::GetAxis("Mouse ScrollWheel");
  if (scroll < 0) holder->ZoomAdjust(-1);
  if (scroll > 0) holder->ZoomAdjust(1);

  if (TouchInput::GetKeyDown(engine::KeyCode::R)) holder->Reload();
  if (TouchInput::GetKeyDown(engine::KeyCode::Q)) holder->SwitchGun();
  if (TouchInput::GetKeyDown(engine::KeyCode::Z)) holder->OffsetAdjust(engine::Vec2(0, -1));
  if (TouchInput::GetKeyDown(engine::KeyCode::X)) holder->OffsetAdjust(engine::Vec2(0, 1));
  if (TouchInput::GetKeyDown(engine::KeyCode::C)) holder->OffsetAdjust(engine::Vec2(-1, 0));
  if (TouchInput::GetKeyDown(engine::KeyCode::V)) holder->OffsetAdjust(engine::Vec2(1, 0));
}

void FPSInputController::SetShootFlag() {
  ShootButtonFlag = true;
  SetScopeTick(true);
}

// ---- HandleMovement ----

void HandleMovement::DragingValue(int f) {
  // A step past either end is clamped and clears canMove, so the handle stays put. With Max 18, a
  // step of 1 from 17 gives 18 and may move; the next gives 19, which is set back to 18 and
  // blocked.
  value += float(f);
  if (value < 0) {
    value = 0;
    canMove = false;
  } else if (value > Max) {
    value = Max;
    canMove = false;
  } else {
    canMove = true;
  }
  engine::Log("Working");
}

// Call DragingValue first, since it sets the flag tested here. With factor at its default of 0,
// the handle rises exactly 80 local units per step, whatever the frame time.
void HandleMovement::HandleUp() {
  if (!canMove) return;
  engine::Vec3 p = transform()->localPosition();
  p.y += 80 - engine::Time::deltaTime() * float(factor);
  p.z = 0;
  transform()->set_localPosition(p);
}

void HandleMovement::HandleDown() {
  if (!canMove) return;
  engine::Vec3 p = transform()->localPosition();
  p.y -= 80 + engine::Time::deltaTime() * float(factor);
  p.z = 0;
  transform()->set_localPosition(p);
}

void HandleMovement::Update() {
  if (yMax >= -252 || yMin <= 264) canMove = false;
}

// ---- SwipeDetector ----

void SwipeDetector::Update() {
  // fingerUp is the anchor a swipe is measured from and fingerDown the latest position. Began sets
  // both, so a new touch starts at distance 0.
  for (const engine::Touch& touch : engine::Input::touches()) {
    switch (touch.phase) {
      case engine::TouchPhase::Began:
        fingerUp = touch.position;
        fingerDown = touch.position;
        break;
      case engine::TouchPhase::Moved:
        // With the flag set, movement is ignored until release, when the whole distance counts as
        // one step at most.
        if (detectSwipeOnlyAfterRelease) break;
        fingerDown = touch.position;
        CheckSwipe();
        break;
      case engine::TouchPhase::Ended:
        fingerDown = touch.position;
        CheckSwipe();
        break;
      default:
        break;
    }
  }
}

void SwipeDetector::CheckSwipe() {
  const float dy = fingerDown.y - fingerUp.y, dx = fingerDown.x - fingerUp.x;
  const float vertical = std::abs(dy), sideways = std::abs(dx);
  // One axis must be strictly larger; an exact diagonal takes neither branch and keeps the anchor.
  if (vertical > SWIPE_THRESHOLD && vertical > sideways) {
    if (dy > 0)
      OnSwipeUp();
    else
      OnSwipeDown();
    // Moving the anchor lets one long drag give several steps: with a threshold of 30, a drag up
    // from y = 100 that steps at 131 steps again past 161.
    fingerUp = fingerDown;
  } else if (sideways > SWIPE_THRESHOLD && vertical < sideways) {
    // A sideways swipe gives no step but still uses up its distance, so vertical travel gathered
    // along with it is dropped.
    fingerUp = fingerDown;
  }
}

// An upward swipe lowers the step value while the handle rises, so value 0 belongs to the top end.
void SwipeDetector::OnSwipeUp() {
  if (!checkSwipeStart) return;
  engine::Log("Swipe Up");
  if (!handleMovement) return;
  handleMovement->DragingValue(-1);
  handleMovement->HandleUp();
}

void SwipeDetector::OnSwipeDown() {
  engine::Log("Swipe Down");
  if (!handleMovement) return;
  handleMovement->DragingValue(1);
  handleMovement->HandleDown();
}

void SwipeDetector::OnPointerEnter(engine::PointerEventData&) { OnPointerEnter(); }
void SwipeDetector::OnPointerExit(engine::PointerEventData&) { OnPointerExit(); }
void SwipeDetector::OnPointerEnter() { checkSwipeStart = true; }
void SwipeDetector::OnPointerExit() { checkSwipeStart = false; }

// ---- MyCameraFollow ----

void MyCameraFollow::FixedUpdate() {
  engine::Transform* goal = target.get();
  if (!goal) return;
  const engine::Vec3 desired = goal->position() + offset;
  // smoothSpeed is the share of the remaining way covered per fixed step, so the camera slows as
  // it nears the goal. At 0.125, a distance of 8 from the world origin blending toward 16 becomes
  // 9.
  transform()->set_position(SlerpPoint(transform()->position(), desired, smoothSpeed));
  // Aimed after the move, so the view direction fits the new position.
  transform()->LookAt(goal);
}

// ---- descriptions ----

void FPSInputController::Describe(engine::TypeBuilder<FPSInputController>& t) {
  t.field("gunHanddle", &FPSInputController::gunHanddle)
      .field("FPSmotor", &FPSInputController::FPSmotor)
      .field("s", &FPSInputController::s)
      .field("FireButton", &FPSInputController::FireButton)
      .field("ShootButtonFlag", &FPSInputController::ShootButtonFlag)
      .field("temp", &FPSInputController::temp)
      .field("temp1", &FPSInputController::temp1)
      .field("count", &FPSInputController::count)
      .op("SetShootFlag", &FPSInputController::SetShootFlag)
      .static_field("instance", &FPSInputController::instance);
}

void HandleMovement::Describe(engine::TypeBuilder<HandleMovement>& t) {
  t.field("value", &HandleMovement::value)
      .field("Max", &HandleMovement::Max)
      .field("factor", &HandleMovement::factor)
      .field("yMax", &HandleMovement::yMax)
      .field("yMin", &HandleMovement::yMin)
      .field("canMove", &HandleMovement::canMove)
      .op("DragingValue", &HandleMovement::DragingValue)
      .op("HandleUp", &HandleMovement::HandleUp)
      .op("HandleDown", &HandleMovement::HandleDown);
}

// The pointer methods are overloaded, so a static_cast picks the version without arguments for
// each op.
void SwipeDetector::Describe(engine::TypeBuilder<SwipeDetector>& t) {
  t.field("fingerUp", &SwipeDetector::fingerUp)
      .field("fingerDown", &SwipeDetector::fingerDown)
      .field("detectSwipeOnlyAfterRelease", &SwipeDetector::detectSwipeOnlyAfterRelease)
      .field("SWIPE_THRESHOLD", &SwipeDetector::SWIPE_THRESHOLD)
      .field("handleMovement", &SwipeDetector::handleMovement)
      .field("checkSwipeStart", &SwipeDetector::checkSwipeStart)
      .op("OnPointerEnter", static_cast<void (SwipeDetector::*)()>(&SwipeDetector::OnPointerEnter))
      .op("OnPointerExit", static_cast<void (SwipeDetector::*)()>(&SwipeDetector::OnPointerExit));
}

void MyCameraFollow::Describe(engine::TypeBuilder<MyCameraFollow>& t) {
  t.field("target", &MyCameraFollow::target)
      .field("smoothSpeed", &MyCameraFollow::smoothSpeed)
      .field("offset", &MyCameraFollow::offset);
}

ENGINE_REGISTER(FPSInputController, engine::Behaviour);
ENGINE_REGISTER(HandleMovement, engine::Behaviour);
ENGINE_REGISTER(SwipeDetector, engine::Behaviour);
ENGINE_REGISTER(MyCameraFollow, engine::Behaviour);

}  // namespace game
