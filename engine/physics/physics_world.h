#pragma once
// The Bullet world behind colliders, bodies and wheels; only the physics module includes this.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace engine {

class Rigidbody;
class WheelCollider;

namespace physics_detail {

struct Body;
struct Vehicle;

// Finds a wheel's ground through our world's ray casts, leaving out the vehicle's own body, and
// notes which collider each wheel stands on.
struct WheelRaycaster : btVehicleRaycaster {
  Vehicle* vehicle = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
};

// The raycast vehicle of a body with wheel colliders under it. It is updated before each step
// while its body is dynamic, in play and awake.
struct Vehicle {
  Body* body = nullptr;
  WheelRaycaster raycaster;
  std::unique_ptr<btRaycastVehicle> bt;
  std::vector<WheelCollider*> wheels;  // in Bullet's wheel order
  std::vector<Collider*> ground;       // what each wheel's ray met this step
  std::vector<float> lastInput;        // motor, brake and steering of each wheel as last applied
  bool stepped = false;                // updated in this step
};

// A collider in the world: standalone (its own collision object, following its transform) or a
// child shape of its body's compound.
struct Proxy {
  Collider* collider = nullptr;
  Body* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // standalone only
  ColliderGeometry geom;                      // as last synchronised
  Mat4 lastMatrix{0};
  bool placed = false;
  bool trigger = false;
  bool attachDirty = true;  // owner (standalone or which body) to be decided again
  bool underBody = false;   // on or below a body's object: moves when the body does
  // Where the standalone object was when triggers were last looked at: what moves fast is
  // swept from there, so it cannot pass a trigger between two steps unseen.
  btTransform lastLook = btTransform::getIdentity();
  bool looked = false;
  bool standalone() const { return object != nullptr; }
};

struct Body {
  Rigidbody* rb = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  // One collider placed at the centre of mass, unturned, is the body's shape itself; otherwise
  // the compound.
  bool direct = false;
  // Centre of mass in the body's frame (its transform's position and rotation): the Bullet
  // body sits there.
  btVector3 com{0, 0, 0};
  btTransform ComShift() const { return btTransform(btQuaternion::getIdentity(), com); }
  std::unique_ptr<btRigidBody> rigid;
  std::vector<Proxy*> children;
  bool shapeDirty = true;
  bool inWorld = false;
  Mat4 lastMatrix{0};
  bool placed = false;
  btTransform frameInv = btTransform::getIdentity();  // world to the Bullet body's frame, as placed
  // Settings as last applied.
  float mass = -1;
  bool kinematic = false;
  int constraints = -1;
  float drag = -1, angularDrag = -1, dampedStep = 0;
  // Velocities before the last step: a new contact's relative velocity is the one it hit with.
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};
  bool hasMovePos = false, hasMoveRot = false;
  Vec3 movePos{0};
  Quat moveRot{1, 0, 0, 0};
  std::unique_ptr<Vehicle> vehicle;  // with wheels under it
};

}  // namespace physics_detail

inline btVector3 ToBt(Vec3 v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 FromBt(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(Quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat FromBt(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }

class PhysicsWorld {
 public:
  static void Add(Collider* c);
  static void Remove(Collider* c);
  static void Add(Rigidbody* rb);
  static void Remove(Rigidbody* rb);
  static void AddWheel(WheelCollider* w);
  static void RemoveWheel(WheelCollider* w);

  // Brings the world up to date with the scene: when `force`, or the first time in a frame or
  // fixed step, or after colliders or bodies came or went.
  static void Sync(bool force);
  static void Step(float dt);
  // Brings one body's settings (mass, kinematic, constraints) up to date before a script acts on it.
  static btRigidBody* Prepare(const Rigidbody* rb);

  // The nearest hit along a ray, leaving out `ignore` (a body's compound) and, unless
  // `triggers`, trigger volumes. maxDistance is finite.
  static bool RayClosest(Vec3 origin, Vec3 dir, float maxDistance, bool triggers, const btCollisionObject* ignore,
                         RaycastHit& hit);
  static void RayAll(Vec3 origin, Vec3 dir, float maxDistance, bool triggers, std::vector<RaycastHit>& out);
  static std::vector<Collider*> Overlap(const btCollisionShape& shape, Vec3 pos, Quat rot, bool triggers);
  static std::vector<Collider*> OverlapSphere(Vec3 c, float r, bool triggers);

  // Moves a capsule (upright, centre `from`) by `delta`, stopping short of what it meets.
  // Returns the fraction travelled and the normal of what stopped it.
  static float SweepCapsule(const Collider* self, float radius, float halfHeight, Vec3 from, Vec3 delta,
                            float skin, Vec3& normal);
  // Pushes an upright capsule at `pos` out of what it overlaps; returns the corrected centre.
  static Vec3 Depenetrate(const Collider* self, float radius, float halfHeight, Vec3 pos);
  // Re-reads one collider's placement now (after a character controller moved).
  static void SyncOne(Collider* c);

  static bool InWorld(const Collider* c) { return c->proxy_ != nullptr; }
  static btRigidBody* RigidOf(const Rigidbody* rb);
  static physics_detail::Body* BodyOf(const Rigidbody* rb);
  static void Reset();

 private:
  // Each body's vehicle made to match its wheels, and the wheels' settings handed to Bullet.
  static void UpdateVehicles(float dt);
  // What Bullet's wheels did in the step, read back into the colliders; where every wheel is drawn.
  static void ReadWheels(float dt);
  static void BuildVehicle(physics_detail::Body* b, const std::vector<WheelCollider*>& wheels);
  static void DropVehicle(physics_detail::Body* b);
  static void HangWheel(WheelCollider* w);
  static void PlaceVisual(WheelCollider* w);
};

}  // namespace engine
