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
  Yard y = MakeYard();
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

}  // namespace
