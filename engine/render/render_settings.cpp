/*
 * Holds the process-wide sky, fog and ambient values and answers two questions from them: how much
 * of a surface shows through the fog, and what colour the sky has in a direction. The values
 * return to their defaults at start-up, on an engine reset and whenever a scene loads. A
 * SceneRenderSettings component writes its own values over them when it wakes.
 */
#include "engine/render/render_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {
namespace {
// Runs during static initialisation; without this first Reset the skybox would be null until one
// of the hooks ran.
[[maybe_unused]] const bool kReset = [] {
  RenderSettings::Reset();
  AddResetHook([] { RenderSettings::Reset(); });
  // Each scene starts from the default look and sets its own.
  SceneManager::AddSceneLoadingHook([] { RenderSettings::Reset(); });
  return true;
}();
}  // namespace

MaterialRef RenderSettings::DefaultSkybox() {
  auto m = std::make_shared<Material>("Default-Skybox", "Skybox/Procedural");
  m->SetColor("_Tint", Color{1, 1, 1, 1});
  m->SetColor("_TopColor", Color{0.25f, 0.45f, 0.85f, 1});
  m->SetColor("_HorizonColor", Color{0.75f, 0.85f, 0.95f, 1});
  m->SetFloat("_Exposure", 1.0f);
  return m;
}

void RenderSettings::Reset() {
  skybox = DefaultSkybox();
  fog = false;
  fogColor = {0.5f, 0.5f, 0.5f, 1.0f};
  fogMode = FogMode::ExponentialSquared;
  fogDensity = 0.01f;
  fogStartDistance = 0.0f;
  fogEndDistance = 300.0f;
  ambientLight = {0.21f, 0.23f, 0.26f, 1.0f};
  ambientIntensity = 1.0f;
}

// With the default density of 0.01, a distance of 50 gives exp(-0.5), about 0.61, in Exponential
// mode and exp(-0.25), about 0.78, in ExponentialSquared mode.
float RenderSettings::FogFactor(float distance) {
  if (!fog) return 1.0f;
  distance = std::max(0.0f, distance);
  float f = 1.0f;
  switch (fogMode) {
    case FogMode::Linear: {
      float span = fogEndDistance - fogStartDistance;
      // From 0 to 300, a distance of 75 gives 225 / 300 = 0.75. An empty or reversed range would
      // divide by zero or flip the ramp, so it becomes a hard edge at fogEndDistance.
      f = span > 0 ? (fogEndDistance - distance) / span : (distance < fogEndDistance ? 1.0f : 0.0f);
      break;
    }
    case FogMode::Exponential: f = std::exp(-fogDensity * distance); break;
    case FogMode::ExponentialSquared: f = std::exp(-(fogDensity * distance) * (fogDensity * distance)); break;
  }
  return std::clamp(f, 0.0f, 1.0f);
}

Color RenderSettings::SkyColor(Vec3 direction) {
  if (!skybox) return Color{0, 0, 0, 1};
  // A zero vector cannot be normalised and counts as the horizon; so do directions below it,
  // through the clamp.
  float up = glm::length(direction) > 0 ? glm::normalize(direction).y : 0.0f;
  float t = std::clamp(up, 0.0f, 1.0f);
  t = std::sqrt(t);  // the horizon band is narrow
  Color top = skybox->GetColor("_TopColor"), horizon = skybox->GetColor("_HorizonColor");
  Color tint = skybox->GetColor("_Tint");
  float exposure = skybox->HasProperty("_Exposure") ? skybox->GetFloat("_Exposure") : 1.0f;
  // With the default sky, a height of 0.25 gives t = 0.5, so red lands halfway between 0.75 and
  // 0.25, at 0.5.
  auto mixc = [&](float a, float b, float k) { return (a + (b - a) * t) * k * exposure; };
  return Color{mixc(horizon.r, top.r, tint.r), mixc(horizon.g, top.g, tint.g), mixc(horizon.b, top.b, tint.b), 1};
}

void SceneRenderSettings::Apply() {
  // Only the sky can be left alone; the other values overwrite the current ones even when the
  // component still has its defaults.
  if (skybox) RenderSettings::skybox = skybox;
  RenderSettings::fog = fog;
  RenderSettings::fogColor = fogColor;
  RenderSettings::fogMode = fogMode;
  RenderSettings::fogDensity = fogDensity;
  RenderSettings::fogStartDistance = fogStartDistance;
  RenderSettings::fogEndDistance = fogEndDistance;
  RenderSettings::ambientLight = ambientLight;
  RenderSettings::ambientIntensity = ambientIntensity;
}

void SceneRenderSettings::Describe(TypeBuilder<SceneRenderSettings>& t) {
  t.field("skybox", &SceneRenderSettings::skybox)
      .field("fog", &SceneRenderSettings::fog)
      .field("fogColor", &SceneRenderSettings::fogColor)
      .field("fogMode", &SceneRenderSettings::fogMode)
      .field("fogDensity", &SceneRenderSettings::fogDensity)
      .field("fogStartDistance", &SceneRenderSettings::fogStartDistance)
      .field("fogEndDistance", &SceneRenderSettings::fogEndDistance)
      .field("ambientLight", &SceneRenderSettings::ambientLight)
      .field("ambientIntensity", &SceneRenderSettings::ambientIntensity);
}

ENGINE_REGISTER(SceneRenderSettings, Component);

}  // namespace engine
