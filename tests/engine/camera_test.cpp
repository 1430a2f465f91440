// Camera rays and projections, and colliders' world bounds.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"

using namespace engine;

namespace {

// Resets the engine on both sides of each test, so that cameras, tags and a changed screen size do
// not reach the next one.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetAll(); }
  void TearDown() override { ResetAll(); }
};

// Compares component by component, so eps is an absolute limit on each axis and not on the
// distance.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CameraTest, MainIsTheFirstEnabledTaggedCamera) {
  GameObject* a = GameObject::Create("A");
  Camera* ca = a->AddComponent<Camera>();
  GameObject* b = GameObject::Create("B");
  b->set_tag("MainCamera");
  Camera* cb = b->AddComponent<Camera>();
  // A was created first but has no tag yet, so it does not count.
  EXPECT_EQ(Camera::main(), cb);
  cb->set_enabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  // B keeps its tag but stays disabled, so A is now the first camera that meets both conditions.
  a->set_tag("MainCamera");
  EXPECT_EQ(Camera::main(), ca);
}

TEST_F(CameraTest, CentreRayFollowsTheCameraAndPointsRoundTrip) {
  GameObject* go = GameObject::Create("Cam");
  Camera* cam = go->AddComponent<Camera>();
  go->transform()->set_position(Vec3(1, 2, 3));
  go->transform()->set_eulerAngles(Vec3(0, 90, 0));  // looks along +X

  Ray centre = cam->ViewportPointToRay(Vec3(0.5f, 0.5f, 0));
  ExpectNear(centre.direction, Vec3(1, 0, 0));
  Ray screenCentre = cam->ScreenPointToRay(Vec3(Screen::width() / 2.0f, Screen::height() / 2.0f, 0));
  ExpectNear(screenCentre.direction, centre.direction);

  // The top edge of the view is half the vertical field of view above the centre.
  Ray top = cam->ViewportPointToRay(Vec3(0.5f, 1.0f, 0));
  // Both directions are unit vectors, so the arc cosine of their dot product is the angle between
  // them. fieldOfView is the full vertical angle, hence the half.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), cam->fieldOfView / 2, 1e-3);
  EXPECT_GT(top.direction.y, 0);

  Vec3 world(20, 5, 1);
  Vec3 screen = cam->WorldToScreenPoint(world);
  // The screen point carries the depth in z, which is what makes the way back to a single world
  // point possible.
  ExpectNear(cam->ScreenToWorldPoint(screen), world, 1e-3f);
  Ray through = cam->ScreenPointToRay(screen);
  ExpectNear(through.direction, glm::normalize(world - go->transform()->position()), 1e-4f);
}

TEST_F(CameraTest, AspectFollowsTheScreenAndRect) {
  GameObject* go = GameObject::Create("Cam");
  Camera* cam = go->AddComponent<Camera>();
  EXPECT_FLOAT_EQ(cam->aspect(), 1280.0f / 720.0f);
  // rect is a fraction of the screen: half of 1280 is 640 pixels over the full 720. At 800 by 800
  // the same rect gives 400 / 800.
  cam->rect.width = 0.5f;
  EXPECT_FLOAT_EQ(cam->aspect(), 640.0f / 720.0f);
  Screen::SetResolution(800, 800);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5f);
  ResetAll();
  EXPECT_EQ(Screen::width(), 1280);
}

TEST_F(CameraTest, ColliderBoundsFollowPlacementAndScale) {
  GameObject* go = GameObject::Create("Box");
  go->transform()->set_position(Vec3(10, 0, 0));
  go->transform()->set_localScale(Vec3(2, 1, 1));
  BoxCollider* box = go->AddComponent<BoxCollider>();
  box->center = Vec3(0, 1, 0);
  box->size = Vec3(1, 2, 3);
  // The size (1, 2, 3) scaled by (2, 1, 1) is (2, 2, 3), and extents are half of that. The local
  // centre (0, 1, 0) is added to the object's position.
  Bounds b = box->bounds();
  ExpectNear(b.center, Vec3(10, 1, 0));
  ExpectNear(b.extents, Vec3(1, 1, 1.5f));
  go->transform()->set_eulerAngles(Vec3(0, 90, 0));
  // Bounds stay aligned with the world axes, so a quarter turn about Y swaps the x and z extents.
  ExpectNear(box->bounds().extents, Vec3(1.5f, 1, 1));

  CapsuleCollider* cap = GameObject::Create("Man")->AddComponent<CapsuleCollider>();
  cap->radius = 0.3f;
  cap->height = 1.8f;
  // The height includes the round ends, so half of 1.8 is the whole extent along the axis.
  // Direction 2 lays that axis along Z.
  ExpectNear(cap->bounds().extents, Vec3(0.3f, 0.9f, 0.3f));
  cap->direction = 2;
  ExpectNear(cap->bounds().extents, Vec3(0.3f, 0.3f, 0.9f));

  SphereCollider* ball = go->AddComponent<SphereCollider>();
  ball->radius = 1;
  // A sphere stays round under uneven scale: the largest factor, 2, applies on all three axes.
  ExpectNear(ball->bounds().extents, Vec3(2, 2, 2));
}

}  // namespace
