/*
 * Builds the smallest scene in which a bullet-camera shot can run and keeps pointers to its parts
 * for the tests. SetUp makes the objects around the shot, Launch adds the bullet and aims it by
 * moving the marker, and RunUntil or RunGame then step frames until the shot is where a test wants
 * it. Launch depends on SetUp, because it moves the marker and hands the blood effects to the
 * bullet. The pointers are plain ones, so a test must not use them after the engine has destroyed
 * the object.
 */
#pragma once
// A small bullet-camera shot: "GameManager" with the tally and its audio source, the rifle's view
// camera "GunView", a rifle (only its hit marker, head-shot image and instance matter), the aim
// point tagged "love", and a bullet built like the template at the origin looking down +z.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "game/ballistics/bullet_camera.h"
#include "game/ballistics/bullet_cameras.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/enemy_counter.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/spinner.h"

namespace bullettest {

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

// With a null parent the object stays at the root. Passing false keeps the local placement, so a
// new child sits on its parent; Person relies on this to put the zone at the character's z.
inline GameObject* Child(GameObject* parent, const std::string& name) {
  GameObject* g = GameObject::Create(name);
  if (parent) g->transform()->SetParent(parent->transform(), false);
  return g;
}

// Every object of that name, active or not, not being destroyed.
inline int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

// Calls a method by its reflected name with an empty argument. A failed ASSERT leaves only this
// helper, so the calling test carries on after a missing name.
inline void CallOp(Component* c, const std::string& op) {
  const OpInfo* info = c->type()->FindOp(op);
  ASSERT_NE(info, nullptr) << op;
  info->call(c, Value());
}

// The controller has one state and no transitions, so the three bools can be set without the
// animator changing state.
inline Animator* AddAnimator(GameObject* go) {
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
        {"name": "Run", "type": "bool"}, {"name": "Nervous", "type": "bool"}, {"name": "Rub", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1}]})"),
                                                "person.json"));
  return anim;
}

class BulletTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // Keeps the level and other stored keys in memory, away from any saved prefs.
    PlayerPrefs::OpenInMemory();
    gm = GameObject::Create("GameManager");
    counter = gm->AddComponent<game::EnemyCounter>();
    counter->set_enabled(false);  // the tests set the tally themselves
    counter->TotalEnemies = 1;
    gmAudio = gm->AddComponent<AudioSource>();
    gmAudio->set_enabled(false);

    gunView = GameObject::Create("GunView")->AddComponent<Camera>();

    marker = GameObject::Create("Hit Marker");
    marker->set_tag("love");
    headshotImg = GameObject::Create("Headshot");
    headshotImg->SetActive(false);
    GameObject* rifle = GameObject::Create("Rifle");
    gun = rifle->AddComponent<game::Gun>();
    gun->set_enabled(false);  // awake (instance set) but never started
    gun->go = Ref<GameObject>(marker);
    gun->HeadshotImage = Ref<GameObject>(headshotImg);

    bloodHead = GameObject::Create("BloodHead");
    bloodHead->SetActive(false);
    bloodBody = GameObject::Create("BloodBody");
    bloodBody->SetActive(false);
  }
  void TearDown() override {
    // The scene goes first, so the prefs are still open while its objects are torn down.
    CoreTest::TearDown();
    PlayerPrefs::Close();
  }

  // The bullet at `at`, aiming at the marker at `aim`; created as the rifle creates it.
  game::bullet_follow_action* Launch(Vec3 aim, Vec3 at = Vec3(0, 0, 0)) {
    marker->transform()->set_position(aim);
    root = GameObject::Create("Bullet");
    // Inactive while it is put together, so its components do not wake before their references are
    // set; the SetActive(true) near the end starts them with everything in place.
    root->SetActive(false);
    root->set_tag("Bullet");
    root->transform()->set_position(at);
    auto* trigger = root->AddComponent<SphereCollider>();
    trigger->isTrigger = true;
    trigger->radius = 0.3f;
    ownAudio = root->AddComponent<AudioSource>();

    model = Child(root, "Model");
    model->SetActive(false);
    model->AddComponent<kit::Spinner>();
    modelAudio = model->AddComponent<AudioSource>();
    model->AddComponent<MeshRenderer>();
    Child(model, "Mesh")->AddComponent<MeshRenderer>();
    Child(model, "Effect")->AddComponent<MeshRenderer>();
    Child(root, "Effect 2");
    rig = Child(root, "BulletCamera");
    // Behind the bullet, which flies down +z, and a little to the left and above.
    rig->transform()->set_localPosition(Vec3(-0.5f, 0.3f, -2));
    rigAnim = rig->AddComponent<Animation>();
    rigAnim->set_enabled(false);
    arrival = Child(root, "Arrival");
    arrival->SetActive(false);
    holder = Child(root, "Guns");
    std::vector<Ref<GameObject>> flashes;
    // The rifles become children 0 to 4 of the holder and the flashes 5 to 9; flash i is also
    // entry i of the list given to the bullet.
    for (int i = 0; i < 5; ++i) Child(holder, "Rifle " + std::to_string(i))->SetActive(false);
    for (int i = 0; i < 5; ++i) {
      flashes.emplace_back(Child(holder, "Flash " + std::to_string(i)));
      flashes.back()->SetActive(false);
    }
    closeUp = Child(root, "BulletCamera3");
    closeUp->SetActive(false);

    auto* b = root->AddComponent<game::bullet_follow_action>();
    b->GunToBeShownOnFire = Ref<GameObject>(holder);
    b->BulletToBeShown = Ref<GameObject>(model);
    b->BulletCamera = Ref<GameObject>(rig);
    b->BulletCamera3 = Ref<GameObject>(closeUp);
    b->MuzzleTobeShownOnFire = flashes;
    b->Bloodeffect = Ref<GameObject>(bloodHead);
    b->BloodeffectBody = Ref<GameObject>(bloodBody);
    b->BulletAnim = Ref<Animation>(rigAnim);
    root->SetActive(true);
    bullet = b;
    return b;
  }

  // A character at z with a zone collider tagged `tag` that names it as its owner.
  GameObject* Person(const std::string& name, const std::string& tag, float z, int hp = 100) {
    GameObject* owner = GameObject::Create(name);
    owner->transform()->set_position(Vec3(0, 0, z));
    owner->AddComponent<kit::DamageManager>()->hp = hp;
    // The tag and collider sit on this child but the hit points on the owner; parentobj is the
    // link from a touched zone back to them.
    GameObject* zone = Child(owner, name + " zone");
    zone->set_tag(tag);
    zone->AddComponent<BoxCollider>()->size = Vec3(1, 2, 1);
    zone->AddComponent<game::GetParent>()->parentobj = Ref<GameObject>(owner);
    return owner;
  }

  // Counts on the zone being the person's first child, as Person leaves it.
  static Collider* Zone(GameObject* person) { return person->children()[0]->GetComponent<Collider>(); }
  // The result is dereferenced unchecked, so pass only objects that have hit points, such as those
  // Person returns.
  static int Hp(GameObject* g) { return *game::HitPointsOf(g); }

  // Frames of 1/60 s of real time until `done` or the limit.
  template <class F>
  bool RunUntil(F done, float realSeconds = 10) {
    // A limit of 3 s allows 180 frames. The condition is tested before each frame and once more
    // after the last, so a state reached on the final frame still counts.
    for (int i = 0; i < int(realSeconds * 60); ++i) {
      if (done()) return true;
      Frames(1);
    }
    return done();
  }
  // Measures game time, so slow motion takes more frames and a time scale of 0 would loop forever.
  // At normal speed 0.2 s is 12 frames; the small slack stops float rounding from adding a
  // thirteenth.
  void RunGame(float gameSeconds) {
    const float end = Time::time() + gameSeconds;
    while (Time::time() < end - 1e-4f) Frames(1);
  }

  GameObject *gm = nullptr, *marker = nullptr, *headshotImg = nullptr, *bloodHead = nullptr, *bloodBody = nullptr;
  // Null until Launch runs, and replaced by each further Launch.
  GameObject *root = nullptr, *model = nullptr, *rig = nullptr, *arrival = nullptr, *holder = nullptr,
             *closeUp = nullptr;
  game::EnemyCounter* counter = nullptr;
  AudioSource *gmAudio = nullptr, *ownAudio = nullptr, *modelAudio = nullptr;
  Camera* gunView = nullptr;
  Animation* rigAnim = nullptr;
  game::Gun* gun = nullptr;
  game::bullet_follow_action* bullet = nullptr;
};

}  // namespace bullettest
