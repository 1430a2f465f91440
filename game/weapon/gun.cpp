/*
 * Runs the player's rifle: firing, the bolt and reload cycle, zoom, sway and crosshair, and what a
 * hit does to people and the level. Shoot works only in the Ready state and casts its rays through
 * ShootRay, which sorts the hit by collider tag; Update then drives RunCycle, which moves gunState
 * on until a round is chambered again. Hits leave a code in the static Var1, and steps invoked a
 * moment later, such as MyFun13, read it, so it has to be set before they run. Lock ends the
 * player's control by clearing Active, which the per-frame methods check.
 */
#include "game/weapon/gun.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/base/children.h"
#include "game/base/face.h"
#include "game/base/level_facts.h"
#include "game/base/mission.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/base/show.h"
#include "kit/fps/fps_controller.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kRayLength = 1800;

engine::Animator* AnimatorOf(GameObject* g) { return g ? g->GetComponent<engine::Animator>() : nullptr; }

void SetBoolOn(GameObject* g, const char* param, bool v) {
  if (engine::Animator* a = AnimatorOf(g)) a->SetBool(param, v);
}

// Named lookups of the per-level steps: a missing object ends the step through the log.
GameObject* Named(const char* name) { return engine::Require(GameObject::Find(name), name); }

void SetChildrenActive(GameObject* g, bool on) {
  // Copied: switching a child on may run scripts that change the list.
  std::vector<GameObject*> kids = g->children();
  for (GameObject* c : kids) c->SetActive(on);
}

void EnableNamedComponent(const char* object, const char* type) {
  if (GameObject* g = GameObject::Find(object))
    if (engine::Component* c = g->GetComponent(type)) c->set_enabled(true);
}

engine::Quat RandomRotation() {
  // Uniform over rotations.
  float u1 = engine::Random::value(), u2 = engine::Random::value(), u3 = engine::Random::value();
  const float tau = 6.2831853f;
  // The squares of s1 and s2 add up to (1 - u1) + u1 = 1, so the four parts already form a unit
  // quaternion and normalize only removes rounding error. The square roots keep the rotations
  // evenly spread.
  float s1 = std::sqrt(1 - u1), s2 = std::sqrt(u1);
  return glm::normalize(engine::Quat(s2 * std::cos(tau * u3), s1 * std::sin(tau * u2), s1 * std::cos(tau * u2),
                                     s2 * std::sin(tau * u3)));
}

}  // namespace

// The magazine level matters for gun 0 alone: levels 0 and 1 give 2 and 3 rounds, 2 and 3 both
// give 4. An unknown gun, or an unknown level of gun 0, gives -1, on which Start keeps the saved
// NumOfBullets.
int Gun::MagazineSize(int gun, int magazineLevel) {
  switch (gun) {
    case 0:
      switch (magazineLevel) {
        case 0: return 2;
        case 1: return 3;
        case 2:
        case 3: return 4;
        default: return -1;
      }
    case 1: return 4;
    case 2:
    case 3: return 6;
    default: return -1;
  }
}

Gun* Gun::Current() { return dynamic_cast<Gun*>(instance.get()); }

// The rest pose has to be saved before the rifle is lowered by one unit, because FixedUpdate sways
// around it and SetActive lowers from it. The gun that woke last becomes the shared instance.
void Gun::Awake() {
  instance = engine::Ref<GunShared>(this);
  engine::Transform* t = transform();
  positionTemp = t->localPosition();
  rotationTemp = t->localRotation();
  t->set_localPosition(positionTemp - Vec3(0, 1, 0));
  awoken_ = true;
}

void Gun::Start() {
  // Var1, HeadshotCounter and dummyVar are static and would keep their values from the mission
  // before, so they are reset here.
  a = 0;
  Var1 = 0;
  HeadshotCounter = 0;
  dummyVar = 0;
  ScopeFlag = true;

  int size = MagazineSize(keys::gun.get(), keys::GunMagazine1.get());
  if (size >= 0) keys::NumOfBullets.set(size);
  const int bullets = keys::NumOfBullets.get();

  for (int i = 0; i < bullets && i < int(BulletsImage.size()); ++i)
    if (GameObject* icon = BulletsImage[size_t(i)].get()) icon->SetActive(true);

  Clip = ClipSize = bullets;
  keys::ammo_pack.set(bullets);
  keys::bullet_count.set(bullets);
  AmmoPack = keys::ammo.get();

  if (auto* anim = GetComponent<engine::Animation>()) anim->cullingType = engine::AnimationCullingType::AlwaysAnimate;
  engine::Transform* root = transform()->root();
  kit::FPSController* fps = root->gameObject()->GetComponent<kit::FPSController>();
  if (!fps) fps = GetComponentInParent<kit::FPSController>();
  controller_ = engine::Ref<kit::FPSController>(fps);
  Zooming = false;
  audio_ = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
  // The camera's starting field of view is what Update eases back to without zoom, so it has to be
  // read before any zooming changes it.
  if (engine::Camera* cam = NormalCamera.get()) fovTemp = cam->fieldOfView;
  AmmoIn = std::min(AmmoIn, 1);
}

