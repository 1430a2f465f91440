// Navigation: baking a city-sized level and stepping a crowd of agents across it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/agent.h"
#include "engine/nav/navmesh.h"
#include "engine/physics/collider.h"

namespace {

using engine::Vec3;

constexpr double kBuildGoalUs = 500000;  // a level of ~300 boxes bakes in well under a second
constexpr double kStepGoalUs = 1000;     // one navigation step of 100 walking agents

// A 240 x 240 ground with 300 blocks of buildings and props on a loose grid, some turned.
engine::GameObject* City() {
  // The level stays inactive while it is filled and is returned that way. Both callers add the
  // NavMeshSurface first and only then activate it, so settings such as tileSize are in place
  // before the surface goes live.
  engine::GameObject* level = engine::GameObject::Create("City");
  level->SetActive(false);
  auto add = [&](Vec3 pos, Vec3 size, float yaw) {
    engine::GameObject* go = engine::GameObject::Create("Block");
    go->transform()->SetParent(level->transform(), false);
    go->transform()->set_localPosition(pos);
    go->transform()->set_localEulerAngles(Vec3(0, yaw, 0));
    go->AddComponent<engine::BoxCollider>()->size = size;
  };
  // The ground is 1 thick and centred at -0.5, so its top is at y = 0, where the blocks stand.
  add(Vec3(0, -0.5f, 0), Vec3(240, 1, 240), 0);
  // A fixed seed, so that both tile sizes bake the same city.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0, 1);
  // 299 blocks and the ground make the 300 boxes.
  for (int i = 0; i < 299; ++i) {
    // 20 columns by 15 rows, each block shifted by up to 3. The last one, i = 298, has column 18
    // and row 14, so x starts at 97 and z at 93, which keeps it on the ground that ends at 120.
    float x = -110 + float(i % 20) * 11.5f + u(rng) * 3, z = -110 + float(i / 20) * 14.5f + u(rng) * 3;
    Vec3 size(2 + u(rng) * 6, 0.3f + u(rng) * 20, 2 + u(rng) * 6);
    // Half the height as y puts the base on the ground. About three blocks in ten are turned, by
    // up to 90 degrees.
    add(Vec3(x, size.y / 2, z), size, u(rng) < 0.3f ? u(rng) * 90 : 0);
  }
  return level;
}

void BM_BakeCityOf300Boxes(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::GameObject* level = City();
  auto* surface = level->AddComponent<engine::NavMeshSurface>();
  surface->tileSize = int(state.range(0));
  level->SetActive(true);
  double totalUs = 0;
  int64_t n = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    bool ok = surface->BuildNavMesh();
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    if (!ok) state.SkipWithError("build failed");
  }
  state.counters["polygons"] = surface->stats().polygons;
  state.counters["tiles"] = surface->stats().tiles;
  state.counters["goal_us"] = kBuildGoalUs;
  state.counters["build_us"] = totalUs / double(n);
  engine::ResetAll();
}
BENCHMARK(BM_BakeCityOf300Boxes)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_Step100Agents(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::GameObject* level = City();
  level->AddComponent<engine::NavMeshSurface>();
  level->SetActive(true);
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-100, 100);
  std::vector<engine::NavMeshAgent*> agents;
  // Draws random points until one has walkable ground within 1 unit, so a point deep inside a
  // building is drawn again. The nav mesh must exist by the first call, or the loop finds nothing
  // to end on.
  auto pick = [&] {
    engine::NavMeshHit hit;
    while (!engine::NavMesh::SamplePosition(Vec3(u(rng), 0, u(rng)), &hit, 1.0f)) {
    }
    return hit.position;
  };
  for (int i = 0; i < 100; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Walker");
    // Placed on the mesh before the agent is added, so the agent starts from a walkable point.
    go->transform()->set_position(pick());
    agents.push_back(go->AddComponent<engine::NavMeshAgent>());
  }
  double totalUs = 0;
  int64_t n = 0;
  for (auto _ : state) {
    // Whoever has arrived (or never got going) sets off again, as patrols do.
    for (engine::NavMeshAgent* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 0.5f) a->SetDestination(pick());
    // The clock starts after the new destinations are given out, so step_us holds StepAll alone,
    // while the library's own time includes the requests too.
    auto t0 = std::chrono::steady_clock::now();
    engine::NavMeshAgent::StepAll(1.0f / 60);
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    ++n;
  }
  state.counters["goal_us"] = kStepGoalUs;
  state.counters["step_us"] = totalUs / double(n);
  engine::ResetAll();
}
BENCHMARK(BM_Step100Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
