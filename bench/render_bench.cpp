// Drawing each mission that has a template at 1280x720 off-screen (llvmpipe without a GPU), the
// argument being its level number: each frame's time split into the game's frame and the drawing
// (the frame's passes and a glFinish), medians and 95th percentiles, draw calls, and the process's
// peak memory. The goal is the busiest mission's; bench/README.md names it.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/gl/frame_parts.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/gl/world_pass.h"
#include "app/aim.h"
#include "app/scope_shot.h"
#include "missions.h"
#include "engine/core/gameobject.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "game/core/tutorial.h"
#include "game/weapon/gun.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kFrameGoalMs = 16.7;
constexpr double kMemoryGoalMb = 150;

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

double PeakRssMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_maxrss) / 1024.0;
}

bool OpenMission(int level, benchmark::State& state) {
  engine::ResetAll();
  engine::SetLogEcho(false);
  std::string why;
  if (!engine::gl::Context::CreateOffscreen(&why)) {
    state.SkipWithError(("no OpenGL: " + why).c_str());
    return false;
  }
  engine::Screen::SetResolution(1280, 720);
  engine::gl::FrameTarget::UseOffscreen(1280, 720);
  sniper::SetUpGame();
  engine::PlayerPrefs::OpenInMemory();
  engine::PlayerPrefs::SetInt("Tutorial", 1);
  sniper::OpenLevelDirectly(level);
  sniper::PassTargetIntro();  // the target intro holds time still until the player taps
  return true;
}

// Through the scope at its strongest zoom on the first target or enemy: the people drawn whole
// and large.
bool Scope(benchmark::State& state) {
  engine::GameObject* enemy = nullptr;
  for (const char* tag : {"Head", "Head1", "floor1"})
    if ((enemy = engine::GameObject::FindWithTag(tag))) break;
  engine::Collider* c = enemy ? sniper::AimCollider(enemy) : nullptr;
  game::Gun* gun = game::Gun::Current();
  if (!c || !gun) {
    state.SkipWithError("no one to aim at, or no rifle");
    return false;
  }
  std::string why = sniper::AimAt(c->bounds().center, [] { engine::Frame(kFrame); });
  if (!why.empty()) {
    state.SkipWithError(("cannot aim: " + why).c_str());
    return false;
  }
  if (!sniper::RaiseScopeToTop(&why)) {
    state.SkipWithError(("no scope: " + why).c_str());
    return false;
  }
  sniper::AimAt(c->bounds().center, [] { engine::Frame(kFrame); });  // back on him through the sway
  return true;
}

void RenderMission(benchmark::State& state, bool scoped) {
  if (!OpenMission(int(state.range(0)), state)) return;
  if (scoped && !Scope(state)) return;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  // Warm: shaders built, meshes uploaded.
  for (int i = 0; i < 30; ++i) {
    engine::Frame(kFrame);
    engine::gl::RenderFrame();
    glFinish();
  }
  // SNIPER_BENCH_SHOTS=folder keeps the measured picture, to compare a change by eye:
  // folder/level_N_rifle.png or level_N_scope.png.
  if (const char* dir = std::getenv("SNIPER_BENCH_SHOTS")) {
    const std::string file =
        std::string(dir) + "/level_" + std::to_string(state.range(0)) + (scoped ? "_scope" : "_rifle") + ".png";
    std::string why;
    if (!engine::gl::WritePng(file, engine::gl::FrameTarget::width(), engine::gl::FrameTarget::height(),
                              engine::gl::FrameTarget::ReadPixels(), &why))
      state.SkipWithError(why.c_str());
  }
  std::vector<double> game, draw, total;
  double drawCalls = 0, cameras = 0;
  const size_t trianglesBefore = engine::gl::TrianglesDrawn();
  for (auto _ : state) {
    auto t0 = Clock::now();
    engine::Frame(kFrame);
    auto t1 = Clock::now();
    engine::gl::RenderFrame();
    glFinish();
    auto t2 = Clock::now();
    game.push_back(ms(t0, t1));
    draw.push_back(ms(t1, t2));
    total.push_back(ms(t0, t2));
    state.SetIterationTime(ms(t0, t2) / 1000.0);
    drawCalls += engine::gl::LastWorldPassStats().drawCalls;
    cameras += engine::gl::LastWorldPassStats().cameras;
  }
  const double triangles = double(engine::gl::TrianglesDrawn() - trianglesBefore);
  // The frame's two passes apart, each finished before the next starts (so the split costs the
  // overlap llvmpipe's threads would otherwise find between them).
  std::vector<double> worldPass, uiPass;
  for (int i = 0; i < 60; ++i) {
    engine::Frame(kFrame);
    auto t0 = Clock::now();
    engine::gl::FrameTarget::Bind();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine::gl::GatherUI();  // what the UI hides, which the world leaves undrawn
    engine::gl::DrawWorld();
    glFinish();
    auto t1 = Clock::now();
    engine::gl::FrameTarget::Bind();
    engine::gl::DrawUI();
    glFinish();
    auto t2 = Clock::now();
    worldPass.push_back(ms(t0, t1));
    uiPass.push_back(ms(t1, t2));
  }
  state.counters["world_pass_ms"] = Percentile(worldPass, 0.5);
  state.counters["ui_pass_ms"] = Percentile(uiPass, 0.5);
  const double n = double(total.size());
  state.counters["frame_ms_median"] = Percentile(total, 0.5);
  state.counters["frame_ms_p95"] = Percentile(total, 0.95);
  state.counters["game_ms_median"] = Percentile(game, 0.5);
  state.counters["game_ms_p95"] = Percentile(game, 0.95);
  state.counters["draw_ms_median"] = Percentile(draw, 0.5);
  state.counters["draw_ms_p95"] = Percentile(draw, 0.95);
  state.counters["goal_ms"] = kFrameGoalMs;
  state.counters["world_draw_calls"] = n > 0 ? drawCalls / n : 0;
  state.counters["cameras"] = n > 0 ? cameras / n : 0;
  state.counters["mesh_programs"] = engine::gl::LastWorldPassStats().meshPrograms;
  state.counters["triangles"] = n > 0 ? triangles / n : 0;  // world and UI, per frame
  if (engine::Camera* cam = engine::Camera::main()) state.counters["fov"] = cam->fieldOfView;
  state.counters["peak_rss_mb"] = PeakRssMb();
  state.counters["goal_mb"] = kMemoryGoalMb;
  if (const GLubyte* renderer = glGetString(GL_RENDERER)) state.SetLabel(reinterpret_cast<const char*>(renderer));
  engine::ResetAll();
  engine::SetLogEcho(true);
}
void BM_RenderMission(benchmark::State& state) { RenderMission(state, false); }
void BM_RenderMissionScoped(benchmark::State& state) { RenderMission(state, true); }
BENCHMARK(BM_RenderMission)->Apply(bench::EveryMission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RenderMissionScoped)->Apply(bench::EveryMission)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
