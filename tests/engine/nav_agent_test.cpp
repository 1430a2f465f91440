// Navigation agents walking over meshes baked from colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core_fixture.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/nav/agent.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/collider.h"

using namespace engine;
using coretest::Frames;

namespace {

// A 20 x 20 floor with its top at y = 0 and a 2 x 2 x 6 wall across the x axis at the origin.
struct Yard {
  GameObject* level = nullptr;
  NavMeshSurface* surface = nullptr;
  GameObject* wall = nullptr;
};

GameObject* AddBox(GameObject* parent, const char* name, Vec3 pos, Vec3 size) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->set_localPosition(pos);
  go->AddComponent<BoxCollider>()->size = size;
  return go;
}

Yard MakeYard(bool withWall = true) {
  Yard y;
  y.level = GameObject::Create("Level");
  y.level->SetActive(false);  // bake once everything is in place
  AddBox(y.level, "Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  if (withWall) y.wall = AddBox(y.level, "Wall", Vec3(0, 1, 0), Vec3(2, 2, 6));
  y.surface = y.level->AddComponent<NavMeshSurface>();
  y.level->SetActive(true);
  return y;
}

NavMeshAgent* MakeAgent(Vec3 pos, const char* name = "Walker") {
  GameObject* go = GameObject::Create(name);
  go->transform()->set_position(pos);
  return go->AddComponent<NavMeshAgent>();
}

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

int CountLines(const std::string& needle) {
  int n = 0;
  for (const std::string& l : LogLines()) n += l.find(needle) != std::string::npos;
  return n;
}

class NavAgentTest : public coretest::CoreTest {};

TEST_F(NavAgentTest, WalksAroundTheWallAndReportsThePathLength) {
  [[maybe_unused]] Yard y = MakeYard();
  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));
  const Vec3 goal(5, 0, 0);
  EXPECT_EQ(a->remainingDistance(), 0);
  ASSERT_TRUE(a->SetDestination(goal));
  EXPECT_TRUE(a->pathPending());
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(a->remainingDistance(), 0);  // no path until the navigation step

  Frames(1);
  ASSERT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  const float expected = NavMesh::PathLength(Vec3(-5, 0, 0), goal);
  EXPECT_GT(expected, 11.0f);  // around the wall, not through it
  EXPECT_NEAR(a->remainingDistance(), expected, 0.3f);
  EXPECT_GT(a->remainingDistance(), 10.5f);

  float side = 0;  // which end of the wall it went round
  float last = a->remainingDistance();
  int frames = 0;
  for (; frames < 600 && a->remainingDistance() > 0; ++frames) {
    Frames(1);
    Vec3 p = a->transform()->position();
    ASSERT_FALSE(std::abs(p.x) < 1.0f && std::abs(p.z) < 3.0f) << "inside the wall at frame " << frames;
    if (std::abs(p.z) > 3.0f) side = p.z > 0 ? 1.0f : -1.0f;
    EXPECT_LE(a->remainingDistance(), last + 1e-3f);
    last = a->remainingDistance();
    EXPECT_LE(glm::length(a->velocity()), a->speed + 1e-3f);
    EXPECT_NEAR(p.y, 0.0f, 0.2f);
  }
  EXPECT_NE(side, 0);
  // It turned to face its last leg, from the wall's far corner to the goal.
  Vec3 corner(1.3f, 0, 3.3f * side);
  Vec3 leg = glm::normalize(goal - corner);
  EXPECT_GT(glm::dot(a->transform()->forward(), leg), 0.95f);
  EXPECT_LT(Flat(a->transform()->position(), goal), 0.02f);
  // About path length / speed, plus speeding up and braking.
  EXPECT_GT(frames, int(expected / a->speed * 60));
  EXPECT_LT(frames, int(expected / a->speed * 60) + 90);
  Vec3 rest = a->transform()->position();
  Frames(30);
  EXPECT_LT(glm::length(a->transform()->position() - rest), 1e-4f);
  EXPECT_LT(glm::length(a->velocity()), 1e-4f);
}

