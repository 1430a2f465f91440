// Moving props and the escape paths' trigger reactions: spinning tyres and rotors, a marker that
// turns, a helicopter and a body that stop where they land, and the characters that stop, run or
// give themselves up at the markers along their paths.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/ai/checkpoint_rotation.h"
#include "game/ai/helicopter_stop_rotataion.h"
#include "game/ai/play_parkour_animation.h"
#include "game/ai/remove_rigid_body.h"
#include "game/ai/rotate_tyre.h"
#include "game/ai/stop_boss.h"
#include "game/ai/stop_man_for_level26.h"
#include "game/game_content.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"

using namespace engine;

namespace {

class AiPropsTest : public coretest::CoreTest {
 protected:
  static GameObject* Obj(const std::string& name, Vec3 pos = Vec3(0)) {
    GameObject* g = GameObject::Create(name);
    g->transform()->set_position(pos);
    return g;
  }
  static GameObject* Ground() {
    GameObject* g = Obj("Ground", Vec3(0, -0.5f, 0));
    g->AddComponent<BoxCollider>()->size = Vec3(100, 1, 100);
    return g;
  }
  static BoxCollider* Marker(const std::string& name, Vec3 pos) {
    auto* box = Obj(name, pos)->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = Vec3(3, 2, 1);
    return box;
  }
  // A character with the people's animator and a trigger capsule that meets markers.
  static GameObject* Walker(const std::string& name, Vec3 pos) {
    GameObject* g = Obj(name, pos);
    g->AddComponent<Animator>()->set_controller("anim/person.json");
    auto* capsule = g->AddComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->center = Vec3(0, 1, 0);
    capsule->radius = 0.3f;
    return g;
  }
  // A path from `from` to `to` carrying `who` at `speed`, switched on.
  static GameObject* Path(const std::string& name, GameObject* who, Vec3 from, Vec3 to, float speed) {
    GameObject* p = Obj(name);
    p->AddComponent<kit::SplinePath>()->points = {from, to};
    auto* f = p->AddComponent<kit::SplineFollower>();
    f->target = who;
    f->speed = speed;
    return p;
  }
  static float AngleBetween(Quat a, Quat b) { return glm::degrees(glm::angle(glm::inverse(a) * b)); }

