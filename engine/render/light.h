#pragma once
// Lights: a directional light shines along its object's forward; point and spot lights reach
// `range` from their object, a spot within `spotAngle` (full cone, degrees) of its forward.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
 public:
  LightType type = LightType::Directional;
  Color color{1, 1, 1, 1};
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;

  Light();
  ~Light() override;

  // Switched on and on active objects, in creation order.
  static std::vector<Light*> ActiveLights();
  // How strongly this light reaches `point` (0..intensity, before the surface's facing):
  // directional lights everywhere, point and spot lights fading to 0 at their range.
  float Attenuation(Vec3 point) const;

  static void Describe(TypeBuilder<Light>& t);
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::LightType, {"Spot", engine::LightType::Spot}, {"Directional", engine::LightType::Directional},
                  {"Point", engine::LightType::Point});
