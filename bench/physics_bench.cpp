// Physics benchmarks: shots into a level-sized scene (against a brute-force loop over the same
// colliders) and one fixed step of many bodies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace engine;

// The goals are reported beside the results as counters; missing one does not fail the run.
constexpr double kRaysPerSecondGoal = 1e6;
constexpr double kSpeedupGoal = 20;
constexpr double kStepGoalUs = 1000;

// A city block grid of 100 buildings and 200 people (a body capsule and a head sphere each):
// 500 colliders.
std::vector<Collider*> BuildLevel(std::mt19937& rng) {
  // The order matters to Shots: the 100 buildings come first, then a body and a head for each
  // person, so person k has 100 + 2k and 101 + 2k.
  std::vector<Collider*> all;
  std::uniform_real_distribution<float> height(20, 60), street(0, 300);
  for (int i = 0; i < 10; ++i)
    for (int j = 0; j < 10; ++j) {
      GameObject* b = GameObject::Create("Building");
      b->set_tag("Building");
      float h = height(rng);
      // Each building fills 9 to 21 of its 30-unit cell, which leaves streets 18 wide, and half
      // its height as y sets it on the ground.
      b->transform()->set_position(Vec3(i * 30 + 15, h / 2, j * 30 + 15));
      auto* box = b->AddComponent<BoxCollider>();
      box->size = Vec3(12, h, 12);
      all.push_back(box);
    }
  for (int k = 0; k < 200; ++k) {
    GameObject* p = GameObject::Create("Person");
    p->set_tag("floor1");
    // On the streets between the blocks.
    Vec3 at = k % 2 ? Vec3(std::floor(street(rng) / 30) * 30 + 3, 0, street(rng))
                    : Vec3(street(rng), 0, std::floor(street(rng) / 30) * 30 + 3);
    // Odd people are spread along z and even ones along x, with the other coordinate 3 past a
    // cell's edge. A draw of 95 gives floor(3.17) * 30 + 3 = 93, which is 6 short of the building
    // that starts at 99.
    p->transform()->set_position(at);
    auto* body = p->AddComponent<CapsuleCollider>();
    body->radius = 0.3f;
    body->height = 1.5f;
    body->center = Vec3(0, 0.75f, 0);
    all.push_back(body);
    GameObject* head = GameObject::Create("Head");
    head->set_tag("Head");
    head->transform()->SetParent(p->transform(), false);
    // The head spans 1.5 to 1.8, starting right at the body's height of 1.5.
    head->transform()->set_localPosition(Vec3(0, 1.65f, 0));
    auto* s = head->AddComponent<SphereCollider>();
    s->radius = 0.15f;
    all.push_back(s);
  }
  return all;
}

// Shots from a rooftop toward points of the streets, some at people's heads.
std::vector<Ray> Shots(std::mt19937& rng, const std::vector<Collider*>& colliders) {
  std::vector<Ray> rays;
  std::uniform_real_distribution<float> street(0, 300), up(0, 4);
  // Outside the grid and above the tallest possible building, which is 60.
  Vec3 eye(150, 80, -60);
  for (int i = 0; i < 4096; ++i) {
    // Every fourth shot aims at a person's collider, bodies and heads in turn: i = 0 takes
    // collider 100, the first body, and i = 4 takes 101, the first head. The modulo 400 keeps the
    // index below 500.
    Vec3 target = i % 4 == 0 ? colliders[100 + (i / 4) % 400]->bounds().center : Vec3(street(rng), up(rng), street(rng));
    rays.emplace_back(eye, target - eye);
  }
  return rays;
}

// The same answer by testing every collider.
bool BruteForce(const std::vector<ColliderGeometry>& shapes, const Ray& ray, float maxDistance, size_t& index) {
  // Each accepted hit shortens the reach of the tests after it. On equal distances the earlier
  // collider stays, and without a hit index is left as the caller set it.
  float best = maxDistance;
  bool found = false;
  for (size_t i = 0; i < shapes.size(); ++i) {
    float t;
    Vec3 n;
    if (shapes[i].Raycast(ray.origin, ray.direction, best, t, n) && (!found || t < best)) {
      best = t;
      index = i;
      found = true;
    }
  }
  return found;
}

