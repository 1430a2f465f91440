#pragma once
// A body moved by the physics world. Its shape is the solid colliders on its object and below it
// (down to another body); trigger colliders below it follow the written-back transform. A
// dynamic body is stepped in the fixed step and writes its placement back to its transform; a
// kinematic one follows its transform or MovePosition / MoveRotation and pushes dynamic bodies
// without being pushed. Moving a dynamic body's transform by hand teleports it.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

namespace physics_detail {
struct Body;
}

enum class ForceMode {
  Force,          // mass x distance / time^2, spread over the step
  Acceleration,   // distance / time^2, regardless of mass
  Impulse,        // mass x distance / time, at once
  VelocityChange  // distance / time, at once, regardless of mass
};

// Bits of Rigidbody::constraints.
enum RigidbodyConstraints : int {
  kFreezeNone = 0,
  kFreezePositionX = 1 << 1,
  kFreezePositionY = 1 << 2,
  kFreezePositionZ = 1 << 3,
  kFreezeRotationX = 1 << 4,
  kFreezeRotationY = 1 << 5,
  kFreezeRotationZ = 1 << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody : public Component {
 public:
  float mass = 1;
  float drag = 0;             // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = kFreezeNone;

  ~Rigidbody() override;

  Vec3 velocity() const;
  void set_velocity(Vec3 v);
  Vec3 angularVelocity() const;  // radians per second, world axes
  void set_angularVelocity(Vec3 w);
  Vec3 position() const;
  Quat rotation() const;
  // The centroid of the body's solid colliders, where forces without a point act.
  Vec3 worldCenterOfMass() const;
  // Velocity of a world point moving with the body.
  Vec3 GetPointVelocity(Vec3 worldPoint) const;

  // Ignored by kinematic bodies.
  void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(Vec3 localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);

  // Where the body goes in the next fixed step (kinematic bodies travel there, pushing others).
  void MovePosition(Vec3 p);
  void MoveRotation(Quat q);

  bool IsSleeping() const;
  void WakeUp();

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Rigidbody>& t);

 private:
  friend class PhysicsWorld;
  physics_detail::Body* body_ = nullptr;
  // Velocities set while out of the world, given to the body when it enters.
  Vec3 pendingVelocity_{0, 0, 0}, pendingAngular_{0, 0, 0};
};

}  // namespace engine
