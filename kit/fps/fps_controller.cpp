/*
 * Turns one frame of input into the rig's heading, the camera's tilt and a step of movement.
 * Update runs Look first, so Move walks along the heading just turned to. Recoil, offset and sway
 * are added only when the camera is written and leave yaw and pitch alone. Movement goes through
 * an enabled character controller if there is one, otherwise through a simple jump arc above
 * groundY_; both paths share fallSpeed_ and grounded.
 */
#include "kit/fps/fps_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"

namespace kit {

using engine::Vec2;
using engine::Vec3;

namespace {
// Share of the way an eased value moves this frame at `rate` per second.
float Ease(float rate, float dt) { return std::clamp(rate * dt, 0.0f, 1.0f); }
// Euler angle in [0, 360) to (-180, 180].
float Signed(float deg) { return deg > 180.0f ? deg - 360.0f : deg; }
}  // namespace

// A camera on the rig itself is not taken as the pivot, since writing its local angles in Look
// would overwrite the rig's heading.
void FPSController::Awake() {
  if (!FPSCamera)
    if (auto* cam = gameObject()->GetComponentInChildren<engine::Camera>(true))
      if (cam->gameObject() != gameObject()) FPSCamera = cam->transform();
  yaw = Signed(transform()->eulerAngles().y);
  // Camera x grows downward while pitch grows upward: a local x of 350 becomes -10 and so a pitch
  // of 10.
  if (FPSCamera) pitch = std::clamp(-Signed(FPSCamera->localEulerAngles().x), minPitch, maxPitch);
  // The lag starts equal to the look, so the rifle begins without any trail.
  lagYaw_ = yaw;
  lagPitch_ = pitch;
  groundY_ = transform()->position().y;
}

void FPSController::Update() {
  float dt = engine::Time::deltaTime();
  Look(dt);
  Move(dt);
  ApplyHide();
}

void FPSController::Look(float dt) {
  float dYaw = input.look.x * sensitivity * degreesPerUnit;
  float dPitch = input.look.y * sensitivity * degreesPerUnit;
  input.look = Vec2(0, 0);
  yaw += dYaw;
  pitch = std::clamp(pitch + dPitch, minPitch, maxPitch);
  // The rig turns by the change only, so a placement of the rig by others stays.
  if (dYaw != 0) transform()->Rotate(Vec3(0, dYaw, 0), engine::Space::World);

  // Recoil: taken up at once, then wears off.
  kick_ += verticalKick;
  verticalKick = 0;
  // Exponential decay wears off alike at any frame rate: at 6 per second about 55% of a kick is
  // left after 0.1 s.
  kick_ *= std::exp(-kickRecovery * dt);
  cameraRotationOffset *= 1.0f - Ease(offsetRecovery, dt);

  // Hand sway: two slow waves per axis, weighted by the breath.
  breathHolderVal += (breathHolderValtarget - breathHolderVal) * Ease(breathSpeed, dt);
  noiseWeight_ += ((lookNoise ? 1.0f : 0.0f) - noiseWeight_) * Ease(4.0f, dt);
  noiseTime_ += dt * noiseSpeed;
  float amp = noiseAmount * noiseWeight_ * std::clamp(breathHolderVal, 0.0f, 1.0f);
  float t = noiseTime_;
  // The weights 0.6 and 0.4 add up to 1, so each axis stays within amp degrees.
  noise_ = amp * Vec2(0.6f * std::sin(t * 1.7f) + 0.4f * std::sin(t * 3.1f + 1.3f),
                      0.6f * std::sin(t * 1.1f + 0.5f) + 0.4f * std::sin(t * 2.3f + 2.1f));

  if (FPSCamera) {
    // The minus turns upward pitch into the camera's downward x. The kick comes after the pitch
    // clamp, so recoil can lift the view past maxPitch.
    Vec3 e(-(pitch + kick_) + noise_.x, noise_.y, 0);
    FPSCamera->set_localEulerAngles(e + cameraRotationOffset);
  }

  // The rifle trails the look and catches up.
  lagYaw_ += (yaw - lagYaw_) * Ease(trailSpeed, dt);
  lagPitch_ += (pitch - lagPitch_) * Ease(trailSpeed, dt);
  float m = maxRotationDifference;
  // Example: turning right by 10 degrees in a 0.02 s frame at trailSpeed 10 moves the lag by 2,
  // leaving -8, which is clamped to -5. yaw is not wrapped at a full turn, so the difference does
  // not jump there.
  rotationDifference = Vec2(std::clamp(pitch - lagPitch_, -m, m), std::clamp(lagYaw_ - yaw, -m, m));
}

void FPSController::Move(float dt) {
  Vec3 wish(input.move.x, 0, input.move.z);
  // Diagonal input (1, 0, 1) has length 1.41 and is cut to 1; a half-pushed stick keeps its lower
  // speed.
  if (glm::length(wish) > 1.0f) wish = glm::normalize(wish);
  strafeDirection += (wish.x - strafeDirection) * Ease(8.0f, dt);

  Vec3 dir = transform()->TransformDirection(wish);
  dir.y = 0;
  // Flattening shortens the vector when the rig is tilted, so the wished length is put back. The
  // length test keeps normalize from dividing by zero.
  if (glm::length(dir) > 1e-6f) dir = glm::normalize(dir) * glm::length(wish);
  Vec3 horizontal = dir * moveSpeed;

  if (auto* cc = GetComponent<engine::CharacterController>(); cc && cc->isActiveAndEnabled()) {
    MoveWith(cc, horizontal, dt);
    return;
  }

  // Without a character controller, standing, the ground is wherever the rig was placed; a jump lands back at that height.
  if (grounded) groundY_ = transform()->position().y;
  if (grounded && input.jump) {
    fallSpeed_ = jumpSpeed;
    grounded = false;
  }
  if (!grounded) fallSpeed_ -= gravity * dt;

  Vec3 before = transform()->position();
  Vec3 after = before + (horizontal + Vec3(0, fallSpeed_, 0)) * dt;
  // groundY_ is not updated in the air, so it still holds the take-off height here.
  if (!grounded && after.y <= groundY_) {
    after.y = groundY_;
    fallSpeed_ = 0;
    grounded = true;
  }
  transform()->set_position(after);
  // Taken from the real displacement, so a landing shows in it; a zero dt gives zero velocity
  // instead of a division by zero.
  velocity_ = dt > 0 ? (after - before) / dt : Vec3(0, 0, 0);
}

void FPSController::MoveWith(engine::CharacterController* cc, Vec3 horizontal, float dt) {
  if (grounded && input.jump)
    fallSpeed_ = jumpSpeed;
  else if (grounded)
    fallSpeed_ = -1.0f;  // pressed onto the ground so it stays in touch going down slopes
  else
    fallSpeed_ -= gravity * dt;
  int flags = cc->Move((horizontal + Vec3(0, fallSpeed_, 0)) * dt);
  grounded = cc->isGrounded();
  if (grounded) fallSpeed_ = 0;
  // Hitting a ceiling ends the rise at once instead of waiting for gravity to use up the upward
  // speed.
  if ((flags & engine::kCollidedAbove) && fallSpeed_ > 0) fallSpeed_ = 0;
  velocity_ = cc->velocity();
}

// Acts only when hideRifle changes. Renderers that were already off are not recorded, so showing
// the rifle again leaves them off; each reference is checked in case its renderer is gone by then.
void FPSController::ApplyHide() {
  if (hideRifle == hidden_) return;
  hidden_ = hideRifle;
  if (hidden_) {
    hiddenRenderers_.clear();
    if (engine::GameObject* g = gunObject.get())
      for (engine::Renderer* r : g->GetComponentsInChildren<engine::Renderer>(true))
        if (r->enabled()) {
          r->set_enabled(false);
          hiddenRenderers_.emplace_back(r);
        }
  } else {
    for (auto& r : hiddenRenderers_)
      if (engine::Renderer* p = r.get()) p->set_enabled(true);
    hiddenRenderers_.clear();
  }
}

void FPSController::Describe(engine::TypeBuilder<FPSController>& t) {
  t.field("FPSCamera", &FPSController::FPSCamera)
      .field("sensitivity", &FPSController::sensitivity)
      .field("degreesPerUnit", &FPSController::degreesPerUnit)
      .field("minPitch", &FPSController::minPitch)
      .field("maxPitch", &FPSController::maxPitch)
      .field("yaw", &FPSController::yaw)
      .field("pitch", &FPSController::pitch)
      .field("verticalKick", &FPSController::verticalKick)
      .field("kickRecovery", &FPSController::kickRecovery)
      .field("cameraRotationOffset", &FPSController::cameraRotationOffset)
      .field("offsetRecovery", &FPSController::offsetRecovery)
      .field("lookNoise", &FPSController::lookNoise)
      .field("noiseAmount", &FPSController::noiseAmount)
      .field("noiseSpeed", &FPSController::noiseSpeed)
      .field("breathHolderValtarget", &FPSController::breathHolderValtarget)
      .field("breathHolderVal", &FPSController::breathHolderVal)
      .field("breathSpeed", &FPSController::breathSpeed)
      .field("rotationDifference", &FPSController::rotationDifference)
      .field("maxRotationDifference", &FPSController::maxRotationDifference)
      .field("trailSpeed", &FPSController::trailSpeed)
      .field("strafeDirection", &FPSController::strafeDirection)
      .field("hideRifle", &FPSController::hideRifle)
      .field("gunObject", &FPSController::gunObject)
      .field("moveSpeed", &FPSController::moveSpeed)
      .field("jumpSpeed", &FPSController::jumpSpeed)
      .field("gravity", &FPSController::gravity)
      .field("grounded", &FPSController::grounded);
}

ENGINE_REGISTER(FPSController, engine::Behaviour);

}  // namespace kit
