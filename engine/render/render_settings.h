#pragma once
// Scene-wide look: the sky, fog and ambient light. Process-wide; ResetAll restores the defaults
// (a day sky, no fog). A scene sets its own through a SceneRenderSettings component.
//
// Sky materials use the shader "Skybox/Procedural" and the properties "_Tint" (multiplies the
// whole sky), "_Exposure", "_TopColor" (overhead) and "_HorizonColor".
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/material.h"

namespace engine {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static inline MaterialRef skybox;
  static inline bool fog = false;
  static inline Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  static inline FogMode fogMode = FogMode::ExponentialSquared;
  static inline float fogDensity = 0.01f;
  static inline float fogStartDistance = 0.0f;
  static inline float fogEndDistance = 300.0f;
  static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  static inline float ambientIntensity = 1.0f;

  // How much of a surface at `distance` from the camera stays visible through the fog: 1 clear,
  // 0 all fog colour. 1 when fog is off.
  static float FogFactor(float distance);
  // The sky's colour looking along `direction` (world space): the horizon colour blended to the
  // top colour with height, times tint and exposure. Black without a sky.
  static Color SkyColor(Vec3 direction);

  // The built-in day sky that ResetAll restores.
  static MaterialRef DefaultSkybox();
  static void Reset();
};

// Applies its values to RenderSettings when it wakes (a scene's own sky and fog).
class SceneRenderSettings : public Component {
 public:
  MaterialRef skybox;  // null keeps the current sky
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStartDistance = 0.0f;
  float fogEndDistance = 300.0f;
  Color ambientLight{0.21f, 0.23f, 0.26f, 1.0f};
  float ambientIntensity = 1.0f;

  void Awake() override { Apply(); }
  void Apply();

  static void Describe(TypeBuilder<SceneRenderSettings>& t);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FogMode, {"Linear", engine::FogMode::Linear}, {"Exponential", engine::FogMode::Exponential},
                  {"ExponentialSquared", engine::FogMode::ExponentialSquared});
