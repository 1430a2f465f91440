// The damage component: damage, death routine, dead-body swap and pose, removal, score credit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "kit/fps/damage_manager.h"
#include "kit/fps/kill_score.h"

using namespace engine;
using coretest::Frames;
using kit::DamageManager;
using kit::KillScoreDisplay;

namespace {

int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

class DamageTest : public coretest::CoreTest {
 protected:
  // A character with `bodies` dead-body templates named Body0, Body1, ... and a score display.
  DamageManager* MakeCharacter(int bodies, int hp = 100) {
    GameObject* person = GameObject::Create("Person");
    person->transform()->set_position(Vec3(5, 0, 10));
    person->transform()->set_eulerAngles(Vec3(0, 30, 0));
    auto* dm = person->AddComponent<DamageManager>();
    dm->hp = hp;
    for (int i = 0; i < bodies; ++i) {
      GameObject* t = GameObject::Create("Body" + std::to_string(i));
      t->transform()->set_position(Vec3(0, -100, 0));
      dm->deadbody.emplace_back(t);
    }
    return dm;
  }
  KillScoreDisplay* MakeDisplay() { return GameObject::Create("Score")->AddComponent<KillScoreDisplay>(); }
};

TEST_F(DamageTest, KillingHitSwapsInTheZonesBodyAndCreditsItsScore) {
  struct Case {
    const char* what;
    int damage, suffix;
    const char* body;
    int score;
  };
  const Case cases[] = {
      {"body hit", 100, 0, "Body0(Clone)", 10},
      {"head hit", 300, 2, "Body2(Clone)", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    KillScoreDisplay* display = MakeDisplay();
    DamageManager* dm = MakeCharacter(3);
    dm->ApplyDamage(c.damage, Vec3(0, 0, 50), 123.4f, c.suffix);
    EXPECT_EQ(dm->hp, 100 - c.damage);
    EXPECT_FLOAT_EQ(dm->distancedamage, 123.4f);
    EXPECT_EQ(CountNamed(c.body), 1);
    GameObject* body = GameObject::Find(c.body);
    ASSERT_NE(body, nullptr);
    EXPECT_NEAR(glm::distance(body->transform()->position(), Vec3(5, 0, 10)), 0, 1e-4);
    EXPECT_NEAR(body->transform()->eulerAngles().y, 30, 1e-3);
    EXPECT_EQ(display->total, c.score);
    EXPECT_EQ(display->kills, 1);
    EXPECT_FLOAT_EQ(display->lastDistance, 123.4f);
    // The per-frame check does not run the death a second time.
    Frames(5);
    EXPECT_EQ(display->kills, 1);
    EXPECT_EQ(CountNamed("Body0(Clone)") + CountNamed("Body1(Clone)") + CountNamed("Body2(Clone)"), 1);
  }
}

TEST_F(DamageTest, NonLethalHitOnlyLowersHpAndDeadCharactersIgnoreHits) {
  KillScoreDisplay* display = MakeDisplay();
  DamageManager* dm = MakeCharacter(3, 200);
  dm->ApplyDamage(101, Vec3(0), 50.0f, 0);
  EXPECT_EQ(dm->hp, 99);
  EXPECT_FLOAT_EQ(dm->distancedamage, 50.0f);
  Frames(2);
  EXPECT_EQ(display->kills, 0);
  ASSERT_EQ(CountNamed("Person"), 1);

  // hp exactly 0 is dead; later hits change neither hp nor the distance.
  dm->hp = 0;
  dm->ApplyDamage(40, Vec3(0), 999.0f);
  dm->ApplyDamage(40, Vec3(0), 999.0f, 2);
  EXPECT_EQ(dm->hp, 0);
  EXPECT_FLOAT_EQ(dm->distancedamage, 50.0f);
  EXPECT_EQ(display->kills, 0);  // the four-argument hit on a dead character runs no death
  Frames(1);                     // the per-frame check picks a body at random
  EXPECT_EQ(display->kills, 1);
  EXPECT_EQ(display->total, 10);
  EXPECT_EQ(CountNamed("Body0(Clone)") + CountNamed("Body1(Clone)") + CountNamed("Body2(Clone)"), 1);
}

TEST_F(DamageTest, IndexOutOfRangeSpawnsNothingButCreditsAndTheCheckRetries) {
  KillScoreDisplay* display = MakeDisplay();
  DamageManager* dm = MakeCharacter(1);
  Ref<GameObject> person(dm->gameObject());

  // A head hit without a head-shot body: 50 at once, the character stays...
  dm->ApplyDamage(300, Vec3(0), 10.0f, 2);
  EXPECT_EQ(display->total, 50);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 0);
  EXPECT_FALSE(dm->removing());
  // ...and the next frame's check dies again with a random index (here 0): body and plain score.
  Frames(1);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  EXPECT_EQ(display->total, 60);
  EXPECT_EQ(display->kills, 2);

  // Dead() itself with a bad index.
  DamageManager* other = MakeCharacter(2);
  other->Dead(-1);
  other->Dead(7);
  EXPECT_EQ(display->kills, 4);
  EXPECT_EQ(display->lastScore, 10);
  EXPECT_FALSE(other->removing());
}

TEST_F(DamageTest, NoScoreDisplayStillDies) {
  DamageManager* dm = MakeCharacter(1);
  Ref<GameObject> person(dm->gameObject());
  dm->ApplyDamage(100, Vec3(0), 1.0f, 0);
  EXPECT_EQ(CountNamed("Body0(Clone)"), 1);
  Frames(2);
  EXPECT_FALSE(person);
}

TEST_F(DamageTest, LivingGoesOnALaterFrameAndTheBodyAfter200Seconds) {
  DamageManager* dm = MakeCharacter(1);
  Ref<GameObject> person(dm->gameObject());
  Frames(1);
  dm->hp = -5;  // as the rifle subtracts
  Frames(1);    // the check dies in this frame's Update
  Ref<GameObject> body(GameObject::Find("Body0(Clone)"));
  ASSERT_TRUE(body);
  EXPECT_TRUE(person) << "a 0.001 s delay never lands in the frame that scheduled it";
  Frames(1);
  EXPECT_FALSE(person);

  const float died = Time::time();
  while (Time::time() < died + 199.0f) Frame(0.25);
  EXPECT_TRUE(body);
  while (Time::time() < died + 200.3f) Frame(0.25);
  EXPECT_FALSE(body);
}

TEST_F(DamageTest, PoseCopyMatchesChildrenByName) {
  // Living: Root / Hips / {Spine / Head, LeftLeg}; body: Root / Hips / {Spine / Head, Tail}, Extra.
  GameObject* src = GameObject::Create("Src");
  GameObject* dst = GameObject::Create("Dst");
  auto child = [](GameObject* parent, const char* name, Vec3 pos, Vec3 euler) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(parent->transform(), false);
    g->transform()->set_localPosition(pos);
    g->transform()->set_localEulerAngles(euler);
    return g;
  };
  src->transform()->set_position(Vec3(10, 0, 0));
  src->transform()->set_eulerAngles(Vec3(0, 90, 0));
  GameObject* sHips = child(src, "Hips", Vec3(0, 1, 0), Vec3(10, 0, 0));
  GameObject* sSpine = child(sHips, "Spine", Vec3(0, 0.5f, 0), Vec3(0, 0, 45));
  GameObject* sHead = child(sSpine, "Head", Vec3(0, 0.4f, 0), Vec3(-30, 20, 0));
  child(sHips, "LeftLeg", Vec3(-0.2f, -0.5f, 0), Vec3(80, 0, 0));

