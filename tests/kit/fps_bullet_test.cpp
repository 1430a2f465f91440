// Physical bullets against hit zones, the hit receiver's effects and sound, and enemy bullets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/enemy_bullet.h"
#include "kit/fps/hit_receiver.h"
#include "kit/fps/kill_score.h"
#include "kit/fps/physical_bullet.h"

using namespace engine;
using coretest::Frames;
using kit::DamageManager;
using kit::EnemyBullet;
using kit::PhysicalBullet;

namespace {

// A zone as the game writes them: damage scaled by the zone, then the base's sound and effects.
class TestZone : public kit::HitReceiver {
 public:
  float DamageMult = 1;
  int Suffix = 0;
  Ref<DamageManager> damageManage;
  void OnHit(const RaycastHit& hit, PhysicalBullet* bullet) override {
    if (DamageManager* dm = damageManage.get()) {
      int damage = int(float(bullet->Damage) * DamageMult);
      dm->ApplyDamage(damage, bullet->forward() * float(bullet->HitForce),
                      glm::distance(bullet->initialPosition, hit.point), Suffix);
    }
    PlayHitSound(hit.point);
    HitReceiver::OnHit(hit, bullet);
  }
};

int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

class BulletTest : public coretest::CoreTest {
 protected:
  // A character at the origin: head sphere at y 1.7, body box below, three dead bodies.
  void MakeCharacter() {
    GameObject* person = GameObject::Create("Person");
    health = person->AddComponent<DamageManager>();
    for (int i = 0; i < 3; ++i) health->deadbody.emplace_back(GameObject::Create("Body" + std::to_string(i)));
    health->deadbody[0]->transform()->set_position(Vec3(0, -100, 0));
    health->deadbody[1]->transform()->set_position(Vec3(0, -100, 0));
    health->deadbody[2]->transform()->set_position(Vec3(0, -100, 0));

    GameObject* head = GameObject::Create("Head");
    head->transform()->SetParent(person->transform());
    head->transform()->set_localPosition(Vec3(0, 1.7f, 0));
    head->AddComponent<SphereCollider>()->radius = 0.15f;
    headZone = head->AddComponent<TestZone>();
    headZone->DamageMult = 3;
    headZone->Suffix = 2;
    headZone->damageManage = health;

    GameObject* body = GameObject::Create("Torso");
    body->transform()->SetParent(person->transform());
    body->transform()->set_localPosition(Vec3(0, 1.0f, 0));
    body->AddComponent<BoxCollider>()->size = Vec3(0.5f, 1.0f, 0.3f);
    bodyZone = body->AddComponent<TestZone>();
    bodyZone->damageManage = health;
  }
  PhysicalBullet* Fire(Vec3 from, Vec3 at, int damage) {
    GameObject* b = GameObject::Create("Bullet");
    b->transform()->set_position(from);
    b->transform()->set_rotation(LookRotation(at - from));
    auto* bullet = b->AddComponent<PhysicalBullet>();
    bullet->Damage = damage;
    return bullet;
  }
  DamageManager* health = nullptr;
  TestZone* headZone = nullptr;
  TestZone* bodyZone = nullptr;
};

TEST_F(BulletTest, ZoneDealsTheBulletsDamageTimesItsMultiplier) {
  struct Case {
    const char* what;
    float aimY, mult;
    int damage, hp;
    const char* body;
    int score;
  };
  const Case cases[] = {
      {"head, x3: 40 takes 120 and kills with the head-shot body", 1.7f, 3, 40, -20, "Body2(Clone)", 50},
      {"body, x1: 40 takes 40", 1.0f, 1, 40, 60, nullptr, 0},
      {"body, x1: 100 kills with body 0", 1.0f, 1, 100, 0, "Body0(Clone)", 10},
      {"body, x1.5: 33 takes 49, truncated", 1.0f, 1.5f, 33, 51, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    auto* display = GameObject::Create("Score")->AddComponent<kit::KillScoreDisplay>();
    MakeCharacter();
    health->removeDelay = 100;  // keep the living object to read it
    bodyZone->DamageMult = c.aimY < 1.5f ? c.mult : 1;
    Ref<PhysicalBullet> bullet = Fire(Vec3(0, c.aimY, -50), Vec3(0, c.aimY, 0), c.damage);
    Frames(10);  // 50 m at 600 m/s is within a few steps
    EXPECT_FALSE(bullet) << "a bullet that hit is removed";
    EXPECT_EQ(health->hp, c.hp);
    EXPECT_GT(health->distancedamage, 49.5f);
    EXPECT_LT(health->distancedamage, 50.0f);
    if (c.body) {
      EXPECT_EQ(CountNamed(c.body), 1);
    }
    EXPECT_EQ(display->total, c.score);
  }
}

TEST_F(BulletTest, BaseHitHandlingPlacesEffectsAndATemporarySound) {
  MakeCharacter();
  GameObject* spray = GameObject::Create("Spray");
  GameObject* flow = GameObject::Create("Flow");
  spray->transform()->set_position(Vec3(0, -50, 0));
  flow->transform()->set_position(Vec3(0, -50, 0));
  bodyZone->ParticleHit = spray;
  bodyZone->ParticleFlow = flow;
  std::vector<int16_t> samples(4000, 1000);
  AudioClip::Add(std::make_shared<const AudioClip>("flesh", 1, 1000, std::move(samples)));
  bodyZone->Sounds = {AudioClip::Load("flesh")};
  EXPECT_EQ(bodyZone->RootObject.get(), GameObject::Find("Person"));

  Fire(Vec3(0, 1.0f, -50), Vec3(0, 1.0f, 0), 10);
  Frames(10);
  Ref<GameObject> s(GameObject::Find("Spray(Clone)"));
  Ref<GameObject> f(GameObject::Find("Flow(Clone)"));
  Ref<GameObject> sound(GameObject::Find("HitSound"));
  ASSERT_TRUE(s);
  ASSERT_TRUE(f);
  ASSERT_TRUE(sound);
  EXPECT_NEAR(s->transform()->position().z, -0.15f, 1e-3);  // the torso's front face
  EXPECT_NEAR(glm::dot(s->transform()->forward(), Vec3(0, 0, -1)), 1, 1e-4);  // out of the surface
  EXPECT_EQ(f->transform()->parent(), bodyZone->transform());
  EXPECT_TRUE(sound->GetComponent<AudioSource>()->isPlaying());
  EXPECT_NEAR(glm::distance(sound->transform()->position(), s->transform()->position()), 0, 1e-4);

  float hitAt = Time::time();
  while (Time::time() < hitAt + 2.9f) Frames(1);
  EXPECT_TRUE(sound);
  while (Time::time() < hitAt + 3.1f) Frames(1);
  EXPECT_FALSE(sound);
  EXPECT_TRUE(s);
  while (Time::time() < hitAt + 5.1f) Frames(1);
  EXPECT_FALSE(s);
  EXPECT_FALSE(f);
}

TEST_F(BulletTest, WallsStopBulletsAndBodiesArePushed) {
  MakeCharacter();
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->set_position(Vec3(0, 1, -10));
  wall->AddComponent<BoxCollider>()->size = Vec3(4, 4, 0.2f);
  Ref<PhysicalBullet> bullet = Fire(Vec3(0, 1.0f, -50), Vec3(0, 1.0f, 0), 100);
  Frames(10);
  EXPECT_FALSE(bullet);
  EXPECT_EQ(health->hp, 100);

  GameObject* crate = GameObject::Create("Crate");
  crate->transform()->set_position(Vec3(10, 1, 0));
  crate->AddComponent<BoxCollider>();
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->useGravity = false;
  Fire(Vec3(10, 1, -5), Vec3(10, 1, 0), 10)->HitForce = 200;
  Frames(10);
  EXPECT_GT(rb->velocity().z, 0.5f);

  // A zone on a trigger volume takes the hit; a plain volume in the way does not stop it.
  GameObject* volume = GameObject::Create("Detector");
  volume->transform()->set_position(Vec3(0, 1.7f, -20));
  auto* vc = volume->AddComponent<BoxCollider>();
  vc->isTrigger = true;
  vc->size = Vec3(3, 3, 3);
  wall->SetActive(false);
  headZone->GetComponent<SphereCollider>()->isTrigger = true;
  Fire(Vec3(0, 1.7f, -50), Vec3(0, 1.7f, 0), 10);
  Frames(10);
  EXPECT_EQ(health->hp, 70);

  // A miss flies on and goes at the end of its life.
  Ref<PhysicalBullet> miss = Fire(Vec3(50, 0, 0), Vec3(50, 0, 100), 10);
  miss->lifeTime = 0.5f;
  Frames(20);
  EXPECT_TRUE(miss);
  EXPECT_GT(miss->transform()->position().z, 100.0f);
  Frames(20);
  EXPECT_FALSE(miss);
}

class EnemyBulletTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GameObject* player = GameObject::Create("Player");
    player->transform()->set_position(Vec3(0, 0, 0));
    playerHealth = player->AddComponent<DamageManager>();
    playerHealth->hp = 1000;
    GameObject* box = GameObject::Create("HitBox");
    box->set_tag("Hit");
    box->transform()->SetParent(player->transform(), false);
    auto* c = box->AddComponent<BoxCollider>();
    c->isTrigger = true;
    c->size = Vec3(1, 2, 1);
  }
  Ref<EnemyBullet> Shoot(Vec3 from, Vec3 at = Vec3(0)) {
    GameObject* b = GameObject::Create("EnemyBullet");
    b->transform()->set_position(from);
    b->transform()->set_rotation(LookRotation(at - from));
    return Ref<EnemyBullet>(b->AddComponent<EnemyBullet>());
  }
  DamageManager* playerHealth = nullptr;
};

