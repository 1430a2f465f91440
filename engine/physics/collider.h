#pragma once
// Collision shapes. A collider takes its object's name, tag and world placement; it is solid or,
// with isTrigger, a volume that reports what enters and leaves it. Switching the component off
// (enabled) takes it out of ray casts and contacts.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0, 0, 0};  // in the object's local space

  // World-space axis-aligned bounds of the shape as placed now.
  virtual Bounds bounds() const = 0;

  static void Describe(TypeBuilder<Collider>& t);
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  Bounds bounds() const override;
  static void Describe(TypeBuilder<BoxCollider>& t);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Bounds bounds() const override;
  static void Describe(TypeBuilder<SphereCollider>& t);
};

// A cylinder with half-sphere ends; `height` counts the ends; `direction` is the local axis it
// runs along: 0 X, 1 Y, 2 Z.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;
  Bounds bounds() const override;
  static void Describe(TypeBuilder<CapsuleCollider>& t);
};

// What a body's contact reports to the scripts of both objects.
struct Collision {
  Collider* collider = nullptr;  // the other collider
  GameObject* gameObject = nullptr;
  Rigidbody* rigidbody = nullptr;
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec3 relativeVelocity{0, 0, 0};
};

}  // namespace engine
