/*
 * Gives scripts control of a body that Bullet simulates. Readers take their values from the Bullet
 * body while the physics world holds one, and otherwise fall back to the transform or to values
 * kept here. Calls that change velocity or apply forces go through Prepare first, so mass,
 * kinematic state and constraints are current; they leave a kinematic body alone and wake the
 * others. Moves are only left as targets on the world's Body record.
 */
#include "engine/physics/rigidbody.h"

#include "engine/core/gameobject.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Rebuilds the world inertia tensor as R * D * R^T from Bullet's inverse diagonal. An inverse of
// 0.5 becomes 2, while 0, Bullet's mark for an axis that cannot be turned, stays 0 instead of
// dividing by zero.
btMatrix3x3 InertiaWorld(const btRigidBody* r) {
  btVector3 inv = r->getInvInertiaDiagLocal();
  btVector3 diag(inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0);
  const btMatrix3x3& basis = r->getWorldTransform().getBasis();
  return basis.scaled(diag) * basis.transpose();
}

}  // namespace

Rigidbody::~Rigidbody() { PhysicsWorld::Remove(this); }
void Rigidbody::OnEnable() { PhysicsWorld::Add(this); }
void Rigidbody::OnDisable() { PhysicsWorld::Remove(this); }

Vec3 Rigidbody::velocity() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  return r ? FromBt(r->getLinearVelocity()) : pendingVelocity_;
}
// With no Bullet body the value is kept and the getter returns it. Waking matters because Bullet
// doesn't move a sleeping body, whatever its velocity.
void Rigidbody::set_velocity(Vec3 v) {
  btRigidBody* r = PhysicsWorld::Prepare(this);
  if (!r) {
    pendingVelocity_ = v;
  } else if (!isKinematic) {
    r->setLinearVelocity(ToBt(v));
    r->activate(true);
  }
}
Vec3 Rigidbody::angularVelocity() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  return r ? FromBt(r->getAngularVelocity()) : pendingAngular_;
}
void Rigidbody::set_angularVelocity(Vec3 w) {
  btRigidBody* r = PhysicsWorld::Prepare(this);
  if (!r) {
    pendingAngular_ = w;
  } else if (!isKinematic) {
    r->setAngularVelocity(ToBt(w));
    r->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  if (!r) return transform()->position();
  // Bullet's body sits at the centre of mass, so the shift is undone: unturned at (0, 5, 0) with
  // com (0, 1, 0), the result is (0, 4, 0). The shift has no rotation, so rotation() needs no such
  // step.
  return FromBt((r->getWorldTransform() * PhysicsWorld::BodyOf(this)->ComShift().inverse()).getOrigin());
}
Quat Rigidbody::rotation() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  return r ? FromBt(r->getWorldTransform().getRotation()) : transform()->rotation();
}

Vec3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  return r ? FromBt(r->getCenterOfMassPosition()) : transform()->position();
}

Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  // Bullet wants the offset from the centre of mass in world axes. Spin (0, 0, 2) at offset (1, 0,
  // 0) adds (0, 2, 0).
  return r ? FromBt(r->getVelocityInLocalPoint(ToBt(p) - r->getCenterOfMassPosition())) : Vec3(0);
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
  btRigidBody* r = PhysicsWorld::Prepare(this);
  if (!r || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: r->applyCentralForce(ToBt(f)); break;
    // Multiplying by mass cancels Bullet's division: 3 at mass 4 is a force of 12, which
    // accelerates by 3 again. Prepare has to come first so both use the same mass.
    case ForceMode::Acceleration: r->applyCentralForce(ToBt(f * mass)); break;
    case ForceMode::Impulse: r->applyCentralImpulse(ToBt(f)); break;
    case ForceMode::VelocityChange: r->applyCentralImpulse(ToBt(f * mass)); break;
  }
  r->activate(true);
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
  btRigidBody* r = PhysicsWorld::Prepare(this);
  if (!r || isKinematic) return;
  switch (mode) {
    case ForceMode::Force: r->applyTorque(ToBt(t)); break;
    // Inertia takes the place of mass here, cancelling the inverse tensor Bullet applies.
    case ForceMode::Acceleration: r->applyTorque(InertiaWorld(r) * ToBt(t)); break;
    case ForceMode::Impulse: r->applyTorqueImpulse(ToBt(t)); break;
    case ForceMode::VelocityChange:
      // setAngularVelocity skips the angular factor, so it is applied here to keep frozen axes
      // from gaining spin.
      r->setAngularVelocity(r->getAngularVelocity() + ToBt(t) * r->getAngularFactor());
      break;
  }
  r->activate(true);
}

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
  btRigidBody* r = PhysicsWorld::Prepare(this);
  if (!r || isKinematic) return;
  btVector3 rel = ToBt(p) - r->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: r->applyForce(ToBt(f), rel); break;
    // Scaled by mass alone, so the spin gained still depends on the offset and the inertia.
    case ForceMode::Acceleration: r->applyForce(ToBt(f * mass), rel); break;
    case ForceMode::Impulse: r->applyImpulse(ToBt(f), rel); break;
    case ForceMode::VelocityChange: r->applyImpulse(ToBt(f * mass), rel); break;
  }
  r->activate(true);
}

// A second call before the target is used replaces the first. Without a body the transform moves
// at once.
void Rigidbody::MovePosition(Vec3 p) {
  if (auto* b = PhysicsWorld::BodyOf(this)) {
    b->hasMovePos = true;
    b->movePos = p;
  } else {
    transform()->set_position(p);
  }
}

void Rigidbody::MoveRotation(Quat q) {
  if (auto* b = PhysicsWorld::BodyOf(this)) {
    b->hasMoveRot = true;
    b->moveRot = glm::normalize(q);
  } else {
    transform()->set_rotation(q);
  }
}

// A body outside the world counts as not sleeping.
bool Rigidbody::IsSleeping() const {
  btRigidBody* r = PhysicsWorld::RigidOf(this);
  return r && !r->isActive();
}
void Rigidbody::WakeUp() {
  if (btRigidBody* r = PhysicsWorld::RigidOf(this)) r->activate(true);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass)
      .field("drag", &Rigidbody::drag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("useGravity", &Rigidbody::useGravity)
      .field("isKinematic", &Rigidbody::isKinematic)
      .field("constraints", &Rigidbody::constraints)
      .property("velocity", &Rigidbody::velocity, &Rigidbody::set_velocity)
      .property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::set_angularVelocity);
}

ENGINE_REGISTER(Rigidbody, Component);

}  // namespace engine
