// Hit zones: physical-bullet hits scaled by the zone, the zone flags, contact kills by a
// "Bullet", and a zone without health.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/ballistics/hit_zones.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/kill_score.h"
#include "kit/fps/physical_bullet.h"

using namespace engine;
using coretest::Frames;
using game::Hit_Body;
using game::Hit_Head;

namespace {

int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

// Counts the lines that contain the text, so a line holding it twice counts once.
int CountLog(std::string_view line) {
  int n = 0;
  for (const std::string& l : LogLines()) n += l.find(line) != std::string::npos;
  return n;
}

class ZoneTest : public coretest::CoreTest {
 protected:
  // A person at the origin with `bodies` dead-body templates (Body0...), a head sphere at y 1.7
  // and a torso box at y 1; the zones find the health on their root object.
  void MakePerson(int bodies, bool withHealth = true) {
    // The display is made here rather than in SetUp, so a test that resets the world between cases
    // gets a new one with each person.
    display = GameObject::Create("Score")->AddComponent<kit::KillScoreDisplay>();
    person = GameObject::Create("Person");
    if (withHealth) {
      health = person->AddComponent<kit::DamageManager>();
      health->removeDelay = 100;  // keep the living object to read it
      for (int i = 0; i < bodies; ++i) {
        GameObject* t = GameObject::Create("Body" + std::to_string(i));
        t->transform()->set_position(Vec3(0, -100, 0));
        health->deadbody.emplace_back(t);
      }
    }
    GameObject* h = GameObject::Create("HeadZone");
    h->transform()->SetParent(person->transform());
    h->transform()->set_localPosition(Vec3(0, 1.7f, 0));
    // The head reaches from y 1.55 to 1.85 and the torso below from 0.5 to 1.5. They do not
    // overlap, so the height of a shot alone decides which zone it hits.
    h->AddComponent<SphereCollider>()->radius = 0.15f;
    head = h->AddComponent<Hit_Head>();

    GameObject* b = GameObject::Create("Torso");
    b->transform()->SetParent(person->transform());
    b->transform()->set_localPosition(Vec3(0, 1.0f, 0));
    b->AddComponent<BoxCollider>()->size = Vec3(0.5f, 1.0f, 0.3f);
    body = b->AddComponent<Hit_Body>();
    Frames(1);  // zones start
  }
  // Only places the shot; the caller has to run frames for it to fly. The returned Ref turns false
  // when the bullet is destroyed, which is how the tests see that it hit something.
  Ref<kit::PhysicalBullet> Fire(float y, int damage) {
    GameObject* b = GameObject::Create("Shot");
    b->transform()->set_position(Vec3(0, y, -50));
    b->transform()->set_rotation(LookRotation(Vec3(0, 0, 1)));
    auto* bullet = b->AddComponent<kit::PhysicalBullet>();
    bullet->Damage = damage;
    return Ref<kit::PhysicalBullet>(bullet);
  }
  // Covers the clones of all three templates MakePerson is asked for, so a wrong or second body
  // shows up as well.
  int DeadBodies() { return CountNamed("Body0(Clone)") + CountNamed("Body1(Clone)") + CountNamed("Body2(Clone)"); }

