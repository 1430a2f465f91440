#pragma once
// Vectors and rotations. Conventions: +X right, +Y up, +Z forward; Euler angles in degrees,
// applied Z first, then X, then Y; positive X looks down, positive Y turns right.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// Each angle in [0, 360).
Vec3 ToEuler(const Quat& q);
Quat AngleAxis(float degrees, Vec3 axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
float NormalizeAngle(float degrees);  // into [0, 360)

inline constexpr Vec3 kForward{0, 0, 1}, kUp{0, 1, 0}, kRight{1, 0, 0};

// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{0, 0, 0};
  Vec3 direction{0, 0, 1};
  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(glm::normalize(d)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size
  Vec3 size() const { return extents * 2.0f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  bool Contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center), e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  void Encapsulate(Vec3 p) {
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    center = (lo + hi) * 0.5f;
    extents = (hi - lo) * 0.5f;
  }
};

}  // namespace engine
