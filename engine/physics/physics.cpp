/*
 * Public entry points for physics queries, in front of PhysicsWorld. Each query first turns away
 * unusable input with an empty or false result, then lets the world pick up moved colliders, and
 * only then asks it, so answers follow current transforms. The ray overloads and camera helpers
 * all end in the one Raycast that fills a hit.
 */
#include "engine/physics/physics.h"

#include <cmath>

#include "engine/core/gameobject.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"

namespace engine {
namespace {

// A usable ray length, or 0 for none.
float Reach(float maxDistance) {
  // NaN has to be caught by name, as it would pass the <= test. The default kInfinity comes out as
  // 1e6, a finite length.
  if (std::isnan(maxDistance) || maxDistance <= 0) return 0;
  return std::min(maxDistance, 1e6f);
}

bool Usable(const Ray& ray) {
  // The squared length is 1 for a unit direction and 0 for an empty one, so the 0.5 limit leaves
  // room for rounding and still refuses a zero direction.
  return std::isfinite(ray.origin.x) && std::isfinite(ray.origin.y) && std::isfinite(ray.origin.z) &&
         std::isfinite(ray.direction.x) && std::isfinite(ray.direction.y) && std::isfinite(ray.direction.z) &&
         glm::dot(ray.direction, ray.direction) > 0.5f;
}

}  // namespace

Transform* RaycastHit::transform() const { return collider ? collider->transform() : nullptr; }
// Looked up at the time of the call, so it gives the body the collider moves with now, which may
// differ from the one at the time of the hit.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, QueryTriggerInteraction triggers) {
  float reach = Reach(maxDistance);
  if (!reach || !Usable(ray)) return false;
  PhysicsWorld::Sync(false);
  return PhysicsWorld::RayClosest(ray.origin, ray.direction, reach, triggers == QueryTriggerInteraction::Collide,
                                  nullptr, hit);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  return Raycast(ray, ignored, maxDistance, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      QueryTriggerInteraction triggers) {
  // Written as a negated > so that a NaN direction is refused along with a zero one.
  if (!(glm::dot(direction, direction) > 0)) return false;
  return Raycast(Ray(origin, direction), hit, maxDistance, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  float reach = Reach(maxDistance);
  if (!reach || !Usable(ray)) return out;
  PhysicsWorld::Sync(false);
  PhysicsWorld::RayAll(ray.origin, ray.direction, reach, triggers == QueryTriggerInteraction::Collide, out);
  return out;
}

bool Physics::RaycastFromScreen(const Camera& camera, Vec3 screenPoint, RaycastHit& hit, float maxDistance,
                                QueryTriggerInteraction triggers) {
  return Raycast(camera.ScreenPointToRay(screenPoint), hit, maxDistance, triggers);
}

bool Physics::RaycastFromCentre(const Camera& camera, RaycastHit& hit, float maxDistance,
                                QueryTriggerInteraction triggers) {
  return Raycast(camera.ViewportPointToRay(Vec3(0.5f, 0.5f, 0)), hit, maxDistance, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, QueryTriggerInteraction triggers) {
  // The negated >= refuses NaN as well as negative radii; a radius of 0 passes.
  if (!(radius >= 0) || !std::isfinite(radius)) return {};
  PhysicsWorld::Sync(false);
  return PhysicsWorld::OverlapSphere(center, radius, triggers == QueryTriggerInteraction::Collide);
}

std::vector<Collider*> Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat rotation,
                                           QueryTriggerInteraction triggers) {
  if (!(halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0)) return {};
  PhysicsWorld::Sync(false);
  btBoxShape box(ToBt(halfExtents));
  // A Bullet box keeps its margin inside its half extents, so the margin must stay smaller than
  // the thinnest side. Half extents (1, 0.02, 1) get 0.01, while a box of 0.5 gets 0.04.
  box.setMargin(std::min(0.04f, 0.5f * std::min({halfExtents.x, halfExtents.y, halfExtents.z})));
  return PhysicsWorld::Overlap(box, center, glm::normalize(rotation), triggers == QueryTriggerInteraction::Collide);
}

// Passes true to sync at once, where the queries pass false and may rely on a sync made earlier in
// the frame.
void Physics::SyncTransforms() { PhysicsWorld::Sync(true); }

void Physics::Simulate(float dt) { PhysicsWorld::Step(dt); }

}  // namespace engine
