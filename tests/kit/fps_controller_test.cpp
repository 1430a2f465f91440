// The first-person controller: look, recoil, sway, movement and rifle hiding; and the spinner.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "kit/fps/fps_controller.h"
#include "kit/fps/spinner.h"

using namespace engine;
using coretest::Frames;
using kit::FPSController;

namespace {

float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }

class ControllerTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    GameObject* rig = GameObject::Create("Player");
    GameObject* cam = GameObject::Create("FPSCamera");
    cam->transform()->SetParent(rig->transform());
    cam->transform()->set_localPosition(Vec3(0, 1.7f, 0));
    cam->AddComponent<Camera>();
    camera = cam->transform();
    fps = rig->AddComponent<FPSController>();
  }
  float CameraPitch() const { return -Signed(camera->localEulerAngles().x); }
  FPSController* fps = nullptr;
  Transform* camera = nullptr;
};

TEST_F(ControllerTest, LookScalesBySensitivityAndClampsPitch) {
  EXPECT_EQ(fps->FPSCamera.get(), camera);
  fps->sensitivity = 0.5f;
  fps->degreesPerUnit = 2;
  fps->input.look = Vec2(3, 2);
  Frames(1);
  EXPECT_FLOAT_EQ(fps->yaw, 3);
  EXPECT_FLOAT_EQ(fps->pitch, 2);
  EXPECT_NEAR(Signed(fps->transform()->eulerAngles().y), 3, 1e-3);
  EXPECT_NEAR(CameraPitch(), 2, 1e-3);  // positive up: the camera's x angle is negative
  Frames(3);                            // a look delta is used once
  EXPECT_FLOAT_EQ(fps->yaw, 3);

  fps->input.look = Vec2(0, 1000);
  Frames(1);
  EXPECT_FLOAT_EQ(fps->pitch, fps->maxPitch);
  EXPECT_NEAR(CameraPitch(), fps->maxPitch, 1e-3);
  fps->input.look = Vec2(0, -5000);
  Frames(1);
  EXPECT_FLOAT_EQ(fps->pitch, fps->minPitch);
  EXPECT_NEAR(CameraPitch(), fps->minPitch, 1e-3);

  // The rig placed by someone else keeps that placement; look turns on from it.
  fps->transform()->set_eulerAngles(Vec3(0, 100, 0));
  fps->input.look = Vec2(5, 0);
  Frames(1);
  EXPECT_NEAR(Signed(fps->transform()->eulerAngles().y), 105, 1e-3);  // 5 x 0.5 x 2
}

TEST_F(ControllerTest, KickAndCameraOffsetWearOffWithoutMovingTheAim) {
  Frames(1);
  fps->verticalKick = 10;
  fps->cameraRotationOffset = Vec3(0, 0, 20);
  Frames(1);
  EXPECT_EQ(fps->verticalKick, 0);
  EXPECT_GT(fps->kickAngle(), 8);
  EXPECT_GT(CameraPitch(), 8);
  EXPECT_GT(camera->localEulerAngles().z, 15);
  Frames(120);
  EXPECT_NEAR(fps->kickAngle(), 0, 0.01);
  EXPECT_NEAR(CameraPitch(), 0, 0.01);
  EXPECT_NEAR(Signed(camera->localEulerAngles().z), 0, 0.01);
  EXPECT_FLOAT_EQ(fps->pitch, 0);
}

TEST_F(ControllerTest, LookNoiseSwaysUnlessTheBreathIsHeld) {
  Frames(60);
  EXPECT_EQ(fps->noiseOffset(), Vec2(0, 0));
  fps->lookNoise = true;
  float most = 0;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    most = std::max(most, glm::length(fps->noiseOffset()));
  }
  EXPECT_GT(most, 0.2f);
  fps->breathHolderValtarget = 0;
  Frames(180);
  float held = 0;
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    held = std::max(held, glm::length(fps->noiseOffset()));
  }
  EXPECT_LT(held, 0.01f);
}

TEST_F(ControllerTest, RifleTrailsTheTurnAndCatchesUp) {
  Frames(1);
  fps->input.look = Vec2(2, 1);  // right and up
  Frames(1);
  EXPECT_LT(fps->rotationDifference.y, 0);
  EXPECT_GT(fps->rotationDifference.x, 0);
  Frames(120);
  EXPECT_NEAR(fps->rotationDifference.x, 0, 1e-3);
  EXPECT_NEAR(fps->rotationDifference.y, 0, 1e-3);
}

