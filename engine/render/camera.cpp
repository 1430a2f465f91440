/*
 * Builds the GL matrices from a camera's placement and lens, and converts points between screen,
 * viewport and world. The screen conversions only map through the camera's rect and leave the rest
 * to the viewport ones. Nothing is cached, so each call follows the current transform, fields and
 * screen size. The conversions repeat the projection's field of view and aspect by hand, so a
 * change to one must be made in the others.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/gameobject.h"
#include "engine/platform/screen.h"

namespace engine {

Camera* Camera::main() {
  for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : go->GetComponents<Camera>())
      if (c->enabled()) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  for (Camera* c : GameObject::FindObjectsOfType<Camera>())
    if (c->isActiveAndEnabled()) out.push_back(c);
  // Stable, so cameras of equal depth keep the order they were found in.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::aspect() const {
  float w = rect.width * float(Screen::width()), h = rect.height * float(Screen::height());
  // A rect of no height gives 1 rather than a division by zero. Half the width of a 1920x1080
  // screen gives 960 / 1080, about 0.89.
  return h > 0 ? w / h : 1.0f;
}

Mat4 Camera::projectionMatrix() const {
  return glm::perspective(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
  // Our cameras look along +Z; GL's along -Z: flip Z after the inverse placement.
  const Transform* t = transform();
  Mat4 placement = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
  return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(placement);
}

Ray Camera::ViewportPointToRay(Vec3 v) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // The offset at distance 1 in front: with z = 1, scaling the direction by nearClipPlane ends
  // exactly on the near plane.
  Vec3 local((v.x * 2 - 1) * tanHalf * aspect(), (v.y * 2 - 1) * tanHalf, 1.0f);
  const Transform* t = transform();
  Vec3 dir = t->rotation() * local;
  // Rays start on the near plane, as picking expects.
  return Ray(t->position() + dir * nearClipPlane, dir);
}

namespace {
Vec3 ScreenToViewport(const Camera& c, Vec3 s) {
  float w = float(Screen::width()), h = float(Screen::height());
  // With a rect of x 0.5 and width 0.5 on a 1920 wide screen, pixel 1440 is (0.75 - 0.5) / 0.5 =
  // 0.5, the rect's middle.
  return Vec3((s.x / w - c.rect.x) / c.rect.width, (s.y / h - c.rect.y) / c.rect.height, s.z);
}
Vec3 ViewportToScreen(const Camera& c, Vec3 v) {
  float w = float(Screen::width()), h = float(Screen::height());
  return Vec3((v.x * c.rect.width + c.rect.x) * w, (v.y * c.rect.height + c.rect.y) * h, v.z);
}
}  // namespace

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewport(*this, s)); }

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Transform* t = transform();
  Vec3 local = glm::inverse(t->rotation()) * (world - t->position());
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // A point level with the camera has no projection; the centre with z 0 avoids dividing by almost
  // nothing.
  if (std::abs(local.z) < 1e-6f) return Vec3(0.5f, 0.5f, 0);
  // With a 90 degree view tanHalf is 1: a point 10 ahead and 5 up has y = 0.5, so viewport y 0.75.
  // Behind the camera z stays negative, which tells callers to ignore x and y.
  float x = local.x / (local.z * tanHalf * aspect()), y = local.y / (local.z * tanHalf);
  return Vec3((x + 1) * 0.5f, (y + 1) * 0.5f, local.z);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreen(*this, WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  Vec3 local((v.x * 2 - 1) * tanHalf * aspect() * v.z, (v.y * 2 - 1) * tanHalf * v.z, v.z);
  const Transform* t = transform();
  return t->position() + t->rotation() * local;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewport(*this, s)); }

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor);
}

ENGINE_REGISTER(Camera, Component);

}  // namespace engine
