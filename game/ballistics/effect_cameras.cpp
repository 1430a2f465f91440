/*
 * Holds independent effect behaviours plus a linked pair for viewing the rifle. The effects set a
 * far clip plane, orbit a target, or fly a bullet object that destroys itself. In the pair,
 * follow_camera saves its home pose in Start and the gun's placement a second later in wait; the
 * part methods then pick a target, FixedUpdate glides to it and Back returns home. rotate_object
 * reads the static flags temp and rot_gun of follow_camera to know when it may turn, so a change
 * to those flags affects both classes.
 */
#include "game/ballistics/effect_cameras.h"

#include <algorithm>


#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/base/prefs_keys.h"
#include "game/base/shared_fields.h"
#include "kit/fps/spinner.h"
#include "kit/touch/touch_input.h"

namespace game {

// ---- SettingFOVforBulletCam ----

void SettingFOVforBulletCam::Start() {
  // The level is used directly as a zero-based index. With three entries, levels 0 to 2 set the
  // plane, while level 3 or a negative one logs a warning and leaves the camera's own value.
  const int level = keys::level_num1.get();
  if (engine::Camera* cam = GetComponent<engine::Camera>()) {
    if (level >= 0 && size_t(level) < FOVForLevels.size())
      cam->farClipPlane = FOVForLevels[size_t(level)];
    else
      engine::LogWarning(fmt::format("SettingFOVforBulletCam: no far clip for level {} ({} listed)", level,
                                     FOVForLevels.size()));
  }
  // Scheduled outside the camera check, so the sound starts even on an object without a Camera.
  Invoke("MyFun2", 0.5f);
}

void SettingFOVforBulletCam::MyFun2() {
  if (engine::GameObject* b = Bullet.get())
    if (auto* src = b->GetComponent<engine::AudioSource>()) src->set_enabled(true);
}

void SettingFOVforBulletCam::Describe(engine::TypeBuilder<SettingFOVforBulletCam>& t) {
  t.field("Bullet", &SettingFOVforBulletCam::Bullet)
      .field("FOVForLevels", &SettingFOVforBulletCam::FOVForLevels)
      .op("MyFun2", &SettingFOVforBulletCam::MyFun2);
}

// ---- rotate_around_bullet ----

void rotate_around_bullet::Update() {
  engine::Log("sdfs");
  // Scaling by deltaTime keeps the orbit rate independent of frame rate: a speed of 90 over a 0.02
  // s frame turns 1.8 degrees. Without a target the object stays still.
  if (engine::Transform* t = target.get())
    transform()->RotateAround(t->position(), engine::kForward, speed * engine::Time::deltaTime());
}

void rotate_around_bullet::Describe(engine::TypeBuilder<rotate_around_bullet>& t) {
  t.field("target", &rotate_around_bullet::target).field("speed", &rotate_around_bullet::speed);
}

// ---- PreBulletEffect ----

void PreBulletEffect::Start() {
  muzzle = engine::GameObject::FindWithTag("love");
  flag = true;
  DeadFlag = true;
  if (engine::GameObject* m = muzzle.get()) transform()->LookAt(m->transform()->position());
  if (engine::GameObject* g = MuzzleTobeShownOnFire.get()) g->SetActive(true);
  if (engine::GameObject* g = BulletToBeShown.get()) g->SetActive(true);
  // Replaces whatever speed the scene gave; Update raises it again near the target.
  smoothSpeed = 2;
  // The spinner is looked up on the first child and held still until AfterShoot enables it. The
  // childCount test protects GetChild(0) on an object without children.
  if (transform()->childCount() > 0) rotatbullet = transform()->GetChild(0)->GetComponent<kit::Spinner>();
  if (kit::Spinner* s = rotatbullet.get()) s->set_enabled(false);
  Invoke("AfterShoot", 0.001f);
}

// Runs just after Start and opens the gate in Update: until isShoot is set, the distance is
// measured but the object does not move.
void PreBulletEffect::AfterShoot() {
  engine::Time::timeScale = 1;
  isShoot = true;
  if (kit::Spinner* s = rotatbullet.get()) s->set_enabled(true);
}

void PreBulletEffect::Update() {
  engine::GameObject* m = muzzle.get();
  if (!m) return;  // the hit marker is gone: nothing to fly to
  const engine::Vec3 aim = m->transform()->position();
  engine::Transform* tr = transform();
  // Measured before this frame's move, so the checks below use the distance at the start of the
  // frame. A non-zero a keeps the last value of dis.
  if (a == 0) dis = glm::distance(tr->position(), aim);
  if (isShoot) {
    // Moves by a share of the remaining distance, so the flight slows as it nears the aim point:
    // at speed 2 and a 0.02 s frame it covers 4 percent. The clamp stops a long frame from
    // overshooting, and unscaled time keeps the flight independent of timeScale.
    const float f = std::clamp(engine::Time::unscaledDeltaTime() * smoothSpeed, 0.0f, 1.0f);
    tr->set_position(glm::mix(tr->position(), aim, f));
  }
  // The higher factor makes up for the shrinking steps close in. Easing alone would only creep
  // toward the aim point, so a distance threshold ends the flight.
  if (dis < 65) smoothSpeed = 3.5f;
  if (dis < 15) engine::Destroy(gameObject());
}

void PreBulletEffect::Describe(engine::TypeBuilder<PreBulletEffect>& t) {
  t.field("muzzle", &PreBulletEffect::muzzle)
      .field("smoothSpeed", &PreBulletEffect::smoothSpeed)
      .field("dis", &PreBulletEffect::dis)
      .field("a", &PreBulletEffect::a)
      .field("isShoot", &PreBulletEffect::isShoot)
      .field("flag", &PreBulletEffect::flag)
      .field("DeadFlag", &PreBulletEffect::DeadFlag)
      .field("BulletToBeShown", &PreBulletEffect::BulletToBeShown)
      .field("MuzzleTobeShownOnFire", &PreBulletEffect::MuzzleTobeShownOnFire)
      .field("rotatbullet", &PreBulletEffect::rotatbullet)
      .op("AfterShoot", &PreBulletEffect::AfterShoot);
}

// ---- MoveBullet ----

void MoveBullet::Start() { engine::Destroy(gameObject(), 2.5f); }

// With the 2.5 s lifetime set in Start, the range is about 37.5 units.
void MoveBullet::Update() { transform()->Translate(engine::kForward * (15.0f * engine::Time::deltaTime())); }

void MoveBullet::OnTriggerEnter(engine::Collider* other) {
  // Compares the object's name, not its tag, so renaming the scene object changes what stops the
  // bullet.
  if (!other || other->name() != "Trigger") return;
  if (auto* box = GetComponent<engine::BoxCollider>()) box->set_enabled(false);
  engine::Destroy(gameObject());
}

void MoveBullet::Describe(engine::TypeBuilder<MoveBullet>&) {}

// ---- follow_camera ----

void follow_camera::Start() {
  Invoke("wait", 1);
  // Home is stored in local space, and Back must restore it in local space too.
  cam_pos1 = transform()->localPosition();
  cam_pos2 = transform()->localRotation();
  // These flags are static and outlive the scene's objects, so they are reset here. rot_gun starts
  // true and holds the turntable until Start_gun_Rotation.
  ammo_bool = temp = scope_bool = muzzle_bool = magazine_bool = stop_cam = false;
  rot_gun = true;
}

// Must run before a part is chosen, because FollowPart writes these values back to the gun; until
// then they hold their initial values.
void follow_camera::wait() {
  if (engine::GameObject* gun = engine::GameObject::FindWithTag("GUN")) {
    gun_pos = gun->transform()->localPosition();
    gun_rot = gun->transform()->localEulerAngles();
  }
}

void follow_camera::FollowPart(Part p) {
  // Indexed by Part, so the order must match the enum: Magazine is 2 and gives "magazine".
  static constexpr const char* kTags[] = {"scope", "muzzle", "magazine", "ammo"};
  engine::GameObject* part = engine::GameObject::FindWithTag(kTags[p]);
  // A missing part clears the target, and FixedUpdate then leaves the camera where it is.
  target = part ? part->transform() : nullptr;
  if (engine::GameObject* gun = engine::GameObject::FindWithTag("GUN")) {
    if (p == Magazine)
      if (auto* anim = gun->GetComponent<engine::Animator>()) anim->set_enabled(false);
    // Undoes any turn or shift the gun has had since wait recorded it, so each part is viewed from
    // the same placement.
    gun->transform()->set_localPosition(gun_pos);
    gun->transform()->set_localEulerAngles(gun_rot);
  }
  engine::Log(kTags[p]);
  stop_cam = false;
  // Starts the glide and also stops rotate_object's own turning. Of the four part flags below,
  // exactly one ends up true; Back does not clear them.
  temp = true;
  scope_bool = p == Scope;
  muzzle_bool = p == Muzzle;
  magazine_bool = p == Magazine;
  ammo_bool = p == Ammo;
  // The upgrade screen's "list read" flag; its start-up value is false.
  GunUpgradeShared::temp = false;
}

void follow_camera::scope_follow() { FollowPart(Scope); }
void follow_camera::muzzle_follow() { FollowPart(Muzzle); }
void follow_camera::magazine_follow() { FollowPart(Magazine); }
void follow_camera::bullet_follow() { FollowPart(Ammo); }

void follow_camera::FixedUpdate() {
  if (stop_cam || !temp) return;
  engine::Transform* t = target.get();
  if (!t) return;
  engine::Transform* me = transform();
  const engine::Vec3 goal = t->position() + offset;
  // Covers a fixed share of the gap per physics step, with no time factor, so changing the step
  // length changes the glide speed. At 0.125 a gap of 8 becomes 7, then 6.125. LookAt follows the
  // move so that it aims from the new position.
  me->set_position(glm::mix(me->position(), goal, std::clamp(smoothSpeed, 0.0f, 1.0f)));
  me->LookAt(t);
}

// Jumps home instead of gliding. The flags must change too, or the next FixedUpdate would pull the
// camera back toward the target, which stays set.
void follow_camera::Back() {
  const engine::Vec3 e = engine::ToEuler(cam_pos2);
  engine::Logf("({:.2f}, {:.2f}, {:.2f}) ({:.2f}, {:.2f}, {:.2f})", cam_pos1.x, cam_pos1.y, cam_pos1.z, e.x, e.y,
               e.z);
  transform()->set_localPosition(cam_pos1);
  transform()->set_localRotation(cam_pos2);
  stop_cam = true;
  temp = false;
}

void follow_camera::Start_gun_Rotation() { rot_gun = false; }

void follow_camera::Describe(engine::TypeBuilder<follow_camera>& t) {
  t.field("target", &follow_camera::target)
      .field("smoothSpeed", &follow_camera::smoothSpeed)
      .field("offset", &follow_camera::offset)
      .field("cam_pos1", &follow_camera::cam_pos1)
      .field("cam_pos2", &follow_camera::cam_pos2)
      .field("gun_pos", &follow_camera::gun_pos)
      .field("gun_rot", &follow_camera::gun_rot)
      .static_field("stop_cam", &follow_camera::stop_cam)
      .static_field("temp", &follow_camera::temp)
      .static_field("scope_bool", &follow_camera::scope_bool)
      .static_field("muzzle_bool", &follow_camera::muzzle_bool)
      .static_field("magazine_bool", &follow_camera::magazine_bool)
      .static_field("ammo_bool", &follow_camera::ammo_bool)
      .static_field("rot_gun", &follow_camera::rot_gun)
      .op("wait", &follow_camera::wait)
      .op("scope_follow", &follow_camera::scope_follow)
      .op("muzzle_follow", &follow_camera::muzzle_follow)
      .op("magazine_follow", &follow_camera::magazine_follow)
      .op("bullet_follow", &follow_camera::bullet_follow)
      .op("Back", &follow_camera::Back)
      .op("Start_gun_Rotation", &follow_camera::Start_gun_Rotation);
}

// ---- rotate_object ----

void rotate_object::Update() {
  // Turns only when no part is being viewed and Start_gun_Rotation has released the hold.
  if (follow_camera::temp || follow_camera::rot_gun) return;
  transform()->Rotate(engine::kUp, 10.0f * engine::Time::deltaTime(), engine::Space::Self);
}

// Dragging ignores both flags, so it works during a close-up too. The minus sign turns the model
// against the axis: 0.5 at rotSpeed 5 gives -2.5.
void rotate_object::OnDrag(engine::PointerEventData&) {
  transform()->Rotate(engine::kUp, -rotSpeed * kit::TouchInput::GetAxis("Mouse X"), engine::Space::World);
}

void rotate_object::Describe(engine::TypeBuilder<rotate_object>& t) { t.field("rotSpeed", &rotate_object::rotSpeed); }

ENGINE_REGISTER(SettingFOVforBulletCam, engine::Behaviour);
ENGINE_REGISTER(rotate_around_bullet, engine::Behaviour);
ENGINE_REGISTER(PreBulletEffect, engine::Behaviour);
ENGINE_REGISTER(MoveBullet, engine::Behaviour);
ENGINE_REGISTER(follow_camera, engine::Behaviour);
ENGINE_REGISTER(rotate_object, engine::Behaviour);

}  // namespace game
