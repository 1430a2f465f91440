// The sky alone at 1280x720 under llvmpipe: open (every pixel shaded) and hidden behind an
// opaque wall (every pixel depth-tested and rejected), in the rifle's and the scope's view.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <chrono>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;

void BM_Sky(benchmark::State& state) {
  ResetAll();
  SetLogEcho(false);
  std::string why;
  if (!gl::Context::CreateOffscreen(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  Screen::SetResolution(1280, 720);
  gl::FrameTarget::UseOffscreen(1280, 720);
  auto* cam = GameObject::Create("Camera")->AddComponent<Camera>();
  cam->clearFlags = CameraClearFlags::Skybox;
  // The first argument picks the view: 1 is the scope's narrow 7 degrees, 0 the rifle's 60.
  cam->fieldOfView = state.range(0) ? 7 : 60;
  cam->transform()->set_eulerAngles({5, 0, 0});
  auto* sun = GameObject::Create("Sun")->AddComponent<Light>();
  sun->type = LightType::Directional;
  sun->transform()->set_eulerAngles({40, 160, 0});
  // The second argument adds the wall. At 5 units a 60-degree view spans only about 5.8, so a quad
  // of 100 covers the picture with plenty to spare.
  if (state.range(1)) {
    GameObject* wall = GameObject::Create("Wall");
    wall->transform()->set_position({0, 0, 5});
    wall->transform()->set_localScale({100, 100, 1});
    auto* r = wall->AddComponent<MeshRenderer>();
    r->mesh = Mesh::Primitive(PrimitiveType::Quad);
    auto m = std::make_shared<Material>("Wall", "Unlit/Color");
    r->sharedMaterials = {m};
  }
  // Unmeasured frames first, so that one-time set-up is not in the results; glFinish completes
  // them before the clock starts.
  for (int i = 0; i < 5; ++i) gl::RenderFrame();
  glFinish();
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    gl::RenderFrame();
    // GL may return before the drawing is done, so without this wait the time would cover little
    // more than handing over the commands.
    glFinish();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  ResetAll();
}
// Four runs: both views, each with the sky open and hidden. The time is the one set by hand in the
// loop.
BENCHMARK(BM_Sky)->ArgsProduct({{0, 1}, {0, 1}})->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
