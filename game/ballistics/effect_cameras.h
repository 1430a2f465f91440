#pragma once
// Small cameras and bullets around the bullet camera, and the upgrade screen's close-up camera
// with the rifle model's turntable.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/ui/event_system.h"

namespace kit {
class Spinner;
}

namespace game {

// Sets its camera's far clip for the level being played and starts the bullet's flight sound
// half a second later.
class SettingFOVforBulletCam : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> Bullet;  // carries the flight sound's audio source
  std::vector<float> FOVForLevels;         // far clipping distance per level number

  void Start() override;
  void MyFun2();  // switches the flight sound on

  static void Describe(engine::TypeBuilder<SettingFOVforBulletCam>& t);
};

// Orbits the world forward axis through the target's position.
class rotate_around_bullet : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float speed = 0;  // degrees per second

  void Update() override;

  static void Describe(engine::TypeBuilder<rotate_around_bullet>& t);
};

// A short flight toward the hit marker that removes itself 15 m before it.
class PreBulletEffect : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> muzzle;  // the aim point (tag "love")
  float smoothSpeed = 1;
  float dis = 0;
  int a = 0;  // non-zero: distance no longer measured
  bool isShoot = false;
  bool flag = false, DeadFlag = false;
  engine::Ref<engine::GameObject> BulletToBeShown, MuzzleTobeShownOnFire;
  engine::Ref<kit::Spinner> rotatbullet;  // on child 0

  void Start() override;
  void Update() override;
  void AfterShoot();

  static void Describe(engine::TypeBuilder<PreBulletEffect>& t);
};

// Flies straight ahead at 15 m/s and removes itself after 2.5 s or on meeting "Trigger".
class MoveBullet : public engine::Behaviour {
 public:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::TypeBuilder<MoveBullet>& t);
};

// The upgrade screen's camera: glides (in the physics step) to the rifle part in view.
class follow_camera : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> target;
  float smoothSpeed = 0.125f;
  engine::Vec3 offset{0, 0, 0};
  engine::Vec3 cam_pos1{0, 0, 0};     // home local position
  engine::Quat cam_pos2{1, 0, 0, 0};  // home local rotation
  engine::Vec3 gun_pos{0, 0, 0}, gun_rot{0, 0, 0};  // the "GUN" model's home local placement

  // Process-wide: reset by Start.
  static inline bool stop_cam = false;  // glide stopped
  static inline bool temp = false;      // glide active
  static inline bool scope_bool = false, muzzle_bool = false, magazine_bool = false, ammo_bool = false;
  static inline bool rot_gun = false;   // turntable held

  void Start() override;
  void FixedUpdate() override;
  void wait();
  void scope_follow();
  void muzzle_follow();
  void magazine_follow();
  void bullet_follow();
  void Back();
  void Start_gun_Rotation();

  static void Describe(engine::TypeBuilder<follow_camera>& t);

 private:
  enum Part { Scope, Muzzle, Magazine, Ammo };
  void FollowPart(Part p);
};

// The rifle model's turntable: turns slowly unless the close-up camera holds it; a drag on its
// collider turns it by the horizontal look axis.
class rotate_object : public engine::Behaviour, public engine::IDragHandler {
 public:
  float rotSpeed = 5;

  void Update() override;
  void OnDrag(engine::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<rotate_object>& t);
};

}  // namespace game