// ---- commands ----

void Gun::Shoot() {
  if (!Active || gunState != Ready) return;
  // FireRate would be compared with a last-shot time that nothing records; the spacing of shots
  // comes from the fire button's lock and the bolt cycle.
  if (AmmoIn > 0) {
    if (kit::FPSController* fps = controller_.get()) fps->verticalKick = KickPower;
    PlaySound(SoundGunFire);
    // Each ray has its own try, so a missing scene object in the hit handling is logged and the
    // shot still uses up its round and moves the state on.
    for (int i = 0; i < BulletNum; ++i) {
      if (!Bullets) continue;
      try {
        ShootRay();
      } catch (const std::exception& e) {
        engine::LogError(e.what());
      }
    }
    boltout = false;
    if (SemiAuto) {
      EjectShell();
      if (Clip < 1) {
        gunState = ReloadStart;
      } else {
        AmmoIn = 1;
        Clip -= 1;
      }
    } else {
      // The next round is not taken here. Once Cooling is over, Ready finds the chamber empty and
      // starts the bolt: with AmmoIn 1 and Clip 2, the shot leaves 0 and 2, and the finished bolt
      // 1 and 1.
      gunState = Cooling;
      AmmoIn -= 1;
    }
  }
  // Overrides the Cooling set above, so the shot that empties the gun goes straight into a reload.
  // Pressing fire with chamber and magazine both empty ends here too.
  if (Clip < 1) gunState = ReloadStart;
}

void Gun::ShootRay() {
  if (GameObject* scope = MyScope.get())
    if (auto* anim = scope->GetComponent<engine::Animation>()) anim->Play("Scope Image Animation");

  // The aim comes from the centre of the main camera, not from the muzzle. A ray that meets
  // nothing within kRayLength returns early, without a bullet.
  engine::Camera* cam = engine::Require(engine::Camera::main(), "main camera");
  engine::Transform* ct = cam->transform();
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(engine::Ray(ct->position(), ct->forward()), hit, kRayLength)) return;

  engine::Collider* col = hit.collider;
  GameObject* owner = OwnerOf(col->gameObject());
  const std::string tag = col->tag();

  if (tag == "Building") {
    Invoke("Trig", 0.01f);
    GameObject* marker = engine::Require(go.get(), "hit marker");
    marker->transform()->set_position(hit.point);
    marker->transform()->SetParent(owner->transform(), true);
  }
  // MyFun is only scheduled here; AttachMarker and Lock run first, so the marker is in place and
  // the controls are off when the bullet camera starts. Head and floor differ only in the headshot
  // count.
  if (tag == "Head" || tag == "floor") {
    Invoke("MyFun", 0.001f);
    AttachMarker(owner, hit.point);
    Lock(owner, TargetKilled);
    if (tag == "Head") HeadshotCounter += 1;
    a = 1;
  } else if (tag == "floor1") {
    if (int* hp = HitPointsOf(owner)) *hp -= 100;
    // The order matters: Var1 must hold InnocentShot and InnocentName the victim before
    // InnocentReaction, since DoThis13 checks the one and DoThis13_2 uses the other to leave the
    // victim out of the fleeing crowd.
    Var1 = InnocentShot;
    if (MissionOutcome* stat = MissionOutcome::OfManager()) stat->FailFun();
    Show(FireButton, false);
    Show(Slider, false);
    InnocentName = owner->name();
    EnableNamedComponent("Levels", "LevelAIScript");
    InnocentReaction(PlayedLevelFacts().innocentShot);
    a = 1;
  } else {
    SpawnBullet();
  }

  if (col->gameObject()->name() == "RTyre") EnableNamedComponent("Level_17(Clone)", "Level17");

  if (tag == "Criminal") HitEnemy(hit, owner, false);
  if (tag == "Head1") {
    HeadshotCounter += 1;
    HitEnemy(hit, owner, true);
  } else if (a == 0) {
    SpawnBullet();
  }
}

