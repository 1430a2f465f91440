// Baking navigation meshes from colliders: what counts as static solid geometry, and the
// surface's life cycle.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core_fixture.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/nav/agent.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/collider.h"

using namespace engine;
using coretest::Frames;

namespace {

// Bakes small levels into navigation meshes and judges the result mainly by path length. A walk of
// 10 units along the x axis stays 10 long when nothing blocks it and grows when an obstacle was
// baked across it, while a negative length means there is no path. Levels are mostly assembled
// while inactive and then activated, because a surface bakes when it becomes enabled and takes in
// only the colliders present at that moment. Later changes need another BuildNavMesh.
// NavMesh::count tells how many meshes are registered, which ties each mesh to the life of its
// surface.
class NavMeshTest : public coretest::CoreTest {};

// The position is local to the parent, so nested children add up their offsets.
GameObject* Child(GameObject* parent, const char* name, Vec3 pos) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  go->transform()->set_localPosition(pos);
  return go;
}

// A 20 x 20 floor (top at y = 0) under an inactive level object, baked when activated.
GameObject* Floor() {
  // The level is handed back still inactive. The caller adds obstacles and the surface first, then
  // activates it, so that a single bake sees everything.
  GameObject* level = GameObject::Create("Level");
  level->SetActive(false);
  // The box is 1 thick and centred at -0.5, which puts its top at -0.5 + 0.5 = 0.
  Child(level, "Ground", Vec3(0, -0.5f, 0))->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
  return level;
}

// The two ends are 10 apart on the line z = 0, the length the tests expect when the way is clear.
const Vec3 kFrom(-5, 0, 0), kTo(5, 0, 0);