  gametest::GameContent content_;
};

// The angle is per frame: twice the frames, twice the turn; about its own axis, and not at all
// for an axis it does not know.
TEST_F(AiPropsTest, ATyreTurnsByItsSpeedEveryFrame) {
  struct Case {
    const char* axis;
    Vec3 about;
  } cases[] = {{"x", kRight}, {"y", kUp}, {"z", kForward}};
  for (const Case& c : cases) {
    for (int fps : {30, 60}) {
      SCOPED_TRACE(std::string(c.axis) + " at " + std::to_string(fps) + " fps");
      GameObject* tyre = Obj("Tyre");
      tyre->transform()->set_eulerAngles(Vec3(0, 30, 0));  // its own axes, not the world's
      Quat start = tyre->transform()->rotation();
      auto* spin = tyre->AddComponent<game::RotateTyre>();
      spin->axis = c.axis;
      spin->speed = 1;
      coretest::Frames(fps, 1.0 / fps);
      Quat expected = start * glm::angleAxis(glm::radians(float(fps)), c.about);
      EXPECT_LT(AngleBetween(tyre->transform()->rotation(), expected), 0.05f);
      Destroy(tyre);
      coretest::Frames(1);
    }
  }
  for (const char* still : {"w", "X", ""}) {
    auto* spin = Obj("Still")->AddComponent<game::RotateTyre>();
    spin->axis = still;
    spin->speed = 10;
    coretest::Frames(10);
    EXPECT_LT(AngleBetween(spin->transform()->rotation(), Quat(1, 0, 0, 0)), 1e-4f) << "axis \"" << still << "\"";
  }
}

// The marker turns 20 degrees a second of game time about its own z axis, whatever the frame rate.
TEST_F(AiPropsTest, AMarkerTurnsByGameTime) {
  for (auto [fps, scale, degrees] : {std::tuple{30, 1.0f, 20.0f}, {60, 1.0f, 20.0f}, {60, 0.5f, 10.0f}}) {
    SCOPED_TRACE(std::to_string(fps) + " fps at time scale " + std::to_string(scale));
    Time::timeScale = scale;
    auto* marker = Obj("Checkpoint")->AddComponent<game::checkpoint_rotation>();
    coretest::Frames(fps, 1.0 / fps);
    EXPECT_NEAR(AngleBetween(Quat(1, 0, 0, 0), marker->transform()->rotation()), degrees, 0.1f);
    EXPECT_NEAR(std::abs(glm::dot(glm::axis(marker->transform()->rotation()), kForward)), 1, 1e-4f);
    Destroy(marker->gameObject());
    coretest::Frames(1);
  }
  Time::timeScale = 1;
}

// A falling helicopter stops where it hits the ground: no longer moved by physics, its rotation
// frozen, its rotor winding down to half a degree a frame.
TEST_F(AiPropsTest, AHelicopterStopsWhereItCrashes) {
  Ground();
  GameObject* heli = Instantiate(data::LoadPrefab("prefabs/city/helicopter"), Vec3(0, 12, 0), Euler(Vec3(0, 40, 0)));
  auto* body = heli->GetComponent<Rigidbody>();
  auto* rotor = heli->transform()->GetChild(0)->GetComponent<game::RotateTyre>();
  ASSERT_NE(rotor, nullptr);
  const float flying = rotor->speed;
  coretest::Frames(60);
  EXPECT_NEAR(heli->transform()->position().y, 12, 1e-3f);  // it hovers until it falls
  body->useGravity = true;
  body->set_angularVelocity(Vec3(0.5f, 0, 0.3f));  // tumbling as it goes down
  int frames = 0;
  while (!body->isKinematic && frames < 300) {
    coretest::Frames(1);
    ++frames;
    if (!body->isKinematic) {
      EXPECT_EQ(rotor->speed, flying);
    }
  }
  ASSERT_TRUE(body->isKinematic) << "never hit the ground";
  EXPECT_EQ(body->constraints & kFreezeRotation, kFreezeRotation);
  EXPECT_EQ(rotor->speed, game::HelicopterStopRotataion::kWreckSpin);
  Vec3 at = heli->transform()->position();
  Quat lying = heli->transform()->rotation();
  EXPECT_LT(at.y, 1);
  coretest::Frames(120);
  EXPECT_LT(glm::distance(heli->transform()->position(), at), 1e-4f);
  EXPECT_LT(AngleBetween(heli->transform()->rotation(), lying), 1e-3f);
}

TEST_F(AiPropsTest, AFallingBodyIsPinnedWhereItLands) {
  Ground();
  GameObject* fallen = Obj("Fallen", Vec3(0, 3, 0));
  auto* body = fallen->AddComponent<Rigidbody>();
  auto* capsule = fallen->AddComponent<CapsuleCollider>();
  fallen->AddComponent<game::RemoveRigidBody>();
  coretest::Frames(20);
  EXPECT_FALSE(body->isKinematic);  // still in the air
  coretest::Frames(100);
  EXPECT_TRUE(body->isKinematic);
  EXPECT_FALSE(capsule->enabled());
  float landed = fallen->transform()->position().y;
  EXPECT_NEAR(landed, 1, 0.1f);
  coretest::Frames(60);
  EXPECT_EQ(fallen->transform()->position().y, landed);
}

// The boss walks his path: the first marker halts him, as the second does later, when he gives
// himself up facing the player and becomes a target; each marker works once.
TEST_F(AiPropsTest, TheBossStopsAtTheFirstMarkerAndGivesHimselfUpAtTheSecond) {
  Obj("Player", Vec3(30, 25, 5))->set_tag("PlayerCube");
  GameObject* boss = Walker("Boss", Vec3(0));
  auto* stop = boss->AddComponent<game::StopBoss>();
  GameObject* path = Path("Boss Path", boss, Vec3(0), Vec3(0, 0, 40), 4);
  stop->PathForBoss = path;
  BoxCollider* first = Marker("Stop Boss Point", Vec3(0, 1, 10));
  BoxCollider* second = Marker("Stop Boss Point1", Vec3(0, 1, 25));
  Marker("Crossing", Vec3(0, 1, 5));  // another marker: nothing happens
  auto* animator = boss->GetComponent<Animator>();

  coretest::Frames(4 * 60);
  EXPECT_FALSE(path->activeSelf());
  EXPECT_FALSE(first->enabled());
  float halted = boss->transform()->position().z;
  EXPECT_NEAR(halted, 10 - 0.5f - 0.3f, 0.2f);
  coretest::Frames(60);
  EXPECT_EQ(boss->transform()->position().z, halted);
  EXPECT_EQ(boss->tag(), "Untagged");
  EXPECT_FALSE(animator->GetBool("Hands Up"));

  path->SetActive(true);  // sent on by his mission's script
  coretest::Frames(5 * 60);
  EXPECT_FALSE(path->activeSelf());
  EXPECT_FALSE(second->enabled());
  EXPECT_NEAR(boss->transform()->position().z, 25 - 0.5f - 0.3f, 0.2f);
  EXPECT_EQ(boss->tag(), "Criminal");
  EXPECT_TRUE(animator->GetBool("Hands Up"));
  Vec3 toPlayer = Vec3(30, 0, 5) - boss->transform()->position();
  toPlayer.y = 0;
  EXPECT_GT(glm::dot(boss->transform()->forward(), glm::normalize(toPlayer)), 0.9999f);
  EXPECT_GT(glm::dot(boss->transform()->up(), kUp), 0.9999f);  // upright

  // Sent back over the first marker, nothing more happens there.
  path->SetActive(true);
  boss->GetComponent<Animator>()->SetBool("Hands Up", false);
  path->GetComponent<kit::SplineFollower>()->set_position(0);
  coretest::Frames(4 * 60);
  EXPECT_TRUE(path->activeSelf());
}

TEST_F(AiPropsTest, TheSecondTargetOfTheTwentySixthMissionStopsToTalkAtHisMarker) {
  GameObject* man = Walker("Real Target 2", Vec3(0));
  man->GetComponent<Animator>()->SetBool("Walk", true);
  auto* stop = man->AddComponent<game::StopManForLevel26>();
  GameObject* path = Path("Target 2 Path", man, Vec3(0), Vec3(0, 0, 30), 3);
  stop->PathForRealTarget2 = path;
  Marker("Stop Boss Point", Vec3(0, 1, 5));  // someone else's marker
  BoxCollider* cube = Marker("Stop Cube", Vec3(0, 1, 12));
  coretest::Frames(1);
  EXPECT_TRUE(stop->flag);
  coretest::Frames(3 * 60);
  EXPECT_TRUE(stop->flag);  // past the other marker, still walking
  EXPECT_TRUE(path->activeSelf());
  coretest::Frames(2 * 60);
  EXPECT_FALSE(stop->flag);
  EXPECT_FALSE(path->activeSelf());
  EXPECT_FALSE(cube->enabled());
  auto* animator = man->GetComponent<Animator>();
  EXPECT_TRUE(animator->GetBool("Talking"));
  EXPECT_FALSE(animator->GetBool("Walk"));
  EXPECT_NEAR(man->transform()->position().z, 12 - 0.5f - 0.3f, 0.2f);
}

// When the runner ("Run") reaches the parkour man, he runs, turned along the street, and the
// first two escape paths speed up; he does so every time the runner comes.
TEST_F(AiPropsTest, TheRunnerSetsTheParkourManRunning) {
  GameObject* paths = Obj("Paths Run");
  kit::SplineFollower* followers[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* p = Path("Path " + std::to_string(i), nullptr, Vec3(0, 0, 100), Vec3(0, 0, 200), 1);
    p->transform()->SetParent(paths->transform());
    followers[i] = p->GetComponent<kit::SplineFollower>();
  }
  GameObject* man = Walker("Parkour Man", Vec3(0, 0, 10));
  man->transform()->set_eulerAngles(Vec3(0, 45, 0));
  man->AddComponent<game::PlayParkourAnimation>();
  auto* animator = man->GetComponent<Animator>();
  GameObject* passer = Walker("Passer By", Vec3(0, 0, 4));
  GameObject* runner = Walker("Run", Vec3(0, 0, 4));
  runner->SetActive(false);

  passer->transform()->set_position(Vec3(0, 0, 10));
  coretest::Frames(5);
  EXPECT_FALSE(animator->GetBool("Run"));
  EXPECT_EQ(followers[0]->speed, 1);

  runner->SetActive(true);
  runner->transform()->set_position(Vec3(0, 0, 10));
  coretest::Frames(5);
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_LT(glm::distance(man->transform()->forward(), Vec3(-1, 0, 0)), 1e-4f);
  EXPECT_EQ(followers[0]->speed, game::PlayParkourAnimation::kRunSpeed);
  EXPECT_EQ(followers[1]->speed, game::PlayParkourAnimation::kRunSpeed);
  EXPECT_EQ(followers[2]->speed, 1);

  man->transform()->set_eulerAngles(Vec3(0, 45, 0));
  runner->transform()->set_position(Vec3(0, 0, 30));
  coretest::Frames(5);
  runner->transform()->set_position(Vec3(0, 0, 10));
  coretest::Frames(5);
  EXPECT_LT(glm::distance(man->transform()->forward(), Vec3(-1, 0, 0)), 1e-4f);
}

}  // namespace
