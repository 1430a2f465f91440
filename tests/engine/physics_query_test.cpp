// Ray casts and overlap queries against colliders placed by their transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/data/scene_file.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

class PhysicsQueryTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

template <class C>
C* Make(const char* name, Vec3 pos, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1)) {
  GameObject* go = GameObject::Create(name);
  go->transform()->set_position(pos);
  go->transform()->set_eulerAngles(euler);
  go->transform()->set_localScale(scale);
  return go->AddComponent<C>();
}

const Ray kForwardRay(Vec3(0), Vec3(0, 0, 1));

TEST_F(PhysicsQueryTest, NearestOfOverlappingCollidersIsHit) {
  auto* far = Make<BoxCollider>("Far", Vec3(0, 0, 6));
  far->size = Vec3(4, 4, 4);  // front face at z = 4
  auto* near = Make<SphereCollider>("Near", Vec3(0, 0, 4.5f));
  near->radius = 1.5f;  // front at z = 3, overlapping the box
  Make<CapsuleCollider>("Behind", Vec3(0, 0, 12));

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject()->name(), "Near");
  EXPECT_NEAR(hit.distance, 3.0f, 1e-4f);
  ExpectNear(hit.point, Vec3(0, 0, 3));
  ExpectNear(hit.normal, Vec3(0, 0, -1));

  // All of them, nearest first; a shorter ray stops short of the rest.
  auto all = Physics::RaycastAll(kForwardRay, 100);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].collider, near);
  EXPECT_EQ(all[1].collider, far);
  EXPECT_NEAR(all[1].distance, 4.0f, 1e-4f);
  EXPECT_EQ(all[2].gameObject()->name(), "Behind");
  EXPECT_NEAR(all[2].distance, 11.5f, 1e-4f);
  EXPECT_EQ(Physics::RaycastAll(kForwardRay, 3.5f).size(), 1u);
  EXPECT_FALSE(Physics::Raycast(kForwardRay, hit, 2.9f));
}

// Each shape under rotation, scale and a centre offset: where a ray along +Z from the origin
// meets it.
TEST_F(PhysicsQueryTest, ShapesAreHitWhereTheyArePlaced) {
  struct Case {
    const char* what;
    std::function<Collider*()> make;
    float distance;
    Vec3 normal;
  };
  std::vector<Case> cases = {
      {"box turned 30 degrees meets the ray on its turned front face",
       [] { return Make<BoxCollider>("B", Vec3(0, 0, 10), Vec3(0, 30, 0)); }, 10 - 0.5f / std::cos(glm::radians(30.0f)),
       Vec3(-0.5f, 0, -std::cos(glm::radians(30.0f)))},
      {"box scaled and offset by its centre",
       [] {
         auto* b = Make<BoxCollider>("B", Vec3(0, 0, 10), Vec3(0), Vec3(1, 1, 4));
         b->center = Vec3(0, 0, -1);  // world centre at z = 6, half depth 2
         return b;
       },
       4, Vec3(0, 0, -1)},
      {"sphere scaled by its largest axis", [] { return Make<SphereCollider>("S", Vec3(0, 0, 10), Vec3(0), Vec3(1, 3, 1)); },
       8.5f, Vec3(0, 0, -1)},
      {"capsule lying along Z meets with its cap",
       [] {
         auto* c = Make<CapsuleCollider>("C", Vec3(0, 0, 10));
         c->direction = 2;
         c->height = 4;
         return c;
       },
       8, Vec3(0, 0, -1)},
      {"upright capsule hit on its side, off-centre",
       [] { return Make<CapsuleCollider>("C", Vec3(0.3f, 0.5f, 10)); }, 10 - std::sqrt(0.25f - 0.09f),
       glm::normalize(Vec3(-0.3f, 0, -std::sqrt(0.25f - 0.09f)))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetAll();
    Collider* col = c.make();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 50));
    EXPECT_EQ(hit.collider, col);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    ExpectNear(hit.normal, c.normal, 1e-3f);
    ExpectNear(hit.point, Vec3(0, 0, c.distance), 1e-3f);
  }
}