// Whether a shape set up across the walk from kFrom to kTo is baked as an obstacle.
TEST_F(NavMeshTest, OnlyEnabledSolidStaticCollidersBlock) {
  struct Case {
    const char* name;
    std::function<void(GameObject* level)> add;
    bool blocks;
  };
  // Spans x from -1 to 1 and z from -3 to 3, squarely across the walk. It returns the object so
  // that a case can alter one property and leave the rest of the wall as it was.
  auto wall = [](GameObject* level) {
    GameObject* w = Child(level, "Wall", Vec3(0, 1, 0));
    w->AddComponent<BoxCollider>()->size = Vec3(2, 2, 6);
    return w;
  };
  const Case cases[] = {
      {"solid box", [&](GameObject* l) { wall(l); }, true},
      {"trigger", [&](GameObject* l) { wall(l)->GetComponent<BoxCollider>()->isTrigger = true; }, false},
      {"disabled collider", [&](GameObject* l) { wall(l)->GetComponent<BoxCollider>()->set_enabled(false); }, false},
      {"inactive object", [&](GameObject* l) { wall(l)->SetActive(false); }, false},
      {"unit box scaled up",
       [](GameObject* l) {
         GameObject* w = Child(l, "Wall", Vec3(0, 1, 0));
         // The collider keeps its default size, so the wall's extent comes from the object's scale
         // alone. The bake has to apply the whole transform, not just the position.
         w->transform()->set_localScale(Vec3(2, 2, 6));
         w->AddComponent<BoxCollider>();
       },
       true},
      {"box off centre on its object",
       [](GameObject* l) {
         auto* b = Child(l, "Wall", Vec3(0, 1, 10))->AddComponent<BoxCollider>();
         b->size = Vec3(2, 2, 6);
         // The object stands at z = 10 and the centre offset of -10 brings the box back to z = 0,
         // so it blocks only if the bake honours the offset.
         b->center = Vec3(0, 0, -10);
       },
       true},
      // Turned a quarter, the same wall lies alongside the walk instead of across it.
      {"box turned along the walk",
       [&](GameObject* l) {
         GameObject* w = wall(l);
         w->transform()->set_localPosition(Vec3(0, 1, 2));
         // After the turn the long side runs along x, and the wall covers z from 1 to 3, clear of
         // the line z = 0. Unturned at the same place, as in the next case, it covers z from -1 to
         // 5 and blocks.
         w->transform()->set_localEulerAngles(Vec3(0, 90, 0));
       },
       false},
      {"unturned box at the same place",
       [&](GameObject* l) { wall(l)->transform()->set_localPosition(Vec3(0, 1, 2)); }, true},
      {"sphere", [](GameObject* l) { Child(l, "Ball", Vec3(0, 1, 0))->AddComponent<SphereCollider>()->radius = 1.5f; },
       true},
      {"body of a person with an agent",
       [&](GameObject* l) {
         GameObject* person = Child(l, "Person", Vec3(0, 0, 0));
         // The agent sits on the parent and the collider on its child, so the exclusion must reach
         // down the hierarchy. Otherwise characters would leave holes in the mesh where they stood
         // at bake time.
         person->AddComponent<NavMeshAgent>();
         Child(person, "Body", Vec3(0, 1, 0))->AddComponent<BoxCollider>()->size = Vec3(2, 2, 6);
       },
       false},
      {"box outside the surface's subtree",
       [&](GameObject*) { GameObject::Create("Loose")->AddComponent<BoxCollider>()->size = Vec3(2, 4, 6); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's level and mesh, without which the count of 1 below would not
    // hold.
    ResetAll();
    GameObject* level = Floor();
    c.add(level);
    level->AddComponent<NavMeshSurface>();
    level->SetActive(true);
    ASSERT_EQ(NavMesh::count(), 1);
    float len = NavMesh::PathLength(kFrom, kTo);
    // A missing path gives a negative length, which would otherwise be reported as a confusing
    // mismatch further down.
    ASSERT_GT(len, 0);
    if (c.blocks)
      EXPECT_GT(len, 10.3f);  // round it; the shortest way round here is 10.46
    else
      EXPECT_NEAR(len, 10.0f, 0.05f);
  }
}

TEST_F(NavMeshTest, BodiesWithARigidbodyAreNotBaked) {
  // The class is looked up by name in the registry, so this test builds without its header and is
  // skipped where the class isn't registered.
  const TypeInfo* rb = Registry::Find("Rigidbody");
  if (!rb) GTEST_SKIP() << "no Rigidbody class in this build";
  GameObject* level = Floor();
  GameObject* crate = Child(level, "Crate", Vec3(0, 1, 0));
  crate->AddComponent<BoxCollider>()->size = Vec3(2, 2, 6);
  ASSERT_NE(crate->AddComponent(*rb), nullptr);
  // A collider under the body is part of it.
  Child(crate, "Lid", Vec3(0, 0, 8))->AddComponent<BoxCollider>()->size = Vec3(2, 2, 6);
  level->AddComponent<NavMeshSurface>();
  level->SetActive(true);
  EXPECT_NEAR(NavMesh::PathLength(kFrom, kTo), 10.0f, 0.05f);
  // The lid's local offset of 8 puts it at z = 8 in the level, covering z from 5 to 11. This
  // second walk would run into it if only the crate's own collider were left out.
  EXPECT_NEAR(NavMesh::PathLength(Vec3(-5, 0, 8), Vec3(5, 0, 8)), 10.0f, 0.05f);
}

TEST_F(NavMeshTest, SurfaceBuildsWhenEnabledAndOnRequestAndGoesWithIt) {
  GameObject* level = Floor();
  auto* surface = level->AddComponent<NavMeshSurface>();
  // Adding the surface to an inactive level bakes nothing yet.
  EXPECT_EQ(NavMesh::count(), 0);
  level->SetActive(true);
  ASSERT_TRUE(surface->hasNavMesh());
  EXPECT_GT(surface->stats().polygons, 0);
  EXPECT_TRUE(LogContains("NavMeshSurface \"Level\": navigation mesh of"));
  NavMeshHit hit;
  // The point is 1 above the floor, so a search distance of 1.5 reaches the mesh and the 0.5 tried
  // below does not.
  ASSERT_TRUE(NavMesh::SamplePosition(Vec3(3, 1, 3), &hit, 1.5f));
  EXPECT_NEAR(hit.position.y, 0, 0.15f);
  EXPECT_NEAR(hit.position.x, 3, 1e-3f);
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(3, 1, 3), &hit, 0.5f));
  // The floor's edge is kept clear by the agent radius.
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(9.9f, 0, 0), nullptr, 0.2f));

  // A wall added later counts once the mesh is built again, by name as buttons and delayed
  // calls do.
  Child(level, "Wall", Vec3(0, 1, 0))->AddComponent<BoxCollider>()->size = Vec3(2, 2, 6);
  // The mesh is a snapshot: the new wall is in the scene, but paths still run straight through it
  // until the next build.
  EXPECT_NEAR(NavMesh::PathLength(kFrom, kTo), 10.0f, 0.05f);
  const OpInfo* build = surface->type()->FindOp("BuildNavMesh");
  ASSERT_NE(build, nullptr);
  build->call(surface, Value());
  // Rebuilding replaces the surface's mesh. A count of 2 would mean the old one was left
  // registered beside it.
  EXPECT_EQ(NavMesh::count(), 1);
  EXPECT_GT(NavMesh::PathLength(kFrom, kTo), 11.0f);

  surface->set_enabled(false);
  EXPECT_EQ(NavMesh::count(), 0);
  EXPECT_LT(NavMesh::PathLength(kFrom, kTo), 0);
  surface->set_enabled(true);
  EXPECT_EQ(NavMesh::count(), 1);
  level->SetActive(false);
  EXPECT_EQ(NavMesh::count(), 0);
  // Switched on again so that the destruction below has a live mesh to remove.
  level->SetActive(true);
  Destroy(level);
  Frames(1);
  EXPECT_EQ(NavMesh::count(), 0);
}

