#pragma once
// The killing shot seen from behind the bullet. bullet_follow_action sits on the bullet camera's
// bullet: it shows the rifle and muzzle flash, creeps forward, holds 36 m short of the aim point
// until StopBullet frees it, races in at 3.5 per second of real time, drops the game into slow
// motion at 0.5 m, deals the damage on contact and schedules the level's finisher (DoThisN),
// which sets part of the frozen crowd in motion.
//
// Children of the bullet object by index: 0 the bullet model (spinner, flight sound; its child 0
// a mesh, its child 1 an effect), 1 a second effect, 3 the arrival effect (hidden until 0.5 m).
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "kit/fps/spinner.h"

namespace game {

class bullet_follow_action : public engine::Behaviour {
 public:
  static inline engine::Ref<bullet_follow_action> instance;  // the bullet that started last

  engine::Ref<engine::GameObject> muzzle;  // the aim point: the rifle's hit marker ("love")
  float smoothSpeed = 0.005f;
  float bulletSpeed = 0.01f;  // share of the remaining gap closed per real second
  float dis = 1e6f;           // metres to the aim point; far until first measured
  int a = 0;                  // 1: movement held
  bool flag = true;           // the finisher is still to be scheduled
  engine::Ref<engine::GameObject> GunToBeShownOnFire;
  engine::Ref<engine::GameObject> BulletToBeShown;
  engine::Ref<engine::GameObject> BulletCamera;
  engine::Ref<engine::GameObject> BulletCamera3;
  std::vector<engine::Ref<engine::GameObject>> MuzzleTobeShownOnFire;
  float DummyX = 0, DummyY = 0, DummyZ = 0;
  bool DeadFlag = true;  // no target contact yet
  engine::Ref<engine::GameObject> Bloodeffect;
  engine::Ref<engine::GameObject> BloodeffectBody;
  engine::Ref<kit::Spinner> rotatbullet;
  bool isShoot = false;
  float timer = 0;  // game seconds since creation
  bool Tid = false;  // slow motion entered
  engine::Ref<engine::Animation> BulletAnim;
  bool timecheck = false, distancecheck = false;
  bool Vm = true;  // the time-scale restore is still to be scheduled

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  void AfterShoot();
  void GunParentNull();
  void MyFun();
  void MyFun1();
  void Timed();
  void CameraOff();

  // The level finishers (the finisher of level number n - 1 in the level facts): "DoThis" + n.
  template <int N>
  void DoThis() {
    Finish(N);
  }
  void Finish(int n);
  void BikeFall();

  // Camera drift of BulletCamera's local position; MyFun2 caps smoothSpeed at 0.4, the others
  // at 0.75.
  void MyFun2() { Drift(0.4f); }
  void MyFun3() { Drift(0.75f); }
  void MyFun4() { Drift(0.75f); }
  void MyFun5() { Drift(0.75f); }
  void MyFun6() { Drift(0.75f); }
  void MyFun7() { Drift(0.75f); }
  void MyFun8() { Drift(0.75f); }

  static void Describe(engine::TypeBuilder<bullet_follow_action>& t);

 private:
  void Drift(float cap);
  void HideBullet(bool modelEffectRenderer);
  void SpawnAtMarker(engine::GameObject* effect);
  void Damage(engine::Collider* other, int amount);
};

}  // namespace game
