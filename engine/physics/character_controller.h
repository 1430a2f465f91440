#pragma once
// A capsule that moves only when told to: Move sweeps it through the world, sliding along what
// it meets, climbing steps up to stepOffset and walking slopes up to slopeLimit. It is a solid
// collider itself (rays hit it, triggers see it) but no body pushes it.
#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

enum CollisionFlags : int { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

class CharacterController : public Collider {
 public:
  float height = 2.0f;
  float radius = 0.5f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;
  float minMoveDistance = 0;

  // Moves by `motion` (world units) and returns which sides it touched on the way.
  int Move(Vec3 motion);
  // Moves at `speed` (units per second, horizontal) for this frame's time, with gravity.
  bool SimpleMove(Vec3 speed);

  // Touched walkable ground during the last Move.
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  int collisionFlags() const { return flags_; }
  // Speed of the last Move (what it actually travelled, over the frame's time).
  Vec3 velocity() const { return velocity_; }

  ColliderGeometry geometry(const Mat4& objectToWorld) const override;
  using Collider::geometry;

  static void Describe(TypeBuilder<CharacterController>& t);

 private:
  int flags_ = 0;
  Vec3 velocity_{0, 0, 0};
  float fallSpeed_ = 0;  // SimpleMove's gravity
};

}  // namespace engine
