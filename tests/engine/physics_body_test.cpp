// Rigid bodies: gravity, resting on boxes, kinematic motion, forces, constraints and drag.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

// Drops, pushes and pins rigid bodies and checks where they come to rest, how fast they move and
// what a ray finds there. Tests assemble a scene from Ground and Crate, advance it with Steps and
// compare the result with hand-calculated motion. Each step is 0.02 s, so 50 steps make a second.
// Settings such as gravity are global, so everything is reset both before and after a test.
class PhysicsBodyTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
  static void Steps(int n) {
    for (int i = 0; i < n; ++i) Frame(0.02);
  }
};

GameObject* Ground() {
  GameObject* g = GameObject::Create("Ground");
  // A box 1 m high centred at -0.5 has its top face at y = 0, so a 1 m crate rests with its centre
  // at 0.5. There is no Rigidbody, so the ground stays put.
  g->transform()->set_position(Vec3(0, -0.5f, 0));
  g->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);
  return g;
}

// The collider keeps its default size, a 1 m cube, on which the resting heights in the tests
// depend.
Rigidbody* Crate(Vec3 pos, float mass = 1) {
  GameObject* c = GameObject::Create("Crate");
  c->transform()->set_position(pos);
  c->AddComponent<BoxCollider>();
  auto* rb = c->AddComponent<Rigidbody>();
  rb->mass = mass;
  return rb;
}

TEST_F(PhysicsBodyTest, ABodyFallsUnderGravityAndRestsOnABox) {
  Ground();
  Rigidbody* rb = Crate(Vec3(0, 20, 0), 3);
  Steps(50);  // 1 s of free fall
  EXPECT_NEAR(rb->velocity().y, -9.81f, 0.05f);
  // About 15.1 m. Euler steps of 0.02 s differ from the exact fall by roughly 0.1 m, hence the
  // wide tolerance.
  EXPECT_NEAR(rb->transform()->position().y, 20 - 0.5f * 9.81f, 0.15f);
  // The 19.5 m drop takes about 2 s, which leaves some 3 s of these 5 in all to settle.
  Steps(200);
  // On the ground's top face, still, upright.
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  EXPECT_GT(glm::dot(rb->transform()->up(), kUp), 0.999f);

  // Gravity is a setting; ResetAll restores it.
  Physics::gravity = Vec3(0, 9.81f, 0);
  // A body at rest may be asleep and would not notice that gravity has changed.
  rb->WakeUp();
  Steps(25);
  // Half a second of upward pull lifts it about 1.2 m, from 0.5 to 1.7.
  EXPECT_GT(rb->transform()->position().y, 1.5f);
  ResetAll();
  EXPECT_EQ(Physics::gravity, Vec3(0, -9.81f, 0));
}

TEST_F(PhysicsBodyTest, AKinematicBodyDoesNotFallAndFollowsItsMoves) {
  Ground();
  Rigidbody* platform = Crate(Vec3(0, 5, 0));
  platform->isKinematic = true;
  Steps(50);
  EXPECT_EQ(platform->transform()->position(), Vec3(0, 5, 0));

  // Moved by MovePosition and by its transform, it carries a crate standing on it upward.
  Rigidbody* rider = Crate(Vec3(0, 6.01f, 0));
  // The rider starts 1 cm above the platform's top at 5.5; this lets it settle before the lift
  // begins.
  Steps(20);
  for (int i = 0; i < 50; ++i) {
    // One move per step, 0.02 m in 0.02 s, is a steady 1 m/s. Fifty of them raise the platform
    // from 5 to 6 and the rider's centre from 6 to 7.
    platform->MovePosition(platform->position() + Vec3(0, 0.02f, 0));
    Steps(1);
  }
  EXPECT_NEAR(platform->transform()->position().y, 6, 1e-4f);
  EXPECT_NEAR(rider->transform()->position().y, 7, 0.05f);
  platform->transform()->set_position(Vec3(0, 6.5f, 0));
  Steps(1);
  // The body takes over a position written to the transform once a step has run.
  EXPECT_NEAR(platform->position().y, 6.5f, 1e-4f);

  // A body that turns kinematic in flight stops where it is.
  Rigidbody* falling = Crate(Vec3(10, 10, 0));
  Steps(20);
  falling->isKinematic = true;
  float y = falling->transform()->position().y;
  Steps(50);
  EXPECT_EQ(falling->transform()->position().y, y);
  falling->isKinematic = false;
  // Even from a standstill, 0.2 s of falling covers about 0.2 m, twice what the check asks.
  Steps(10);
  EXPECT_LT(falling->transform()->position().y, y - 0.1f);
}

