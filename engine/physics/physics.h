#pragma once
// The physics world: ray casts, overlap queries and global settings.
//
// Colliders and bodies enter the world when they are switched on and leave it when switched
// off, deactivated or destroyed; the world is never rebuilt. Each fixed step it picks up what
// moved (a cheap check of every collider's object-to-world matrix against the last one seen),
// steps the bodies, writes them back to their transforms and reports trigger and contact events.
// Queries pick up moves too, at most once per frame and per fixed step; after moving things and
// querying again within the same frame, call SyncTransforms.
//
// Events, delivered in the fixed step after FixedUpdate, in the order the colliders entered the
// world (the pair's earlier collider first), exits before enters:
//  - OnTriggerEnter / OnTriggerExit: a pair reports when at least one of its colliders is a
//    trigger and their shapes overlap, whether either side has a body or not. So a person's
//    collider moved by its transform or a path follower walking into a static trigger cube, a
//    car's body entering a goal volume, a bullet's trigger moved by its transform meeting a
//    head or body collider, and two triggers, all report. Enter comes once per entry, exit when
//    the shapes part. A collider without a body that moved further than its own thickness in
//    a step is swept along its path, so a fast bullet passing through a trigger (or a trigger
//    through a collider) enters in one step and leaves in the next. A collider switched off,
//    deactivated or destroyed while inside leaves the pair silently: no exit, nothing more;
//    switched on again inside, it enters again.
//  - OnCollisionEnter: when a pair of solid colliders starts touching; Bullet reports contacts
//    only where at least one side is a dynamic (not kinematic) body.
// Each message goes to the enabled behaviours of the collider's object and, when the collider
// moves with a body on an object above it, to the behaviours of the body's object as well
// (the body owns its child colliders). A callback may destroy, disable or move anything.
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class Camera;
class Rigidbody;
class Transform;

// Whether a query sees trigger volumes.
enum class QueryTriggerInteraction { Ignore, Collide };

struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 0, 0};
  float distance = 0;
  Collider* collider = nullptr;

  Transform* transform() const;
  Rigidbody* rigidbody() const;
  GameObject* gameObject() const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static inline Vec3 gravity{0, -9.81f, 0};

  // The nearest collider along the ray within maxDistance. Switched-off colliders are never hit,
  // trigger volumes only when asked, nor a collider the ray starts inside.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // Every collider along the ray, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  // A ray from a camera through a screen point (pixels, from the bottom left), or through the
  // centre of its view.
  static bool RaycastFromScreen(const Camera& camera, Vec3 screenPoint, RaycastHit& hit,
                                float maxDistance = kInfinity,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static bool RaycastFromCentre(const Camera& camera, RaycastHit& hit, float maxDistance = kInfinity,
                                QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // Colliders whose shapes overlap a sphere or an oriented box, in world order.
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);
  static std::vector<Collider*> OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation = Quat(1, 0, 0, 0),
                                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Ignore);

  // Pushes every moved collider and body placement into the world now.
  static void SyncTransforms();
  // Runs one fixed step by hand: bodies, wheels, then events. The frame loop does this itself.
  static void Simulate(float dt);
};

}  // namespace engine
