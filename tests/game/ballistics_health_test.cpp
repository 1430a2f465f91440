// The game's health variants fed by their body zones, and the opaque-again effect.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/physics/collider.h"
#include "engine/render/material.h"
#include "game/ballistics/health.h"
#include "game/ballistics/hit_zones.h"
#include "game/ballistics/on_blood.h"
#include "kit/fps/kill_score.h"
#include "kit/fps/physical_bullet.h"

using namespace engine;
using coretest::Frames;

namespace {

// Objects already marked for destruction are left out, so a count shows only what will still be
// there afterwards.
int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

class HealthTest : public coretest::CoreTest {
 protected:
  // The base fixture sets up the world first, and the score display goes into that world, where
  // the tests read the kills credited.
  void SetUp() override {
    CoreTest::SetUp();
    display = GameObject::Create("Score")->AddComponent<kit::KillScoreDisplay>();
  }
  // A person at (3, 0, 0) turned 40 degrees, health T with `bodies` templates, torso zone Z.
  template <class T, class Z>
  T* MakePerson(int bodies, Z** zoneOut = nullptr) {
    // Health goes on the root and the zone on a child, because the zone has to find the health
    // above it. The templates are parked at y -100, out of the line of fire.
    GameObject* person = GameObject::Create("Person");
    person->transform()->set_position(Vec3(3, 0, 0));
    person->transform()->set_eulerAngles(Vec3(0, 40, 0));
    T* health = person->template AddComponent<T>();
    for (int i = 0; i < bodies; ++i) {
      GameObject* t = GameObject::Create("Body" + std::to_string(i));
      t->transform()->set_position(Vec3(0, -100, 0));
      // A template's place in the list is the number in its name, so "Body0(Clone)" tells which
      // index was spawned.
      health->deadbody.emplace_back(t);
    }
    GameObject* torso = GameObject::Create("Torso");
    torso->transform()->SetParent(person->transform(), false);
    torso->transform()->set_localPosition(Vec3(0, 1, 0));
    torso->AddComponent<BoxCollider>()->size = Vec3(0.5f, 1.0f, 0.3f);
    Z* zone = torso->template AddComponent<Z>();
    if (zoneOut) *zoneOut = zone;
    // The zone gets its link to the health when it starts, so this frame has to run before any
    // shot.
    Frames(1);
    return health;
  }
  // The shot starts 40 units in front of the torso's centre at (3, 1, 0) and flies along +Z. It
  // has landed by the time this returns.
  void FireAtTorso(int damage) {
    GameObject* b = GameObject::Create("Shot");
    b->transform()->set_position(Vec3(3, 1, -40));
    b->transform()->set_rotation(LookRotation(Vec3(0, 0, 1)));
    b->AddComponent<kit::PhysicalBullet>()->Damage = damage;
    Frames(10);
  }
  // Steps of 0.05 s can overshoot the asked time by up to one step, so the callers leave a margin
  // around each deadline.
  void RunFor(float seconds) {
    const float end = Time::time() + seconds;
    while (Time::time() < end) Frame(0.05);
  }
  // An animator whose controller has the "Death" parameter.
  static Animator* AddAnimator(GameObject* go) {
    auto* anim = go->AddComponent<Animator>();
    anim->SetController(AnimatorController::Parse(
        nlohmann::json::parse(R"({"parameters": [{"name": "Death", "type": "bool"}],
                                 "states": [{"name": "Idle", "length": 1}]})"),
        "death.json"));
    return anim;
  }
  kit::KillScoreDisplay* display = nullptr;
};

TEST_F(HealthTest, DamageManager2HidesAtOnceRemovesAfterASecondAndTheBodyAfter15) {
  game::Hit_Body1* zone = nullptr;
  auto* health = MakePerson<game::damage_manager_2, game::Hit_Body1>(1, &zone);
  EXPECT_EQ(zone->damageManage.get(), health);
  // The person and the body are held by Ref because a Ref turns false once its object is
  // destroyed. The raw health pointer may not be read after that.
  Ref<GameObject> person(health->gameObject());
  FireAtTorso(100);
  EXPECT_EQ(health->hp, 0);
  Ref<GameObject> body(GameObject::Find("Body0(Clone)"));
  ASSERT_TRUE(body);
  EXPECT_NEAR(body->transform()->eulerAngles().y, 40, 1e-3);
  EXPECT_EQ(display->total, 10);
  ASSERT_TRUE(person);
  EXPECT_FALSE(person->activeSelf());
  // The waits add up from the death: 0.8 s is before the one-second removal and 1.2 s after it,
  // 14.2 s is before the body's 15 s and 15.7 s after it.
  RunFor(0.8f);
  EXPECT_TRUE(person);
  RunFor(0.4f);
  EXPECT_FALSE(person);
  RunFor(13.0f);
  EXPECT_TRUE(body);
  RunFor(1.5f);
  EXPECT_FALSE(body);
  EXPECT_EQ(display->kills, 1);
}