TEST_F(ControllerTest, WalksAlongItsFacingStrafesAndJumpsBackToItsHeight) {
  fps->transform()->set_position(Vec3(0, 50, 0));
  fps->transform()->set_eulerAngles(Vec3(0, 90, 0));  // facing +X
  fps->moveSpeed = 4;
  fps->input.move = Vec3(0, 0, 1);
  Frames(60);
  EXPECT_NEAR(fps->transform()->position().x, 4, 0.1);
  EXPECT_NEAR(fps->transform()->position().y, 50, 1e-4);
  EXPECT_NEAR(glm::distance(fps->velocity(), Vec3(4, 0, 0)), 0, 1e-2);
  EXPECT_NEAR(fps->strafeDirection, 0, 1e-3);

  fps->input.move = Vec3(1, 0, 0);
  Frames(60);
  EXPECT_NEAR(fps->strafeDirection, 1, 1e-2);
  EXPECT_NEAR(fps->velocity().z, -4, 1e-2);  // the rig's right is -Z when facing +X

  fps->input.move = Vec3(0);
  fps->input.jump = true;
  Frames(1);
  fps->input.jump = false;
  EXPECT_FALSE(fps->grounded);
  float top = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    top = std::max(top, fps->transform()->position().y);
  }
  EXPECT_GT(top, 50.4f);
  EXPECT_TRUE(fps->grounded);
  EXPECT_FLOAT_EQ(fps->transform()->position().y, 50);
  EXPECT_EQ(fps->velocity(), Vec3(0));
}

TEST_F(ControllerTest, WithACharacterControllerItFallsLandsAndStopsAtWalls) {
  GameObject* floor = GameObject::Create("Floor");
  floor->transform()->set_position(Vec3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = Vec3(40, 1, 40);  // top at y 0
  GameObject* wall = GameObject::Create("Wall");
  wall->transform()->set_position(Vec3(0, 1, 5));
  wall->AddComponent<BoxCollider>()->size = Vec3(40, 4, 1);  // near face at z 4.5
  auto* cc = fps->gameObject()->AddComponent<CharacterController>();
  cc->center = Vec3(0, 1, 0);
  cc->radius = 0.4f;
  fps->transform()->set_position(Vec3(0, 3, 0));

  Frames(90);
  EXPECT_TRUE(fps->grounded);
  EXPECT_NEAR(fps->transform()->position().y, 0, 0.05);

  fps->input.move = Vec3(0, 0, 1);
  Frames(120);
  EXPECT_NEAR(fps->transform()->position().z, 4.1f, 0.05) << "stopped by the wall";
  EXPECT_NEAR(fps->velocity().z, 0, 0.05);

  fps->input.move = Vec3(0);
  fps->input.jump = true;
  Frames(2);
  fps->input.jump = false;
  EXPECT_FALSE(fps->grounded);
  float top = 0;
  for (int i = 0; i < 90; ++i) {
    Frames(1);
    top = std::max(top, fps->transform()->position().y);
  }
  EXPECT_GT(top, 0.5f);
  EXPECT_TRUE(fps->grounded);
  EXPECT_NEAR(fps->transform()->position().y, 0, 0.05);
}

TEST_F(ControllerTest, HidingTheRifleSwitchesOffOnlyItsShownRenderers) {
  GameObject* gun = GameObject::Create("Gun");
  gun->transform()->SetParent(camera);
  auto* body = gun->AddComponent<MeshRenderer>();
  GameObject* scope = GameObject::Create("Scope");
  scope->transform()->SetParent(gun->transform());
  auto* lens = scope->AddComponent<MeshRenderer>();
  auto* flash = scope->AddComponent<MeshRenderer>();
  flash->set_enabled(false);
  fps->gunObject = gun;

  fps->hideRifle = true;
  Frames(1);
  EXPECT_FALSE(body->enabled());
  EXPECT_FALSE(lens->enabled());
  fps->hideRifle = false;
  Frames(1);
  EXPECT_TRUE(body->enabled());
  EXPECT_TRUE(lens->enabled());
  EXPECT_FALSE(flash->enabled()) << "was off before hiding";
}

TEST_F(ControllerTest, SpinnerTurnsAtItsSpeedWhileOn) {
  GameObject* g = GameObject::Create("Bullet");
  auto* s = g->AddComponent<kit::Spinner>();
  s->speed = Vec3(0, 0, 90);
  Frames(30);  // half a second
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 45, 0.01);
  s->set_enabled(false);
  Frames(30);
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 45, 0.01);

  // In slow motion a real-time spinner keeps its speed.
  s->set_enabled(true);
  s->unscaledTime = true;
  Time::timeScale = 0.2f;
  Frames(30);
  EXPECT_NEAR(g->transform()->localEulerAngles().z, 90, 0.01);
}

}  // namespace