TEST_F(PhysicsBodyTest, ForceModesChangeVelocityByTheirOwnMeasure) {
  struct Case {
    ForceMode mode;
    Vec3 expected;  // velocity after one step, for 10 N-ish along X on a 2 kg body
  };
  // Force and Impulse are divided by the 2 kg mass, Force and Acceleration are multiplied by the
  // 0.02 s step. 10 therefore becomes 0.1, 0.2, 5 and 10 m/s in turn.
  const Case cases[] = {
      {ForceMode::Force, Vec3(10.0f / 2 * 0.02f, 0, 0)},
      {ForceMode::Acceleration, Vec3(10 * 0.02f, 0, 0)},
      {ForceMode::Impulse, Vec3(10.0f / 2, 0, 0)},
      {ForceMode::VelocityChange, Vec3(10, 0, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    ResetAll();
    Rigidbody* rb = Crate(Vec3(0), 2);
    // Without gravity, and with nothing to collide with, the applied force is the only cause of
    // motion.
    rb->useGravity = false;
    rb->AddForce(Vec3(10, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
    // Forces last one step; the body keeps its speed.
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected.x, 1e-4f);
  }
  // A kinematic body ignores forces.
  Rigidbody* k = Crate(Vec3(5, 0, 0));
  k->isKinematic = true;
  k->AddForce(Vec3(100, 0, 0), ForceMode::VelocityChange);
  Steps(5);
  EXPECT_EQ(k->transform()->position(), Vec3(5, 0, 0));
}

TEST_F(PhysicsBodyTest, ConstraintsFreezeTheirAxes) {
  Rigidbody* rb = Crate(Vec3(0, 10, 0));
  // The flags combine as bits: height and all rotation are locked, x and z stay free, so the push
  // below still moves the crate 1 m in a second.
  rb->constraints = kFreezePositionY | kFreezeRotation;
  rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
  rb->AddTorque(Vec3(0, 5, 0), ForceMode::VelocityChange);
  Steps(50);
  Vec3 p = rb->transform()->position();
  EXPECT_NEAR(p.y, 10, 1e-4f);
  EXPECT_NEAR(p.x, 1, 0.03f);
  EXPECT_GT(glm::dot(rb->transform()->forward(), kForward), 0.9999f);

  // Released, it falls and turns.
  rb->constraints = kFreezeNone;
  // The torque has to be given again. A spin near 5 afterwards, not 10, shows that the one applied
  // while frozen was not stored up.
  rb->AddTorque(Vec3(0, 5, 0), ForceMode::VelocityChange);
  Steps(10);
  EXPECT_LT(rb->transform()->position().y, 9.9f);
  EXPECT_NEAR(rb->angularVelocity().y, 5, 0.1f);
}

TEST_F(PhysicsBodyTest, DragSlowsABodyAndAngularDragItsSpin) {
  Rigidbody* rb = Crate(Vec3(0));
  rb->useGravity = false;
  rb->drag = 1;
  rb->angularDrag = 1;
  rb->set_velocity(Vec3(10, 0, 0));
  rb->set_angularVelocity(Vec3(0, 10, 0));
  Steps(50);
  // Divided by (1 + drag dt) each step: about e^-1 after a second.
  float expected = 10 * std::pow(1 / (1 + 0.02f), 50.0f);
  EXPECT_NEAR(rb->velocity().x, expected, 0.05f);
  EXPECT_NEAR(rb->angularVelocity().y, expected, 0.05f);
}

TEST_F(PhysicsBodyTest, ADisabledBodyLeavesItsCollidersFollowingTheirTransform) {
  Ground();
  Rigidbody* rb = Crate(Vec3(0, 5, 0));
  Steps(10);
  rb->set_enabled(false);
  float y = rb->transform()->position().y;
  Steps(20);
  EXPECT_EQ(rb->transform()->position().y, y);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0, 20, 0), Vec3(0, -1, 0)), hit, 100));
  // With its body disabled the collider is still in the world but belongs to no body. The ray
  // meets its top face, half a metre above the centre.
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_NEAR(hit.point.y, y + 0.5f, 1e-3f);
  rb->set_enabled(true);
  Steps(5);
  EXPECT_LT(rb->transform()->position().y, y - 0.05f);
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0, 20, 0), Vec3(0, -1, 0)), hit, 100));
  EXPECT_EQ(hit.rigidbody(), rb);
}

// Stops its body where it first hits something and takes its collider out, from inside the
// contact callback.
class PinOnContact : public Behaviour {
 public:
  int hits = 0;
  // Runs while contacts are being delivered, so body and collider both change in the middle of a
  // step. Becoming kinematic ends the motion; disabling the collider prevents further contacts and
  // lets rays through.
  void OnCollisionEnter(const Collision&) override {
    ++hits;
    GetComponent<Rigidbody>()->isKinematic = true;
    GetComponent<Rigidbody>()->constraints = kFreezeRotation;
    GetComponent<Collider>()->set_enabled(false);
  }
};

