// Particle, draw-list and audio mixing benchmarks.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/particles.h"
#include "engine/render/render_world.h"
#include "engine/render/renderer.h"

namespace {

using engine::Vec3;

// Empties the engine and gives the new objects a scene, so that counts of voices and renderers are
// those of one benchmark.
void FreshWorld() {
  engine::ResetAll();
  engine::SceneManager::CreateScene("Bench");
}

// Goal: one frame of 20 busy effects (about 10000 live particles) in at most 1 ms.
constexpr double kParticlesGoalUs = 1000;

void BM_FrameOf10000Particles(benchmark::State& state) {
  FreshWorld();
  std::vector<engine::ParticleSystem*> systems;
  for (int i = 0; i < 20; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Smoke" + std::to_string(i));
    // Kept inactive while it is set up, so the effect becomes active with its final settings.
    go->SetActive(false);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // 250 particles a second living 2 s give about 500 per effect, so 20 effects hold about 10000.
    ps->rateOverTime = 250;
    ps->startLifetime = 2;
    ps->gravityModifier = 0.1f;
    ps->colorOverLifetime = true;
    ps->endSize = 2;
    ps->simulationSpace = engine::ParticleSimulationSpace::World;
    go->SetActive(true);
    systems.push_back(ps);
  }
  // 150 frames are 2.5 s, longer than the 2 s lifetime, so births and deaths balance before timing
  // starts.
  for (int f = 0; f < 150; ++f) engine::Frame(1.0 / 60);  // reach the steady state
  for (auto _ : state) engine::Frame(1.0 / 60);
  int live = 0;
  for (auto* s : systems) live += s->particleCount();
  // Leaves a tenth of slack below the expected 10000. Fewer would mean that the timing was of a
  // lighter load.
  if (live < 9000) state.SkipWithError("effects did not fill up");
  state.counters["particles"] = live;
  state.counters["goal_us"] = kParticlesGoalUs;
}
BENCHMARK(BM_FrameOf10000Particles)->Unit(benchmark::kMicrosecond);

// Goal: the draw list of a level-sized scene (2000 renderers, half in view) in at most 1 ms.
constexpr double kCollectGoalUs = 1000;

// Times only the building of the list, including its allocation on each pass; nothing is drawn.
void BM_CollectDrawListOf2000Renderers(benchmark::State& state) {
  FreshWorld();
  engine::GameObject* cam = engine::GameObject::Create("Camera");
  auto* camera = cam->AddComponent<engine::Camera>();
  auto cube = engine::Mesh::Load("Cube");
  auto material = std::make_shared<engine::Material>("Bench", "Standard");
  auto glass = std::make_shared<engine::Material>("BenchGlass", "Standard (Transparent)");
  glass->renderQueue = 3000;
  for (int i = 0; i < 2000; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Prop" + std::to_string(i));
    float a = float(i) * 0.1f;
    // The props stand on a ring of radius 50 centred 30 along z from the origin, so they lie on
    // different sides of the camera and some must be culled.
    go->transform()->set_position(Vec3(std::cos(a) * 50, 0, std::sin(a) * 50 + 30));
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->mesh = cube;
    // Every tenth prop is glass: 200 of one material and 1800 of the other, in two render queues.
    r->set_sharedMaterial(i % 10 == 0 ? glass : material);
  }
  size_t drawn = 0;
  for (auto _ : state) {
    engine::DrawList l = engine::RenderWorld::Collect(*camera);
    drawn = l.items.size();
    benchmark::DoNotOptimize(l.items.data());
  }
  // Both extremes are failures: an empty list has no work in it, and a full one means nothing was
  // culled.
  if (drawn == 0 || drawn == 2000) state.SkipWithError("culling did not cull");
  state.counters["drawn"] = double(drawn);
  state.counters["goal_us"] = kCollectGoalUs;
}
BENCHMARK(BM_CollectDrawListOf2000Renderers)->Unit(benchmark::kMicrosecond);

// Goal: mixing a device buffer (1024 frames, 23 ms of sound) of 32 voices in at most 1 ms.
constexpr double kMixGoalUs = 1000;

void BM_Mix32Voices(benchmark::State& state) {
  FreshWorld();
  std::vector<int16_t> samples(22050);
  // A sine with a peak of 8000, about a quarter of the 16-bit range.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(8000 * std::sin(double(i) * 0.05));
  auto clip = std::make_shared<const engine::AudioClip>("bench_tone", 1, 22050, std::move(samples));
  for (int i = 0; i < 32; ++i) {
    engine::GameObject* go = engine::GameObject::Create("Speaker" + std::to_string(i));
    auto* s = go->AddComponent<engine::AudioSource>();
    s->clip = clip;
    // Looping keeps every voice sounding for the whole run, however many buffers are mixed.
    s->loop = true;
    // Pitches run from 0.5 to 2.05, so the voices step through the shared clip at different rates.
    s->pitch = 0.5f + 0.05f * float(i);
    s->Play();
  }
  engine::Frame(1.0 / 60);
  engine::Frame(1.0 / 60);
  // Two floats per frame: 1024 stereo frames.
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    // Each pass starts from silence, so no sound builds up from one to the next; the clearing is
    // part of the timed work.
    std::fill(out.begin(), out.end(), 0.0f);
    engine::Audio::Mix(out.data(), 1024, 44100);
    benchmark::DoNotOptimize(out.data());
  }
  // A voice that had dropped out would make the mix look cheaper than 32 voices are.
  if (engine::Audio::Playing().size() != 32) state.SkipWithError("voices stopped");
  state.counters["goal_us"] = kMixGoalUs;
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
