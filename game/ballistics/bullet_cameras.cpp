/*
 * Drives one camera through two phases. While bullet_follow_camera is enabled, its LateUpdate puts
 * the camera at the bullet plus an offset, which MyFun1 can shift between frames.
 * AfterDeadSetCameraOnEnemy watches the shared kill state and the mission tally, then disables the
 * follower and moves the same transform in timed steps. Both must sit on one object, because the
 * second finds the first with GetComponent.
 */
#include "game/ballistics/bullet_cameras.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "game/ballistics/bullet_camera.h"
#include "game/base/level_facts.h"
#include "game/base/mission.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/verdict.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

// ---- bullet_follow_camera ----

void bullet_follow_camera::Start() {
  if (PlayedLevelFacts().trailGlide) {
    xVal = dummy1 = -0.75f;
    yVal = dummy2 = 0.9f;
    zVal = dummy3 = 2.3f;
  } else {
    dummy1 = xVal;
    dummy2 = yVal;
    dummy3 = zVal;
  }
}

// The frame that finds the bullet leaves the camera where it is; following starts on the next one.
void bullet_follow_camera::LateUpdate() {
  if (GameObject* b = bullet.get()) {
    Vec3 at = b->transform()->position();
    transform()->set_position(at + Vec3(xVal, yVal, zVal));
    transform()->LookAt(at);
  } else {
    bullet = engine::Ref<GameObject>(GameObject::FindWithTag("Bullet"));
  }
}

// The callee is named by text: level_num 0 gives "MyFun1", which must match the op name in
// Describe.
void bullet_follow_camera::MyFun() {
  InvokeRepeating("MyFun" + std::to_string(SatAdd(keys::level_num.get(), 1)), 0.001f, 0.02f);
}

void bullet_follow_camera::MyFun1() {
  GameObject* b = bullet.get();
  auto* action = b ? b->GetComponent<bullet_follow_action>() : nullptr;
  if (!action || !action->flag) return;
  // dummy1 runs one step ahead of xVal: from -0.75 the first pass writes -0.75 again, the next
  // -0.76, until xVal falls below -1.17. A yVal of 0.9 from Start is already above 0.89 and stays
  // put.
  if (xVal >= -1.17f) {
    xVal = dummy1;
    dummy1 -= 0.01f;
  }
  if (yVal <= 0.89f) {
    yVal = dummy2;
    dummy2 += 0.00125f;
  }
}

void bullet_follow_camera::Describe(engine::TypeBuilder<bullet_follow_camera>& t) {
  t.field("bullet", &bullet_follow_camera::bullet)
      .field("xVal", &bullet_follow_camera::xVal)
      .field("yVal", &bullet_follow_camera::yVal)
      .field("zVal", &bullet_follow_camera::zVal)
      .field("dummy1", &bullet_follow_camera::dummy1)
      .field("dummy2", &bullet_follow_camera::dummy2)
      .field("dummy3", &bullet_follow_camera::dummy3)
      .op("MyFun", &bullet_follow_camera::MyFun)
      .op("MyFun1", &bullet_follow_camera::MyFun1);
}

ENGINE_REGISTER(bullet_follow_camera, engine::Behaviour);

// ---- AfterDeadSetCameraOnEnemy ----

void AfterDeadSetCameraOnEnemy::Update() {
  if (!DeadFlag || GunShared::Var1 != GunShared::LastEnemyKilled) return;
  MissionTally* counter = MissionTally::OfManager();
  if (!counter || counter->TotalEnemies != 0) return;
  // Left enabled, the follower would overwrite the position in LateUpdate. Clearing DeadFlag next
  // keeps a later frame from starting a second chain of steps.
  if (auto* follow = GetComponent<bullet_follow_camera>()) follow->set_enabled(false);
  DeadFlag = false;
  temp = transform()->position();
  engine::Logf("camera pulls back from {} {} {}", temp.x, temp.y, temp.z);
  StartAnimation();
}

// Each step grows before it is added, so the pull-back speeds up until an axis passes its limit.
// On z the steps run -0.75, -1.5 and so on to -6, eight in all, for 27 units.
void AfterDeadSetCameraOnEnemy::StartAnimation() {
  if (DummyX >= -3) DummyX -= 0.1f;
  if (DummyY >= -2) DummyY -= 0.075f;
  if (DummyZ >= -6) DummyZ -= 0.75f;
  if (DummyX >= -3) temp.x += DummyX;
  if (DummyY >= -2) temp.y += DummyY;
  if (DummyZ >= -6) temp.z += DummyZ;
  transform()->set_position(temp);
  Invoke("StartAnimation", 0.1f);
}

void AfterDeadSetCameraOnEnemy::Describe(engine::TypeBuilder<AfterDeadSetCameraOnEnemy>& t) {
  t.field("DeadFlag", &AfterDeadSetCameraOnEnemy::DeadFlag)
      .field("DummyX", &AfterDeadSetCameraOnEnemy::DummyX)
      .field("DummyY", &AfterDeadSetCameraOnEnemy::DummyY)
      .field("DummyZ", &AfterDeadSetCameraOnEnemy::DummyZ)
      .field("temp", &AfterDeadSetCameraOnEnemy::temp)
      .op("StartAnimation", &AfterDeadSetCameraOnEnemy::StartAnimation);
}

ENGINE_REGISTER(AfterDeadSetCameraOnEnemy, engine::Behaviour);

// ---- StopBullet ----

void StopBullet::RunBullet() {
  engine::Require(bullet_follow_action::instance.get(), "bullet")->a = 0;
  engine::Log("a value .........0");
}

void StopBullet::Describe(engine::TypeBuilder<StopBullet>& t) { t.op("RunBullet", &StopBullet::RunBullet); }

ENGINE_REGISTER(StopBullet, engine::Component);

}  // namespace game
