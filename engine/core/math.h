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

}  // namespace engine
