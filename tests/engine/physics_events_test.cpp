// Trigger and contact messages: who gets them, when, how often, and what switching things off
// in between does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

std::vector<std::string> events;

// Writes "<object> enter|exit|hit <other object>".
class Recorder : public Behaviour {
 public:
  Collision last;
  Vec3 positionAtEnter{0};
  void OnTriggerEnter(Collider* other) override {
    events.push_back(name() + " enter " + other->name());
    positionAtEnter = other->transform()->position();
  }
  void OnTriggerExit(Collider* other) override { events.push_back(name() + " exit " + other->name()); }
  void OnCollisionEnter(const Collision& c) override {
    events.push_back(name() + " hit " + c.gameObject->name());
    last = c;
  }
};

// Moves its object at a constant speed every frame, as a path follower or a script would.
class Walker : public Behaviour {
 public:
  Vec3 speed{0};
  void Update() override { transform()->set_position(transform()->position() + speed * Time::deltaTime()); }
};

class PhysicsEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    events.clear();
  }
  void TearDown() override {
    ResetAll();
    events.clear();
  }
  // One fixed step per frame.
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(0.02);
  }
};

GameObject* Cube(const char* name, Vec3 pos, Vec3 size, bool trigger) {
  GameObject* go = GameObject::Create(name);
  go->transform()->set_position(pos);
  auto* box = go->AddComponent<BoxCollider>();
  box->size = size;
  box->isTrigger = trigger;
  go->AddComponent<Recorder>();
  return go;
}

// A person: a capsule moved by its transform, no body.
GameObject* Person(const char* name, Vec3 pos, Vec3 speed) {
  GameObject* go = GameObject::Create(name);
  go->transform()->set_position(pos);
  auto* capsule = go->AddComponent<CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  capsule->center = Vec3(0, 0.9f, 0);
  go->AddComponent<Recorder>();
  go->AddComponent<Walker>()->speed = speed;
  return go;
}

TEST_F(PhysicsEventsTest, APersonWalkingThroughATriggerCubeEntersOnceAndLeavesOnce) {
  GameObject* cube = Cube("Cube", Vec3(5, 1, 0), Vec3(2), true);
  GameObject* person = Person("Person", Vec3(0, 0, 0), Vec3(3, 0, 0));
  Steps(200);  // 4 s: from x = 0 to x = 12
  EXPECT_EQ(events, (std::vector<std::string>{"Cube enter Person", "Person enter Cube", "Cube exit Person",
                                              "Person exit Cube"}));
  // Reported in the step the capsule's edge (0.3 m ahead) crossed the cube's face at x = 4.
  float x = cube->GetComponent<Recorder>()->positionAtEnter.x;
  EXPECT_GT(x, 3.7f);
  EXPECT_LE(x, 3.7f + 0.061f);
  EXPECT_GT(person->transform()->position().x, 11.9f);
}