TEST_F(EnemyBulletTest, TenthHitRaisesKillAndANewBulletClearsIt) {
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    Ref<EnemyBullet> b = Shoot(Vec3(0, 0, -30));
    EXPECT_FALSE(EnemyBullet::kill);
    Frames(30);
    EXPECT_FALSE(b);
    EXPECT_EQ(EnemyBullet::count, i);
    EXPECT_EQ(EnemyBullet::kill, i == 10);
  }
  EXPECT_EQ(playerHealth->hp, 1000 - 10 * 10);
  EXPECT_NEAR(playerHealth->distancedamage, 29.5f, 0.01f);
  Shoot(Vec3(0, 0, 30));
  EXPECT_FALSE(EnemyBullet::kill);
  EXPECT_EQ(EnemyBullet::count, 10);
}

TEST_F(EnemyBulletTest, WallsStopItTriggersLetItThroughMissesExpire) {
  GameObject* detector = GameObject::Create("Detector");
  detector->transform()->set_position(Vec3(0, 0, -10));
  auto* d = detector->AddComponent<BoxCollider>();
  d->isTrigger = true;
  d->size = Vec3(3, 3, 3);
  Shoot(Vec3(0, 0, -30));
  Frames(30);
  EXPECT_EQ(EnemyBullet::count, 1);

  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->set_position(Vec3(0, 0, 10));
  wall->AddComponent<BoxCollider>()->size = Vec3(4, 4, 0.2f);
  Ref<EnemyBullet> blocked = Shoot(Vec3(0, 0, 30));
  Frames(30);
  EXPECT_FALSE(blocked);
  EXPECT_EQ(EnemyBullet::count, 1);

  Ref<EnemyBullet> miss = Shoot(Vec3(-30, 0, 2), Vec3(30, 0, 2));
  Frames(60);
  EXPECT_TRUE(miss);
  Frames(60 * 5);
  EXPECT_FALSE(miss);
  EXPECT_EQ(EnemyBullet::count, 1);
  EXPECT_EQ(playerHealth->hp, 990);
}

}  // namespace