// The agent walks the open floor from (-5, 0, 0) toward the goal.
NavMeshAgent* WalkOpenYard(Vec3 goal) {
  MakeYard(false);
  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));
  EXPECT_TRUE(a->SetDestination(goal));
  return a;
}

void WalkUntilStill(NavMeshAgent* a, int maxFrames = 600) {
  Frames(2);
  for (int i = 0; i < maxFrames && glm::length(a->velocity()) > 0; ++i) Frames(1);
}

TEST_F(NavAgentTest, ComesToRestAtTheStoppingDistance) {
  for (float stop : {0.5f, 2.0f, 3.5f}) {
    SCOPED_TRACE(stop);
    ResetAll();
    const Vec3 goal(5, 0, 0);
    NavMeshAgent* a = WalkOpenYard(goal);
    a->stoppingDistance = stop;
    WalkUntilStill(a);
    EXPECT_NEAR(Flat(a->transform()->position(), goal), stop, 0.05f);
    EXPECT_NEAR(a->remainingDistance(), stop, 0.05f);
    EXPECT_TRUE(a->hasPath());
  }
}

TEST_F(NavAgentTest, RemainingDistanceOfShortPaths) {
  MakeYard(false);
  // Standing on its goal: a path exists but nothing remains.
  NavMeshAgent* on = MakeAgent(Vec3(-5, 0, 0), "On");
  NavMeshAgent* near = MakeAgent(Vec3(-5, 0, 4), "Near");
  ASSERT_TRUE(on->SetDestination(Vec3(-5, 0, 0)));
  ASSERT_TRUE(near->SetDestination(Vec3(-5, 0, 4.3f)));
  Frames(1);
  EXPECT_TRUE(on->hasPath());
  EXPECT_EQ(on->remainingDistance(), 0);
  EXPECT_TRUE(near->hasPath());
  EXPECT_GT(near->remainingDistance(), 0.2f);
  EXPECT_LT(near->remainingDistance(), 0.35f);
  near->ResetPath();
  EXPECT_FALSE(near->hasPath());
  EXPECT_EQ(near->remainingDistance(), 0);
}

// Each way of holding an agent: applied mid-walk, the agent stands; undone, it walks on from
// where it stood and arrives.
TEST_F(NavAgentTest, HeldAgentsStandStillAndResume) {
  struct Case {
    const char* name;
    void (*hold)(NavMeshAgent*, bool on);
  };
  const Case cases[] = {
      {"isStopped", [](NavMeshAgent* a, bool on) { a->set_isStopped(on); }},
      {"component disabled", [](NavMeshAgent* a, bool on) { a->set_enabled(!on); }},
      {"object inactive", [](NavMeshAgent* a, bool on) { a->gameObject()->SetActive(!on); }},
      {"time scale 0", [](NavMeshAgent*, bool on) { Time::timeScale = on ? 0.0f : 1.0f; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    [[maybe_unused]] Yard y = MakeYard();
    NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));
    const Vec3 goal(5, 0, 0);
    ASSERT_TRUE(a->SetDestination(goal));
    Frames(40);
    c.hold(a, true);
    Frames(1);  // isStopped and disabling stop at once; this frame settles the rest
    const Vec3 p = a->transform()->position();
    const Quat r = a->transform()->rotation();
    ASSERT_GT(Flat(p, Vec3(-5, 0, 0)), 1.0f);
    Frames(60);
    EXPECT_LT(glm::length(a->transform()->position() - p), 1e-5f);
    EXPECT_LT(std::abs(glm::dot(a->transform()->rotation(), r)), 1.0f + 1e-6f);
    EXPECT_GT(std::abs(glm::dot(a->transform()->rotation(), r)), 1.0f - 1e-6f);
    if (std::string(c.name) != "time scale 0") {
      EXPECT_EQ(glm::length(a->velocity()), 0);
    }
    c.hold(a, false);
    Frames(2);
    EXPECT_GT(glm::length(a->transform()->position() - p), 1e-3f);  // from where it stood
    WalkUntilStill(a);
    EXPECT_LT(Flat(a->transform()->position(), goal), 0.02f);
    EXPECT_EQ(CountLines("no navigation mesh"), 0);
  }
}

