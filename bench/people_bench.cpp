// A dozen people in the street, each acting out a state: the frame cost of their animators and
// poses, and how many mesh parts they bring to draw.
#include <benchmark/benchmark.h>

#include "app/game_setup.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/data/scene_file.h"
#include "engine/render/renderer.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kFrameGoalUs = 16667.0 * 0.002;  // a dozen people: 0.2 % of the frame budget
constexpr int kPartsGoal = 12 * 20;

void BM_PeoplePoseFrame(benchmark::State& state) {
  engine::ResetAll();
  engine::SetLogEcho(false);
  sniper::SetUpGame();
  const char* states[] = {"Walk", "Run", "Talking", "Nervous", "cell_talk", "Crouch Walk",
                          "Idle", "Shoot", "villian", "victim", "Walk", "Talking"};
  engine::GameObject* person = engine::data::LoadPrefab("prefabs/people/innocent");
  size_t parts = 0;
  for (int i = 0; i < 12; ++i) {
    engine::GameObject* p = engine::Instantiate(person, engine::Vec3(float(i) * 1.5f, 0.2f, 70), engine::Quat(1, 0, 0, 0));
    if (auto* a = p->GetComponent<engine::Animator>()) a->SetBool(states[i], true);
    parts += p->GetComponentsInChildren<engine::MeshRenderer>().size();
  }
  for (int i = 0; i < 60; ++i) engine::Frame(kFrame);
  for (auto _ : state) engine::Frame(kFrame);
  state.counters["goal_us"] = kFrameGoalUs;
  state.counters["mesh_parts"] = double(parts);
  state.counters["goal_parts"] = kPartsGoal;
  engine::ResetAll();
  engine::SetLogEcho(true);
}
BENCHMARK(BM_PeoplePoseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
