// The UI pass under Mesa's software renderer at 1280x720: the mission's HUD over the running
// level, and the menu's level selection (the busiest screen of graphics and texts). The pass's
// share of a 60 Hz frame is its goal.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/ui_pass.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kUIGoalUs = 16667.0 * 0.2;  // a fifth of the frame budget

bool OpenTarget(benchmark::State& state) {
  std::string why;
  if (!engine::gl::Context::CreateOffscreen(&why)) {
    state.SkipWithError(why.c_str());
    return false;
  }
  engine::Screen::SetResolution(1280, 720);
  engine::gl::FrameTarget::UseOffscreen(1280, 720);
  return true;
}

void Start() {
  engine::ResetAll();
  engine::SetLogEcho(false);
  sniper::SetUpGame();
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::SetInt("Tutorial", 1);
}

// Draws the UI pass alone, waiting for the renderer to finish each time.
void Measure(benchmark::State& state) {
  for (auto _ : state) {
    engine::gl::FrameTarget::Bind();
    glClear(GL_COLOR_BUFFER_BIT);
    engine::gl::DrawUI();
    glFinish();
  }
  engine::gl::UIPassStats s = engine::gl::LastUIPassStats();
  state.counters["goal_us"] = kUIGoalUs;
  state.counters["graphics"] = s.items;
  state.counters["draw_calls"] = s.drawCalls;
  state.counters["vertices"] = double(s.vertices);
  engine::ResetAll();
  engine::SetLogEcho(true);
}

// The clear and the wait alone, for comparison.
void BM_UIPassEmptyScreen(benchmark::State& state) {
  Start();
  if (OpenTarget(state)) Measure(state);
}
BENCHMARK(BM_UIPassEmptyScreen)->Unit(benchmark::kMicrosecond);

void BM_UIPassMissionHud(benchmark::State& state) {
  Start();
  engine::PlayerPrefs::SetInt("level_num", 0);
  engine::PlayerPrefs::SetInt("level_num1", 0);
  engine::SceneManager::LoadSceneNow(2);
  for (int i = 0; i < 120; ++i) engine::Frame(kFrame);
  if (OpenTarget(state)) Measure(state);
}
BENCHMARK(BM_UIPassMissionHud)->Unit(benchmark::kMicrosecond);

void BM_UIPassLevelSelection(benchmark::State& state) {
  Start();
  engine::SceneManager::LoadSceneNow("Menu Scene");
  for (int i = 0; i < 10; ++i) engine::Frame(kFrame);
  engine::GameObject* canvas = engine::GameObject::Find("MenuCanvas");
  for (engine::GameObject* panel : canvas ? canvas->children() : std::vector<engine::GameObject*>{})
    panel->SetActive(panel->name() == "LevelSelection" || panel->name() == "Top_Bar");
  engine::Frame(kFrame);
  if (OpenTarget(state)) Measure(state);
}
BENCHMARK(BM_UIPassLevelSelection)->Unit(benchmark::kMicrosecond);

}  // namespace
