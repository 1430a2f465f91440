/*
 * Drives the cameras that trail a bullet. A trailing camera finds the object tagged "Bullet",
 * keeps an offset from it and, on level 0, lets that offset glide; a second component on the same
 * object pulls the camera back once the last enemy is hit. The camera tests set the level key
 * first, build the camera with Trailer and then step frames, since the components do their work
 * frame by frame. Some use a bare tagged object as the bullet, others the fixture's full Launch.
 */
#include <gtest/gtest.h>

#include "game/bullet_fixture.h"

namespace bullettest {
namespace {

using game::AfterDeadSetCameraOnEnemy;
using game::bullet_follow_camera;

class BulletCamerasTest : public BulletTest {
 protected:
  // Call it before the first frame: that frame copies the offset into the glide values, so a z of
  // -3 shows up as dummy3.
  bullet_follow_camera* Trailer(Vec3 offset) {
    cameraObj = GameObject::Create("Trailer");
    auto* f = cameraObj->AddComponent<bullet_follow_camera>();
    f->xVal = offset.x;
    f->yVal = offset.y;
    f->zVal = offset.z;
    return f;
  }
  GameObject* cameraObj = nullptr;
};

TEST_F(BulletCamerasTest, TrailerPicksTheBulletUpOneFrameLateThenFollowsAtItsOffset) {
  keys::level_num.set(3);
  auto* f = Trailer(Vec3(0, 1, -3));
  Frames(1);
  EXPECT_FLOAT_EQ(f->dummy3, -3);  // glide values take the scene's offset
  GameObject* b = GameObject::Create("Shot");
  b->set_tag("Bullet");
  b->transform()->set_position(Vec3(5, 5, 5));
  Frames(1);
  EXPECT_EQ(f->bullet.get(), b);
  EXPECT_EQ(cameraObj->transform()->position(), Vec3(0, 0, 0));
  Frames(1);
  // The bullet at (5, 5, 5) plus the offset (0, 1, -3) gives (5, 6, 2); looking back at the bullet
  // makes the forward vector (0, -1, 3), normalised.
  EXPECT_EQ(cameraObj->transform()->position(), Vec3(5, 6, 2));
  Vec3 fwd = cameraObj->transform()->forward();
  EXPECT_NEAR(glm::dot(fwd, glm::normalize(Vec3(0, -1, 3))), 1, 1e-4f);
}

TEST_F(BulletCamerasTest, Level0SideOffsetGlidesOnlyUntilTheFinisherIsScheduled) {
  keys::level_num.set(0);
  auto* f = Trailer(Vec3(4, 4, 4));
  auto* b = Launch(Vec3(0, 0, 70));
  Frames(2);
  // Level 0 brings its own offset: nothing of the scene's (4, 4, 4) is left in x or z.
  EXPECT_FLOAT_EQ(f->xVal, -0.75f);
  EXPECT_FLOAT_EQ(f->zVal, 2.3f);
  ASSERT_EQ(f->bullet.get(), root);
  f->MyFun();
  RunGame(0.2f);
  EXPECT_LT(f->xVal, -0.75f);
  EXPECT_GT(f->xVal, -1.0f);
  EXPECT_FLOAT_EQ(f->yVal, 0.9f);  // above 0.89: never glides

  ASSERT_TRUE(RunUntil([&] { return b->a == 1; }, 3));
  rig->AddComponent<game::StopBullet>()->RunBullet();
  ASSERT_TRUE(RunUntil([&] { return !b->flag; }, 3));
  const float x = f->xVal;
  RunGame(0.3f);
  EXPECT_FLOAT_EQ(f->xVal, x);
  EXPECT_TRUE(f->IsInvoking("MyFun1"));
}

// A pull-back needs both a var1 of 4 and an empty tally; the two failing cases each break one of
// these.
struct PullBackCase {
  int var1;
  int tally;
  bool pulls;
};

class BulletPullBackTest : public BulletCamerasTest, public ::testing::WithParamInterface<PullBackCase> {};

TEST_P(BulletPullBackTest, OnlyTheLastEnemysBulletCameraPullsBack) {
  const PullBackCase& c = GetParam();
  keys::level_num.set(3);
  auto* f = Trailer(Vec3(0, 1, -3));
  auto* pull = cameraObj->AddComponent<AfterDeadSetCameraOnEnemy>();
  GameObject* b = GameObject::Create("Shot");
  b->set_tag("Bullet");
  b->transform()->set_position(Vec3(0, 0, 10));
  // Time to find the bullet and reach (0, 0, 10) + (0, 1, -3) = (0, 1, 7), where the pull-back
  // starts.
  Frames(3);
  game::Gun::Var1 = c.var1;
  counter->TotalEnemies = c.tally;
  Frames(1);
  EXPECT_EQ(pull->DeadFlag, !c.pulls);
  EXPECT_EQ(f->enabled(), !c.pulls);
  if (!c.pulls) {
    EXPECT_EQ(cameraObj->transform()->position(), Vec3(0, 1, 7));
    return;
  }
  // First step at once: (-0.1, -0.075, -0.75); then every 0.1 s, faster, until past the bounds.
  Vec3 p = cameraObj->transform()->position();
  EXPECT_NEAR(p.x, -0.1f, 1e-4f);
  EXPECT_NEAR(p.y, 1 - 0.075f, 1e-4f);
  EXPECT_NEAR(p.z, 7 - 0.75f, 1e-4f);
  RunGame(0.12f);
  p = cameraObj->transform()->position();
  // One more step fits into 0.12 s, and it is twice the first: 7 - 0.75 - 1.5 = 4.75.
  EXPECT_NEAR(p.z, 7 - 0.75f - 1.5f, 1e-4f);
  RunGame(10);
  const Vec3 settled = cameraObj->transform()->position();
  RunGame(1);
  EXPECT_EQ(cameraObj->transform()->position(), settled);
  EXPECT_LT(pull->DummyX, -3);
  EXPECT_LT(pull->DummyY, -2);
  EXPECT_LT(pull->DummyZ, -6);
}

INSTANTIATE_TEST_SUITE_P(Verdicts, BulletPullBackTest,
                         ::testing::Values(PullBackCase{4, 0, true}, PullBackCase{1, 0, false},
                                           PullBackCase{4, 1, false}));

TEST_F(BulletCamerasTest, RunBulletWithoutABulletIsLoggedAndChangesNothing) {
  auto* stop = GameObject::Create("Rig")->AddComponent<game::StopBullet>();
  EXPECT_THROW(stop->RunBullet(), NullReferenceError);
  EXPECT_FALSE(engine::LogContains("a value .........0"));
}

}  // namespace
}  // namespace bullettest
