// The head-shot banner and the head-shot count tell the same story. The rifle counts the zone its
// ray hit; the bullet camera's bullet shows the banner when it touches a head zone on arrival. A
// shot anywhere from the shoulders to the top of the head, on the first mission's target, is
// either both (banner and a paid head shot) or neither.
#include <gtest/gtest.h>

#include <string>

#include "app/aim.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "game/core/enemy_counter.h"
#include "game/weapon/gun.h"
#include "kit/touch/touch_input.h"
#include "game/whole_game.h"

using namespace engine;

namespace {

class HeadshotBanner : public gametest::WholeGameTest {
 protected:
  static Collider* Zone(const char* path) {
    GameObject* g = GameObject::Find("Characters")->transform()->Find(path)->gameObject();
    return g ? g->GetComponent<Collider>() : nullptr;
  }

  struct Outcome {
    bool killed = false, banner = false;
    int headshots = -1;
  };
  // Fires at a point `up` metres above the top of the target's body, on its axis, and follows the
  // bullet camera until the mission is won.
  static Outcome ShootAbove(float up) {
    sniper::OpenLevelDirectly(0);
    sniper::PassTargetIntro();
    Frames(150);
    Collider* body = Zone("Real Target/Body");
    EXPECT_TRUE(body && Zone("Real Target/Head"));
    if (!body) return {};
    const Bounds b = body->bounds();
    const Vec3 point(b.center.x, b.center.y + b.size().y / 2 + up, b.center.z);
    EXPECT_EQ(sniper::AimAt(point, [] { Frames(1); }), "");
    kit::TouchDriver::Press("Fire1");
    Frames(2);
    kit::TouchDriver::Release("Fire1");
    Outcome o;
    auto* tally = GameObject::Find("GameManager")->GetComponent<game::EnemyCounter>();
    for (int i = 0; i < 60 * 12 && !(o.killed = tally->TotalEnemies == 0 && i > 60 * 4); ++i) {
      Frames(1);
      if (game::Gun* gun = game::Gun::Current())
        o.banner |= gun->HeadshotImage && gun->HeadshotImage->activeSelf();
    }
    o.headshots = game::Gun::HeadshotCounter;
    return o;
  }
};

TEST_F(HeadshotBanner, AgreesWithTheHeadShotCountFromShouldersToCrown) {
  // From the top of the chest through the neck to the middle of the head.
  for (float up : {-0.2f, -0.08f, -0.02f, 0.04f, 0.1f, 0.18f}) {
    SCOPED_TRACE(up);
    ResetAll();
    SetUp();
    const Outcome o = ShootAbove(up);
    ASSERT_TRUE(o.killed);
    EXPECT_EQ(o.banner, o.headshots == 1) << "banner " << o.banner << ", head shots paid " << o.headshots;
  }
}

// Mission 7's killer creeps along the quay: a shot that only grazes his head still ends in the
// bullet camera's hit (the marker it flies to lies on the head, not a centimetre off it).
TEST_F(HeadshotBanner, AGrazingHitOnAWalkingTargetsHeadLands) {
  struct Case {
    int frames;           // into the mission
    float across, above;  // of the head's radius, from its centre as the camera sees it
  };
  for (const Case& c : {Case{546, 0, -0.9f}, Case{557, 0.9f, 0}, Case{623, -0.9f, 0}}) {
    SCOPED_TRACE(std::to_string(c.frames) + " frames in, " + std::to_string(c.across) + " across, " +
                 std::to_string(c.above) + " above");
    ResetAll();
    SetUp();
    PlayerPrefs::SetInt("GunMuzzle1", 1);  // past the range cube
    sniper::OpenLevelDirectly(6);
    sniper::PassTargetIntro();
    Frames(c.frames);
    Collider* head = Zone("Green Shirt Killer/Head");
    ASSERT_NE(head, nullptr);
    const ColliderGeometry g = head->geometry();
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    const Vec3 to = glm::normalize(g.position - cam->transform()->position());
    const Vec3 side = glm::normalize(glm::cross(to, Vec3(0, 1, 0)));
    const Vec3 up = glm::cross(side, to);
    ASSERT_EQ(sniper::AimAt(g.position + (side * c.across + up * c.above) * g.radius, [] { Frames(1); }), "");
    kit::TouchDriver::Press("Fire1");
    Frames(2);
    kit::TouchDriver::Release("Fire1");
    ASSERT_EQ(game::Gun::Var1, game::Gun::TargetKilled) << "the shot missed him";
    auto* tally = GameObject::Find("GameManager")->GetComponent<game::EnemyCounter>();
    for (int i = 0; i < 60 * 15 && tally->TotalEnemies != 0; ++i) Frames(1);
    EXPECT_EQ(tally->TotalEnemies, 0) << "the bullet camera never reached him";
  }
}

}  // namespace
