#pragma once
// The cameras around the bullet camera's bullet:
//   bullet_follow_camera       trails the bullet (tag "Bullet") at a world offset, after the frame;
//   AfterDeadSetCameraOnEnemy  once the last enemy is down, stops trailing and pulls back;
//   StopBullet                 RunBullet frees the held bullet (an event of the rig's animation).
#include <string>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace game {

class bullet_follow_camera : public engine::Behaviour {
 public:
  engine::Ref<engine::GameObject> bullet;  // found by tag "Bullet" while empty
  float xVal = 0, yVal = 0, zVal = 0;      // trailing offset, world axes
  float dummy1 = 0, dummy2 = 0, dummy3 = 0;  // next values of the level 0 glide

  void Start() override;
  void LateUpdate() override;

  void MyFun();   // repeats "MyFun" + ("level_num" + 1)
  void MyFun1();  // level 0: swings the camera further to the side until the finisher starts

  static void Describe(engine::TypeBuilder<bullet_follow_camera>& t);
};

class AfterDeadSetCameraOnEnemy : public engine::Behaviour {
 public:
  bool DeadFlag = true;  // still waiting for the last enemy
  float DummyX = 0, DummyY = 0, DummyZ = 0;  // per-step movement
  engine::Vec3 temp{0, 0, 0};  // the camera's position while pulling back

  void Update() override;
  void StartAnimation();

  static void Describe(engine::TypeBuilder<AfterDeadSetCameraOnEnemy>& t);
};

class StopBullet : public engine::Component {
 public:
  void RunBullet();

  static void Describe(engine::TypeBuilder<StopBullet>& t);
};

}  // namespace game