  GameObject* dHips = child(dst, "Hips", Vec3(0, 0, 0), Vec3(0, 0, 0));
  GameObject* dSpine = child(dHips, "Spine", Vec3(0, 0, 0), Vec3(0, 0, 0));
  GameObject* dHead = child(dSpine, "Head", Vec3(0, 0, 0), Vec3(0, 0, 0));
  GameObject* dTail = child(dHips, "Tail", Vec3(0, 0, -1), Vec3(0, 0, 0));
  GameObject* dExtra = child(dst, "Head", Vec3(3, 3, 3), Vec3(0, 0, 0));  // no namesake at this level

  Vec3 tailBefore = dTail->transform()->localPosition();
  DamageManager::CopyTransformsRecurse(src->transform(), dst->transform());

  for (auto [s, d] : {std::pair{src, dst}, {sHips, dHips}, {sSpine, dSpine}, {sHead, dHead}}) {
    SCOPED_TRACE(d->name());
    EXPECT_NEAR(glm::distance(s->transform()->position(), d->transform()->position()), 0, 1e-4);
    EXPECT_NEAR(std::abs(glm::dot(s->transform()->rotation(), d->transform()->rotation())), 1, 1e-5);
  }
  EXPECT_EQ(dTail->transform()->localPosition(), tailBefore);
  EXPECT_EQ(dExtra->transform()->localPosition(), Vec3(3, 3, 3));
}

}  // namespace