void BM_RaycastLevel(benchmark::State& state) {
  ResetAll();
  std::mt19937 rng(7);
  std::vector<Collider*> colliders = BuildLevel(rng);
  std::vector<Ray> rays = Shots(rng, colliders);
  // The colliders were placed through their transforms and no step is simulated here, so the sync
  // comes before the clock and the first ray.
  Physics::SyncTransforms();
  size_t i = 0, hits = 0;
  RaycastHit hit;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The mask wraps the index, 4096 becoming 0 again, and works only because the number of rays
    // is a power of two. The reach of 1800 is far beyond the street's farthest corner, about 400
    // from the eye.
    bool h = Physics::Raycast(rays[i++ & 4095], hit, 1800);
    hits += h;
    benchmark::DoNotOptimize(hit);
  }
  double loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double seconds = 0;
  {
    // Outside the timed loop: the brute force over the same rays and shapes, checked to agree.
    std::vector<ColliderGeometry> shapes;
    // Kept in the order of colliders, since the comparison below looks up the brute-force index
    // there.
    for (Collider* c : colliders) shapes.push_back(c->geometry());
    size_t mismatches = 0, bruteHits = 0;
    auto t0 = std::chrono::steady_clock::now();
    const int rounds = 4;
    for (int r = 0; r < rounds; ++r)
      for (const Ray& ray : rays) {
        size_t index = 0;
        bool h = BruteForce(shapes, ray, 1800, index);
        bruteHits += h;
        benchmark::DoNotOptimize(index);
      }
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // A separate pass, so that the comparison is in neither timing. A ray counts as a mismatch
    // when only one method hits or when they name different colliders; the count is reported and
    // stops nothing.
    for (const Ray& ray : rays) {
      size_t index = 0;
      bool h = BruteForce(shapes, ray, 1800, index);
      bool p = Physics::Raycast(ray, hit, 1800);
      if (h != p || (h && hit.collider != colliders[index])) ++mismatches;
    }
    double bruteRate = double(rounds * rays.size()) / seconds;
    state.counters["brute_rays_per_s"] = bruteRate;
    state.counters["mismatches"] = double(mismatches);
    state.counters["hit_fraction"] = double(bruteHits) / double(rounds * rays.size());
    state.counters["colliders"] = double(colliders.size());
    state.counters["goal_rays_per_s"] = kRaysPerSecondGoal;
    state.counters["goal_speedup"] = kSpeedupGoal;
    // Both rates are rays per second of wall time, so their ratio is the speed-up.
    double rate = double(state.iterations()) / loopSeconds;
    state.counters["rays_per_s"] = rate;
    state.counters["speedup_vs_brute"] = rate / bruteRate;
  }
  benchmark::DoNotOptimize(hits);
  ResetAll();
}
BENCHMARK(BM_RaycastLevel);

// 200 boxes awake on the ground and on each other, jostled by random pushes.
void BM_FixedStep200Bodies(benchmark::State& state) {
  ResetAll();
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->set_position(Vec3(0, -0.5f, 0));
  ground->AddComponent<BoxCollider>()->size = Vec3(200, 1, 200);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 200; ++i) {
    GameObject* b = GameObject::Create("Crate");
    // Two layers of 10 by 10 crates. Crate 137 is in the upper layer, column 7, row 3: x = 3.5, y
    // = 1.55, z = -2.5.
    b->transform()->set_position(Vec3((i % 10) * 1.5f - 7, 0.5f + (i / 100) * 1.05f, ((i / 10) % 10) * 1.5f - 7));
    b->AddComponent<BoxCollider>();
    auto* rb = b->AddComponent<Rigidbody>();
    rb->mass = 10;
    bodies.push_back(rb);
  }
  // One simulated second to settle before anything is timed.
  for (int i = 0; i < 50; ++i) Physics::Simulate(0.02f);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> push(-20, 20);
  int n = 0;
  for (auto _ : state) {
    // Every 25th step, half a simulated second, the crates get a new push with the clock paused.
    // An impulse of 20 on a mass of 10 changes the speed by at most 2 along each axis.
    if (++n % 25 == 0) {
      state.PauseTiming();
      for (Rigidbody* rb : bodies) rb->AddForce(Vec3(push(rng), 0, push(rng)), ForceMode::Impulse);
      state.ResumeTiming();
    }
    // Waking them before each step keeps resting crates from making later steps cheaper; the calls
    // are part of the measured time.
    for (Rigidbody* rb : bodies) rb->WakeUp();
    Physics::Simulate(0.02f);
  }
  state.counters["bodies"] = double(bodies.size());
  state.counters["goal_us"] = kStepGoalUs;
  ResetAll();
}
BENCHMARK(BM_FixedStep200Bodies)->Unit(benchmark::kMicrosecond);

}  // namespace
