#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"

namespace engine {
namespace {

// World bounds of a local box (centre, half extents) under the object's transform.
Bounds BoxBounds(const Transform* t, Vec3 localCenter, Vec3 halfExtents) {
  Mat4 m = t->localToWorldMatrix();
  Bounds b;
  b.center = Vec3(m * Vec4(localCenter, 1.0f));
  glm::mat3 basis(m);
  for (int i = 0; i < 3; ++i) {
    Vec3 axis = basis[i] * halfExtents[i];
    b.extents += glm::abs(axis);
  }
  return b;
}

float MaxAbs(Vec3 v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

}  // namespace

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

Bounds BoxCollider::bounds() const { return BoxBounds(transform(), center, size * 0.5f); }
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

Bounds SphereCollider::bounds() const {
  // A sphere scales by the largest axis of its object's scale.
  float r = radius * MaxAbs(transform()->lossyScale());
  Bounds b;
  b.center = transform()->TransformPoint(center);
  b.extents = Vec3(r);
  return b;
}
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius);
}

Bounds CapsuleCollider::bounds() const {
  Vec3 s = glm::abs(transform()->lossyScale());
  int a = std::clamp(direction, 0, 2);
  // The radius scales by the larger of the two cross axes, the height by its own axis.
  float r = radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
  float half = std::max(height * 0.5f * s[a], r);
  Vec3 local(r);
  local[a] = half;
  Bounds b;
  b.center = transform()->TransformPoint(center);
  glm::mat3 rot = glm::mat3_cast(transform()->rotation());
  for (int i = 0; i < 3; ++i) b.extents += glm::abs(rot[i] * local[i]);
  return b;
}
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

ENGINE_REGISTER(Collider, Component);
ENGINE_REGISTER(BoxCollider, Collider);
ENGINE_REGISTER(SphereCollider, Collider);
ENGINE_REGISTER(CapsuleCollider, Collider);

}  // namespace engine
