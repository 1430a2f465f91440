// Platform service benchmarks: the main-thread queue under several posting threads, and reading
// a server answer into a record.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/json_record.h"
#include "engine/platform/main_thread.h"

namespace {

// Goal: 4 threads posting 1000 tasks each, drained on the main thread, in at most 2 ms.
constexpr double kQueueGoalUs = 2000;

void BM_MainThreadQueue4x1000(benchmark::State& state) {
  constexpr int kThreads = 4, kEach = 1000;
  engine::ResetAll();
  long ran = 0;
  double totalUs = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&ran] {
        for (int i = 0; i < kEach; ++i) engine::MainThread::Post([&ran] { ++ran; });
      });
    for (auto& th : threads) th.join();
    engine::MainThread::Drain();
    totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  if (ran != long(state.iterations()) * kThreads * kEach) {
    state.SkipWithError("tasks lost");
    return;
  }
  state.SetItemsProcessed(ran);
  state.counters["goal_us"] = kQueueGoalUs;
  state.counters["batch_us"] = totalUs / double(state.iterations());
}
BENCHMARK(BM_MainThreadQueue4x1000)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct BenchStatus {
  bool Ad_Status = false;
  std::string name;
  std::vector<int> ids;
  static void Describe(engine::JsonRecord<BenchStatus>& r) {
    r.optional("Ad_Status", &BenchStatus::Ad_Status).optional("name", &BenchStatus::name).optional("ids", &BenchStatus::ids);
  }
};

// Goal: a small server answer read into a record in at most 10 us.
constexpr double kJsonGoalUs = 10;

void BM_RecordFromJson(benchmark::State& state) {
  const std::string body = R"({"Ad_Status": true, "name": "com.example.app", "ids": [1, 2, 3, 4], "other": {"x": 1}})";
  int trues = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) trues += engine::FromJson<BenchStatus>(body).Ad_Status;
  double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  if (trues != int(state.iterations())) {
    state.SkipWithError("wrong reading");
    return;
  }
  state.counters["goal_us"] = kJsonGoalUs;
  state.counters["read_us"] = us / double(state.iterations());
}
BENCHMARK(BM_RecordFromJson)->Unit(benchmark::kMicrosecond);

}  // namespace
