/*
 * Collects the lights currently switched on and works out how much of one light reaches a point,
 * reading place and direction from its object's transform.
 */
#include "engine/render/light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"

namespace engine {

std::vector<Light*> Light::ActiveLights() {
  std::vector<Light*> out;
  for (Light* l : GameObject::FindObjectsOfType<Light>())
    if (l->isActiveAndEnabled()) out.push_back(l);
  return out;
}

float Light::Attenuation(Vec3 point) const {
  if (type == LightType::Directional) return intensity;
  Vec3 to = point - transform()->position();
  float d = glm::length(to);
  if (range <= 0 || d >= range) return 0.0f;
  float r = d / range;
  // Inverse-square-like falloff, windowed to reach 0 at the range: intensity 1, range 10, d 5
  // gives r 0.5 and 0.75 / 7.25, about 0.10.
  float a = intensity * std::clamp(1 - r * r, 0.0f, 1.0f) / (1 + 25 * r * r);
  if (type == LightType::Spot && d > 1e-6f) {
    float cosAngle = glm::dot(to / d, transform()->forward());
    float cosEdge = std::cos(glm::radians(spotAngle * 0.5f));
    if (cosAngle < cosEdge) return 0.0f;
  }
  return a;
}

void Light::Describe(TypeBuilder<Light>& t) {
  t.field("type", &Light::type)
      .field("color", &Light::color)
      .field("intensity", &Light::intensity)
      .field("range", &Light::range)
      .field("spotAngle", &Light::spotAngle);
}

ENGINE_REGISTER(Light, Component);

}  // namespace engine