// A sniper's ray from 100 m that only grazes a head or a body still lands on its surface: the
// hit point is within a millimetre of the shape, however close to the edge it passes.
TEST_F(PhysicsQueryTest, AGrazingRayFromAfarLandsOnTheSurface) {
  const Vec3 eye(0.3f, 26, 5);
  for (float across : {0.0f, 0.9f, 0.97f, 0.995f}) {
    SCOPED_TRACE(across);
    for (bool sphere : {true, false}) {
      ResetAll();
      Collider* col = sphere ? static_cast<Collider*>(Make<SphereCollider>("Head", Vec3(7.8f, 1.63f, 107)))
                             : static_cast<Collider*>(Make<CapsuleCollider>("Body", Vec3(7.8f, 0.74f, 107)));
      if (sphere) static_cast<SphereCollider*>(col)->radius = 0.14f;
      const ColliderGeometry g = col->geometry();
      const Vec3 to = glm::normalize(g.position - eye);
      const Vec3 side = glm::normalize(glm::cross(to, Vec3(0, 1, 0)));
      RaycastHit hit;
      ASSERT_TRUE(Physics::Raycast(Ray(eye, glm::normalize(g.position + side * (across * g.radius) - eye)), hit, 1800));
      EXPECT_EQ(hit.collider, col);
      EXPECT_LT(glm::length(g.ClosestPoint(hit.point) - hit.point), 1e-3f) << (sphere ? "sphere" : "capsule") << ": off its surface";
      EXPECT_FALSE(g.Contains(hit.point - glm::normalize(hit.point - eye) * 2e-3f)) << (sphere ? "sphere" : "capsule") << ": past its surface";
    }
  }
}

TEST_F(PhysicsQueryTest, TriggersAndSwitchedOffCollidersAreSkipped) {
  auto* trigger = Make<BoxCollider>("Trigger", Vec3(0, 0, 2));
  trigger->isTrigger = true;
  auto* off = Make<BoxCollider>("Off", Vec3(0, 0, 3));
  off->set_enabled(false);
  auto* inactive = Make<BoxCollider>("Inactive", Vec3(0, 0, 4));
  inactive->gameObject()->SetActive(false);
  auto* doomed = Make<BoxCollider>("Doomed", Vec3(0, 0, 5));
  auto* solid = Make<BoxCollider>("Solid", Vec3(0, 0, 6));

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, doomed);
  Destroy(doomed->gameObject());
  Frame(1.0 / 60);
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, solid);

  // Triggers when asked, in order with the rest.
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider, trigger);
  auto all = Physics::RaycastAll(kForwardRay, 100, QueryTriggerInteraction::Collide);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].collider, trigger);
  EXPECT_EQ(all[1].collider, solid);

  // Switched back on, they are hit again.
  off->set_enabled(true);
  inactive->gameObject()->SetActive(true);
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, off);
  EXPECT_EQ(Physics::RaycastAll(kForwardRay, 100).size(), 3u);
}

TEST_F(PhysicsQueryTest, ARayStartingInsideAColliderDoesNotHitIt) {
  Make<BoxCollider>("Player", Vec3(0), Vec3(0), Vec3(2));
  auto* target = Make<SphereCollider>("Target", Vec3(0, 0, 8));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, target);
}

TEST_F(PhysicsQueryTest, MovedCollidersAreFoundWhereTheyAreNow) {
  auto* box = Make<BoxCollider>("Mover", Vec3(0, 0, 5));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));

  // Moved by its transform (here by its parent) out of the ray's way: the next frame sees it.
  GameObject* holder = GameObject::Create("Holder");
  box->transform()->SetParent(holder->transform());
  holder->transform()->set_position(Vec3(10, 0, 0));
  Frame(1.0 / 60);
  EXPECT_FALSE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_TRUE(Physics::Raycast(Ray(Vec3(10, 0, 0), Vec3(0, 0, 1)), hit, 100));

  // Within one frame, after an explicit sync; a changed size too.
  holder->transform()->set_position(Vec3(0));
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  box->size = Vec3(1, 1, 3);
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-4f);
}

TEST_F(PhysicsQueryTest, BadRaysHitNothing) {
  Make<BoxCollider>("Box", Vec3(0, 0, 5));
  RaycastHit hit;
  float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Physics::Raycast(kForwardRay, hit, -1));
  EXPECT_FALSE(Physics::Raycast(kForwardRay, hit, 0));
  EXPECT_FALSE(Physics::Raycast(kForwardRay, hit, nan));
  EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), hit, 100));
  EXPECT_FALSE(Physics::Raycast(Vec3(nan, 0, 0), Vec3(0, 0, 1), hit, 100));
  EXPECT_TRUE(Physics::RaycastAll(kForwardRay, nan).empty());
  EXPECT_TRUE(Physics::Raycast(kForwardRay, hit));  // no limit
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(0, 0, 5), nan).empty());
  EXPECT_TRUE(Physics::OverlapBox(Vec3(0, 0, 5), Vec3(-1, 1, 1)).empty());
}

