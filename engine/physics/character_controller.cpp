/*
 * Moves an upright capsule by sweeping it through the world. Move first pushes the capsule out of
 * what it overlaps, then goes up, lifts by the step height, goes sideways and comes down, each leg
 * starting where the last one ended. The flags gathered on the way are what isGrounded reads, and
 * SimpleMove uses those of the previous Move to choose between standing and falling.
 */
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

ColliderGeometry CharacterController::geometry(const Mat4& m) const {
  // Always upright; the radius scales by the larger horizontal scale.
  Vec3 s(glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2])));
  ColliderGeometry g;
  g.kind = ColliderShape::Capsule;
  g.position = Vec3(m * Vec4(center, 1));
  g.radius = std::abs(radius) * std::max(s.x, s.z);
  // Height counts the caps: height 2 and radius 0.5 at scale 1 give half 1 and halfHeight 0.5. A
  // height under two radii gives halfHeight 0, a sphere.
  float half = std::max(std::abs(height) * 0.5f * s.y, g.radius);
  g.halfHeight = half - g.radius;
  return g;
}

int CharacterController::Move(Vec3 motion) {
  flags_ = kCollidedNone;
  if (!isActiveAndEnabled() || !Finite(motion) || !PhysicsWorld::InWorld(this)) {
    velocity_ = Vec3(0);
    return flags_;
  }
  if (glm::length(motion) < minMoveDistance) {
    velocity_ = Vec3(0);
    return flags_;
  }
  PhysicsWorld::Sync(false);
  ColliderGeometry g = geometry();
  const float r = std::max(g.radius, 1e-3f), hh = g.halfHeight, skin = std::max(skinWidth, 1e-4f);
  const float walkable = std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 90.0f)));
  const Vec3 start = g.position;
  Vec3 pos = PhysicsWorld::Depenetrate(this, r, hh, start);

  // Sweeps by `delta`, sliding along what it meets; walls (too steep to walk) stop a horizontal
  // move from climbing them. Returns whether walkable ground stopped it.
  auto slide = [&](Vec3 delta, bool horizontal) {
    bool ground = false;
    for (int i = 0; i < 4 && glm::length(delta) > 1e-6f; ++i) {
      Vec3 n;
      float f = PhysicsWorld::SweepCapsule(this, r, hh, pos, delta, skin, n);
      pos += delta * f;
      if (f >= 1) break;
      if (n.y >= walkable) {
        flags_ |= kCollidedBelow;
        ground = true;
      } else if (n.y < -0.1f && delta.y > 0) {
        flags_ |= kCollidedAbove;
      } else {
        flags_ |= kCollidedSides;
      }
      Vec3 rest = delta * (1 - f);
      rest -= n * glm::dot(rest, n);
      // With n (-0.8, 0.6, 0), too steep for a 45 degree limit, a rest of (1, 0, 0) projects to
      // (0.36, 0.48, 0); the clamp drops the 0.48 that would climb the face.
      if (horizontal && n.y < walkable) rest.y = std::min(rest.y, 0.0f);
      // Leftover fall projected onto a walkable slope would creep the capsule downhill, so landing
      // ends the leg.
      if (!horizontal && n.y >= walkable) break;  // landed
      delta = rest;
    }
    return ground;
  };

  Vec3 horizontal(motion.x, 0, motion.z);
  if (motion.y > 0) slide(Vec3(0, motion.y, 0), false);
  float lifted = 0;
  if (stepOffset > 0 && glm::length(horizontal) > 1e-6f) {
    Vec3 n;
    Vec3 before = pos;
    float f = PhysicsWorld::SweepCapsule(this, r, hh, pos, Vec3(0, stepOffset, 0), skin, n);
    pos.y += stepOffset * f;
    lifted = pos.y - before.y;
  }
  slide(horizontal, true);
  // The lift is taken back together with any fall: lifted 0.3 and motion.y -0.05 sweep 0.35 down.
  float down = lifted + std::max(0.0f, -motion.y);
  if (down > 0) {
    Vec3 beforeDown = pos;
    bool ground = slide(Vec3(0, -down, 0), false);
    // A step taken onto nothing walkable falls back to a plain move.
    if (lifted > 0 && !ground && motion.y >= 0) pos.y = std::min(pos.y, beforeDown.y - lifted);
  }

  Vec3 moved = pos - start;
  // pos is the capsule's centre, which may lie off the object's origin, so only the difference is
  // applied.
  transform()->set_position(transform()->position() + moved);
  PhysicsWorld::SyncOne(this);
  float dt = Time::deltaTime();
  velocity_ = dt > 0 ? moved / dt : Vec3(0);
  return flags_;
}

bool CharacterController::SimpleMove(Vec3 speed) {
  float dt = Time::deltaTime();
  if (isGrounded())
    fallSpeed_ = 0;
  else
    fallSpeed_ += Physics::gravity.y * dt;
  // Standing still has no lift to undo, so without the -0.01 no downward sweep would run and the
  // ground flag would be lost. In the air, with gravity -9.81 and dt 0.02, the first call drops
  // 0.0039 and the second 0.0078.
  Move(Vec3(speed.x * dt, fallSpeed_ * dt + (isGrounded() ? -0.01f : 0.0f), speed.z * dt));
  return isGrounded();
}

void CharacterController::Describe(TypeBuilder<CharacterController>& t) {
  t.field("height", &CharacterController::height)
      .field("radius", &CharacterController::radius)
      .field("slopeLimit", &CharacterController::slopeLimit)
      .field("stepOffset", &CharacterController::stepOffset)
      .field("skinWidth", &CharacterController::skinWidth)
      .field("minMoveDistance", &CharacterController::minMoveDistance);
}

ENGINE_REGISTER(CharacterController, Collider);

}  // namespace engine
