/*
 * Builds a throwaway scene in code so that tests can fire the rifle, step frames and look at what
 * changed. BuildMission() creates the objects, wires them into the rifle's public fields and runs
 * one frame of start-up. Person() then puts targets in the line of fire, and Fire() steps a frame,
 * shoots through the holder and steps on. Preferences read at start-up must be set before
 * BuildMission(), while fields that start-up resets must be changed after it. The raw pointers
 * belong to the latest build, so a test that builds twice must not use older copies.
 */
#pragma once
// A small mission for the rifle: a main camera at the origin looking down +z, the player's rig
// (controller, rifle holder, one rifle with legacy clips and its HUD pieces), "GameManager" with
// the enemy tally, and people to shoot at 20 units ahead.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/enemy_counter.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/fps_controller.h"
#include "kit/fps/rifle_holder.h"

namespace guntest {

using namespace engine;
using coretest::Frames;

// The clip gets a length and a wrap mode but no curves: the tests look at what is playing and how
// far along it is, never at a pose.
inline AnimationClip MakeClip(std::string name, float length, WrapMode mode = WrapMode::Default) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.wrapMode = mode;
  return c;
}

// The match is exact, so "Shell(Clone)" does not count the "Shell" template. Objects already being
// destroyed are left out even if the walk still visits them.
inline int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

// Gives the first match in visiting order, or nullptr when there is none.
inline GameObject* FindAny(const std::string& name) {
  GameObject* found = nullptr;
  GameObject::ForEachInScenes([&](GameObject* g) {
    if (!found && g->name() == name && !g->destroying()) found = g;
  });
  return found;
}

// An animator with the boolean parameters the rifle and the level reactions set.
inline Animator* AddAnimator(GameObject* go) {
  // "WeaponReady" starts true and the other parameters false, so a true "Run", "Drunk" or "Shoot"
  // later means that something set it.
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
        {"name": "Run", "type": "bool"}, {"name": "Walk", "type": "bool"},
        {"name": "Drunk", "type": "bool"}, {"name": "Shoot", "type": "bool"},
        {"name": "WeaponReady", "type": "bool", "default": true}],
      "states": [{"name": "Idle", "length": 1}]})"),
                                                "person.json"));
  return anim;
}

inline GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::Create(name);
  // With false the local transform is kept, so the child sits in its parent's space. A null parent
  // leaves the object at the root.
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

class GunTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // In-memory preferences keep the tests away from stored ones. They are closed after the base
    // class has torn down, so they are still open while it does.
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    CoreTest::TearDown();
    PlayerPrefs::Close();
  }

  // Builds the mission and runs its first frame (the holder activates the rifle).
  void BuildMission(bool withClips = true) {
    // This list grows by push_back, so a second build in one test would otherwise keep icons of
    // the first.
    icons.clear();
    camera = GameObject::Create("Main Camera");
    camera->set_tag("MainCamera");
    cam = camera->AddComponent<Camera>();
    cam->fieldOfView = 60;

    gm = GameObject::Create("GameManager");
    counter = gm->AddComponent<game::EnemyCounter>();
    // With two enemies a wounding hit is not on the last one; tests of the last enemy set this to
    // 1.
    counter->TotalEnemies = 2;

    // Templates, parked far away.
    tracer = Template("Tracer");
    bulletCam = Template("BulletCam");
    blood = Template("Blood");
    muzzle = Template("Muzzle");
    shell = Template("Shell");
    // Without gravity, the speed of an ejected clone comes from its push and not from falling.
    shell->AddComponent<Rigidbody>()->useGravity = false;

    marker = GameObject::Create("Marker");
    marker->set_tag("love");

    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    cfCanvas = GameObject::Create("CF Canvas");
    cfCanvas->AddComponent<RectTransform>();
    cfCanvas->AddComponent<Canvas>();
    fireButton = Child(canvas, "Fire");
    sliderObj = Child(canvas, "Zoom Slider");
    slider = sliderObj->AddComponent<Slider>();
    // The whole steps 0 to 3 are as many as the entries of ZoomFOVLists below; keep the two in
    // step.
    slider->set_maxValue(3);
    slider->set_wholeNumbers(true);
    stealth = Child(canvas, "Stealth");
    pausePanel = Child(canvas, "Pause");
    pausePanel->SetActive(false);
    headshotImg = Child(canvas, "Headshot");
    headshotImg->SetActive(false);
    scope = Child(canvas, "Scope");
    scope->transform()->set_localScale(Vec3(0.2f, 0.2f, 0.2f));
    Child(scope, "Lens");
    rangeText = Child(Child(scope, "Range"), "Text")->AddComponent<Text>();
    scope->AddComponent<Animation>()->AddClip(MakeClip("Scope Image Animation", 0.5f));
    GameObject* cross = Child(canvas, "Crosshair");
    cross->AddComponent<RectTransform>()->sizeDelta = Vec2(32, 32);
    crosshair = cross->AddComponent<Image>();
    for (int i = 0; i < 6; ++i) {
      icons.push_back(Child(canvas, "Icon" + std::to_string(i)));
      // Hidden at first, so an icon found active was switched on by the rifle.
      icons.back()->SetActive(false);
    }

    rig = GameObject::Create("Player");
    fps = rig->AddComponent<kit::FPSController>();
    GameObject* holderObj = Child(rig, "Holder");
    rifleObj = Child(holderObj, "Rifle");
    rifleObj->transform()->set_localPosition(Vec3(0.3f, -0.2f, 0.5f));
    // Without clips the rifle has no Animation and `anim` is not assigned, so a test that builds
    // this way must not use it.
    if (withClips) {
      anim = rifleObj->AddComponent<Animation>();
      // A length of 1 makes normalized time equal to seconds at normal speed: 0.9 of the bolt clip
      // is 0.9 s.
      anim->AddClip(MakeClip("Idle", 1, WrapMode::Loop));
      anim->AddClip(MakeClip("Bolt", 1, WrapMode::Once));
      anim->AddClip(MakeClip("Reload", 1, WrapMode::Once));
    }
    audio = rifleObj->AddComponent<AudioSource>();
    // The rifle's start-up waits for the first frame, so its fields can still be filled in after
    // it is added.
    gun = rifleObj->AddComponent<game::Gun>();
    gun->NormalCamera = Ref<Camera>(cam);
    gun->Bullets = Ref<GameObject>(tracer);
    // Index 4 alone holds a bullet camera. A launch that took another entry would leave no
    // "BulletCam(Clone)" for the tests to count.
    gun->my_Bullet = {nullptr, nullptr, nullptr, nullptr, Ref<GameObject>(bulletCam)};
    GameObject* point = GameObject::Create("BulletPoint");
    point->transform()->set_position(Vec3(0, 0, 1));
    gun->BulletInstantiatePoint = Ref<Transform>(point->transform());
    gun->Blood_particles = Ref<GameObject>(blood);
    gun->myprebullet = Ref<GameObject>(muzzle);
    for (int i = 0; i < 2; ++i) {
      GameObject* p = GameObject::Create("MuzzlePoint" + std::to_string(i));
      // The x position equals the index, so a muzzle effect's x tells which point was chosen.
      p->transform()->set_position(Vec3(float(i), 5, 0));
      gun->BulletInstiantiate.emplace_back(p->transform());
    }
    gun->Shell = Ref<GameObject>(shell);
    gun->ShellSpawn = Ref<Transform>(Child(rifleObj, "ShellSpawn")->transform());
    gun->go = Ref<GameObject>(marker);
    gun->FireButton = Ref<GameObject>(fireButton);
    gun->Slider = Ref<GameObject>(sliderObj);
    gun->slide = Ref<Slider>(slider);
    gun->StealthButton = Ref<GameObject>(stealth);
    gun->PausePannel = Ref<GameObject>(pausePanel);
    gun->HeadshotImage = Ref<GameObject>(headshotImg);
    gun->MyScope = Ref<GameObject>(scope);
    gun->CFCanvas = Ref<GameObject>(cfCanvas);
    gun->CrosshairImg = Ref<Image>(crosshair);
    gun->ZoomFOVLists = {40, 30, 20, 10};
    for (GameObject* icon : icons) gun->BulletsImage.emplace_back(icon);
    holder = holderObj->AddComponent<kit::RifleHolder>();
    holder->ViewCamera = Ref<Camera>(cam);
    Frames(1);
  }

  GameObject* Template(const std::string& name) {
    GameObject* t = GameObject::Create(name);
    // Far below the line of fire, which runs from the origin along +z, so a template cannot stop a
    // shot.
    t->transform()->set_position(Vec3(0, -500, 0));
    return t;
  }

  // A person at `z` with health `hp` and a collider tagged `tag` that names it as its owner.
  GameObject* Person(const std::string& name, const std::string& tag, int hp, float z = 20) {
    GameObject* owner = GameObject::Create(name);
    owner->transform()->set_position(Vec3(0, 0, z));
    owner->AddComponent<kit::DamageManager>()->hp = hp;
    AddAnimator(owner);
    GameObject* zone = Child(owner, name + " zone");
    zone->set_tag(tag);
    // The box is 1 deep and centred on the person, so its front face is 0.5 nearer: a person at 20
    // is hit at z = 19.5. The health sits on the owner and the collider on the child, and
    // GetParent leads from one to the other.
    zone->AddComponent<BoxCollider>()->size = Vec3(1, 2, 1);
    zone->AddComponent<game::GetParent>()->parentobj = Ref<GameObject>(owner);
    return owner;
  }

  // Fires once and lets the delayed steps of the shot run.
  void Fire(int frames = 3) {
    Frames(1);  // the physics world picks up what was placed
    holder->Shoot();
    Frames(frames);
  }

  // Steps until the rifle is Ready with a round chambered.
  void WaitReady() {
    // The limit of 600 frames keeps a stuck rifle from hanging the run. A failed ASSERT leaves
    // just this helper, so the calling test goes on.
    for (int i = 0; i < 600 && !(gun->gunState == game::Gun::Ready && gun->AmmoIn > 0); ++i) Frames(1);
    ASSERT_EQ(gun->gunState, game::Gun::Ready);
  }

  void RunFor(float seconds) {
    // Counts game time, so Time::timeScale must be above 0 or the loop never ends. It may
    // overshoot by up to one frame.
    const float end = Time::time() + seconds;
    while (Time::time() < end) Frames(1);
  }

  // Dereferences the result, so the object must have hit points.
  static int Hp(GameObject* g) { return *game::HitPointsOf(g); }

  // Null until BuildMission() fills them. The scene owns the objects; nothing here deletes them.
  GameObject *camera = nullptr, *gm = nullptr, *tracer = nullptr, *bulletCam = nullptr, *blood = nullptr,
             *muzzle = nullptr, *shell = nullptr, *marker = nullptr, *canvas = nullptr, *cfCanvas = nullptr,
             *fireButton = nullptr, *sliderObj = nullptr, *stealth = nullptr, *pausePanel = nullptr,
             *headshotImg = nullptr, *scope = nullptr, *rig = nullptr, *rifleObj = nullptr;
  std::vector<GameObject*> icons;
  Camera* cam = nullptr;
  game::EnemyCounter* counter = nullptr;
  Slider* slider = nullptr;
  Text* rangeText = nullptr;
  Image* crosshair = nullptr;
  Animation* anim = nullptr;
  AudioSource* audio = nullptr;
  kit::FPSController* fps = nullptr;
  kit::RifleHolder* holder = nullptr;
  game::Gun* gun = nullptr;
};

}  // namespace guntest
