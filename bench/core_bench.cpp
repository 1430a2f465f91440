// Frame loop and delayed-call benchmarks of the engine core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace {

using engine::Vec3;

// Drifts along its velocity every frame.
class BenchMover : public engine::Behaviour {
 public:
  Vec3 velocity{1, 0, 0.5f};
  void Update() override {
    engine::Transform* t = transform();
    t->set_position(t->position() + velocity * engine::Time::deltaTime());
  }
  static void Describe(engine::TypeBuilder<BenchMover>& t) { t.field("velocity", &BenchMover::velocity); }
};

// Counts fixed steps.
class BenchTicker : public engine::Behaviour {
 public:
  int ticks = 0;
  void FixedUpdate() override { ++ticks; }
  static void Describe(engine::TypeBuilder<BenchTicker>& t) { t.field("ticks", &BenchTicker::ticks); }
};

// Follows the tick count of another object's ticker.
class BenchWatcher : public engine::Behaviour {
 public:
  engine::Ref<BenchTicker> other;
  int seen = 0;
  void LateUpdate() override { seen = other->ticks; }
  static void Describe(engine::TypeBuilder<BenchWatcher>& t) {
    t.field("other", &BenchWatcher::other).field("seen", &BenchWatcher::seen);
  }
};

// Target of delayed calls; counts every call it receives.
class BenchInvokee : public engine::Behaviour {
 public:
  static inline long calls = 0;
  void Op() { ++calls; }
  static void Describe(engine::TypeBuilder<BenchInvokee>& t) { t.op("Op", &BenchInvokee::Op); }
};

void FreshScene() {
  engine::SetLogEcho(false);
  engine::ResetAll();
  engine::SceneManager::CreateScene("Bench");
}

// Fails the benchmark when a hook logged an error during the run.
bool CheckLog(benchmark::State& state) {
  for (const std::string& line : engine::LogLines())
    if (line.find("in Bench") != std::string::npos) {
      state.SkipWithError(("hook error: " + line).c_str());
      return false;
    }
  return true;
}

// Wall time of the timed loop; shown per iteration in microseconds beside the goal.
class LoopClock {
 public:
  LoopClock() : start_(std::chrono::steady_clock::now()) {}
  benchmark::Counter MicrosPerIteration() const {
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    return benchmark::Counter(us, benchmark::Counter::kAvgIterations);
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

// Goal: one frame of 1000 objects with three behaviours each in at most 100 us.
constexpr double kFrameGoalUs = 100;

void BM_FrameOf1000Objects(benchmark::State& state) {
  constexpr int kObjects = 1000;
  FreshScene();
  std::vector<BenchTicker*> tickers;
  std::vector<BenchWatcher*> watchers;
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Unit" + std::to_string(i));
    go->transform()->set_position(Vec3(float(i), 0, 0));
    go->AddComponent<BenchMover>()->velocity = Vec3(0.01f * float(i % 7), 0, 1);
    tickers.push_back(go->AddComponent<BenchTicker>());
    watchers.push_back(go->AddComponent<BenchWatcher>());
  }
  for (int i = 0; i < kObjects; ++i) watchers[i]->other = tickers[(i + 1) % kObjects];
  engine::Frame(1.0 / 60);  // Starts

  LoopClock clock;
  for (auto _ : state) engine::Frame(1.0 / 60);
  benchmark::Counter frameUs = clock.MicrosPerIteration();

  if (!CheckLog(state)) return;
  if (tickers[0]->ticks == 0 || watchers[kObjects - 1]->seen != tickers[0]->ticks) {
    state.SkipWithError("behaviours did not run");
    return;
  }
  state.SetItemsProcessed(state.iterations());  // frames per second
  state.counters["objects"] = kObjects;
  state.counters["goal_us"] = kFrameGoalUs;
  state.counters["frame_us"] = frameUs;
}
BENCHMARK(BM_FrameOf1000Objects)->Unit(benchmark::kMicrosecond);

// Goal: scheduling 10000 delayed calls and running frames until all have run, in at most 2 ms.
constexpr double kInvokeGoalUs = 2000;

void BM_Schedule10000Invokes(benchmark::State& state) {
  constexpr int kCalls = 10000;
  constexpr int kTargets = 1000;
  constexpr double kDt = 1.0 / 60;
  FreshScene();
  std::vector<BenchInvokee*> targets;
  for (int i = 0; i < kTargets; ++i)
    targets.push_back(engine::GameObject::Create("Target" + std::to_string(i))->AddComponent<BenchInvokee>());
  engine::Frame(kDt);

  // Delays from 0 to 0.1 s, spread over about six frames, in no particular order.
  std::vector<float> delays(kCalls);
  for (int i = 0; i < kCalls; ++i) delays[i] = float((i * 37) % 101) * 0.001f;
  double longest = *std::max_element(delays.begin(), delays.end());

  int64_t wrong = 0;  // iterations in which not every call ran exactly once
  int64_t frames = 0;
  LoopClock clock;
  for (auto _ : state) {
    long before = BenchInvokee::calls;
    double end = engine::Time::timeAsDouble() + longest;
    for (int i = 0; i < kCalls; ++i) targets[i % kTargets]->Invoke("Op", delays[i]);
    while (engine::Time::timeAsDouble() < end) {
      engine::Frame(kDt);
      ++frames;
    }
    wrong += BenchInvokee::calls - before != kCalls;
  }
  benchmark::Counter iterUs = clock.MicrosPerIteration();

  if (!CheckLog(state)) return;
  if (wrong != 0) {
    state.SkipWithError((std::to_string(wrong) + " iterations did not run all delayed calls").c_str());
    return;
  }
  state.SetItemsProcessed(state.iterations() * kCalls);  // delayed calls per second
  state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
  state.counters["goal_us"] = kInvokeGoalUs;
  state.counters["iter_us"] = iterUs;
}
BENCHMARK(BM_Schedule10000Invokes)->Unit(benchmark::kMicrosecond);

}  // namespace

ENGINE_REGISTER(BenchMover, engine::Behaviour);
ENGINE_REGISTER(BenchTicker, engine::Behaviour);
ENGINE_REGISTER(BenchWatcher, engine::Behaviour);
ENGINE_REGISTER(BenchInvokee, engine::Behaviour);