TEST_F(HealthTest, DamageManager1DiesOnceOnItsAnimatorWithoutABody) {
  struct Case {
    const char* what;
    bool byHit;  // else hp set to 0 and the per-frame check
  };
  for (const Case& c : {Case{"killing hit", true}, Case{"per-frame check at hp 0", false}}) {
    SCOPED_TRACE(c.what);
    // The reset takes the display made in SetUp with it, so each case makes its own.
    ResetAll();
    display = GameObject::Create("Score")->AddComponent<kit::KillScoreDisplay>();
    auto* health = MakePerson<game::DamageManager1, game::Hit_Body>(2);
    // The animator is added after the person's first frame, so the health cannot have picked it up
    // when it started.
    Animator* anim = AddAnimator(health->gameObject());
    ASSERT_TRUE(anim->HasParameter("Death"));
    if (c.byHit) {
      FireAtTorso(100);
    } else {
      // No hit is involved here, so only the check made each frame can notice the death.
      health->hp = 0;
      Frames(1);
    }
    EXPECT_TRUE(anim->GetBool("Death"));
    EXPECT_EQ(display->kills, 1);
    // hp stays at or below zero during these frames, so a check that forgot the death would credit
    // it again.
    Frames(10);
    EXPECT_EQ(display->kills, 1) << "dies once";
    EXPECT_EQ(CountNamed("Body0(Clone)") + CountNamed("Body1(Clone)"), 0);
    EXPECT_EQ(CountNamed("Person"), 1);
  }

  // An index without a dead body leaves the animator alone but still credits.
  auto* other = MakePerson<game::DamageManager1, game::Hit_Body>(1);
  Animator* anim = AddAnimator(other->gameObject());
  // The count carries over from the last case, so the credit is measured as a difference.
  const int before = display->kills;
  // The list holds only index 0, so 2 is past its end. The credit is still the 50 points of that
  // index.
  other->Dead(2);
  EXPECT_FALSE(anim->GetBool("Death"));
  EXPECT_EQ(display->kills, before + 1);
  EXPECT_EQ(display->lastScore, 50);
}

TEST_F(HealthTest, DamageManager1SpawnsItsFirstBodyOnceAndNeverScores) {
  game::hit_body_1* zone = nullptr;
  auto* health = MakePerson<game::damage_manager_1, game::hit_body_1>(2, &zone);
  EXPECT_EQ(zone->damageManage.get(), health);
  FireAtTorso(60);
  EXPECT_EQ(health->hp, 40);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 0);
  FireAtTorso(60);
  // hp is not clamped at zero: 100 - 60 leaves 40, and 40 - 60 gives -20.
  EXPECT_EQ(health->hp, -20);
  Ref<GameObject> body(GameObject::Find("Body0(Clone)"));
  ASSERT_TRUE(body);
  EXPECT_NEAR(glm::distance(body->transform()->position(), Vec3(3, 0, 0)), 0, 1e-4);
  EXPECT_NEAR(body->transform()->eulerAngles().y, 40, 1e-3);
  const float dist = health->distancedamage;
  // Both overloads must ignore a dead person. The distance 999 is far from the shot's real 40 or
  // so, so an overwritten distancedamage would show.
  health->ApplyDamage(50, Vec3(0), 999.0f, 0);
  health->ApplyDamage(50, Vec3(0), 999.0f);
  EXPECT_EQ(health->hp, -20);
  EXPECT_FLOAT_EQ(health->distancedamage, dist);
  RunFor(300);
  EXPECT_TRUE(body) << "never removed";
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  EXPECT_EQ(CountNamed("Body1(Clone)"), 0);
  EXPECT_EQ(CountNamed("Person"), 1);
  EXPECT_EQ(display->kills, 0);

  // Brought to exactly 0 from outside: the per-frame check places the body, once.
  auto* other = MakePerson<game::damage_manager_1, game::hit_body_1>(1);
  other->hp = 0;
  Frames(5);
  // The first person's body is still lying there and both templates are named Body0, so two means
  // exactly one new body.
  EXPECT_EQ(CountNamed("Body0(Clone)"), 2);
  EXPECT_EQ(display->kills, 0);
}

TEST_F(HealthTest, OnBloodMakesTheBodyOpaqueAgainAndTheLastStartedIsTheInstance) {
  auto skin = std::make_shared<Material>("skin", "Transparent/Diffuse");
  auto cloth = std::make_shared<Material>("cloth", "Transparent/Diffuse");
  skin->color = Color(0.2f, 0.4f, 0.6f, 0.1f);
  cloth->color = Color(0.9f, 0.8f, 0.7f, 0.3f);
  skin->SetFloat("_DissolveAmount", 0.7f);
  cloth->SetFloat("_DissolveAmount", 0.5f);

  auto* first = GameObject::Create("Blood1")->AddComponent<game::OnBlood>();
  // The empty entry in the middle must be skipped without stopping the loop before cloth.
  first->tranparentObject = {skin, nullptr, cloth};
  Frames(1);
  EXPECT_EQ(game::OnBlood::instance.get(), first);
  auto* second = GameObject::Create("Blood2")->AddComponent<game::OnBlood>();
  Frames(1);
  EXPECT_EQ(game::OnBlood::instance.get(), second);

  // MyFun also has to be registered under its name, not just be callable from C++.
  ASSERT_NE(TypeOf<game::OnBlood>()->FindOp("MyFun"), nullptr);
  // Called on the first object although the second is now the instance: it works on its own list.
  // Alpha goes to 1 and the other channels stay, but only the first material's dissolve is
  // cleared, so cloth keeps 0.5.
  first->MyFun();
  EXPECT_EQ(skin->color, Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_EQ(cloth->color, Color(0.9f, 0.8f, 0.7f, 1));
  EXPECT_FLOAT_EQ(skin->GetFloat("_DissolveAmount"), 0);
  EXPECT_FLOAT_EQ(cloth->GetFloat("_DissolveAmount"), 0.5f);
}

}  // namespace