TEST_F(PhysicsQueryTest, OverlapsFindExactlyTheShapesTouched) {
  auto* box = Make<BoxCollider>("Box", Vec3(0), Vec3(0), Vec3(2));
  auto* sphere = Make<SphereCollider>("Sphere", Vec3(5, 0, 0));
  auto* trigger = Make<BoxCollider>("Trigger", Vec3(0, 3, 0));
  trigger->isTrigger = true;
  // A sphere at a box's corner diagonal: inside the bounds, outside the box.
  EXPECT_TRUE(Physics::OverlapSphere(Vec3(1.2f, 1.2f, 0), 0.25f).empty());
  EXPECT_EQ(Physics::OverlapSphere(Vec3(1.2f, 1.2f, 0), 0.3f), std::vector<Collider*>{box});
  EXPECT_EQ(Physics::OverlapSphere(Vec3(3, 0, 0), 2.1f), (std::vector<Collider*>{box, sphere}));
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 1.8f, 0), 0.85f), std::vector<Collider*>{box});
  EXPECT_EQ(Physics::OverlapSphere(Vec3(0, 1.8f, 0), 0.85f, QueryTriggerInteraction::Collide),
            (std::vector<Collider*>{box, trigger}));
  // A box turned 45 degrees reaches further along its diagonal.
  EXPECT_TRUE(Physics::OverlapBox(Vec3(1.6f, 0, 0), Vec3(0.5f)).empty());
  EXPECT_EQ(Physics::OverlapBox(Vec3(1.6f, 0, 0), Vec3(0.5f), Euler(0, 0, 45)), std::vector<Collider*>{box});
}

TEST_F(PhysicsQueryTest, ABodysCollidersAreHitAndReportTheirBody) {
  GameObject* car = GameObject::Create("Car");
  car->transform()->set_position(Vec3(0, 0, 10));
  auto* rb = car->AddComponent<Rigidbody>();
  rb->useGravity = false;
  GameObject* cabin = GameObject::Create("Cabin");
  cabin->transform()->SetParent(car->transform(), false);
  cabin->transform()->set_localPosition(Vec3(0, 0, -1));
  auto* box = cabin->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(kForwardRay, hit, 100));
  EXPECT_EQ(hit.collider, box);
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_EQ(hit.transform(), cabin->transform());
  EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
}

// A scene as the game builds it: the shot from the camera's centre passes the trigger, stops at
// the wall for a person behind it, and reaches the head once the camera looks past the wall.
TEST_F(PhysicsQueryTest, AWallShieldsThePersonBehindIt) {
  data::BuildScene(data::ReadJsonFile(std::string(SNIPER_TEST_FIXTURES) + "/physics/street.json"),
                   "street.json", SceneManager::GetActiveScene());
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Transform* head = GameObject::Find("Person/Head")->transform();

  // Straight at the head: the wall is in the way; the head is further along the same line.
  cam->transform()->LookAt(head->position());
  RaycastHit hit;
  ASSERT_TRUE(Physics::RaycastFromCentre(*cam, hit, 1800));
  EXPECT_EQ(hit.collider->tag(), "Building");
  auto all = Physics::RaycastAll(Ray(cam->transform()->position(), cam->transform()->forward()), 1800);
  ASSERT_EQ(all.size(), 2u);  // the wall, then the head
  EXPECT_EQ(all[1].collider->tag(), "Head");
  // The alarm's trigger volume is on the way too, only seen when asked.
  ASSERT_TRUE(Physics::RaycastFromCentre(*cam, hit, 1800, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.gameObject()->name(), "Alarm");

  // From the side, past the wall.
  cam->transform()->set_position(Vec3(-4, 1.6f, 0));
  cam->transform()->LookAt(head->position());
  Physics::SyncTransforms();
  ASSERT_TRUE(Physics::RaycastFromCentre(*cam, hit, 1800));
  EXPECT_EQ(hit.collider->tag(), "Head");
  EXPECT_NEAR(glm::distance(hit.point, head->position()), 0.15f, 1e-3f);
  EXPECT_TRUE(Physics::RaycastFromScreen(*cam, cam->WorldToScreenPoint(head->position()), hit, 1800));
  EXPECT_EQ(hit.collider->tag(), "Head");
  EXPECT_FALSE(Physics::RaycastFromCentre(*cam, hit, 15));
}

}  // namespace