// Scripts send agents off while they are switched off and switch them on later.
TEST_F(NavAgentTest, AgentSentWhileSwitchedOffSetsOffWhenSwitchedOn) {
  MakeYard();
  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));
  a->set_enabled(false);
  ASSERT_TRUE(a->SetDestination(Vec3(5, 0, 0)));
  Frames(60);
  EXPECT_EQ(a->transform()->position(), Vec3(-5, 0, 0));
  EXPECT_FALSE(a->hasPath());
  a->set_enabled(true);
  Frames(1);
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 10.5f);
  WalkUntilStill(a);
  EXPECT_LT(Flat(a->transform()->position(), Vec3(5, 0, 0)), 0.02f);
}

TEST_F(NavAgentTest, DestinationsAwayFromTheMesh) {
  Yard y = MakeYard(false);
  // A block too high to climb: its top has mesh but no way up.
  GameObject* block = AddBox(y.level, "Block", Vec3(6, 1.5f, 6), Vec3(3, 3, 3));
  ASSERT_TRUE(y.surface->BuildNavMesh());
  ASSERT_TRUE(NavMesh::SamplePosition(Vec3(6, 3, 6), nullptr, 0.2f));
  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));

  // Nowhere near any mesh, or not a point: refused, and nothing changes.
  EXPECT_FALSE(a->SetDestination(Vec3(60, 0, 0)));
  EXPECT_FALSE(a->SetDestination(Vec3(NAN, 0, 0)));
  EXPECT_FALSE(a->pathPending());
  Frames(5);
  EXPECT_FALSE(a->hasPath());
  EXPECT_LT(Flat(a->transform()->position(), Vec3(-5, 0, 0)), 1e-4f);

  // Beyond the edge of the floor: walks to the nearest edge point.
  ASSERT_TRUE(a->SetDestination(Vec3(-5, 0, -13)));
  WalkUntilStill(a);
  Vec3 p = a->transform()->position();
  EXPECT_NEAR(p.x, -5, 0.05f);
  EXPECT_NEAR(p.z, -9.6f, 0.25f);
  EXPECT_TRUE(a->hasPath());
  EXPECT_LT(a->remainingDistance(), 0.02f);

  // On top of the block: ends at its foot, nearest the goal, and stays down.
  ASSERT_TRUE(a->SetDestination(Vec3(6, 3, 6)));
  WalkUntilStill(a);
  p = a->transform()->position();
  EXPECT_NEAR(p.y, 0, 0.2f);
  Vec3 foot = block->transform()->position();
  float outside = std::max(std::abs(p.x - foot.x), std::abs(p.z - foot.z)) - 1.5f;
  EXPECT_GT(outside, 0.2f);
  EXPECT_LT(outside, 0.8f);
  EXPECT_LT(a->remainingDistance(), 0.02f);
}

TEST_F(NavAgentTest, AgentsWaitForAMeshAndWarnOnceWhenNoneIsNear) {
  // Asked before any mesh exists: the request waits for one.
  NavMeshAgent* early = MakeAgent(Vec3(-5, 0, 0), "Early");
  EXPECT_TRUE(early->SetDestination(Vec3(5, 0, 5)));
  NavMeshAgent* lost = MakeAgent(Vec3(40, 0, 40), "Lost");
  Frames(3);
  EXPECT_FALSE(early->hasPath());
  EXPECT_EQ(CountLines("NavMeshAgent \"Early\": no navigation mesh near"), 1);
  EXPECT_EQ(CountLines("NavMeshAgent \"Lost\": no navigation mesh near (40.00, 0.00, 40.00)"), 1);
  ClearLog();

  MakeYard();
  ASSERT_TRUE(lost->SetDestination(Vec3(0, 0, 5)));
  Frames(60);
  EXPECT_TRUE(early->hasPath());
  EXPECT_GT(Flat(early->transform()->position(), Vec3(-5, 0, 0)), 1.0f);
  EXPECT_EQ(CountLines("NavMeshAgent \"Lost\": no navigation mesh"), 0);  // warned once, above
  EXPECT_EQ(lost->transform()->position(), Vec3(40, 0, 40));
  EXPECT_FALSE(lost->hasPath());

  // Warped onto the mesh it walks, with the destination it had.
  EXPECT_FALSE(lost->Warp(Vec3(80, 0, 0)));
  ASSERT_TRUE(lost->Warp(Vec3(-6, 0, 6)));
  EXPECT_NEAR(Flat(lost->transform()->position(), Vec3(-6, 0, 6)), 0, 1e-3f);
  WalkUntilStill(lost);
  EXPECT_LT(Flat(lost->transform()->position(), Vec3(0, 0, 5)), 0.02f);
}

