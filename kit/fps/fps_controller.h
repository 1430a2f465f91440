#pragma once
// The player's first-person rig: this object turns left and right, its camera pivot looks up
// and down, and the rig walks and jumps. Input arrives through `input`, which the input script
// (touch controls, mouse and keys) writes every frame.
//
// On top of the look the rifle can add a vertical kick (recoil that recovers), a camera
// rotation offset (eases back to none) and look noise (hand sway, damped by holding the
// breath). For the rifle's own sway the controller reports how far the rifle should trail the
// look (rotationDifference), the sideways walk (strafeDirection) and the rig's velocity.
//
// With a character controller on the rig it walks and falls through the physics world;
// without one it stays on the height it was placed at, apart from jumps.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace engine {
class CharacterController;
}

namespace kit {

struct FpsInput {
  engine::Vec2 look{0, 0};     // look delta ("Mouse X", "Mouse Y"); used once, then cleared
  engine::Vec3 move{0, 0, 0};  // ("Horizontal", 0, "Vertical"), each -1..1; held
  bool jump = false;           // held
};

class FPSController : public engine::Behaviour {
 public:
  FpsInput input;

  // Look.
  engine::Ref<engine::Transform> FPSCamera;  // pitch pivot; default: the first camera below
  float sensitivity = 1.0f;                  // look sensitivity, a factor on the look input
  float degreesPerUnit = 2.0f;               // degrees turned per unit of look input
  float minPitch = -70.0f, maxPitch = 70.0f;  // degrees, looking up is positive
  float yaw = 0, pitch = 0;                  // the look, in degrees; pitch stays within limits

  // What the rifle adds.
  float verticalKick = 0;  // degrees of upward kick to add; taken up on the next frame
  float kickRecovery = 6.0f;          // per second: how fast the kick wears off
  engine::Vec3 cameraRotationOffset{0, 0, 0};  // degrees on the camera; eases back to zero
  float offsetRecovery = 5.0f;        // per second
  bool lookNoise = false;             // hand sway on
  float noiseAmount = 0.6f;           // degrees of sway at full breath
  float noiseSpeed = 1.0f;
  float breathHolderValtarget = 1.0f;  // 1 breathing (full sway), 0 breath held (none)
  float breathHolderVal = 1.0f;        // eases toward the target
  float breathSpeed = 2.0f;            // per second

  // For the rifle's sway.
  engine::Vec2 rotationDifference{0, 0};  // degrees the rifle trails the look (x down, y right)
  float maxRotationDifference = 5.0f;
  float trailSpeed = 10.0f;               // per second
  float strafeDirection = 0;              // -1 walking left .. 1 right, smoothed
  bool hideRifle = false;                 // the rifle's renderers are off while set
  engine::Ref<engine::GameObject> gunObject;  // what hideRifle hides

  // Movement.
  float moveSpeed = 4.0f;   // metres per second
  float jumpSpeed = 5.0f;   // metres per second upward at take-off
  float gravity = 20.0f;    // metres per second squared
  bool grounded = true;

  engine::Vec3 velocity() const { return velocity_; }
  // The look's sway offset at the moment (degrees, x down, y right).
  engine::Vec2 noiseOffset() const { return noise_; }
  float kickAngle() const { return kick_; }

  void Awake() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<FPSController>& t);

 private:
  void Look(float dt);
  void Move(float dt);
  void MoveWith(engine::CharacterController* cc, engine::Vec3 horizontal, float dt);
  void ApplyHide();

  float lagYaw_ = 0, lagPitch_ = 0;
  float kick_ = 0;
  float noiseWeight_ = 0;
  float noiseTime_ = 0;
  engine::Vec2 noise_{0, 0};
  float fallSpeed_ = 0;
  float groundY_ = 0;
  engine::Vec3 velocity_{0, 0, 0};
  bool hidden_ = false;
  std::vector<engine::Ref<engine::Renderer>> hiddenRenderers_;
};

}  // namespace kit