TEST_F(PhysicsBodyTest, ABodyPinnedByItsOwnContactCallbackStaysWhereItLanded) {
  Ground();
  GameObject* g = GameObject::Create("Falling");
  g->transform()->set_position(Vec3(0, 4, 0));
  // Tilted and spinning, the capsule would go on tipping over after touching down unless the
  // callback really stops it.
  g->transform()->set_eulerAngles(Vec3(0, 0, 30));
  g->AddComponent<CapsuleCollider>();
  auto* rb = g->AddComponent<Rigidbody>();
  rb->set_angularVelocity(Vec3(0, 0, 2));
  auto* pin = g->AddComponent<PinOnContact>();
  Steps(100);
  // One hit exactly: the disabled collider must not report the ground again.
  ASSERT_EQ(pin->hits, 1);
  Vec3 p = g->transform()->position();
  Quat q = g->transform()->rotation();
  EXPECT_LT(p.y, 1.1f);
  Steps(100);
  // Compared exactly, since a pinned body may not drift at all, not even by the remainder of the
  // landing step.
  EXPECT_EQ(g->transform()->position(), p);
  EXPECT_EQ(g->transform()->rotation(), q);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(p.x, 10, p.z), Vec3(0, -1, 0)), hit, 20));
  // The ray passes through the spot where the body hangs and reaches the ground, as the capsule's
  // collider is out.
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
}

TEST_F(PhysicsBodyTest, AColliderTakenOutFromUnderItsBodyStaysBehind) {
  Ground();
  Rigidbody* rb = Crate(Vec3(0, 5, 0));
  GameObject* flag = GameObject::Create("Flag");
  // False keeps the local values instead of the world pose, so the flag sits 1 m above the crate's
  // centre. A collider on a child counts as part of the body above it.
  flag->transform()->SetParent(rb->transform(), false);
  flag->transform()->set_localPosition(Vec3(0, 1, 0));
  flag->AddComponent<SphereCollider>()->radius = 0.2f;
  Steps(5);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0, 20, 0), Vec3(0, -1, 0)), hit, 30));
  EXPECT_EQ(hit.gameObject(), flag);
  EXPECT_EQ(hit.rigidbody(), rb);
  // Detaching leaves the flag where it is in the world, in mid-air. The crate falls on without it,
  // and the flag's collider now has no body.
  flag->transform()->SetParent(nullptr);
  Vec3 left = flag->transform()->position();
  Steps(100);
  EXPECT_NEAR(rb->transform()->position().y, 0.5f, 0.03f);
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0, 20, 0), Vec3(0, -1, 0)), hit, 30));
  EXPECT_EQ(hit.gameObject(), flag);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_NEAR(hit.point.y, left.y + 0.2f, 1e-3f);
}

// A body resting on the ground while its colliders come, go and change size.
TEST_F(PhysicsBodyTest, ABodysShapeFollowsItsColliders) {
  Ground();
  GameObject* raft = GameObject::Create("Raft");
  raft->transform()->set_position(Vec3(0, 1, 0));
  // The raft has no collider of its own; its shape is made up of the boxes on its children, at x =
  // -2 and 2.
  auto* rb = raft->AddComponent<Rigidbody>();
  auto part = [&](const char* name, float x) {
    GameObject* g = GameObject::Create(name);
    g->transform()->SetParent(raft->transform(), false);
    g->transform()->set_localPosition(Vec3(x, 0, 0));
    return g->AddComponent<BoxCollider>();
  };
  BoxCollider* left = part("Left", -2);
  BoxCollider* right = part("Right", 2);
  Steps(100);
  EXPECT_NEAR(raft->transform()->position().y, 0.5f, 0.03f);
  auto down = [](float x) { return Ray(Vec3(x, 10, 0), Vec3(0, -1, 0)); };
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(down(-2), hit, 20));
  EXPECT_EQ(hit.collider, left);

  left->set_enabled(false);
  Steps(5);
  ASSERT_TRUE(Physics::Raycast(down(-2), hit, 20));
  EXPECT_EQ(hit.gameObject()->name(), "Ground");
  right->size = Vec3(1, 1, 3);  // now 3 m long
  Steps(100);
  // The one box left spans x from 1.5 to 2.5, well off the raft's origin. It stays level only if
  // the balance point moves with the colliders.
  EXPECT_NEAR(raft->transform()->position().y, 0.5f, 0.03f);
  // At z = 1.3 the ray misses a 1 m box, which reaches 0.5, and hits a 3 m one, which reaches 1.5.
  // This proves that the new size arrived.
  ASSERT_TRUE(Physics::Raycast(Ray(Vec3(2, 10, 1.3f), Vec3(0, -1, 0)), hit, 20));
  EXPECT_EQ(hit.collider, right);
  EXPECT_NEAR(hit.point.y, 1, 0.03f);

  BoxCollider* middle = part("Middle", 0);
  // Removes the child object with its collider, so the raft must now rest on the middle box alone.
  Destroy(right->gameObject());
  Steps(100);
  EXPECT_NEAR(raft->transform()->position().y, 0.5f, 0.05f);
  ASSERT_TRUE(Physics::Raycast(down(0), hit, 20));
  EXPECT_EQ(hit.collider, middle);
  // The ray may still hit the ground, which has no body. Only a hit on something with a body would
  // mean that the destroyed box is still part of the raft.
  EXPECT_FALSE(Physics::Raycast(down(2), hit, 20) && hit.rigidbody());
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

}  // namespace