TEST_F(NavAgentTest, ADestroyedSurfaceLeavesItsAgentsStanding) {
  [[maybe_unused]] Yard y = MakeYard();
  // A second floor far away with an agent of its own.
  GameObject* far = GameObject::Create("Far");
  far->transform()->set_position(Vec3(100, 0, 0));
  AddBox(far, "Ground", Vec3(0, -0.5f, 0), Vec3(10, 1, 10));
  far->AddComponent<NavMeshSurface>();
  EXPECT_EQ(NavMesh::count(), 2);

  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0), "A");
  NavMeshAgent* b = MakeAgent(Vec3(97, 0, 0), "B");
  ASSERT_TRUE(a->SetDestination(Vec3(5, 0, 0)));
  ASSERT_TRUE(b->SetDestination(Vec3(103, 0, 3)));
  Frames(30);
  Destroy(y.level);
  Frames(1);
  EXPECT_EQ(NavMesh::count(), 1);
  const Vec3 p = a->transform()->position();
  Frames(60);
  EXPECT_EQ(a->transform()->position(), p);
  EXPECT_FALSE(a->hasPath());
  EXPECT_EQ(glm::length(a->velocity()), 0);
  EXPECT_EQ(CountLines("NavMeshAgent \"A\": no navigation mesh near"), 1);
  // The other floor's agent walks on.
  WalkUntilStill(b);
  EXPECT_LT(Flat(b->transform()->position(), Vec3(103, 0, 3)), 0.02f);
  EXPECT_EQ(CountLines("NavMeshAgent \"B\""), 0);
}

TEST_F(NavAgentTest, ClimbsARampOntoAPlatformAndKeepsToTheSurface) {
  Yard y = MakeYard(false);
  y.level->SetActive(false);
  // A platform 1.5 high, too high to step onto, reached by a ramp of about 14 degrees.
  AddBox(y.level, "Platform", Vec3(7, 0.75f, 0), Vec3(6, 1.5f, 16));
  const float slope = glm::degrees(std::atan2(1.5f, 6.0f));
  Quat tilt = AngleAxis(slope, kForward);
  if ((tilt * kRight).y < 0) tilt = AngleAxis(-slope, kForward);
  const Vec3 up = tilt * kUp;
  GameObject* ramp = AddBox(y.level, "Ramp", Vec3(1, 0.75f, 0) - up * 0.1f, Vec3(6.2f, 0.2f, 4));
  ramp->transform()->set_rotation(tilt);
  y.level->SetActive(true);

  NavMeshAgent* a = MakeAgent(Vec3(-6, 0, 6));
  const Vec3 goal(7, 1.5f, 6);
  ASSERT_TRUE(a->SetDestination(goal));
  bool onRamp = false;
  for (int i = 0; i < 900 && !(a->hasPath() && a->remainingDistance() == 0); ++i) {
    Frames(1);
    Vec3 p = a->transform()->position();
    if (p.x > 4.3f) {  // up on the platform, never in it
      EXPECT_NEAR(p.y, 1.5f, 0.15f);
    }
    // Where the ramp stands higher than a step, the agent is on it, at its height.
    if (p.x > 0.0f && p.x < 3.5f) {
      EXPECT_LT(std::abs(p.z), 2.0f);
      EXPECT_NEAR(p.y, (p.x + 2) * 0.25f, 0.15f);
      onRamp = true;
    }
  }
  EXPECT_TRUE(onRamp);
  EXPECT_LT(glm::length(a->transform()->position() - goal), 0.15f);
}

