#pragma once
// Collision shapes. A collider takes its object's name, tag and world placement; it is solid or,
// with isTrigger, a volume that reports what enters and leaves it. Switching the component off
// (enabled), deactivating its object or destroying it takes it out of the world: out of ray
// casts, contacts and trigger volumes. Shape fields may be changed at any time; the world picks
// the change up at its next synchronisation (see physics.h).
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class Rigidbody;
namespace physics_detail {
struct Proxy;
}

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's shape placed in world space, scale applied. A capsule runs along the local Y axis
// of `rotation`: `halfHeight` is half its cylinder part, without the end caps.
struct ColliderGeometry {
  ColliderShape kind = ColliderShape::Box;
  Vec3 position{0, 0, 0};
  Quat rotation{1, 0, 0, 0};
  Vec3 halfExtents{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;
  float halfHeight = 0;

  Bounds bounds() const;
  bool Contains(Vec3 p) const;
  Vec3 ClosestPoint(Vec3 p) const;
  // Distance along the unit direction `dir` to the first surface point, with the outward normal
  // there; false when the ray misses or starts inside.
  bool Raycast(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const;
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's local space

  ~Collider() override;

  // World-space axis-aligned bounds of the shape as placed now.
  Bounds bounds() const { return geometry().bounds(); }
  // The shape placed by its object's transform now, or by the given object-to-world matrix.
  ColliderGeometry geometry() const;
  virtual ColliderGeometry geometry(const Mat4& objectToWorld) const = 0;

  // The rigid body this collider moves with: the nearest Rigidbody in play on its object or one
  // above it; null for a collider that follows its transform only.
  Rigidbody* attachedRigidbody() const;

  // The closest point of the shape to `p` (p itself when inside), for the shape as placed now.
  Vec3 ClosestPoint(Vec3 p) const { return geometry().ClosestPoint(p); }

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Collider>& t);

  // Order in which colliders first entered the world; callbacks run in this order.
  uint64_t worldOrder() const { return order_; }

 private:
  friend struct physics_detail::Proxy;
  friend class PhysicsWorld;
  physics_detail::Proxy* proxy_ = nullptr;
  uint64_t order_ = 0;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ColliderGeometry geometry(const Mat4& objectToWorld) const override;
  using Collider::geometry;
  static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ColliderGeometry geometry(const Mat4& objectToWorld) const override;
  using Collider::geometry;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

// A cylinder with half-sphere ends; `height` counts the ends; `direction` is the local axis it
// runs along: 0 X, 1 Y, 2 Z.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  ColliderGeometry geometry(const Mat4& objectToWorld) const override;
  using Collider::geometry;
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

// What a body's contact reports to the scripts of both objects.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;  // the other collider's body, if any
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};            // points away from the other collider
  Vec3 relativeVelocity{0, 0, 0};  // the other's velocity minus this one's, at the contact
};

}  // namespace engine