void Gun::HitEnemy(const engine::RaycastHit& hit, GameObject* owner, bool head) {
  // MyFun13 reads Var1 when it runs, after this method has returned: it finds EnemyHit after a
  // plain wound, but LastEnemyKilled if Lock below has replaced it.
  Var1 = EnemyHit;
  Invoke("MyFun13", 0.001f);

  int* hp = engine::Require(HitPointsOf(owner), "health component");
  GameObject* marker = engine::Require(go.get(), "hit marker");
  marker->transform()->set_position(hit.point);
  GameObject* gm = Named("GameManager");
  MissionTally* counter = engine::Require(gm->GetComponent<MissionTally>(), "EnemyCounter");
  const int total = counter->TotalEnemies;

  if (total != 1) engine::Instantiate(engine::Require(Blood_particles.get(), "Blood_particles"), marker->transform()->position(),
                                      engine::Quat(1, 0, 0, 0));

  if (total == 1 && *hp == 100) {
    // The last enemy: the bullet camera deals the damage.
    Invoke("MyFun", 0.001f);
    if (head) Invoke("Headshot", 5);
    AttachMarker(owner, hit.point);
    Lock(owner, LastEnemyKilled);
    return;
  }

  // Compared before the damage is taken. An enemy with 200 gets Drunk on the first hit and drops
  // to 99, and a second hit leaves -2; one with 100 is at -1 after a single hit.
  if (*hp == 200) SetBoolOn(owner, "Drunk", true);
  if (owner->name() == "Fat Criminal") {
    if (GameObject* partner = GameObject::Find("Black Criminal")) PartnerReaction(partner, "Enemy Gun3", "Gun Pos3");
  } else if (owner->name() == "Black Criminal") {
    if (GameObject* partner = GameObject::Find("Fat Criminal")) PartnerReaction(partner, "Enemy Gun2", "Gun Pos2");
  }
  *hp -= 101;
  dummyVar = 0;
}

void Gun::PartnerReaction(GameObject* partner, const char* gunName, const char* gunPos) {
  SetBoolOn(partner, "Shoot", true);
  FaceTowards(partner, GameObject::FindWithTag("PlayerCube"));
  GameObject* gun = GameObject::Find(gunName);
  GameObject* pos = GameObject::Find(gunPos);
  if (gun && pos) {
    gun->transform()->set_position(pos->transform()->position());
    gun->transform()->set_eulerAngles(pos->transform()->eulerAngles());
    if (!gun->children().empty()) gun->children()[0]->SetActive(true);
  }
  Invoke("DeadFailure", 15);
}

// Fails the mission unless both men are gone when the time runs out; one still found is enough.
void Gun::DeadFailure() {
  if (GameObject::Find("Fat Criminal") || GameObject::Find("Black Criminal"))
    if (MissionOutcome* stat = MissionOutcome::OfManager()) stat->FailFun3();
}

void Gun::AttachMarker(GameObject* owner, Vec3 point) {
  GameObject* marker = engine::Require(go.get(), "hit marker");
  marker->transform()->set_position(point);
  marker->transform()->SetParent(owner->transform(), true);
}

// Clearing Active stops Shoot, ZoomDelta, the bolt cycle, zoom easing and sway, and makes OnGUI
// hide the crosshair, so the rifle stays as it is while the bullet camera runs. SetActive(true)
// sets it again.
void Gun::Lock(GameObject* owner, int code) {
  MyEnemy = engine::Ref<GameObject>(owner);
  Show(MyScope, false);
  dummyVar = 1;
  Var1 = code;
  Active = false;
  Show(FireButton, false);
  Show(Slider, false);
  // Switching off only the Canvas component leaves the object itself active; the whole object goes
  // off only when it has no Canvas.
  if (GameObject* cf = CFCanvas.get()) {
    if (auto* canvas = cf->GetComponent<engine::Canvas>())
      canvas->set_enabled(false);
    else
      cf->SetActive(false);
  }
}