TEST_F(NavMeshTest, BadSettingsAreReportedAndKeepThePreviousMesh) {
  struct Case {
    const char* field;
    void (*spoil)(NavMeshSurface*);
  };
  const Case cases[] = {
      {"cellSize", [](NavMeshSurface* s) { s->cellSize = 0; }},
      {"agentRadius", [](NavMeshSurface* s) { s->agentRadius = -1; }},
      {"agentMaxSlope", [](NavMeshSurface* s) { s->agentMaxSlope = 90; }},
      {"tileSize", [](NavMeshSurface* s) { s->tileSize = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    ResetAll();
    GameObject* level = Floor();
    auto* surface = level->AddComponent<NavMeshSurface>();
    level->SetActive(true);
    ASSERT_TRUE(surface->hasNavMesh());
    // The successful bake wrote a line of its own. Clearing it lets the check below demand exactly
    // one line from the failed build.
    ClearLog();
    c.spoil(surface);
    EXPECT_FALSE(surface->BuildNavMesh());
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_NE(LogLines()[0].find("NavMeshSurface \"Level\""), std::string::npos) << LogLines()[0];
    EXPECT_NE(LogLines()[0].find(c.field), std::string::npos) << LogLines()[0];
    EXPECT_NE(LogLines()[0].find("the previous mesh stays"), std::string::npos) << LogLines()[0];
    EXPECT_TRUE(surface->hasNavMesh());
    EXPECT_NEAR(NavMesh::PathLength(kFrom, kTo), 10.0f, 0.05f);
    // Switched off and on with the bad value, it has none.
    surface->set_enabled(false);
    // Disabling dropped the old mesh, so when the build on enabling fails there is no previous one
    // to fall back on.
    surface->set_enabled(true);
    EXPECT_FALSE(surface->hasNavMesh());
    EXPECT_EQ(NavMesh::count(), 0);
  }
}

TEST_F(NavMeshTest, NothingWalkableBakesAnEmptyMesh) {
  GameObject* level = GameObject::Create("Empty");
  // The object is already active, so the surface bakes as soon as it is added. Finding no geometry
  // is not a failure: hasNavMesh is true with zero polygons, unlike after a rejected setting.
  auto* surface = level->AddComponent<NavMeshSurface>();
  ASSERT_TRUE(surface->hasNavMesh());
  EXPECT_EQ(surface->stats().polygons, 0);
  // A wall alone: its top is too small to stand on once the agent radius is taken off.
  Child(level, "Post", Vec3(0, 1, 0))->AddComponent<BoxCollider>()->size = Vec3(0.6f, 2, 0.6f);
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(surface->stats().polygons, 0);
  // Even a generous search distance finds nothing on an empty mesh, and a path query gives a
  // negative length.
  EXPECT_FALSE(NavMesh::SamplePosition(Vec3(0, 2, 0), nullptr, 5));
  EXPECT_LT(NavMesh::PathLength(Vec3(0, 2, 0), Vec3(1, 2, 0)), 0);
}

TEST_F(NavMeshTest, LargeLevelsSpanManyTilesSeamlessly) {
  // A 120 x 120 floor is many tiles; a path across them is as straight as on one.
  GameObject* level = GameObject::Create("Level");
  level->SetActive(false);
  Child(level, "Ground", Vec3(0, -0.5f, 0))->AddComponent<BoxCollider>()->size = Vec3(120, 1, 120);
  auto* surface = level->AddComponent<NavMeshSurface>();
  level->SetActive(true);
  ASSERT_TRUE(surface->hasNavMesh());
  EXPECT_GT(surface->stats().tiles, 50);
  // The diagonal covers 100 along each axis, so a straight path is about 141.42 long. Detours at
  // tile borders would push it past the tolerance of 0.2.
  EXPECT_NEAR(NavMesh::PathLength(Vec3(-50, 0, -50), Vec3(50, 0, 50)), std::sqrt(2.0f) * 100, 0.2f);
}

}  // namespace