  GameObject* person = nullptr;
  kit::DamageManager* health = nullptr;
  kit::KillScoreDisplay* display = nullptr;
  Hit_Head* head = nullptr;
  Hit_Body* body = nullptr;
};

TEST_F(ZoneTest, FlagsStartClearInAFreshWorld) {
  // The flags are static and belong to no object, so without the reset a head shot in one test
  // would still be set in the next.
  Hit_Head::head_shot = true;
  Hit_Body::body_shot = true;
  ResetAll();
  EXPECT_FALSE(Hit_Head::head_shot);
  EXPECT_FALSE(Hit_Body::body_shot);
}

TEST_F(ZoneTest, BulletHitDealsScaledDamageToTheRootsHealth) {
  struct Case {
    const char* what;
    float y;
    float bodyMult;
    // hp is what remains of 100 after the damage times the zone's multiplier, cut to a whole
    // number: 33 x 1.5 is 49.5, taken as 49, leaving 51.
    int damage, hp;
    const char* deadBody;  // null: still alive
    // A body kill earns 10 and a head kill 50; a hit that leaves the person alive earns nothing.
    int score;
    bool headFlag, bodyFlag;
  };
  const Case cases[] = {
      {"body 100 on 100 kills with body 0", 1.0f, 1, 100, 0, "Body0(Clone)", 10, false, true},
      {"head 100 does 300, head-shot body, five times the score", 1.7f, 1, 100, -200, "Body2(Clone)", 50, true, false},
      {"head 40 takes 120", 1.7f, 1, 40, -20, "Body2(Clone)", 50, true, false},
      {"body 40 takes 40", 1.0f, 1, 40, 60, nullptr, 0, false, true},
      {"body x1.5 of 33 truncates to 49", 1.0f, 1.5f, 33, 51, nullptr, 0, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    MakePerson(3);
    EXPECT_EQ(head->damageManage.get(), health);
    EXPECT_EQ(body->damageManage.get(), health);
    // Only the torso's multiplier is changed. The head keeps its own 3, which turns 40 damage into
    // 120.
    body->DamageMult = c.bodyMult;
    Ref<kit::PhysicalBullet> shot = Fire(c.y, c.damage);
    Frames(10);
    EXPECT_FALSE(shot) << "the bullet hit something";
    EXPECT_EQ(health->hp, c.hp);
    // The bullet starts at z -50 and both zones have their front at z -0.15, so the distance is
    // about 49.85 for either.
    EXPECT_GT(health->distancedamage, 49.5f);
    EXPECT_LT(health->distancedamage, 50.0f);
    EXPECT_EQ(Hit_Head::head_shot, c.headFlag);
    EXPECT_EQ(Hit_Body::body_shot, c.bodyFlag);
    if (c.deadBody) {
      EXPECT_EQ(CountNamed(c.deadBody), 1);
    }
    EXPECT_EQ(DeadBodies(), c.deadBody ? 1 : 0);
    EXPECT_EQ(display->total, c.score);
  }
}

TEST_F(ZoneTest, HeadHitWithoutAHeadShotBodyCreditsAtOnceThenTheCheckSpawns) {
  // With a single template there is nothing at index 2, the one a head hit asks for.
  MakePerson(1);
  GameObject* shotObj = GameObject::Create("Shot");
  auto* bullet = shotObj->AddComponent<kit::PhysicalBullet>();
  bullet->Damage = 100;
  // This bullet never flies, so its starting point is set by hand. From z -30 to the hit at z
  // -0.15 gives the 29.85 checked below.
  bullet->initialPosition = Vec3(0, 1.7f, -30);
  RaycastHit hit;
  hit.point = Vec3(0, 1.7f, -0.15f);
  hit.normal = Vec3(0, 0, -1);
  hit.collider = head->GetComponent<SphereCollider>();
  // OnHit is called directly so the state can be read before the next frame's check runs: the 50
  // points are already credited, but no body lies there yet.
  head->OnHit(hit, bullet);
  EXPECT_EQ(health->hp, -200);
  EXPECT_EQ(display->total, 50);
  EXPECT_EQ(DeadBodies(), 0);
  EXPECT_NEAR(health->distancedamage, 29.85f, 1e-3);
  // The check now finds hp at -200, places body 0 and credits a body kill of its own, so the total
  // goes from 50 to 60 and the kills to 2.
  Frames(1);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  EXPECT_EQ(display->total, 60);
  EXPECT_EQ(display->kills, 2);
}

TEST_F(ZoneTest, ZoneWithoutHealthStillPlaysSoundAndEffects) {
  MakePerson(0, /*withHealth=*/false);
  GameObject* spray = GameObject::Create("Spray");
  spray->transform()->set_position(Vec3(0, -50, 0));
  head->ParticleHit = spray;
  // The clip is registered under its name first, since Load looks it up by that name.
  AudioClip::Add(std::make_shared<const AudioClip>("flesh", 1, 1000, std::vector<int16_t>(4000, 1000)));
  head->Sounds = {AudioClip::Load("flesh")};
  // The root carries no health, so the link stays empty and the hit has to cope with that.
  EXPECT_FALSE(head->damageManage);

  Ref<kit::PhysicalBullet> shot = Fire(1.7f, 100);
  Frames(10);
  EXPECT_FALSE(shot);
  EXPECT_EQ(CountNamed("Spray(Clone)"), 1);
  EXPECT_EQ(CountNamed("HitSound"), 1);
  EXPECT_FALSE(Hit_Head::head_shot) << "no health, no head shot";
  EXPECT_EQ(display->kills, 0);
}

TEST_F(ZoneTest, BulletContactKillsOnceWithBodyZeroAndLeavesHp) {
  MakePerson(3);
  GameObject* cam = GameObject::Create("CamBullet");
  cam->set_tag("Bullet");
  cam->transform()->set_position(Vec3(0, 1.7f, 0));  // inside the head only
  // The sphere reaches only from y 1.65 to 1.75, well above the torso's top at 1.5. It is a
  // trigger without a PhysicalBullet, so the kill can come only from the contact.
  auto* s = cam->AddComponent<SphereCollider>();
  s->radius = 0.05f;
  s->isTrigger = true;
  Frames(3);
  EXPECT_TRUE(Hit_Head::head_shot);
  EXPECT_FALSE(Hit_Body::body_shot);
  EXPECT_TRUE(head->temp);
  EXPECT_EQ(health->hp, 100) << "a contact kill does not touch hp";
  // The contact uses body 0 and the 10 points of a body kill even though it was the head that was
  // touched.
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  EXPECT_EQ(DeadBodies(), 1);
  EXPECT_EQ(display->total, 10);
  // The text is spelled as the zone logs it, once for each contact kill.
  EXPECT_EQ(CountLog("coliision"), 1);

  // Out and back in, and a collision: the zone has killed already.
  cam->transform()->set_position(Vec3(0, 10, 0));
  // Frames have to run while the sphere is away so that physics sees it leave; otherwise coming
  // back would not be a new contact.
  Frames(3);
  cam->transform()->set_position(Vec3(0, 1.7f, 0));
  Frames(3);
  // A trigger never produces a collision, so one is built by hand to try the other handler against
  // the same spent zone.
  Collision c;
  c.gameObject = cam;
  c.collider = s;
  head->OnCollisionEnter(c);
  EXPECT_EQ(display->kills, 1);
  EXPECT_EQ(DeadBodies(), 1);
  EXPECT_EQ(CountLog("coliision"), 1);
}

TEST_F(ZoneTest, BodyZoneContactRaisesBodyShotAndOnlyBulletsCount) {
  MakePerson(3);
  GameObject* other = GameObject::Create("Stone");
  auto* oc = other->AddComponent<SphereCollider>();
  // Both handlers are called directly with an untagged object, and neither may use up the zone's
  // one kill.
  body->OnTriggerEnter(oc);
  Collision c;
  c.gameObject = other;
  c.collider = oc;
  body->OnCollisionEnter(c);
  EXPECT_FALSE(body->temp);
  EXPECT_EQ(display->kills, 0);

  // The tag is the only thing that changes; the same object and the same collision now count.
  other->set_tag("Bullet");
  body->OnCollisionEnter(c);
  EXPECT_TRUE(body->temp);
  EXPECT_TRUE(Hit_Body::body_shot);
  EXPECT_FALSE(Hit_Head::head_shot);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  // The two handlers share temp, so a kill by collision also blocks a later one by trigger.
  body->OnTriggerEnter(oc);
  EXPECT_EQ(display->kills, 1);
}

}  // namespace

namespace {

class ZoneSceneTest : public coretest::CoreTest {
 protected:
  void Load(const char* name) {
    std::filesystem::path file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/ballistics" / name;
    // The path is handed to the loader along with the data so that an error can name the file.
    data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Zones"));
  }
};

TEST_F(ZoneSceneTest, SceneFileZonesFeedTheCharactersHealth) {
  Load("person.json");
  Frames(1);
  GameObject* enemy = GameObject::Find("Enemy");
  ASSERT_NE(enemy, nullptr);
  auto* health = enemy->GetComponent<kit::DamageManager>();
  auto* head = GameObject::Find("Enemy/Head")->GetComponent<Hit_Head>();
  auto* spine = GameObject::Find("Enemy/Spine")->GetComponent<Hit_Body>();
  // Suffix is the index of the dead body a hit on this zone asks for. The head's 2 leads to the
  // HeadRagdoll clone and the 50 points at the end.
  EXPECT_EQ(head->Suffix, 2);
  EXPECT_FLOAT_EQ(head->DamageMult, 3);
  EXPECT_EQ(head->damageManage.get(), health);
  EXPECT_EQ(spine->damageManage.get(), health);
  EXPECT_EQ(GameObject::Find("Enemy/Head")->GetComponent<game::GetParent>()->parentobj.get(), enemy);

  GameObject* b = GameObject::Create("Shot");
  b->transform()->set_position(Vec3(0, 1.0f, 0));
  b->transform()->set_rotation(LookRotation(Vec3(0, 0, 1)));
  b->AddComponent<kit::PhysicalBullet>()->Damage = 50;
  Frames(10);
  EXPECT_EQ(health->hp, 25);
  EXPECT_TRUE(Hit_Body::body_shot);

  // The second shot carries on from the 25 hp left by the first. Its 10 damage kills only through
  // the head's multiplier: 10 x 3 = 30, and 25 - 30 = -5.
  b = GameObject::Create("Shot");
  b->transform()->set_position(Vec3(0, 1.7f, 0));
  b->transform()->set_rotation(LookRotation(Vec3(0, 0, 1)));
  b->AddComponent<kit::PhysicalBullet>()->Damage = 10;
  Frames(10);
  EXPECT_EQ(health->hp, -5);
  EXPECT_EQ(CountNamed("HeadRagdoll(Clone)"), 1);
  // The first shot did not kill and so added nothing; the total is the head kill alone.
  EXPECT_EQ(GameObject::FindObjectOfType<kit::KillScoreDisplay>()->total, 50);
}

TEST_F(ZoneSceneTest, ABadZoneFieldNamesTheFileObjectAndField) {
  try {
    // Building the scene has to throw. If it returns, FAIL ends the test, and an exception of
    // another type is not caught here and fails it too.
    Load("bad_zone.json");
    FAIL() << "a text multiplier was accepted";
  } catch (const ContentError& e) {
    const std::string what = e.what();
    // All three names are needed to find the mistake in the content, so each is checked separately
    // and the whole message is printed when one is absent.
    EXPECT_NE(what.find("bad_zone.json"), std::string::npos) << what;
    EXPECT_NE(what.find("Head"), std::string::npos) << what;
    EXPECT_NE(what.find("DamageMult"), std::string::npos) << what;
  }
}

}  // namespace
