// Path followers and tweens: per-frame cost of many of them, and path lookups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"
#include "kit/tween/tween.h"

namespace {

using engine::Vec3;

// Starts a benchmark from an empty engine with one scene to hold its objects. The tween counts
// checked below rely on nothing being left from an earlier run.
void FreshScene() {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::SceneManager::CreateScene("Bench");
}

// A winding path of `n` waypoints.
std::vector<Vec3> Winding(int n, float phase) {
  // Waypoints are 4 apart in x while y and z swing. Another phase gives another shape, so the 200
  // paths are not copies of one another.
  std::vector<Vec3> pts;
  for (int i = 0; i < n; ++i)
    pts.push_back(Vec3(float(i) * 4, std::sin(float(i) + phase), 6 * std::cos(0.7f * float(i) + phase)));
  return pts;
}

// Callers read this right after the timed loop, before their checks, so the checks do not add to
// the result.
double MicrosSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
}

// Goal: 200 followers on paths of 12 child waypoints each, a whole frame in at most 250 us.
constexpr double kFollowerFrameGoalUs = 250;

void BM_FrameOf200Followers(benchmark::State& state) {
  constexpr int kPaths = 200, kPoints = 12;
  FreshScene();
  std::vector<kit::SplineFollower*> followers;
  for (int i = 0; i < kPaths; ++i) {
    engine::GameObject* path = engine::GameObject::Create("Path" + std::to_string(i));
    path->AddComponent<kit::SplinePath>();
    for (Vec3 p : Winding(kPoints, float(i))) {
      engine::GameObject* w = engine::GameObject::Create("W");
      // Parented without keeping the world position; the waypoint is then set in the path's local
      // space.
      w->transform()->SetParent(path->transform(), false);
      w->transform()->set_localPosition(p);
    }
    auto* f = path->AddComponent<kit::SplineFollower>();
    f->target = engine::GameObject::Create("Runner" + std::to_string(i));
    f->speed = 5;
    // Followers turn back at the ends, so they keep working however many iterations the library
    // chooses.
    f->endBehaviour = kit::EndBehaviour::PingPong;
    followers.push_back(f);
  }
  // One untimed frame, so the first-frame work of the new components stays out of the result.
  engine::Frame(1.0 / 60);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) engine::Frame(1.0 / 60);
  double us = MicrosSince(t0);
  // Guards against a fast but meaningless result from followers that stand still.
  if (followers[0]->position() <= 0) {
    state.SkipWithError("followers did not move");
    return;
  }
  state.SetItemsProcessed(state.iterations() * kPaths);  // follower steps per second
  state.counters["goal_us"] = kFollowerFrameGoalUs;
  // kAvgIterations divides the total by the iteration count: 250000 us over 1000 iterations shows
  // as 250.
  state.counters["frame_us"] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameOf200Followers)->Unit(benchmark::kMicrosecond);

// Goal: a point and tangent at a distance on a 50-waypoint curve in at most 0.5 us.
constexpr double kLookupGoalUs = 0.5;

void BM_CurveLookup(benchmark::State& state) {
  kit::SplineCurve c;
  c.Build(Winding(50, 0), false);
  float len = c.length(), d = 0;
  Vec3 sum(0);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // The uneven step spreads the lookups along the curve, and fmod wraps them so d stays below
    // the length. On a length of 250, 248.54 would go to 5.85.
    d = std::fmod(d + 7.31f, len);
    sum += c.PointAtDistance(d) + c.TangentAtDistance(d);
  }
  double us = MicrosSince(t0);
  // Uses the sum, so the compiler cannot drop the lookups as dead work.
  benchmark::DoNotOptimize(sum);
  state.counters["goal_us"] = kLookupGoalUs;
  state.counters["lookup_us"] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CurveLookup);

// Goal: building the arc-length table of a 50-waypoint curve (about 200 m) in at most 100 us.
constexpr double kBuildGoalUs = 100;

void BM_CurveBuild(benchmark::State& state) {
  std::vector<Vec3> pts = Winding(50, 0);
  auto t0 = std::chrono::steady_clock::now();
  float total = 0;
  for (auto _ : state) {
    // A new curve each time, so its own setup and destruction are timed with Build; the waypoints
    // are made once, outside the loop.
    kit::SplineCurve c;
    c.Build(pts, false);
    total += c.length();
  }
  double us = MicrosSince(t0);
  benchmark::DoNotOptimize(total);
  state.counters["goal_us"] = kBuildGoalUs;
  state.counters["build_us"] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CurveBuild)->Unit(benchmark::kMicrosecond);

// Goal: advancing 5000 running transform tweens by one frame in at most 500 us.
constexpr double kTweenGoalUs = 500;

void BM_Advance5000Tweens(benchmark::State& state) {
  constexpr int kTweens = 5000;
  FreshScene();
  std::vector<engine::GameObject*> objs;
  for (int i = 0; i < kTweens; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Dot" + std::to_string(i));
    objs.push_back(go);
    // Durations run from 0.5 to 1.4 s by the last digit of i (i = 13 gives 0.8), so the turning
    // points are spread over many frames. Endless loops keep all the tweens alive throughout the
    // timing.
    kit::Tween::Move(go->transform(), Vec3(float(i), 5, 0), 0.5f + float(i % 10) * 0.1f)
        .SetEase(kit::Ease::InOutQuad)
        .SetLoops(-1, kit::LoopType::Yoyo);
  }
  // A zero-length step before the clock starts keeps first-step work out of the timing.
  kit::Tween::AdvanceAll(0, 0);
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) kit::Tween::AdvanceAll(1.0f / 60, 1.0f / 60);
  double us = MicrosSince(t0);
  // The count must be exact: a tween that ended, or one left from earlier, would change the amount
  // of work measured.
  if (kit::Tween::ActiveCount() != kTweens || objs[1]->transform()->position() == Vec3(0)) {
    state.SkipWithError("tweens did not run");
    return;
  }
  state.SetItemsProcessed(state.iterations() * kTweens);  // tween steps per second
  state.counters["goal_us"] = kTweenGoalUs;
  state.counters["iter_us"] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Advance5000Tweens)->Unit(benchmark::kMicrosecond);

// Goal: creating 1000 tweens, running them to completion and removing them in at most 2 ms.
constexpr double kChurnGoalUs = 2000;

void BM_TweenChurn1000(benchmark::State& state) {
  constexpr int kTweens = 1000;
  FreshScene();
  // Sized once and never resized, because the tweens hold pointers to its elements.
  std::vector<float> values(kTweens);
  long completes = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      float* v = &values[size_t(i)];
      // The callbacks refer to locals of this function. The loop below drains every tween before
      // the next round, so none is left when they go. At 0.1 s and 1/60 s a step, that takes about
      // six steps. An endless tween left active would keep it from finishing.
      kit::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.1f).OnComplete([&] { ++completes; });
    }
    while (kit::Tween::ActiveCount() > 0) kit::Tween::AdvanceAll(1.0f / 60, 1.0f / 60);
  }
  double us = MicrosSince(t0);
  // Each tween must complete exactly once: 3 iterations have to give 3000.
  if (completes != long(state.iterations()) * kTweens) {
    state.SkipWithError("tweens did not complete");
    return;
  }
  state.counters["goal_us"] = kChurnGoalUs;
  state.counters["iter_us"] = benchmark::Counter(us, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TweenChurn1000)->Unit(benchmark::kMicrosecond);

}  // namespace
