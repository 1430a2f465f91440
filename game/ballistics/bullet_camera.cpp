/*
 * Flies a bullet object to the aim point and plays out the hit. Awake shows the gun and schedules
 * the start; Update measures the gap, moves the bullet while a is 0 and, within 0.5 of the aim
 * point, schedules the level's finisher and slows time. OnTriggerEnter deals damage and shows
 * blood, and Finish sets the level's characters going. These parts share a, dis and DeadFlag.
 * Delayed calls go by name, so the strings given to Invoke must match those registered in
 * Describe.
 */
#include "game/ballistics/bullet_camera.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/base/children.h"
#include "game/base/level_facts.h"
#include "game/base/mission.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/verdict.h"
#include "kit/tween/tween_components.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

// Throws rather than returning null, so a caller's try block can log what is missing. A negative
// number cast to size_t becomes huge and fails the same range check.
GameObject* ChildAt(GameObject* g, size_t i) {
  engine::Require(g, "object");
  if (i >= g->children().size()) throw engine::NullReferenceError("missing child " + std::to_string(i));
  return g->children()[i];
}

void RendererOff(GameObject* g) {
  if (auto* r = g->GetComponent<engine::Renderer>()) r->set_enabled(false);
}

void AudioOff(GameObject* g) {
  if (auto* s = g->GetComponent<engine::AudioSource>()) s->set_enabled(false);
}

// A person without an animator throws, which ends the release for everyone after them in Finish.
void ReleasePerson(GameObject* person, const char* param) {
  auto* anim = engine::Require(person->GetComponent<engine::Animator>(), "animation state machine");
  anim->set_enabled(true);
  anim->SetBool(param, true);
}

// DoThis is a template, so each level's version must be instantiated at compile time; the fold
// does this from the index list. Index 0 becomes DoThis1.
template <size_t... I>
void DescribeFinishers(engine::TypeBuilder<bullet_follow_action>& t, std::index_sequence<I...>) {
  // "DoThis" + (level number + 1) for the levels with a finisher; the other names do nothing.
  ((LevelFactsOf(int(I)).finisher.present ? (void)t.op("DoThis" + std::to_string(I + 1), &bullet_follow_action::DoThis<int(I) + 1>) : (void)0), ...);
}

}  // namespace

