// One minute of each mission that has a template, headless at 60 frames a second: the whole
// gameplay scene with the level's people, rifle, HUD and touch controls, as a player who only
// looks on sees it once the target intro has been tapped away. The argument is the level number.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>

#include "app/game_setup.h"
#include "missions.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "game/core/tutorial.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kMinuteFrames = 3600;
constexpr double kMinuteGoalMs = 60.0;         // a thousand times real time
constexpr double kFrameGoalUs = 16667.0 * 0.01;  // 1 % of the frame budget

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

void OpenLevel(int level) {
  engine::ResetAll();
  engine::SetLogEcho(false);
  sniper::SetUpGame();
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::SetInt("level_num", level);
  engine::PlayerPrefs::SetInt("level_num1", level);
  engine::PlayerPrefs::SetInt("Tutorial", 1);
  engine::SceneManager::LoadSceneNow(2);
  sniper::PassTargetIntro();  // the target intro holds time still until the player taps
}

// CPU time of a simulated minute (every thread of the process), wall time and frames per second
// of wall time beside it.
void BM_MissionMinute(benchmark::State& state) {
  double totalMs = 0, cpuMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    OpenLevel(int(state.range(0)));
    state.ResumeTiming();
    const double c0 = CpuMs();
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kMinuteFrames; ++i) engine::Frame(kFrame);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cpuMs += CpuMs() - c0;
    totalMs += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  double perMinute = totalMs / double(state.iterations());
  state.counters["minute_cpu_ms"] = cpuMs / double(state.iterations());
  state.counters["minute_ms"] = perMinute;
  state.counters["goal_ms"] = kMinuteGoalMs;
  state.counters["fps_wall"] = kMinuteFrames / (perMinute / 1000.0);
  engine::ResetAll();
  engine::SetLogEcho(true);
}
BENCHMARK(BM_MissionMinute)->Apply(bench::EveryMission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One frame of the running mission.
void BM_MissionFrame(benchmark::State& state) {
  OpenLevel(int(state.range(0)));
  for (int i = 0; i < 120; ++i) engine::Frame(kFrame);  // past start-up
  for (auto _ : state) engine::Frame(kFrame);
  state.counters["goal_us"] = kFrameGoalUs;
  engine::ResetAll();
  engine::SetLogEcho(true);
}
BENCHMARK(BM_MissionFrame)->Apply(bench::EveryMission)->Unit(benchmark::kMicrosecond);

}  // namespace