void Gun::InnocentReaction(const InnocentShotReaction& r) {
  // A missing runner or path is skipped.
  if (GameObject* runner = r.runner.empty() ? nullptr : GameObject::Find(r.runner)) {
    if (r.runnerLowersWeapon) SetBoolOn(runner, "WeaponReady", false);
    SetBoolOn(runner, "Run", true);
  }
  GameObject* paths = GameObject::Find("Paths Run");
  for (GameObject* p : ChildrenOf(paths, r.startPaths, false)) p->SetActive(true);
  for (GameObject* p : ChildrenOf(paths, r.stopPaths, false)) p->SetActive(false);
  if (!r.crowd.empty()) DoThis13();
}

void Gun::SpawnBullet() {
  // Viewport (0.5, 0.5) on the near plane is the middle of the view. Bullets is not checked here:
  // Shoot skips ShootRay when it is empty.
  engine::Camera* cam = engine::Require(NormalCamera.get(), "NormalCamera");
  Vec3 at = cam->ViewportToWorldPoint(Vec3(0.5f, 0.5f, cam->nearClipPlane));
  engine::Instantiate(Bullets.get(), at, cam->transform()->rotation());
}

void Gun::EjectShell() {
  GameObject* shell = Shell.get();
  engine::Transform* spawn = ShellSpawn.get();
  if (!shell || !spawn) return;
  GameObject* s = engine::Instantiate(shell, spawn->position(), spawn->rotation());
  if (auto* rb = s->GetComponent<engine::Rigidbody>()) {
    rb->AddForce(spawn->right() * 2.0f);
    rb->AddTorque(engine::ToEuler(RandomRotation()) * 10.0f);
  }
  engine::Destroy(s, 5);
}

void Gun::Reload() {
  if (gunState != Ready) return;
  // Rounds left in the chamber and magazine are discarded, not returned to AmmoPack. The empty
  // chamber also makes the bolt run once the new magazine is in.
  AmmoIn = 0;
  Clip = 0;
  gunState = ReloadStart;
}

void Gun::Zoom() { Zooming = !Zooming; }

// Each press goes one step up; at the top it wraps to 0 and leaves the zoom. With maxValue 3 the
// steps run 1, 2, 3, 0. It does not start zooming; Zoom does that.
void Gun::ZoomToggle() {
  engine::Slider* s = engine::Require(slide.get(), "zoom slider");
  if (s->value() < s->maxValue) {
    s->set_value(s->value() + 1);
  } else {
    s->set_value(0);
    Zooming = false;
  }
}

void Gun::ZoomDelta(float plus) {
  if (!Active) return;
  engine::Slider* s = engine::Require(slide.get(), "zoom slider");
  // Only the sign of plus counts, and 0 steps down. The slider stops at both ends instead of
  // wrapping as ZoomToggle does.
  if (plus > 0 && s->value() < s->maxValue)
    s->set_value(s->value() + 1);
  else if (plus <= 0 && s->value() > s->minValue)
    s->set_value(s->value() - 1);
}

void Gun::OffsetAdjust(engine::Vec2 adj) { Offset += adj; }

// Showing and hiding both reset the zoom and put the rifle one unit below its rest pose, so when
// it is shown FixedUpdate raises it into view.
void Gun::SetActive(bool active) {
  Active = active;
  gameObject()->SetActive(active);
  Zooming = false;
  IndexZoom = 0;
  if (engine::Slider* s = slide.get()) s->set_value(0);
  // Before the rifle first woke its rest pose is not known yet; waking places it itself.
  if (awoken_) transform()->set_localPosition(positionTemp - Vec3(0, 1, 0));
  // Likewise the unzoomed field of view is only known once the rifle has started.
  if (started())
    if (engine::Camera* cam = NormalCamera.get()) cam->fieldOfView = fovTemp;
}

void Gun::Headshot() {
  if (GameObject* h = HeadshotImage.get()) h->SetActive(true);
  Invoke("Headshotoff", 1.5f);
}

void Gun::Headshotoff() { Show(HeadshotImage, false); }

void Gun::Trig() {
  int gun = keys::gun.get();
  if (!myprebullet || gun < 0 || gun >= int(BulletInstiantiate.size())) return;
  if (engine::Transform* at = BulletInstiantiate[size_t(gun)].get())
    engine::Instantiate(myprebullet.get(), at->position(), engine::Quat(1, 0, 0, 0));
}

// ---- the bullet camera's launch and the level reactions ----

