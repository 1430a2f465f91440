#include "app/aim.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "kit/fps/fps_controller.h"
#include "kit/touch/touch_input.h"

namespace sniper {

namespace {

float Volume(const engine::Collider* c) {
  engine::Vec3 s = c->bounds().size();
  return s.x * s.y * s.z;
}

// Yaw (to the right, about +Y) and pitch (up) of a direction, in degrees.
engine::Vec2 Angles(engine::Vec3 d) {
  float yaw = glm::degrees(std::atan2(d.x, d.z));
  float pitch = glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)));
  return {yaw, pitch};
}

float Wrap(float deg) {
  deg = std::fmod(deg + 180.0f, 360.0f);
  if (deg < 0) deg += 360.0f;
  return deg - 180.0f;
}

}  // namespace

engine::Collider* AimCollider(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* own = go->GetComponent<engine::Collider>()) return own;
  engine::Collider* best = nullptr;
  for (auto* c : go->GetComponentsInChildren<engine::Collider>()) {
    if (!c->enabled() || c->isTrigger) continue;
    if (!best || Volume(c) > Volume(best)) best = c;
  }
  return best;
}

std::string AimAt(engine::Vec3 point, const std::function<void()>& frame, float tolerance) {
  constexpr int kMaxFrames = 120;
  for (int i = 0; i <= kMaxFrames; ++i) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return "there is no main camera";
    auto* fps = cam->GetComponentInParent<kit::FPSController>();
    if (!fps) return "the main camera is not on a first-person controller";
    engine::Vec3 to = point - cam->transform()->position();
    if (glm::length(to) < 1e-4f) return "the point is at the camera";
    engine::Vec2 want = Angles(to), have = Angles(cam->transform()->forward());
    engine::Vec2 err(Wrap(want.x - have.x), want.y - have.y);
    if (std::abs(err.x) < tolerance && std::abs(err.y) < tolerance) return {};
    if (i == kMaxFrames) break;
    // Look input is scaled by the controller's sensitivity and degrees per unit.
    float perUnit = fps->sensitivity * fps->degreesPerUnit;
    if (std::abs(perUnit) < 1e-6f) return "the view cannot turn (look sensitivity 0)";
    kit::TouchInput::AddToAxis("Mouse X", err.x / perUnit);
    kit::TouchInput::AddToAxis("Mouse Y", err.y / perUnit);
    // The input reaches the controller a frame or two later: wait until it has turned, so
    // that no correction is given twice.
    const float yaw = fps->yaw, pitch = fps->pitch;
    engine::Ref<kit::FPSController> rig(fps);
    for (int k = 0; k < 4 && rig && rig->yaw == yaw && rig->pitch == pitch; ++k, ++i) frame();
  }
  return "the view did not settle on the point within 2 s";
}

}  // namespace sniper