// The set-up is one try block: the first missing object is logged and the remaining steps are
// skipped. The two Invoke calls come last, so in that case neither is scheduled.
void bullet_follow_action::Awake() {
  instance = engine::Ref<bullet_follow_action>(this);
  timer = 0;
  try {
    muzzle = engine::Ref<GameObject>(engine::Require(GameObject::FindWithTag("love"), "aim point"));
    flag = true;
    DeadFlag = true;
    transform()->LookAt(muzzle->transform()->position());

    const int gun = keys::gun.get();
    GameObject* holder = engine::Require(GunToBeShownOnFire.get(), "GunToBeShownOnFire");
    ChildAt(holder, size_t(gun))->SetActive(true);
    // Once detached, the gun no longer moves with its former parent; true keeps its place in the
    // world.
    holder->transform()->SetParent(nullptr, true);
    if (gun < 0 || size_t(gun) >= MuzzleTobeShownOnFire.size())
      throw engine::NullReferenceError("missing muzzle flash " + std::to_string(gun));
    MuzzleTobeShownOnFire[size_t(gun)]->SetActive(true);
    BulletToBeShown->SetActive(true);

    smoothSpeed = 0.005f;
    bulletSpeed = 0.01f;

    rotatbullet = engine::Ref<kit::Spinner>(
        engine::Require(ChildAt(gameObject(), 0)->GetComponent<kit::Spinner>(), "spinner"));
    rotatbullet->set_enabled(false);

    GameObject* view = engine::Require(GameObject::Find("GunView"), "GunView");
    engine::Require(view->GetComponent<engine::Camera>(), "GunView camera")->set_enabled(false);

    // Listed in reverse order of running: AfterShoot starts the movement and spin at 0.09 s, and
    // the speed begins to build only at 0.9 s.
    Invoke("GunParentNull", 0.9f);
    Invoke("AfterShoot", 0.09f);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void bullet_follow_action::AfterShoot() {
  isShoot = true;
  rotatbullet->set_enabled(true);
}

void bullet_follow_action::GunParentNull() { MyFun(); }

// At 0.02 s a tick MyFun1 runs about 50 times a second, so bulletSpeed grows by about 1.5 a second
// while a is 0.
void bullet_follow_action::MyFun() { InvokeRepeating("MyFun1", 0.001f, 0.02f); }

void bullet_follow_action::MyFun1() {
  if (a == 0) bulletSpeed += 0.03f;
  // After a contact has cleared DeadFlag this schedules the return to normal time; clearing Vm
  // keeps later ticks from scheduling it again.
  if (!DeadFlag && Vm) {
    Invoke("Timed", 0.6f);
    Vm = false;
  }
}

void bullet_follow_action::Timed() { engine::Time::timeScale = 1; }

// Switches the GameManager's sound on, 1 s after a floor or Head contact.
void bullet_follow_action::CameraOff() {
  if (GameObject* gm = GameObject::Find("GameManager"))
    if (auto* s = gm->GetComponent<engine::AudioSource>()) s->set_enabled(true);
}

void bullet_follow_action::Update() {
  timer += engine::Time::deltaTime();
  // Starts the bullet's animation once, whether or not the bullet has begun to move.
  if (!timecheck && timer >= 1.5f) {
    timecheck = true;
    if (engine::Animation* anim = BulletAnim.get()) anim->set_enabled(true);
  }

  // dis is measured only while a is 0. Once movement is held, the distance tests below work on the
  // last value.
  if (a == 0) {
    try {
      Vec3 aim = muzzle->transform()->position();
      Vec3 pos = transform()->position();
      dis = glm::distance(pos, aim);
      if (isShoot) {
        // The step is a share of the remaining gap, in unscaled time so that slow motion does not
        // slow the flight. With a gap of 100, a speed of 3.5 and a frame of 0.02 s, t is 0.07 and
        // the bullet advances 7. The clamp keeps a long frame from overshooting the aim point.
        float t = std::clamp(engine::Time::unscaledDeltaTime() * bulletSpeed, 0.0f, 1.0f);
        transform()->set_position(pos + (aim - pos) * t);
        engine::Logf("bullet speed is {}", bulletSpeed);
      }
    } catch (const std::exception& e) {
      engine::LogError(e.what());
    }
  }

  // Holds the bullet once; distancecheck stays true, so setting a back to 0 lets it fly on without
  // a second hold.
  if (!distancecheck && dis < 36) {
    distancecheck = true;
    a = 1;
  }
  // The hold above is tested first, so a frame that jumps from 37 to 34 still stops the bullet.
  // After the release this resets the speed every frame, and the growth from MyFun1 cannot build
  // up.
  if (dis < 35 && a == 0) bulletSpeed = 3.5f;

  if (dis < 0.5f && flag) {
    try {
      ChildAt(gameObject(), 3)->SetActive(true);
      flag = false;
      // The stored level number counts from 0: 4 schedules DoThis5, and Finish turns that back
      // into entry 4.
      Invoke("DoThis" + std::to_string(SatAdd(keys::level_num1.get(), 1)), 0.01f);
      engine::Log("Dist<<<<<0");
    } catch (const std::exception& e) {
      engine::LogError(e.what());
    }
  }
  // Has its own latch, apart from flag, so slow motion begins even if scheduling the finisher
  // threw.
  if (dis < 0.5f && !Tid) {
    engine::Time::timeScale = 0.2f;
    BulletCamera3->SetActive(true);
    Tid = true;
  }
}

// With true the model's effect only loses its renderer; with false the whole effect object is
// deactivated. The bullet object itself stays active, so Update goes on running.
void bullet_follow_action::HideBullet(bool modelEffectRenderer) {
  GameObject* model = ChildAt(gameObject(), 0);
  RendererOff(model);
  RendererOff(ChildAt(model, 0));
  if (modelEffectRenderer)
    RendererOff(ChildAt(model, 1));
  else
    ChildAt(model, 1)->SetActive(false);
  ChildAt(gameObject(), 1)->SetActive(false);
  AudioOff(model);
}

// Places the effect at the rifle's hit marker, not at the bullet's own position.
void bullet_follow_action::SpawnAtMarker(GameObject* effect) {
  GunShared* gun = engine::Require(GunShared::instance.get(), "rifle");
  GameObject* marker = engine::Require(gun->go.get(), "hit marker");
  engine::Instantiate(engine::Require(effect, "blood effect"), marker->transform()->position(), engine::Quat(1, 0, 0, 0));
}

// Subtracts straight from the hit points of the collider's owner and throws if none are found.
void bullet_follow_action::Damage(engine::Collider* other, int amount) {
  *engine::Require(HitPointsOf(OwnerOf(other->gameObject())), "health component") -= amount;
}

// The tags fall into two groups: floor and Head end the flight at any contact, Criminal and Head1
// only when the tally stands at one enemy. Both groups disable the collider they hit, so it cannot
// be struck again.
void bullet_follow_action::OnTriggerEnter(engine::Collider* other) {
  const std::string tag = other->gameObject()->tag();

  if (tag == "floor" || tag == "Head") {
    a = 1;
    Invoke("CameraOff", 1);
    HideBullet(false);
    other->set_enabled(false);
    // MyFun1 sees this on its next tick and schedules the return to normal time, and Drift starts
    // pulling the camera back instead of closing in.
    DeadFlag = false;
    if (tag == "floor")
      SpawnAtMarker(BloodeffectBody.get());
    else
      engine::Require(GunShared::instance.get(), "rifle")->Headshot();
    Damage(other, 100);
  }

  if (tag == "Criminal" || tag == "Head1") {
    GameObject* gm = engine::Require(GameObject::Find("GameManager"), "GameManager");
    auto* counter = engine::Require(gm->GetComponent<MissionTally>(), "EnemyCounter");
    // Read before this hit's damage is dealt. With any other count the contact does not stop or
    // hide the bullet; only its sound ends and the damage is done.
    if (counter->TotalEnemies == 1) {
      a = 1;
      HideBullet(true);
      DeadFlag = false;
      if (tag == "Criminal") {
        SpawnAtMarker(BloodeffectBody.get());
      } else {
        GameObject* blood = engine::Require(Bloodeffect.get(), "Bloodeffect");
        blood->SetActive(true);
        SpawnAtMarker(blood);
        engine::Require(GunShared::instance.get(), "rifle")->Headshot();
      }
      engine::Log("Init blood....");
    }
    AudioOff(gameObject());
    other->set_enabled(false);
    Damage(other, 101);
  }
}

// Takes the number from the method name, one above the entry in the level facts. A finisher with a
// reveal shows that object's first child and ends there; the others switch on paths first and then
// set people going.
void bullet_follow_action::Finish(int n) {
  const Finisher& f = LevelFactsOf(n - 1).finisher;
  if (!f.present) return;
  try {
    if (!f.logLine.empty()) engine::Log(f.logLine);
    // Judged when the delayed call runs, not when it was scheduled; the log line above is written
    // either way.
    if (!f.always && GunShared::Var1 != GunShared::TargetKilled) return;
    if (!f.reveal.empty()) {
      ChildAt(engine::Require(GameObject::Find(f.reveal), f.reveal.c_str()), 0)->SetActive(true);
      return;
    }
    GameObject* paths = engine::Require(GameObject::Find("Paths Run"), "Paths Run");
    for (GameObject* p : ChildrenOf(paths, f.paths, true)) p->SetActive(true);
    // A delay of 0 means this finisher has no bike fall.
    if (f.bikeFallDelay > 0) Invoke("BikeFall", f.bikeFallDelay);

    // Looked up only after the paths are on, so if it is missing the paths still run and only the
    // release of people is lost.
    GameObject* people = engine::Require(GameObject::Find("Characters"), "Characters");
    for (const Release& r : f.people)
      for (GameObject* person : ChildrenOf(people, r.who, true)) ReleasePerson(person, r.param.c_str());
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

// Does nothing if the bike or its tween is absent.
void bullet_follow_action::BikeFall() {
  if (GameObject* bike = GameObject::Find("SportBike"))
    if (auto* tween = bike->GetComponent<kit::TweenRotation>()) tween->set_enabled(true);
}

void bullet_follow_action::Drift(float cap) {
  engine::Transform* cam = BulletCamera->transform();
  Vec3 p = cam->localPosition();
  DummyX = p.x;
  DummyY = p.y;
  DummyZ = p.z;
  if (DeadFlag) {
    if (smoothSpeed <= cap) smoothSpeed += 0.01f;
    if (DummyX <= -0.28f) DummyX += 0.0025f;
    if (DummyZ <= -1.18f) DummyZ += 0.01f;
  } else {
    if (DummyX <= 2.21f) DummyX += 0.005f;
    if (DummyZ >= -11.69f) DummyZ -= 0.05f;
  }
  cam->set_localPosition(Vec3(DummyX, DummyY, DummyZ));
}

void bullet_follow_action::Describe(engine::TypeBuilder<bullet_follow_action>& t) {
  t.field("muzzle", &bullet_follow_action::muzzle)
      .field("smoothSpeed", &bullet_follow_action::smoothSpeed)
      .field("bulletSpeed", &bullet_follow_action::bulletSpeed)
      .field("dis", &bullet_follow_action::dis)
      .field("a", &bullet_follow_action::a)
      .field("flag", &bullet_follow_action::flag)
      .field("GunToBeShownOnFire", &bullet_follow_action::GunToBeShownOnFire)
      .field("BulletToBeShown", &bullet_follow_action::BulletToBeShown)
      .field("BulletCamera", &bullet_follow_action::BulletCamera)
      .field("BulletCamera3", &bullet_follow_action::BulletCamera3)
      .field("MuzzleTobeShownOnFire", &bullet_follow_action::MuzzleTobeShownOnFire)
      .field("DummyX", &bullet_follow_action::DummyX)
      .field("DummyY", &bullet_follow_action::DummyY)
      .field("DummyZ", &bullet_follow_action::DummyZ)
      .field("DeadFlag", &bullet_follow_action::DeadFlag)
      .field("Bloodeffect", &bullet_follow_action::Bloodeffect)
      .field("BloodeffectBody", &bullet_follow_action::BloodeffectBody)
      .field("rotatbullet", &bullet_follow_action::rotatbullet)
      .field("isShoot", &bullet_follow_action::isShoot)
      .field("timer", &bullet_follow_action::timer)
      .field("Tid", &bullet_follow_action::Tid)
      .field("BulletAnim", &bullet_follow_action::BulletAnim)
      .field("timecheck", &bullet_follow_action::timecheck)
      .field("distancecheck", &bullet_follow_action::distancecheck)
      .field("Vm", &bullet_follow_action::Vm)
      .static_field("instance", &bullet_follow_action::instance)
      .op("AfterShoot", &bullet_follow_action::AfterShoot)
      .op("GunParentNull", &bullet_follow_action::GunParentNull)
      .op("MyFun", &bullet_follow_action::MyFun)
      .op("MyFun1", &bullet_follow_action::MyFun1)
      .op("Timed", &bullet_follow_action::Timed)
      .op("CameraOff", &bullet_follow_action::CameraOff)
      .op("BikeFall", &bullet_follow_action::BikeFall)
      .op("MyFun2", &bullet_follow_action::MyFun2)
      .op("MyFun3", &bullet_follow_action::MyFun3)
      .op("MyFun4", &bullet_follow_action::MyFun4)
      .op("MyFun5", &bullet_follow_action::MyFun5)
      .op("MyFun6", &bullet_follow_action::MyFun6)
      .op("MyFun7", &bullet_follow_action::MyFun7)
      .op("MyFun8", &bullet_follow_action::MyFun8);
  // Registers the finishers from the level facts, so a level that gains one needs no new line
  // here.
  DescribeFinishers(t, std::make_index_sequence<kLevelCount>());
}

ENGINE_REGISTER(bullet_follow_action, engine::Behaviour);

}  // namespace game