TEST_F(PhysicsEventsTest, ACollidersSwitchedOffInsideATriggerFireNothingMore) {
  struct Case {
    const char* what;
    bool onCube;  // switch off the trigger instead of the person
    void (*off)(GameObject*);
    void (*on)(GameObject*);  // null: gone for good
  };
  const Case cases[] = {
      {"person's collider disabled", false, [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(false); },
       [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(true); }},
      {"person deactivated", false, [](GameObject* g) { g->SetActive(false); }, [](GameObject* g) { g->SetActive(true); }},
      {"person destroyed", false, [](GameObject* g) { Destroy(g); }, nullptr},
      {"trigger disabled", true, [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(false); },
       [](GameObject* g) { g->GetComponent<Collider>()->set_enabled(true); }},
      {"trigger destroyed", true, [](GameObject* g) { Destroy(g); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    events.clear();
    GameObject* cube = Cube("Cube", Vec3(0, 1, 0), Vec3(4), true);
    GameObject* person = Person("Person", Vec3(-0.5f, 0, 0), Vec3(0.5f, 0, 0));  // stays inside
    Steps(5);
    ASSERT_EQ(events, (std::vector<std::string>{"Cube enter Person", "Person enter Cube"}));
    events.clear();
    GameObject* target = c.onCube ? cube : person;
    c.off(target);
    Steps(20);
    EXPECT_TRUE(events.empty()) << events.front();
    if (c.on) {
      // Back on, still inside: a new entry.
      c.on(target);
      Steps(5);
      EXPECT_EQ(events, (std::vector<std::string>{"Cube enter Person", "Person enter Cube"}));
    }
  }
}

TEST_F(PhysicsEventsTest, AFlyingBulletsTriggerMeetsAHeadAndABody) {
  // The target: a body collider moved by its transform and a static head collider, no body.
  GameObject* target = Person("Target", Vec3(0, 0, 10), Vec3(0));
  target->set_tag("floor");
  GameObject* head = GameObject::Create("Head");
  head->set_tag("Head");
  head->transform()->set_position(Vec3(0, 2.0f, 10));
  head->AddComponent<SphereCollider>()->radius = 0.15f;
  head->AddComponent<Recorder>();

  auto fire = [](Vec3 from, Vec3 speed) {
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->set_tag("Bullet");
    bullet->transform()->set_position(from);
    auto* s = bullet->AddComponent<SphereCollider>();
    s->radius = 0.1f;
    s->isTrigger = true;
    bullet->AddComponent<Recorder>();
    bullet->AddComponent<Walker>()->speed = speed;
    return bullet;
  };
  fire(Vec3(0, 2.0f, 0), Vec3(0, 0, 10));
  Steps(60);  // at 0.2 m a step it cannot pass the head unseen
  EXPECT_EQ(events, (std::vector<std::string>{"Head enter Bullet", "Bullet enter Head", "Head exit Bullet",
                                              "Bullet exit Head"}));
  events.clear();
  fire(Vec3(0, 1.0f, 0), Vec3(0, 0, 10));
  Steps(100);
  EXPECT_EQ(events, (std::vector<std::string>{"Target enter Bullet", "Bullet enter Target", "Target exit Bullet",
                                              "Bullet exit Target"}));
}

// Too fast to be seen inside anything at the end of a step: what it passed through still
// reports, entered in one step and left in the next.
TEST_F(PhysicsEventsTest, AFastBulletCannotPassThroughUnseen) {
  GameObject* head = GameObject::Create("Head");
  head->transform()->set_position(Vec3(0, 0, 10.1f));
  head->AddComponent<SphereCollider>()->radius = 0.15f;
  head->AddComponent<Recorder>();
  Cube("NearMiss", Vec3(3, 0, 20.1f), Vec3(1), true);
  auto fire = [](Vec3 from, Vec3 speed, bool trigger) {
    GameObject* bullet = GameObject::Create("Bullet");
    bullet->transform()->set_position(from);
    auto* s = bullet->AddComponent<SphereCollider>();
    s->radius = 0.05f;
    s->isTrigger = trigger;
    bullet->AddComponent<Recorder>();
    bullet->AddComponent<Walker>()->speed = speed;
  };
  fire(Vec3(0), Vec3(0, 0, 400), true);  // 8 m a step
  Steps(10);
  EXPECT_EQ(events, (std::vector<std::string>{"Head enter Bullet", "Bullet enter Head", "Head exit Bullet",
                                              "Bullet exit Head"}));
  events.clear();
  // A solid one (no body) through a trigger; and nothing from passing beside it.
  fire(Vec3(3, 0, 0), Vec3(0, 0, 400), false);
  fire(Vec3(5, 0, 0), Vec3(0, 0, 400), false);
  Steps(10);
  EXPECT_EQ(events, (std::vector<std::string>{"NearMiss enter Bullet", "Bullet enter NearMiss",
                                              "NearMiss exit Bullet", "Bullet exit NearMiss"}));
}

TEST_F(PhysicsEventsTest, ACarsBodyEntersAGoalAndItsOwnerHearsOfIt) {
  GameObject* goal = Cube("Goal", Vec3(0, 1, 10), Vec3(4, 2, 2), true);
  GameObject* car = GameObject::Create("Car");
  car->transform()->set_position(Vec3(0, 1, 0));
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  car->AddComponent<Recorder>();
  GameObject* chassis = GameObject::Create("Chassis");
  chassis->transform()->SetParent(car->transform(), false);
  chassis->AddComponent<BoxCollider>()->size = Vec3(2, 1, 4);
  chassis->AddComponent<Recorder>();
  rb->set_velocity(Vec3(0, 0, 5));
  Steps(50);  // 5 m: the chassis's front (z = 7) is 1 m short of the goal
  EXPECT_TRUE(events.empty());
  Steps(30);
  EXPECT_EQ(events, (std::vector<std::string>{"Goal enter Chassis", "Chassis enter Goal", "Car enter Goal"}));
  events.clear();
  Steps(200);
  EXPECT_EQ(events, (std::vector<std::string>{"Goal exit Chassis", "Chassis exit Goal", "Car exit Goal"}));
  EXPECT_NEAR(car->transform()->position().z, 28, 0.05f);
  (void)goal;
}

TEST_F(PhysicsEventsTest, TwoTriggersMeetButCollidersOfOneObjectDoNot) {
  GameObject* a = Cube("A", Vec3(0), Vec3(2), true);
  a->AddComponent<SphereCollider>()->radius = 0.3f;  // a second collider of the same object, inside the first
  Cube("B", Vec3(1.5f, 0, 0), Vec3(2), true);
  Steps(3);
  EXPECT_EQ(events, (std::vector<std::string>{"A enter B", "B enter A"}));
}

TEST_F(PhysicsEventsTest, ABodyLandingOnTheGroundReportsOneContactToBoth) {
  GameObject* ground = Cube("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20), false);
  GameObject* crate = Cube("Crate", Vec3(0, 3, 0), Vec3(1), false);
  auto* rb = crate->AddComponent<Rigidbody>();
  rb->mass = 5;
  Steps(33);  // falls 2.5 m in about 0.71 s
  EXPECT_TRUE(events.empty());
  Steps(167);  // and rests there
  EXPECT_EQ(events, (std::vector<std::string>{"Ground hit Crate", "Crate hit Ground"}));
  const Collision& onCrate = crate->GetComponent<Recorder>()->last;
  EXPECT_EQ(onCrate.collider, ground->GetComponent<Collider>());
  EXPECT_EQ(onCrate.rigidbody, nullptr);
  EXPECT_GT(onCrate.normal.y, 0.99f);  // away from the ground
  EXPECT_GT(onCrate.relativeVelocity.y, 5.0f);  // the ground came up at about 7 m/s
  const Collision& onGround = ground->GetComponent<Recorder>()->last;
  EXPECT_EQ(onGround.rigidbody, rb);
  EXPECT_LT(onGround.normal.y, -0.99f);
  EXPECT_NEAR(onGround.point.y, 0, 0.1f);  // where they met, give or take the first step's overlap
}

// Callbacks that switch off and destroy what they are told about, in the middle of the
// delivery: the rest of the delivery skips what was switched off.
class Trap : public Behaviour {
 public:
  void OnTriggerEnter(Collider* other) override {
    other->set_enabled(false);
    Destroy(gameObject());
  }
};

TEST_F(PhysicsEventsTest, CallbacksMaySwitchOffAndDestroyWhatTheyMeet) {
  GameObject* trap = Cube("Trap", Vec3(0), Vec3(4), true);
  trap->AddComponent<Trap>();
  Cube("First", Vec3(1, 0, 0), Vec3(1), false);
  Cube("Second", Vec3(-1, 0, 0), Vec3(1), false);
  Steps(1);
  // In the order the colliders came into the world; neither intruder hears of it, as each
  // was switched off before its turn.
  EXPECT_EQ(events, (std::vector<std::string>{"Trap enter First", "Trap enter Second"}));
  Steps(10);
  EXPECT_EQ(events.size(), 2u);
  EXPECT_EQ(GameObject::Find("Trap"), nullptr);
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(Ray(Vec3(-5, 0, 0), Vec3(1, 0, 0)), hit, 10, QueryTriggerInteraction::Collide));
}

}  // namespace