TEST_F(NavAgentTest, WithoutUpdatePositionTheAgentMovesAloneUntilSwitchedBack) {
  NavMeshAgent* a = WalkOpenYard(Vec3(5, 0, 0));
  a->updatePosition = false;
  Frames(60);
  EXPECT_EQ(a->transform()->position(), Vec3(-5, 0, 0));
  EXPECT_GT(a->nextPosition().x, -3.5f);
  EXPECT_GT(a->velocity().x, 1.0f);
  a->updatePosition = true;
  Frames(1);
  EXPECT_LT(glm::length(a->transform()->position() - a->nextPosition()), 1e-4f);
  EXPECT_GT(a->transform()->position().x, -3.5f);
  WalkUntilStill(a);
  EXPECT_LT(Flat(a->transform()->position(), Vec3(5, 0, 0)), 0.02f);
}

TEST_F(NavAgentTest, RebuildingTheMeshUnderAWalkingAgent) {
  Yard y = MakeYard(false);
  NavMeshAgent* a = MakeAgent(Vec3(-5, 0, 0));
  const Vec3 goal(5, 0, 0);
  ASSERT_TRUE(a->SetDestination(goal));
  Frames(20);
  ASSERT_LT(a->transform()->position().x, -2.5f);
  // A wall goes up across its way; the new mesh replaces the old one under it.
  AddBox(y.level, "Wall", Vec3(0, 1, 0), Vec3(2, 2, 6));
  ASSERT_TRUE(y.surface->BuildNavMesh());
  EXPECT_EQ(NavMesh::count(), 1);
  for (int i = 0; i < 600 && a->remainingDistance() > 0; ++i) {
    Frames(1);
    Vec3 p = a->transform()->position();
    ASSERT_FALSE(std::abs(p.x) < 1.0f && std::abs(p.z) < 3.0f) << "inside the new wall";
  }
  EXPECT_LT(Flat(a->transform()->position(), goal), 0.02f);
  EXPECT_EQ(CountLines("NavMeshAgent"), 0);
}

TEST_F(NavAgentTest, ALevelFromAPrefabBakesAndItsAgentWalks) {
  Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES) / "nav");
  GameObject* yard = Instantiate(data::LoadPrefab("prefabs/yard"));
  ASSERT_NE(yard, nullptr);
  EXPECT_EQ(NavMesh::count(), 1);
  EXPECT_TRUE(coretest::LogText().find("NavMeshSurface \"Yard(Clone)\": navigation mesh of") != std::string::npos)
      << coretest::LogText();
  NavMeshAgent* a = yard->transform()->Find("Walker")->gameObject()->GetComponent<NavMeshAgent>();
  ASSERT_NE(a, nullptr);
  const TypeInfo* t = a->type();
  ASSERT_NE(t, nullptr);
  auto field = [&](const char* n) {
    const FieldInfo* f = nullptr;
    t->ForEachField([&](const FieldInfo& fi) {
      if (fi.name == n) f = &fi;
    });
    EXPECT_NE(f, nullptr) << n;
    return f ? f->get(a) : Value();
  };
  EXPECT_EQ(field("speed").number(), 4);
  EXPECT_EQ(field("stoppingDistance").number(), 0.5);
  EXPECT_FALSE(a->updateRotation);

  ASSERT_TRUE(a->SetDestination(Vec3(5, 0, 0)));
  Frames(1);
  EXPECT_NEAR(a->transform()->position().y, 1.0f, 0.15f);  // baseOffset above the floor
  EXPECT_GT(field("remainingDistance").number(), 10.5);
  EXPECT_EQ(std::get<bool>(field("hasPath").v), true);
  EXPECT_EQ(std::get<bool>(field("isStopped").v), false);
  const Quat r = a->transform()->rotation();
  WalkUntilStill(a);
  EXPECT_NEAR(Flat(a->transform()->position(), Vec3(5, 0, 0)), 0.5f, 0.05f);
  EXPECT_EQ(a->transform()->rotation(), r);  // updateRotation off
  EXPECT_NEAR(field("remainingDistance").number(), 0.5, 0.05);
  const Value velocity = field("velocity");
  ASSERT_NE(velocity.list(), nullptr);
  EXPECT_EQ(velocity.list()->size(), 3u);
}

}  // namespace