void Gun::MyFun() {
  Is_shoot = true;
  // Index 4 is the bullet spawned here, so the list must hold at least five entries; a shorter
  // list only skips the spawn.
  if (my_Bullet.size() > 4 && my_Bullet[4] && BulletInstantiatePoint)
    engine::Instantiate(my_Bullet[4].get(), BulletInstantiatePoint->position(), engine::Quat(1, 0, 0, 0));

  if (GameObject* fpsCam = GameObject::Find("FPSCamera"))
    if (auto* cam = fpsCam->GetComponent<engine::Camera>()) cam->set_enabled(false);
  // All characters are frozen before StopRunners is called, because its Wake case switches their
  // animators back on; in the other order they would stay frozen.
  if (GameObject* chars = GameObject::Find("Characters"))
    for (GameObject* c : chars->children())
      if (engine::Animator* an = AnimatorOf(c)) an->set_enabled(false);

  if (GameObject* text = GameObject::Find("Target Text"))
    if (auto* t = text->GetComponent<engine::Text>()) t->set_enabled(false);
  if (GameObject* bg = GameObject::Find("TargetImageBg")) bg->SetActive(false);

  try {
    StopRunners(PlayedLevelFacts().launch);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Gun::StopRunners(const LaunchStop& stop) {
  if (!stop.paths.empty()) {
    GameObject* paths = Named(stop.paths.c_str());
    SetChildrenActive(paths, false);
    if (stop.pathsHolderToo) paths->SetActive(false);
  }
  switch (stop.people) {
    case PeopleOnLaunch::Frozen:
      break;
    case PeopleOnLaunch::StopRunning:
      for (GameObject* c : Named("Characters")->children()) SetBoolOn(c, "Run", false);
      break;
    case PeopleOnLaunch::StopWalkerAndRunners: {
      const auto& people = Named("Characters")->children();
      // The first child of Characters is the walker, so the order of the children in the scene
      // matters.
      for (size_t i = 0; i < people.size(); ++i) SetBoolOn(people[i], i == 0 ? "Walk" : "Run", false);
      break;
    }
    case PeopleOnLaunch::Wake:
      for (GameObject* c : Named("Characters")->children())
        if (engine::Animator* an = AnimatorOf(c)) an->set_enabled(true);
      break;
  }
  // Comes after the switch so that one person can stay frozen even when Wake has just woken the
  // rest.
  if (!stop.freeze.empty())
    if (engine::Animator* an = AnimatorOf(Named(stop.freeze.c_str()))) an->set_enabled(false);
}

void Gun::MyFun13() {
  const EnemyHitReaction& hit = PlayedLevelFacts().enemyHit;
  // Leaves before any lookup, so a level without a reaction needs no "Paths Run" object and logs
  // nothing.
  if (hit.empty()) return;
  try {
    if (Var1 == EnemyHit) {
      SetChildrenActive(Named("Paths Run"), true);
      for (const std::string& name : hit.runOnWound) SetBoolOn(Named(name.c_str()), "Run", true);
    } else if (Var1 == LastEnemyKilled) {
      for (GameObject* p : ChildrenOf(Named("Paths Run"), hit.stopOnLastEnemy, true)) p->SetActive(false);
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Gun::DoThis13() {
  if (Var1 == InnocentShot) Invoke("DoThis13_2", 0.5f);
}

void Gun::DoThis13_2() {
  try {
    SetChildrenActive(Named("Paths Run"), true);
    for (const std::string& name : PlayedLevelFacts().innocentShot.crowd) {
      // The victim is left out while the others run. Named throws for a missing person, and as the
      // try surrounds the loop, those later in the list are then skipped.
      if (InnocentName == name) continue;
      GameObject* c = Named(name.c_str());
      if (engine::Animator* an = AnimatorOf(c)) {
        an->set_enabled(true);
        an->SetBool("Run", true);
      }
    }
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

// ---- per frame ----

void Gun::PlaySound(const engine::AudioClipRef& clip) {
  if (engine::AudioSource* src = audio_.get(); src && clip) src->PlayOneShot(clip);
}

void Gun::Update() {
  try {
    if (Var1 == InnocentShot) Show(FireButton, false);

    if (GameObject* scope = MyScope.get()) {
      engine::Transform* t = scope->transform();
      if (t->childCount() > 1 && t->GetChild(1)->childCount() > 0)
        if (auto* text = t->GetChild(1)->GetChild(0)->gameObject()->GetComponent<engine::Text>()) {
          if (Zooming && NormalCamera) {
            float fov = NormalCamera->fieldOfView;
            // The readout is 100 minus the field of view, so a view of 40 degrees reads 60 ft and
            // a tighter zoom gives a larger number.
            text->text = std::to_string(int(std::nearbyint(100 - fov))) + " ft";
          } else {
            text->text = "10 ft";
          }
        }
    }

    keys::bullet_count.set(Clip);

    kit::FPSController* fps = controller_.get();
    if (HideGunWhileZooming && NormalCamera && NormalCamera->enabled() && fps) {
      if (!fps->gunObject) fps->gunObject = engine::Ref<GameObject>(gameObject());
      fps->hideRifle = Zooming;
    }

    auto* anim = GetComponent<engine::Animation>();
    if (!anim || !Active) return;

    RunCycle(*anim);

    engine::Camera* cam = NormalCamera.get();
    if (Zooming) {
      if (fps) {
        fps->lookNoise = true;
        fps->sensitivity = MouseSensitiveZoom;
      }
      if (!ZoomFOVLists.empty()) {
        int step = slide ? int(slide->value()) : 0;
        step = std::clamp(step, 0, int(ZoomFOVLists.size()) - 1);
        float target = ZoomFOVLists[size_t(step)];
        // A narrower view turns more slowly: MouseSensitive 10 with a target of 20 gives 10 *
        // 0.016 * 20 = 3.2. The controller was given the old value above, so the new one applies
        // from the next frame.
        MouseSensitiveZoom = MouseSensitive * 0.016f * target;
        // Closes an eighteenth of the gap each frame: from 60 towards 24 the first step is 2
        // degrees, to 58.
        if (cam) cam->fieldOfView += (target - cam->fieldOfView) / 18.0f;
      }
    } else {
      if (fps) {
        fps->lookNoise = false;
        fps->sensitivity = MouseSensitive;
      }
      if (cam) cam->fieldOfView += (fovTemp - cam->fieldOfView) / 18.0f;
    }

    // Sound slows down with slow motion but never below half pitch: a time scale of 0.1 still
    // plays at 0.5.
    if (engine::AudioSource* src = audio_.get()) src->pitch = std::max(engine::Time::timeScale, 0.5f);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
  }
}

void Gun::RunCycle(engine::Animation& anim) {
  kit::FPSController* fps = controller_.get();
  switch (gunState) {
    case Ready:
      if (AmmoIn > 0) break;
      if (Clip < 1) {
        gunState = ReloadStart;
        break;
      }
      anim.CrossFade(BoltPose, 0.5f, engine::FadeMode::StopOthers);
      gunState = Bolting;
      if (Zooming && fps) {
        fps->cameraRotationOffset = Vec3(0, 0, 20);
        fps->verticalKick = 0.2f;
      }
      PlaySound(SoundBoltStart);
      // The round leaves Clip when the bolt starts and reaches AmmoIn only when it closes, so the
      // gun cannot fire in between.
      Clip -= 1;
      break;

    case Cooling:
      // The cooling start is never recorded (it stays 0), so past CooldownTime into the mission
      // this ends on the next frame; the bolt cycle spaces the shots.
      if (engine::Time::time() > coolingStart_ + CooldownTime) gunState = Ready;
      break;

    case Bolting: {
      engine::AnimationState* st = anim.GetState(BoltPose);
      if (st && !anim.IsPlaying(BoltPose)) anim.Play(BoltPose);
      // Without a bolt clip the bolt closes at once.
      float t = st ? st->normalizedTime() : 1.0f;
      // The clip stays past BoltTime for many frames; boltout keeps it to one shell until Shoot
      // clears the flag.
      if (t > BoltTime && !boltout) {
        boltout = true;
        EjectShell();
        if (Zooming && fps) {
          fps->cameraRotationOffset = Vec3(0, 0, -5);
          fps->verticalKick = 0.1f;
        }
      }
      if (t > 0.9f) {
        gunState = Ready;
        AmmoIn = 1;
        anim.CrossFade(IdlePose);
        PlaySound(SoundBoltEnd);
      }
      break;
    }

    case ReloadStart:
      if (!anim.GetState(ReloadPose) || (AmmoPack < 1 && !InfinityAmmo)) {
        // No reload clip or no reserve leads back to Ready. With an empty gun Ready asks again on
        // the next frame, so a reload starts once AmmoPack is filled.
        gunState = Ready;
        break;
      }
      anim.CrossFade(ReloadPose, 0.5f, engine::FadeMode::StopOthers);
      gunState = Reloading;
      Zooming = false;
      PlaySound(SoundReloadStart);
      break;

    case Reloading: {
      engine::AnimationState* st = anim.GetState(ReloadPose);
      if (!st) {
        gunState = Ready;
        break;
      }
      if (!anim.IsPlaying(ReloadPose)) anim.Play(ReloadPose);
      if (st->normalizedTime() > 0.8f) {
        gunState = Ready;
        if (InfinityAmmo) {
          Clip = ClipSize;
        } else {
          // With 3 rounds in reserve and a ClipSize of 4, Clip becomes 3 and AmmoPack 0.
          // InfinityAmmo leaves the reserve alone.
          Clip = std::min(AmmoPack, ClipSize);
          AmmoPack = SatSub(AmmoPack, Clip);
        }
        if (Clip >= 1) {
          anim.CrossFade(IdlePose);
          PlaySound(SoundReloadEnd);
        }
      }
      break;
    }
    default:
      break;
  }
}

void Gun::FixedUpdate() {
  kit::FPSController* fps = controller_.get();
  if (!Active || !fps) return;
  // Halved before the tests, so the strong sway starts above a velocity of 4 and the calm one
  // applies below 2. There the frequency is 0: sin gives 0 and cos gives 1, and the target holds
  // still 0.3 * 0.05 = 0.015 above the rest height.
  float speed = std::min(glm::length(fps->velocity()) * 0.5f, 10.0f);
  float amplitude = 0.1f, frequency = 1;
  if (speed > 2) {
    amplitude = 0.2f;
    frequency = 1.4f;
  } else if (speed < 1) {
    amplitude = 0.05f;
    frequency = 0;
  }
  const float time = engine::Time::time();
  const float step = engine::Time::fixedDeltaTime;
  Vec3 target(positionTemp.x + std::sin(frequency * 5 * time) * 0.2f * amplitude,
              positionTemp.y + std::cos(frequency * 10 * time) * 0.3f * amplitude, positionTemp.z);
  engine::Transform* t = transform();
  // At a fixed step of 0.02 s the rifle covers 8% of the remaining way per step; the clamp keeps a
  // long step from overshooting.
  t->set_localPosition(glm::mix(t->localPosition(), target, std::clamp(step * 4, 0.0f, 1.0f)));
  Vec3 rest = engine::ToEuler(rotationTemp);
  engine::Quat aim = engine::Euler(rest + Vec3(fps->rotationDifference.x, fps->rotationDifference.y,
                                               7 * fps->strafeDirection));
  t->set_localRotation(glm::slerp(t->localRotation(), aim, std::clamp(step * 3, 0.0f, 1.0f)));
}

void Gun::ShowCrosshair(bool on) {
  engine::Image* img = CrosshairImg.get();
  if (!img) return;
  img->set_enabled(on);
  if (!on) return;
  if (engine::RectTransform* rt = img->rectTransform()) {
    // Centred on the screen at its own size.
    rt->anchorMin = rt->anchorMax = rt->pivot = engine::Vec2(0.5f, 0.5f);
    rt->set_anchoredPosition(engine::Vec2(0, 0));
  }
  img->color = engine::Color{1, 1, 1, 0.9f};
}

void Gun::OnGUI() {
  engine::Camera* cam = NormalCamera.get();
  if (!Active || !cam || !cam->enabled()) {
    ShowCrosshair(false);
    return;
  }
  if (Zooming) {
    if (GameObject* s = StealthButton.get()) s->SetActive(true);
    if (GameObject* scope = MyScope.get()) {
      scope->SetActive(true);
      // Sets the scale once per zoom, so changes made to it while zooming are kept; the flag is
      // armed again when the zoom ends.
      if (ScopeFlag) {
        scope->transform()->set_localScale(Vec3(1, 1, 1));
        ScopeFlag = false;
      }
    }
    ShowCrosshair(false);
  } else {
    Show(StealthButton, false);
    Show(MyScope, false);
    ScopeFlag = true;
    bool paused = PausePannel && PausePannel->activeInHierarchy();
    ShowCrosshair(!paused);
  }
}

// OnGUI no longer runs for a disabled rifle, so without this the crosshair would stay on the
// screen.
void Gun::OnDisable() { ShowCrosshair(false); }

void Gun::Describe(engine::TypeBuilder<Gun>& t) {
  t.field("Bullets", &Gun::Bullets)
      .field("Shell", &Gun::Shell)
      .field("ShellSpawn", &Gun::ShellSpawn)
      .field("MuzzlePoint", &Gun::MuzzlePoint)
      .field("FireRate", &Gun::FireRate)
      .field("CooldownTime", &Gun::CooldownTime)
      .field("BoltTime", &Gun::BoltTime)
      .field("KickPower", &Gun::KickPower)
      .field("ZoomFOVLists", &Gun::ZoomFOVLists)
      .field("IndexZoom", &Gun::IndexZoom)
      .field("Offset", &Gun::Offset)
      .field("CrosshairImg", &Gun::CrosshairImg)
      .field("HideGunWhileZooming", &Gun::HideGunWhileZooming)
      .field("SoundGunFire", &Gun::SoundGunFire)
      .field("SoundBoltStart", &Gun::SoundBoltStart)
      .field("SoundBoltEnd", &Gun::SoundBoltEnd)
      .field("SoundReloadStart", &Gun::SoundReloadStart)
      .field("SoundReloadEnd", &Gun::SoundReloadEnd)
      .field("MouseSensitive", &Gun::MouseSensitive)
      .field("MouseSensitiveZoom", &Gun::MouseSensitiveZoom)
      .field("Zooming", &Gun::Zooming)
      .field("SemiAuto", &Gun::SemiAuto)
      .field("InfinityAmmo", &Gun::InfinityAmmo)
      .field("BulletNum", &Gun::BulletNum)
      .field("Clip", &Gun::Clip)
      .field("ClipSize", &Gun::ClipSize)
      .field("AmmoIn", &Gun::AmmoIn)
      .field("AmmoPack", &Gun::AmmoPack)
      .field("boltout", &Gun::boltout)
      .field("gunState", &Gun::gunState)
      .field("fovTemp", &Gun::fovTemp)
      .field("rotationTemp", &Gun::rotationTemp)
      .field("positionTemp", &Gun::positionTemp)
      .field("IdlePose", &Gun::IdlePose)
      .field("ShootPose", &Gun::ShootPose)
      .field("ReloadPose", &Gun::ReloadPose)
      .field("BoltPose", &Gun::BoltPose)
      .field("slide", &Gun::slide)
      .field("MyEnemy", &Gun::MyEnemy)
      .field("MyScope", &Gun::MyScope)
      .field("ScopeFlag", &Gun::ScopeFlag)
      .field("StealthButton", &Gun::StealthButton)
      .field("FireButton", &Gun::FireButton)
      .field("Slider", &Gun::Slider)
      .field("PausePannel", &Gun::PausePannel)
      .field("CFCanvas", &Gun::CFCanvas)
      .field("BulletsImage", &Gun::BulletsImage)
      .field("BulletInstantiatePoint", &Gun::BulletInstantiatePoint)
      .field("my_Bullet", &Gun::my_Bullet)
      .field("myprebullet", &Gun::myprebullet)
      .field("BulletInstiantiate", &Gun::BulletInstiantiate)
      .field("HeadshotImage", &Gun::HeadshotImage)
      .field("Blood_particles", &Gun::Blood_particles)
      .field("go", &Gun::go)
      .field("a", &Gun::a)
      .field("Is_shoot", &Gun::Is_shoot)
      .op("Shoot", &Gun::Shoot)
      .op("Reload", &Gun::Reload)
      .op("Zoom", &Gun::Zoom)
      .op("ZoomToggle", &Gun::ZoomToggle)
      .op("ZoomDelta", &Gun::ZoomDelta)
      .op("SetActive", &Gun::SetActive)
      .op("Headshot", &Gun::Headshot)
      .op("Headshotoff", &Gun::Headshotoff)
      .op("Trig", &Gun::Trig)
      .op("MyFun", &Gun::MyFun)
      .op("MyFun13", &Gun::MyFun13)
      .op("DoThis13", &Gun::DoThis13)
      .op("DoThis13_2", &Gun::DoThis13_2)
      .op("DeadFailure", &Gun::DeadFailure)
      .static_field("Var1", &Gun::Var1)
      .static_field("dummyVar", &Gun::dummyVar)
      .static_field("HeadshotCounter", &Gun::HeadshotCounter)
      .static_field("InnocentName", &Gun::InnocentName)
      .static_field("Active", &Gun::Active)
      .static_field("instance", &Gun::instance);
}

ENGINE_REGISTER(Gun, GunShared);

}  // namespace game
