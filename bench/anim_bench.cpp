// Animator and legacy clip benchmarks: a crowd of people stepping their state machines.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/data/content.h"

namespace {

constexpr double kCrowdGoalUs = 500;  // 200 people, one frame

// Times whole engine frames, with a few state machines per frame given a changed parameter.
void BM_FrameOf200Animators(benchmark::State& state) {
  engine::SetLogEcho(false);
  // Clears whatever an earlier benchmark or an earlier call of this one left behind.
  engine::ResetAll();
  engine::Content::SetRoot(SNIPER_CONTENT_DIR);
  const char* bools[] = {"Walk", "Run", "Nervous", "Talking", "Crouch Walk"};
  std::vector<engine::Animator*> crowd;
  for (int i = 0; i < 200; ++i) {
    auto* a = engine::GameObject::Create("Person" + std::to_string(i))->AddComponent<engine::Animator>();
    a->set_controller("anim/person.json");
    crowd.push_back(a);
  }
  // Picks who changes and how: frame 0 touches people 0, 60, 120 and 180, frame 20 only 20, 80 and
  // 140. Each second moves a person on to the next name, and the value alternates by second, so a
  // bool set true is set false 300 frames later.
  int frame = 0;
  for (auto _ : state) {
    // Every person changes its mind about once a second.
    for (size_t i = frame % 60; i < crowd.size(); i += 60)
      crowd[i]->SetBool(bools[(frame / 60 + i) % 5], (frame / 60) % 2 == 0);
    engine::Frame(1.0 / 60);
    ++frame;
  }
  // Shown beside the result for comparison; missing the goal does not fail the run.
  state.counters["goal_us"] = kCrowdGoalUs;
  engine::ResetAll();
}
BENCHMARK(BM_FrameOf200Animators)->Unit(benchmark::kMicrosecond);

void BM_FrameOf200ClipSetsWithEvents(benchmark::State& state) {
  engine::SetLogEcho(false);
  engine::ResetAll();
  for (int i = 0; i < 200; ++i) {
    auto* a = engine::GameObject::Create("Rifle" + std::to_string(i))->AddComponent<engine::Animation>();
    // All 200 sets start Idle together, so their events fall due in the same frames. No component
    // here has a "Nobody" method.
    a->AddClip({"Idle", 2, engine::WrapMode::Loop, 1, {{0.5f, "Nobody", {}}, {1.5f, "Nobody", {}}}});
    a->AddClip({"Shoot", 0.5f, engine::WrapMode::Once, 1, {{0.25f, "Nobody", {}}}});
    a->Play("Idle");
  }
  for (auto _ : state) engine::Frame(1.0 / 60);
  state.counters["goal_us"] = kCrowdGoalUs;
  engine::ResetAll();
}
BENCHMARK(BM_FrameOf200ClipSetsWithEvents)->Unit(benchmark::kMicrosecond);

}  // namespace
