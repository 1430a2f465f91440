/*
 * Mirrors the engine's colliders, rigid bodies and wheels into a Bullet world, advances that world
 * one fixed step at a time, and answers ray, overlap and capsule queries. One shared State owns
 * the Bullet objects, with a Proxy per registered collider and a Body per registered rigid body.
 * Adding something only records it; a later Sync attaches the proxies, as a child shape of a body
 * or as a standalone object, and copies changed settings and transforms into Bullet. Step applies
 * requested moves, syncs, drives the vehicles, simulates, writes body poses back, reads the wheels
 * and last delivers events. Queries see what the last sync left, so callers that moved things must
 * sync first.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"

namespace engine {

using physics_detail::Body;
using physics_detail::Proxy;

namespace {

// Broadphase groups. Triggers and solids without a body pair with nothing in the broadphase:
// triggers find their overlaps themselves, and Bullet has nothing to solve between two
// objects that do not move by physics.
enum : int { kGroupDynamic = 1, kGroupStatic = 2, kGroupKinematic = 4, kGroupTrigger = 8, kGroupAll = -1 };
// What a collision object's user pointer is.
enum : int { kKindProxy = 1, kKindBody = 2 };

constexpr float kRayLimit = 1e6f;   // an "infinite" ray
constexpr float kTouching = 1e-3f;  // contact distance that counts as touching

// One pair as seen from a. Trigger pairs leave the last three fields at their defaults; contact
// pairs fill them, and Deliver flips the two directions when it reports to b.
struct PairInfo {
  Ref<Collider> a, b;  // a entered the world first
  Vec3 point{0}, normalOnA{0, 1, 0}, relVelAtoB{0};
};
using PairKey = std::pair<uint64_t, uint64_t>;
// Sorted by key, one entry per pair.
using PairMap = std::vector<std::pair<PairKey, PairInfo>>;

// The sort is stable and unique keeps the first of equal keys, so a pair pushed several times
// keeps the entry found first, with its contact point and normal.
void SortUnique(PairMap& m) {
  std::stable_sort(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  m.erase(std::unique(m.begin(), m.end(), [](const auto& a, const auto& b) { return a.first == b.first; }), m.end());
}

// Entries of `a` whose pair is not in `b`.
std::vector<PairInfo> Missing(const PairMap& a, const PairMap& b) {
  // Walks both sorted lists once, with j trailing in `b`. For keys (1,2), (1,5) in `a` and (1,2)
  // in `b`, the result is the entry of (1,5). Calling it with old and new lists swapped gives the
  // pairs that ended or the pairs that began.
  std::vector<PairInfo> out;
  auto j = b.begin();
  for (const auto& [k, info] : a) {
    while (j != b.end() && j->first < k) ++j;
    if (j == b.end() || j->first != k) out.push_back(info);
  }
  return out;
}

// Members are destroyed in reverse order, so the order here matters: bodies go before proxies
// because their compounds point at shapes the proxies own, and the world goes before the
// dispatcher, broadphase and solver it was built on.
struct State {
  std::unique_ptr<btDefaultCollisionConfiguration> config;
  std::unique_ptr<btCollisionDispatcher> dispatcher;
  std::unique_ptr<btDbvtBroadphase> broadphase;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  std::vector<std::unique_ptr<Proxy>> proxies;
  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<WheelCollider*> wheels;
  bool structureDirty = false;
  int64_t syncedFrame = -1;
  // Unequal to the starting step count, so the first Sync cannot take its early exit.
  uint64_t syncedStep = ~uint64_t(0);
  uint64_t steps = 0;
  uint64_t nextOrder = 1;
  PairMap triggerPairs, contactPairs;

  State() {
    // Bullet's default pools of 4096 contact manifolds and collision algorithms are allocated
    // and written up front (4 MB); a mission has a few hundred touching pairs, and past its
    // pool Bullet allocates more as needed.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<btDbvtBroadphase>();
    solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    world = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    // Objects that do not move by physics get their bounds updated by the sync, when they move.
    world->setForceUpdateAllAabbs(false);
    world->setGravity(btVector3(0, 0, 0));  // each body gets its own (useGravity)
  }
};

// Never destroyed by static destruction: colliders still alive at exit may look it up.
State* g_state = nullptr;
// Created on first use. Reset clears the pointer, so a call after it starts again with an empty
// world.
State& S() {
  if (!g_state) g_state = new State();
  return *g_state;
}

struct Placement {
  Vec3 position;
  Quat rotation;
};

// Splits a world matrix into position and rotation, with scale divided out of the axes. An axis
// scaled to nothing has no direction, so the matching unit axis stands in for it; dividing by its
// length would fill the quaternion with NaN.
Placement PoseOf(const Mat4& m) {
  glm::mat3 basis(m);
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(basis[i]);
    if (len > 1e-12f) {
      basis[i] /= len;
    } else {
      basis[i] = Vec3(0);
      basis[i][i] = 1;
    }
  }
  return {Vec3(m[3]), glm::normalize(glm::quat_cast(basis))};
}

btTransform BtPose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

// Equal up to the rounding of a scale read back from a turned matrix.
bool Close(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(a)); }
// Tolerant on purpose: the tolerance is 1e-5 up to size 1 and grows with the size beyond that, so
// a half extent of 200 may differ by 0.002. An exact test would replace shapes of objects that
// merely turn.
bool SameDims(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.kind == b.kind && Close(a.halfExtents.x, b.halfExtents.x) && Close(a.halfExtents.y, b.halfExtents.y) &&
         Close(a.halfExtents.z, b.halfExtents.z) && Close(a.radius, b.radius) && Close(a.halfHeight, b.halfHeight);
}
// Exact, unlike SameDims: the smallest move counts, and it costs a bounds update rather than a new
// shape.
bool SamePose(const ColliderGeometry& a, const ColliderGeometry& b) {
  return a.position == b.position && a.rotation == b.rotation;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g, Proxy* owner) {
  std::unique_ptr<btCollisionShape> s;
  switch (g.kind) {
    case ColliderShape::Box: {
      // Sizes are floored so that flat colliders still give Bullet a usable shape. The margin
      // below is half the thinnest half extent at most: a half height of 0.02 gives a margin of
      // 0.01 instead of 0.04.
      Vec3 he = glm::max(g.halfExtents, Vec3(1e-4f));
      s = std::make_unique<btBoxShape>(ToBt(he));
      // Keep the margin inside thin boxes.
      s->setMargin(std::min(0.04f, 0.5f * std::min({he.x, he.y, he.z})));
      break;
    }
    case ColliderShape::Sphere: s = std::make_unique<btSphereShape>(std::max(g.radius, 1e-4f)); break;
    case ColliderShape::Capsule:
      // Bullet's capsule height is the distance between the two cap centres, which is twice
      // halfHeight; the caps add a radius at each end.
      s = std::make_unique<btCapsuleShape>(std::max(g.radius, 1e-4f), std::max(2 * g.halfHeight, 0.0f));
      break;
  }
  // This is how a contact on a child shape finds its way back to the collider, in LeafOf and
  // SweptPairs.
  s->setUserPointer(owner);
  return s;
}

bool IsController(const Collider* c) { return dynamic_cast<const CharacterController*>(c) != nullptr; }

Body* LiveBody(Rigidbody* rb) { return rb ? PhysicsWorld::BodyOf(rb) : nullptr; }

// The collider behind a contact on a collision object (for a body, the compound's child).
Proxy* LeafOf(const btCollisionObject* obj, const btCollisionShape* leaf, int childIndex) {
  // A leaf shape made by MakeShape names its proxy directly. A compound has no user pointer, so it
  // falls through to the lookups by object below.
  if (leaf && leaf->getUserPointer()) return static_cast<Proxy*>(leaf->getUserPointer());
  if (obj->getUserIndex() == kKindProxy) return static_cast<Proxy*>(obj->getUserPointer());
  if (obj->getUserIndex() == kKindBody) {
    auto* b = static_cast<Body*>(obj->getUserPointer());
    const btCompoundShape* cs = b->compound.get();
    // Contacts on a compound carry the index of the child they touched. A direct body has no
    // compound in Bullet's eyes, so its index says nothing about children and the first child is
    // taken instead.
    if (!b->direct && childIndex >= 0 && childIndex < cs->getNumChildShapes())
      return static_cast<Proxy*>(cs->getChildShape(childIndex)->getUserPointer());
    return b->children.empty() ? nullptr : b->children.front();
  }
  return nullptr;
}

// ---- attaching colliders to the world ----

void RebuildCompound(Body* b);

int GroupOfStandalone(const Proxy* p) { return p->trigger ? kGroupTrigger : kGroupStatic; }

// Takes the proxy out of Bullet, whichever way it was attached. Its shape stays with the proxy, so
// RebuildCompound can use it again if the proxy goes under a body with unchanged dimensions.
void Detach(Proxy* p) {
  State& s = S();
  if (p->object) {
    s.world->removeCollisionObject(p->object.get());
    p->object.reset();
  }
  if (Body* b = p->body) {
    std::erase(b->children, p);
    p->body = nullptr;
    RebuildCompound(b);  // the body's shape must not keep this one's
  }
  p->placed = false;
}

void AddStandalone(Proxy* p) {
  State& s = S();
  Collider* c = p->collider;
  Mat4 m = c->transform()->localToWorldMatrix();
  p->geom = c->geometry(m);
  p->shape = MakeShape(p->geom, p);
  p->object = std::make_unique<btCollisionObject>();
  p->object->setCollisionShape(p->shape.get());
  p->object->setUserPointer(p);
  p->object->setUserIndex(kKindProxy);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (p->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  p->object->setCollisionFlags(flags);
  p->object->setWorldTransform(BtPose(p->geom.position, p->geom.rotation));
  // Bullet pairs two objects when each one's mask holds the other's group. The mask of a solid
  // allows kinematic bodies, but theirs allows dynamic ones alone, so the two do not pair.
  // Triggers have an empty mask.
  s.world->addCollisionObject(p->object.get(), GroupOfStandalone(p),
                              p->trigger ? 0 : (kGroupAll ^ kGroupStatic ^ kGroupTrigger));
  p->lastMatrix = m;
  p->placed = true;
  // Forgets the place of the last look, so a collider that has just been put here is not swept
  // from wherever it stood before.
  p->looked = false;
}

void Attach(Proxy* p) {
  p->attachDirty = false;
  Collider* c = p->collider;
  Body* owner = LiveBody(c->attachedRigidbody());
  // Kept even when the collider ends up standalone: a trigger or controller below a body is
  // carried along by it, and SyncPlacements must look at it after a step.
  p->underBody = owner != nullptr;
  // Triggers stay out of the compound because they must not take part in its contacts or mass.
  // Controllers stay out so that they have an object of their own, which SweepCapsule and
  // Depenetrate can leave out.
  Body* target = !p->trigger && !IsController(c) ? owner : nullptr;
  // Nothing to do when the proxy is already under the right body, or already standalone and meant
  // to be. With neither a body nor an object it is new or its body has gone, and it goes on to be
  // attached.
  if (target == p->body && (target || p->object)) return;
  Detach(p);
  if (target) {
    p->body = target;
    target->children.push_back(p);
    target->shapeDirty = true;
  } else {
    AddStandalone(p);
  }
}

// ---- bodies ----

void AddBodyToWorld(Body* b) {
  State& s = S();
  btRigidBody* r = b->rigid.get();
  // The group is fixed when the body is added, so a change between kinematic and dynamic needs a
  // removal and a new add, as SyncBodySettings does.
  if (b->kinematic)
    s.world->addRigidBody(r, kGroupKinematic, kGroupDynamic);
  else
    s.world->addRigidBody(r, kGroupDynamic, kGroupAll ^ kGroupTrigger);
  b->inWorld = true;
}

void RemoveBodyFromWorld(Body* b) {
  if (!b->inWorld) return;
  S().world->removeRigidBody(b->rigid.get());
  b->inWorld = false;
}

void ApplyMass(Body* b) {
  btRigidBody* r = b->rigid.get();
  if (b->kinematic) {
    r->setMassProps(0, btVector3(0, 0, 0));
  } else {
    btVector3 inertia(0, 0, 0);
    // Without children there is no shape to take inertia from. Bullet reads a zero inertia as
    // infinite, so such a body moves but contacts and torques do not turn it.
    if (!b->children.empty()) b->rigid->getCollisionShape()->calculateLocalInertia(b->mass, inertia);
    r->setMassProps(b->mass, inertia);
  }
  // Brings the world-space inertia in line with the new values at the body's present rotation.
  r->updateInertiaTensor();
}

// A quaternion and its negative are the same rotation, hence the absolute value of w.
bool IsIdentity(const btTransform& t) {
  return t.getOrigin().length2() < 1e-12 && std::abs(std::abs(t.getRotation().w()) - 1) < 1e-7;
}

float Volume(const ColliderGeometry& g) {
  constexpr float kPi = 3.14159265f;
  switch (g.kind) {
    case ColliderShape::Box: return 8 * g.halfExtents.x * g.halfExtents.y * g.halfExtents.z;
    case ColliderShape::Sphere: return 4.0f / 3 * kPi * g.radius * g.radius * g.radius;
    case ColliderShape::Capsule:
      // A cylinder of length 2 * halfHeight plus the two caps, which make one sphere. Radius 0.5
      // and halfHeight 0.5 give 0.785 * (1 + 0.667), about 1.31.
      return kPi * g.radius * g.radius * (2 * g.halfHeight + 4.0f / 3 * g.radius);
  }
  return 0;
}

// Builds the body's shape anew from its children, centred on their common centroid. It runs when a
// child joins, leaves, changes size or can no longer be shared directly. Velocity and world
// membership carry over, so a moving body keeps its motion.
void RebuildCompound(Body* b) {
  b->shapeDirty = false;
  Mat4 bm = b->rb->transform()->localToWorldMatrix();
  Placement bp = PoseOf(bm);
  btTransform bodyPose = BtPose(bp.position, bp.rotation);
  btTransform inv = bodyPose.inverse();
  auto compound = std::make_unique<btCompoundShape>(false, int(b->children.size()));
  // Shapes replaced here go once the body no longer uses the old compound.
  std::vector<std::unique_ptr<btCollisionShape>> retired;
  std::vector<btTransform> locals;
  btVector3 weighted(0, 0, 0);
  btScalar volume = 0;
  for (Proxy* p : b->children) {
    Mat4 m = p->collider->transform()->localToWorldMatrix();
    ColliderGeometry g = p->collider->geometry(m);
    // p->geom still holds the dimensions the present shape was made with, so this comparison tells
    // whether that shape can be used again.
    if (!p->shape || !SameDims(g, p->geom)) {
      retired.push_back(std::move(p->shape));
      p->shape = MakeShape(g, p);
    }
    p->geom = g;
    p->lastMatrix = m;
    p->placed = true;
    locals.push_back(inv * BtPose(g.position, g.rotation));
    // The floor keeps the total above zero when the colliders have no volume, so the division
    // below stays valid and flat colliders still count towards the centroid.
    btScalar v = std::max(Volume(g), 1e-9f);
    weighted += locals.back().getOrigin() * v;
    volume += v;
  }
  // The centre of mass is the colliders' centroid; the Bullet body moves there.
  btVector3 com = volume > 0 ? weighted / volume : btVector3(0, 0, 0);
  // Children are stored relative to the centre of mass. Volumes 3 and 1 at x = 0 and x = 4 put it
  // at x = 1, and the children then sit at -1 and 3.
  for (size_t i = 0; i < locals.size(); ++i) {
    btTransform local = locals[i];
    local.setOrigin(local.getOrigin() - com);
    compound->addChildShape(local, b->children[i]->shape.get());
  }
  btRigidBody* r = b->rigid.get();
  // Moving the centre of mass must not move the visible body, so Bullet's transform shifts by the
  // same amount. A body that has no pose yet gets its shift from SyncBodyPose.
  if (b->placed && (com - b->com).length2() > 0) {
    btVector3 oldCom = r->getCenterOfMassPosition();
    btTransform t = bodyPose * btTransform(btQuaternion::getIdentity(), com);
    // Bullet's linear velocity is that of the centre of mass, so a spinning body needs the
    // velocity of the new point. With a spin of (0,2,0) and a shift of (1,0,0), the cross product
    // adds (0,0,-2).
    r->setLinearVelocity(r->getLinearVelocity() + r->getAngularVelocity().cross(t.getOrigin() - oldCom));
    r->setWorldTransform(t);
    r->setInterpolationWorldTransform(t);
    b->frameInv = t.inverse();
  }
  b->com = com;
  bool was = b->inWorld;
  RemoveBodyFromWorld(b);
  // A lone collider has its centroid at the origin by now, so it qualifies whenever its rotation
  // matches the body's. Bullet then gets the plain shape, while the compound is kept because
  // SyncChild and SweptPairs look children up in it.
  b->direct = compound->getNumChildShapes() == 1 && IsIdentity(compound->getChildTransform(0));
  b->rigid->setCollisionShape(b->direct ? compound->getChildShape(0) : compound.get());
  b->compound = std::move(compound);
  ApplyMass(b);
  if (was) AddBodyToWorld(b);
}

void SyncBodySettings(Body* b) {
  Rigidbody* rb = b->rb;
  btRigidBody* r = b->rigid.get();
  // Bullet takes a mass of zero to mean immovable, so a dynamic body keeps a small positive one.
  float mass = std::max(rb->mass, 1e-4f);
  bool kin = rb->isKinematic;
  // A body that is not in the world yet takes the same path as one that changed kind, which is how
  // a new body is first added.
  if (kin != b->kinematic || !b->inWorld) {
    RemoveBodyFromWorld(b);
    b->kinematic = kin;
    int flags = r->getCollisionFlags();
    r->setCollisionFlags(kin ? flags | btCollisionObject::CF_KINEMATIC_OBJECT
                             : flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    r->setActivationState(kin ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    if (kin) {
      r->setLinearVelocity(btVector3(0, 0, 0));
      r->setAngularVelocity(btVector3(0, 0, 0));
    }
    // Bullet derives a kinematic body's velocity from the difference between these two transforms.
    // Making them equal keeps a body that has just changed kind from starting with a false
    // velocity.
    r->setInterpolationWorldTransform(r->getWorldTransform());
    b->mass = mass;
    ApplyMass(b);
    AddBodyToWorld(b);
  } else if (mass != b->mass) {
    b->mass = mass;
    ApplyMass(b);
  }
  if (rb->constraints != b->constraints) {
    int c = rb->constraints;
    b->constraints = c;
    // A factor of 0 drops motion along that axis and 1 leaves it free. Freezing X and Z gives (0,
    // 1, 0).
    r->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
    r->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
    r->activate(true);
  }
  // Set on each sync, so a change of useGravity or of the global gravity takes hold without any
  // notice.
  r->setGravity(rb->useGravity && !kin ? ToBt(Physics::gravity) : btVector3(0, 0, 0));
}

// Picks up a hand-moved transform: a teleport for a dynamic body, the next target for a
// kinematic one (Bullet derives its velocity from the move).
void SyncBodyPose(Body* b) {
  Mat4 m = b->rb->transform()->localToWorldMatrix();
  // Step stores the matrix it wrote to the transform, so a pose that came from the simulation
  // compares equal here and is not taken for a teleport.
  if (b->placed && m == b->lastMatrix) return;
  Placement p = PoseOf(m);
  btRigidBody* r = b->rigid.get();
  // The transform is the object's origin and Bullet's body sits at the centre of mass, so the
  // shift is added here and taken off again when Step writes back.
  btTransform t = BtPose(p.position, p.rotation) * b->ComShift();
  b->frameInv = t.inverse();
  r->setWorldTransform(t);
  // A placed kinematic body keeps its old interpolation transform, since the gap between the two
  // is the move Bullet turns into velocity. On first placement there is no move, so both are set.
  if (!b->kinematic || !b->placed) r->setInterpolationWorldTransform(t);
  r->activate(true);
  // The world refreshes bounds by itself for active objects only, and queries may run before the
  // next step.
  if (b->inWorld) S().world->updateSingleAabb(r);
  b->lastMatrix = m;
  b->placed = true;
}

void SyncStandalone(Proxy* p) {
  Collider* c = p->collider;
  Mat4 m = c->transform()->localToWorldMatrix();
  ColliderGeometry g = c->geometry(m);
  p->lastMatrix = m;
  bool sameDims = SameDims(g, p->geom);
  if (p->placed && sameDims && SamePose(g, p->geom)) return;
  p->placed = true;
  if (!sameDims) {
    // The old shape must outlive the switch, because the object still points at it until
    // setCollisionShape. Cached pairs hold algorithms chosen for that shape, so they are cleaned
    // as well.
    std::unique_ptr<btCollisionShape> old = std::move(p->shape);
    p->shape = MakeShape(g, p);
    p->object->setCollisionShape(p->shape.get());
    if (btBroadphaseProxy* bp = p->object->getBroadphaseHandle())
      S().broadphase->getOverlappingPairCache()->cleanProxyFromPairs(bp, S().dispatcher.get());
  }
  p->geom = g;
  p->object->setWorldTransform(BtPose(g.position, g.rotation));
  S().world->updateSingleAabb(p->object.get());
}

// A body's child collider: its shape and its place relative to the body.
void SyncChild(Proxy* p, const btTransform& bodyInv) {
  Body* b = p->body;
  Transform* t = p->collider->transform();
  // The body's own matrix was stored when its pose was synced or written back, so a collider on
  // the same transform need not compute it again.
  Mat4 m = t == b->rb->transform() ? b->lastMatrix : t->localToWorldMatrix();
  ColliderGeometry g = p->collider->geometry(m);
  p->lastMatrix = m;
  if (!SameDims(g, p->geom)) {
    // p->geom is left as it was: RebuildCompound compares against it to see that a new shape is
    // needed. Storing g here would make the old shape look right.
    b->shapeDirty = true;
    return;
  }
  p->geom = g;
  // The rebuild will work out the child transforms anyway, and the compound may not contain this
  // child yet.
  if (b->shapeDirty) return;
  btTransform local = bodyInv * BtPose(g.position, g.rotation);
  const btCompoundShape* cs = b->compound.get();
  for (int i = 0; i < cs->getNumChildShapes(); ++i) {
    if (cs->getChildShape(i) != p->shape.get()) continue;
    const btTransform& old = cs->getChildTransform(i);
    // Moves below about 1e-5 units are rounding from the inverse and are ignored, so a body at
    // rest does not update its bounds again and again. The absolute dot product treats q and -q as
    // the same rotation.
    if ((old.getOrigin() - local.getOrigin()).length2() > 1e-10 ||
        std::abs(std::abs(old.getRotation().dot(local.getRotation())) - 1) > 1e-7) {
      if (b->direct) {
        b->shapeDirty = true;  // no longer at the origin: back to a compound
      } else {
        b->compound->updateChildTransform(i, local, true);
        if (b->inWorld) S().world->updateSingleAabb(b->rigid.get());
      }
    }
    break;
  }
}

// After a step only what the bodies moved needs a look.
void SyncPlacements(bool afterStep) {
  State& s = S();
  if (!afterStep)  // just written back otherwise
    for (auto& bp : s.bodies) SyncBodyPose(bp.get());
  for (auto& up : s.proxies) {
    Proxy* p = up.get();
    // A standalone collider outside a body is not moved by the simulation. Children of bodies, and
    // triggers or controllers below one, go on to be checked.
    if (afterStep && p->object && !p->underBody) continue;
    if (p->body && !p->collider->transform()->IsChildOf(p->body->rb->transform())) {
      Detach(p);  // moved out from under its body
      Attach(p);
      continue;
    }
    if (p->collider->isTrigger != p->trigger) {
      Detach(p);
      p->trigger = p->collider->isTrigger;
      p->attachDirty = true;
      Attach(p);
      continue;
    }
    if (p->object) {
      SyncStandalone(p);
    } else if (p->body) {
      SyncChild(p, p->body->frameInv);
    }
  }
  // Left to the end so that a body with several changed children is rebuilt once.
  for (auto& bp : s.bodies)
    if (bp->shapeDirty) RebuildCompound(bp.get());
}

// ---- queries ----

struct RayVisitor : btBroadphaseRayCallback {
  Vec3 origin, dir;
  float maxDistance;
  bool triggers;
  const btCollisionObject* ignore = nullptr;
  std::vector<RaycastHit>* all = nullptr;
  RaycastHit best;
  bool found = false;

  RayVisitor(Vec3 o, Vec3 d, float maxD, bool trig) : origin(o), dir(d), maxDistance(maxD), triggers(trig) {
    for (int i = 0; i < 3; ++i) {
      // A zero component would divide by zero, so a huge inverse stands in. An origin outside that
      // slab then gets two huge distances of the same sign and misses, while one inside gets a
      // range that restricts nothing.
      m_rayDirectionInverse[i] = d[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0 / d[i]);
      m_signs[i] = m_rayDirectionInverse[i] < 0.0;
    }
    m_lambda_max = maxD;
  }
  // When collecting into `all`, earlier hits do not shorten the ray. Otherwise the nearest hit so
  // far does, which lets Walk drop whole branches.
  float Limit() const { return (!all && found) ? best.distance : maxDistance; }
  // Where the ray enters a node's box (0 when it starts inside); false when it misses it
  // within the current limit.
  bool Enter(const btDbvtVolume& v, float& t) const {
    const btVector3 &lo = v.Mins(), &hi = v.Maxs();
    // Intersects the ray's range with the box's slab on each axis. From x = 0 towards +x, a box
    // from 2 to 4 leaves 2..4, so t is 2. The swap makes it work for negative directions too.
    float tmin = 0, tmax = Limit();
    for (int i = 0; i < 3; ++i) {
      float inv = float(m_rayDirectionInverse[i]);
      float t1 = (float(lo[i]) - origin[i]) * inv, t2 = (float(hi[i]) - origin[i]) * inv;
      if (t1 > t2) std::swap(t1, t2);
      tmin = std::max(tmin, t1);
      tmax = std::min(tmax, t2);
      if (tmin > tmax) return false;
    }
    t = tmin;
    return true;
  }
  // Walks a broadphase tree nearest box first, skipping boxes beyond the nearest hit so far.
  void Walk(const btDbvtNode* root) {
    float t;
    if (!root || !Enter(root->volume, t)) return;
    // Kept between calls to save allocations. base marks what was already on it, so a walk pops
    // only its own entries.
    thread_local std::vector<std::pair<const btDbvtNode*, float>> stack;
    size_t base = stack.size();
    stack.push_back({root, t});
    while (stack.size() > base) {
      auto [n, entry] = stack.back();
      stack.pop_back();
      // The limit may have shrunk since this node was pushed. Only greater distances are dropped,
      // so a box entered exactly at the best distance is still tested and ties are settled in
      // Test.
      if (entry > Limit()) continue;
      if (n->isleaf()) {
        process(static_cast<const btBroadphaseProxy*>(n->data));
        continue;
      }
      float ta, tb;
      bool ha = Enter(n->childs[0]->volume, ta), hb = Enter(n->childs[1]->volume, tb);
      if (ha && hb) {
        bool aFirst = ta <= tb;
        // The farther child goes on first so that the nearer is popped first. With entries at 3
        // and 8, a hit at 5 inside the nearer box makes the farther one fall out at the limit
        // check.
        stack.push_back(aFirst ? std::pair{n->childs[1], tb} : std::pair{n->childs[0], ta});
        stack.push_back(aFirst ? std::pair{n->childs[0], ta} : std::pair{n->childs[1], tb});
      } else if (ha) {
        stack.push_back({n->childs[0], ta});
      } else if (hb) {
        stack.push_back({n->childs[1], tb});
      }
    }
  }
  void Run() {
    btDbvtBroadphase& bp = *S().broadphase;
    // Bullet's broadphase keeps its objects in two trees, one for those that moved lately and one
    // for the rest, so both must be walked.
    Walk(bp.m_sets[0].m_root);
    Walk(bp.m_sets[1].m_root);
  }
  bool process(const btBroadphaseProxy* bp) override {
    auto* obj = static_cast<const btCollisionObject*>(bp->m_clientObject);
    if (obj == ignore) return true;
    if (obj->getUserIndex() == kKindProxy) {
      Test(static_cast<Proxy*>(obj->getUserPointer()));
    } else if (obj->getUserIndex() == kKindBody) {
      for (Proxy* p : static_cast<Body*>(obj->getUserPointer())->children) Test(p);
    }
    return true;
  }
  void Test(Proxy* p) {
    if (p->trigger && !triggers) return;
    float limit = (!all && found) ? best.distance : maxDistance;
    float t;
    Vec3 n;
    // Tests the collider's own geometry in world space, as the last sync stored it, rather than
    // Bullet's shape with its margin.
    if (!p->geom.Raycast(origin, dir, limit, t, n)) return;
    RaycastHit h;
    h.point = origin + dir * t;
    h.normal = n;
    h.distance = t;
    h.collider = p->collider;
    if (all) {
      // Equal distances go to the collider that entered the world first, so the answer does not
      // depend on the shape of the tree.
      all->push_back(h);
    } else if (!found || t < best.distance ||
               (t == best.distance && p->collider->worldOrder() < best.collider->worldOrder())) {
      best = h;
      found = true;
    }
  }
};

struct AabbCollector : btBroadphaseAabbCallback {
  std::vector<btCollisionObject*> objects;
  bool process(const btBroadphaseProxy* p) override {
    objects.push_back(static_cast<btCollisionObject*>(p->m_clientObject));
    return true;
  }
};

// Colliders of `other` whose shapes overlap `self`'s.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  std::vector<Proxy*> found;
  explicit OverlapCollector(const btCollisionObject* s) : self(s) {}
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports points that are close but still apart; a positive distance is no
    // overlap.
    if (cp.getDistance() > 0) return 0;
    bool firstIsSelf = w0->getCollisionObject() == self;
    const btCollisionObjectWrapper* w = firstIsSelf ? w1 : w0;
    Proxy* p = LeafOf(w->getCollisionObject(), w->getCollisionShape(), firstIsSelf ? index1 : index0);
    // One pair of shapes can give several contact points, and each collider is to be listed once.
    if (p && std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    return 0;
  }
};

std::vector<Proxy*> OverlapsOf(btCollisionObject* self) {
  State& s = S();
  btVector3 mn, mx;
  self->getCollisionShape()->getAabb(self->getWorldTransform(), mn, mx);
  AabbCollector cands;
  // This test does not look at collision groups, so triggers turn up here although they pair with
  // nothing in the simulation. The boxes give candidates and contactPairTest then decides.
  s.broadphase->aabbTest(mn, mx, cands);
  OverlapCollector out(self);
  for (btCollisionObject* o : cands.objects)
    if (o != self) s.world->contactPairTest(self, o, out);
  return std::move(out.found);
}

// ---- events ----

std::vector<Ref<Behaviour>> ReceiversOf(Collider* c) {
  // Gathers the receivers before any is called, so a handler that adds or removes components does
  // not disturb the walk. A collider below a rigid body also reports to the behaviours on the
  // body's object.
  std::vector<Ref<Behaviour>> out;
  auto add = [&](GameObject* g) {
    for (const auto& comp : g->components())
      if (auto* b = dynamic_cast<Behaviour*>(comp.get()); b && !b->destroying()) out.emplace_back(b);
  };
  add(c->gameObject());
  if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != c->gameObject())
    add(rb->gameObject());
  return out;
}

bool InPlay(const Collider* c) { return c && c->isActiveAndEnabled() && PhysicsWorld::InWorld(c); }

enum class Event { TriggerEnter, TriggerExit, CollisionEnter };

void Deliver(Event e, const Ref<Collider>& selfRef, const Ref<Collider>& otherRef, const PairInfo& info, bool selfIsA) {
  Collider* self = selfRef.get();
  if (!InPlay(self) || !InPlay(otherRef.get())) return;
  for (const Ref<Behaviour>& r : ReceiversOf(self)) {
    Behaviour* b = r.get();
    Collider* other = otherRef.get();
    // An earlier handler in this same loop may have destroyed or disabled any of the three, so
    // each is looked up and checked again before its call.
    if (!b || !b->isActiveAndEnabled() || !InPlay(selfRef.get()) || !InPlay(other)) continue;
    switch (e) {
      case Event::TriggerEnter: World::Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); }); break;
      case Event::TriggerExit: World::Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); }); break;
      case Event::CollisionEnter: {
        Collision c;
        c.collider = other;
        c.gameObject = other->gameObject();
        c.rigidbody = other->attachedRigidbody();
        c.point = info.point;
        // The stored normal and velocity are a's view, so b gets them negated. If a drove at 10
        // into a resting b, a sees a relative velocity of -10 along its path and b sees +10.
        c.normal = selfIsA ? info.normalOnA : -info.normalOnA;
        c.relativeVelocity = selfIsA ? info.relVelAtoB : -info.relVelAtoB;
        World::Guard(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(c); });
        break;
      }
    }
  }
}

PairKey KeyOf(Proxy* p, Proxy* q, Proxy*& first, Proxy*& second) {
  first = p;
  second = q;
  // The order within a pair is settled here, so orders 7 and 3 give the key (3, 7) whichever way
  // round the colliders were found.
  if (first->collider->worldOrder() > second->collider->worldOrder()) std::swap(first, second);
  return {first->collider->worldOrder(), second->collider->worldOrder()};
}

bool SameOwner(const Collider* a, const Collider* b) {
  if (a->gameObject() == b->gameObject()) return true;
  Rigidbody* ra = a->attachedRigidbody();
  return ra && ra == b->attachedRigidbody();
}

// The smallest half size of a shape: moves longer than that can skip over things.
float Thinness(const ColliderGeometry& g) {
  // A box with half extents 0.5, 0.05 and 2 gives 0.05, so a move longer than that between two
  // looks is swept.
  if (g.kind == ColliderShape::Box) return std::min({g.halfExtents.x, g.halfExtents.y, g.halfExtents.z});
  return g.radius;
}

struct SweepHit : btCollisionWorld::ConvexResultCallback {
  bool hit = false;
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hit = true;
    return r.m_hitFraction;
  }
};

// What a fast-moving standalone collider passed through since the last look: its shape swept
// from there to here, against triggers (or, for a trigger, anything).
void SweptPairs(Proxy* p, PairMap& now) {
  State& s = S();
  const btTransform& from = p->lastLook;
  const btTransform& to = p->object->getWorldTransform();
  // The cast holds because MakeShape produces boxes, spheres and capsules, which are all convex.
  auto* shape = static_cast<const btConvexShape*>(p->shape.get());
  btVector3 mn, mx, mn2, mx2;
  shape->getAabb(from, mn, mx);
  shape->getAabb(to, mn2, mx2);
  mn.setMin(mn2);
  mx.setMax(mx2);
  AabbCollector cands;
  s.broadphase->aabbTest(mn, mx, cands);
  auto consider = [&](Proxy* q, btCollisionObject* obj, const btCollisionShape* qs, const btTransform& qt) {
    if (q == p || (!p->trigger && !q->trigger) || SameOwner(p->collider, q->collider)) return;
    SweepHit cb;
    btCollisionWorld::objectQuerySingle(shape, from, to, obj, qs, qt, cb, 0);
    if (!cb.hit) return;
    Proxy *a, *b;
    PairKey k = KeyOf(p, q, a, b);
    now.push_back({k, PairInfo{Ref<Collider>(a->collider), Ref<Collider>(b->collider)}});
  };
  for (btCollisionObject* o : cands.objects) {
    if (o == p->object.get()) continue;
    if (o->getUserIndex() == kKindProxy) {
      // A sweep adds the pair to this step's list even if the shapes no longer touch. The trigger
      // then reports an enter now, and an exit after the next step if they stay apart.
      consider(static_cast<Proxy*>(o->getUserPointer()), o, o->getCollisionShape(), o->getWorldTransform());
    } else if (o->getUserIndex() == kKindBody && p->trigger) {
      auto* b = static_cast<Body*>(o->getUserPointer());
      // Bodies are swept against for triggers alone, because Attach keeps triggers out of
      // compounds and a solid mover would find none here. The compound lists the child even when
      // the body uses its shape directly.
      for (int i = 0; i < b->compound->getNumChildShapes(); ++i) {
        const btCollisionShape* cs = b->compound->getChildShape(i);
        consider(static_cast<Proxy*>(cs->getUserPointer()), o, cs,
                 o->getWorldTransform() * b->compound->getChildTransform(i));
      }
    }
  }
}

PairMap FindTriggerPairs() {
  State& s = S();
  PairMap now;
  for (auto& up : s.proxies) {
    Proxy* p = up.get();
    if (!p->object) continue;
    const btTransform& here = p->object->getWorldTransform();
    // Runs for solids as well as triggers, because a fast solid can jump over a resting trigger
    // that would then find nothing.
    if (p->looked && (here.getOrigin() - p->lastLook.getOrigin()).length() > Thinness(p->geom)) SweptPairs(p, now);
    p->lastLook = here;
    p->looked = true;
    if (!p->trigger) continue;
    for (Proxy* q : OverlapsOf(p->object.get())) {
      if (q == p || SameOwner(p->collider, q->collider)) continue;
      Proxy *a, *b;
      PairKey k = KeyOf(p, q, a, b);
      now.push_back({k, PairInfo{Ref<Collider>(a->collider), Ref<Collider>(b->collider)}});
    }
  }
  // Two overlapping triggers find each other, and a sweep may repeat an overlap; both cases end as
  // one entry.
  SortUnique(now);
  return now;
}

// A point's velocity as the step began.
Vec3 PointVelocity(const btCollisionObject* o, const btVector3& worldPoint) {
  if (o->getUserIndex() != kKindBody) return Vec3(0);
  const Body* b = static_cast<const Body*>(o->getUserPointer());
  // The velocity at a point is the linear one plus spin crossed with the offset from the centre of
  // mass. It uses the values saved before the solver, since afterwards the impact has already been
  // taken out of them.
  btVector3 rel = worldPoint - b->rigid->getCenterOfMassPosition();
  return FromBt(b->preLinear + b->preAngular.cross(rel));
}

PairMap FindContactPairs() {
  State& s = S();
  PairMap now;
  int n = s.dispatcher->getNumManifolds();
  now.reserve(size_t(n));
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = s.dispatcher->getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      // Bullet keeps contact points for shapes that are near but not touching, so the distance
      // decides.
      if (pt.getDistance() > kTouching) continue;
      Proxy* p0 = LeafOf(o0, nullptr, pt.m_index0);
      Proxy* p1 = LeafOf(o1, nullptr, pt.m_index1);
      if (!p0 || !p1 || p0 == p1 || p0->trigger || p1->trigger) continue;
      Proxy *a, *b;
      PairKey k = KeyOf(p0, p1, a, b);
      // Points of one manifold follow each other, so this drops most repeats early and keeps the
      // first touching point. Repeats further apart are left to SortUnique.
      if (!now.empty() && now.back().first == k) continue;
      PairInfo info{Ref<Collider>(a->collider), Ref<Collider>(b->collider)};
      btVector3 onB = pt.getPositionWorldOnB();
      info.point = FromBt((onB + pt.getPositionWorldOnA()) * 0.5);
      // Bullet's normal points from body 1 to body 0.
      Vec3 n01 = FromBt(pt.m_normalWorldOnB);
      Vec3 v0 = PointVelocity(o0, onB), v1 = PointVelocity(o1, onB);
      bool aIs0 = a == p0;
      info.normalOnA = aIs0 ? n01 : -n01;
      info.relVelAtoB = aIs0 ? v1 - v0 : v0 - v1;
      now.push_back({k, info});
    }
  }
  SortUnique(now);
  return now;
}

void ReportEvents() {
  State& s = S();
  PairMap triggers = FindTriggerPairs();
  PairMap contacts = FindContactPairs();
  std::vector<PairInfo> exits = Missing(s.triggerPairs, triggers), enters = Missing(triggers, s.triggerPairs),
                        touches = Missing(contacts, s.contactPairs);
  // The new lists are stored before any handler runs. A handler may remove a collider, and
  // ForgetPairsOf must then work on the lists the next step compares with.
  s.triggerPairs = std::move(triggers);
  s.contactPairs = std::move(contacts);
  for (const PairInfo& p : exits) {
    Deliver(Event::TriggerExit, p.a, p.b, p, true);
    Deliver(Event::TriggerExit, p.b, p.a, p, false);
  }
  for (const PairInfo& p : enters) {
    Deliver(Event::TriggerEnter, p.a, p.b, p, true);
    Deliver(Event::TriggerEnter, p.b, p.a, p, false);
  }
  for (const PairInfo& p : touches) {
    Deliver(Event::CollisionEnter, p.a, p.b, p, true);
    Deliver(Event::CollisionEnter, p.b, p.a, p, false);
  }
}

// Without this, a removed collider's pairs would show up as ended after the next step. Forgetting
// them also means a collider that comes back while overlapping gets a new enter event.
void ForgetPairsOf(uint64_t order) {
  State& s = S();
  for (PairMap* m : {&s.triggerPairs, &s.contactPairs})
    std::erase_if(*m, [&](const auto& kv) { return kv.first.first == order || kv.first.second == order; });
}

}  // namespace

// ---- world membership ----

void PhysicsWorld::Add(Collider* c) {
  if (c->proxy_) return;
  State& s = S();
  auto p = std::make_unique<Proxy>();
  p->collider = c;
  p->trigger = c->isTrigger;
  // The order is given once and kept through removal, so a collider that comes back sorts where it
  // did before. Zero means none has been given, which is why counting starts at 1.
  if (!c->order_) c->order_ = s.nextOrder++;
  c->proxy_ = p.get();
  s.proxies.push_back(std::move(p));
  s.structureDirty = true;
}

void PhysicsWorld::Remove(Collider* c) {
  Proxy* p = c->proxy_;
  if (!p) return;
  State& s = S();
  // Done at once and not left for the next sync, because Bullet and the body's compound must let
  // go of the shape before the proxy that owns it is erased.
  Detach(p);
  c->proxy_ = nullptr;
  ForgetPairsOf(c->order_);
  std::erase_if(s.proxies, [&](const std::unique_ptr<Proxy>& q) { return q.get() == p; });
}

void PhysicsWorld::Add(Rigidbody* rb) {
  if (rb->body_) return;
  State& s = S();
  auto b = std::make_unique<Body>();
  b->rb = rb;
  b->compound = std::make_unique<btCompoundShape>(false);
  // Mass 1 and the empty compound are just enough to construct the body. SyncBodySettings and
  // RebuildCompound supply the real mass and shape.
  btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, b->compound.get());
  b->rigid = std::make_unique<btRigidBody>(info);
  b->rigid->setUserPointer(b.get());
  b->rigid->setUserIndex(kKindBody);
  // Otherwise adding the body to the world would replace its gravity with the world's, which is
  // zero. Bodies are taken out and added again on each rebuild, so this matters beyond the first
  // add.
  b->rigid->setFlags(b->rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->kinematic = rb->isKinematic;
  if (!rb->isKinematic) {
    b->rigid->setLinearVelocity(ToBt(rb->pendingVelocity_));
    b->rigid->setAngularVelocity(ToBt(rb->pendingAngular_));
  }
  // Cleared once handed over, so that a body removed and added again does not receive the same
  // velocity a second time.
  rb->pendingVelocity_ = rb->pendingAngular_ = Vec3(0);
  rb->body_ = b.get();
  s.bodies.push_back(std::move(b));
  // Any collider may now belong below this body, so each is asked again at the next sync; Attach
  // returns early for those that stay where they are.
  for (auto& p : s.proxies) p->attachDirty = true;
  s.structureDirty = true;
}

void PhysicsWorld::Remove(Rigidbody* rb) {
  Body* b = rb->body_;
  if (!b) return;
  State& s = S();
  // The vehicle works on this body's btRigidBody, so it goes first.
  DropVehicle(b);
  RemoveBodyFromWorld(b);
  // The colliders outlive the body. With neither body nor object they are out of the simulation
  // and of queries until the next Sync attaches them again.
  for (Proxy* p : b->children) {
    p->body = nullptr;
    p->placed = false;
  }
  b->children.clear();
  rb->body_ = nullptr;
  std::erase_if(s.bodies, [&](const std::unique_ptr<Body>& x) { return x.get() == b; });
  for (auto& p : s.proxies) p->attachDirty = true;
  s.structureDirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider* w) {
  if (w->registered_) return;
  w->registered_ = true;
  S().wheels.push_back(w);
}

void PhysicsWorld::RemoveWheel(WheelCollider* w) {
  if (!w->registered_) return;
  w->registered_ = false;
  w->grounded_ = false;
  State& s = S();
  // A vehicle keeps plain pointers to its wheels, so one that holds this wheel must go.
  // UpdateVehicles builds another for the wheels that remain.
  std::erase(s.wheels, w);
  for (auto& b : s.bodies)
    if (b->vehicle && std::find(b->vehicle->wheels.begin(), b->vehicle->wheels.end(), w) != b->vehicle->wheels.end())
      DropVehicle(b.get());
}

btRigidBody* PhysicsWorld::RigidOf(const Rigidbody* rb) { return rb && rb->body_ ? rb->body_->rigid.get() : nullptr; }
Body* PhysicsWorld::BodyOf(const Rigidbody* rb) { return rb ? rb->body_ : nullptr; }

void PhysicsWorld::Sync(bool force) {
  State& s = S();
  // Within one frame and step the work is done once. Transforms moved after that are noticed by
  // the next frame, the next step, a forced call or a change of membership.
  if (!force && !s.structureDirty && s.syncedFrame == Time::frameCount() && s.syncedStep == s.steps) return;
  s.syncedFrame = Time::frameCount();
  s.syncedStep = s.steps;
  s.structureDirty = false;
  // Settings come first so that new bodies are in the world, then colliders are attached to them,
  // and last the poses are synced and compounds rebuilt.
  for (auto& b : s.bodies) SyncBodySettings(b.get());
  for (auto& p : s.proxies)
    if (p->attachDirty) Attach(p.get());
  SyncPlacements(false);
}

btRigidBody* PhysicsWorld::Prepare(const Rigidbody* rb) {
  Body* b = rb ? rb->body_ : nullptr;
  if (!b) return nullptr;
  // A body that is not in the world yet needs the full sync to get its shape and pose. Otherwise
  // its settings are enough, which keeps repeated access cheap.
  if (S().structureDirty || !b->inWorld)
    Sync(false);
  else
    SyncBodySettings(b);
  return b->rigid.get();
}

void PhysicsWorld::SyncOne(Collider* c) {
  if (Proxy* p = c->proxy_; p && p->object) SyncStandalone(p);
}

void PhysicsWorld::Step(float dt) {
  State& s = S();
  if (dt <= 0) return;
  // Requested moves land on the transforms, where the sync finds them.
  for (auto& b : s.bodies) {
    Transform* t = b->rb->transform();
    if (b->hasMovePos) t->set_position(b->movePos);
    if (b->hasMoveRot) t->set_rotation(b->moveRot);
    b->hasMovePos = b->hasMoveRot = false;
  }
  // Forced, because scripts may have moved things since the last sync of this same frame.
  Sync(true);
  for (auto& b : s.bodies) {
    // Drag divides velocity by (1 + drag * dt) each step.
    if (b->drag == b->rb->drag && b->angularDrag == b->rb->angularDrag && b->dampedStep == dt) continue;
    auto damping = [dt](float drag) {
      drag = std::max(drag, 0.0f);
      // Bullet multiplies velocity by (1 - damping)^dt, so this solves for the damping that gives
      // 1 / (1 + drag * dt). Drag 1 at dt 0.02 gives 1 - 1.02^-50, about 0.63, and 0.37^0.02 is
      // 0.98, which is 1 / 1.02.
      return float(std::clamp(1.0 - std::pow(1.0 + double(drag) * dt, -1.0 / dt), 0.0, 1.0));
    };
    b->drag = b->rb->drag;
    b->angularDrag = b->rb->angularDrag;
    b->dampedStep = dt;
    b->rigid->setDamping(damping(b->drag), damping(b->angularDrag));
  }
  UpdateVehicles(dt);
  for (auto& b : s.bodies) {
    // Taken after the wheels have applied their impulses and before the solver changes anything,
    // for the relative velocities in collision events.
    b->preLinear = b->rigid->getLinearVelocity();
    b->preAngular = b->rigid->getAngularVelocity();
  }
  // With zero substeps Bullet advances by exactly dt in one go, with no clock of its own and no
  // interpolation.
  s.world->stepSimulation(dt, 0);
  s.steps++;
  for (auto& b : s.bodies) {
    btRigidBody* r = b->rigid.get();
    if (b->kinematic || !b->inWorld || !r->isActive()) continue;
    b->frameInv = r->getWorldTransform().inverse();
    btTransform t = r->getWorldTransform() * b->ComShift().inverse();
    Transform* tr = b->rb->transform();
    tr->set_position(FromBt(t.getOrigin()));
    tr->set_rotation(FromBt(t.getRotation()));
    // Read back from the transform rather than composed from t, so that the next SyncBodyPose
    // compares it with the very same matrix.
    b->lastMatrix = tr->localToWorldMatrix();
  }
  // The sync state already matches the result of this step, so an unforced Sync later in this
  // frame has nothing to repeat.
  s.syncedStep = s.steps;
  SyncPlacements(true);
  ReadWheels(dt);
  ReportEvents();
}

void PhysicsWorld::Reset() {
  if (!g_state) return;
  std::unique_ptr<State> sp(g_state);
  g_state = nullptr;
  // Colliders, rigid bodies and wheels may outlive the world. With their links cleared, a later
  // Remove returns at once and a later Add registers them afresh.
  for (auto& p : sp->proxies) p->collider->proxy_ = nullptr;
  for (auto& b : sp->bodies) b->rb->body_ = nullptr;
  for (WheelCollider* w : sp->wheels) w->registered_ = false;
  // Bullet objects go before the world that holds them.
  for (auto& p : sp->proxies)
    if (p->object) sp->world->removeCollisionObject(p->object.get());
  for (auto& b : sp->bodies)
    if (b->inWorld) sp->world->removeRigidBody(b->rigid.get());
  sp.reset();
}

// ---- queries ----

bool PhysicsWorld::RayClosest(Vec3 origin, Vec3 dir, float maxDistance, bool triggers, const btCollisionObject* ignore,
                              RaycastHit& hit) {
  RayVisitor v(origin, dir, maxDistance, triggers);
  v.ignore = ignore;
  v.Run();
  if (v.found) hit = v.best;
  return v.found;
}

void PhysicsWorld::RayAll(Vec3 origin, Vec3 dir, float maxDistance, bool triggers, std::vector<RaycastHit>& out) {
  RayVisitor v(origin, dir, maxDistance, triggers);
  v.all = &out;
  v.Run();
  // Tree order is arbitrary, so hits are put in order of distance, with ties going to the collider
  // that entered first. The vector is not cleared first, and anything already in it is sorted
  // along.
  std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->worldOrder() < b.collider->worldOrder();
  });
}

std::vector<Collider*> PhysicsWorld::Overlap(const btCollisionShape& shape, Vec3 pos, Quat rot, bool triggers) {
  btCollisionObject probe;
  probe.setCollisionShape(const_cast<btCollisionShape*>(&shape));
  probe.setWorldTransform(BtPose(pos, rot));
  // The probe is not added to the world; it only lends OverlapsOf a shape and a pose.
  std::vector<Proxy*> found = OverlapsOf(&probe);
  std::vector<Collider*> out;
  for (Proxy* p : found)
    if (triggers || !p->trigger) out.push_back(p->collider);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->worldOrder() < b->worldOrder(); });
  return out;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 c, float r, bool triggers) {
  State& s = S();
  AabbCollector cands;
  s.broadphase->aabbTest(ToBt(c - Vec3(r)), ToBt(c + Vec3(r)), cands);
  std::vector<Collider*> out;
  auto test = [&](Proxy* p) {
    if (p->trigger && !triggers) return;
    Vec3 d = p->geom.ClosestPoint(c) - c;
    // Comparing squares avoids a root, and touching counts: at radius 2, a closest point exactly 2
    // away gives 4 <= 4.
    if (glm::dot(d, d) <= r * r) out.push_back(p->collider);
  };
  for (btCollisionObject* o : cands.objects) {
    if (o->getUserIndex() == kKindProxy)
      test(static_cast<Proxy*>(o->getUserPointer()));
    else if (o->getUserIndex() == kKindBody)
      for (Proxy* p : static_cast<Body*>(o->getUserPointer())->children) test(p);
  }
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->worldOrder() < b->worldOrder(); });
  return out;
}

namespace {

// What stops a character's capsule: solid colliders other than itself, met head-on.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
  const btCollisionObject* self;
  btVector3 dir;
  SweepCallback(const btCollisionObject* s, const btVector3& from, const btVector3& to)
      : ClosestConvexResultCallback(from, to), self(s), dir((to - from).normalized()) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    // Triggers carry the no-response flag and so do not block. This override replaces Bullet's
    // test of groups and masks.
    if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    return true;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
    btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning without recording leaves the closest hit as it was. A capsule sliding along a
    // floor has normal (0,1,0) and direction (1,0,0), whose dot product is 0, so the floor does
    // not stop it.
    if (n.dot(dir) > -1e-4) return 1;  // moving away from it, or along it
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
  }
};

}  // namespace

// Returns the share of delta, from 0 to 1, that an upright capsule can travel. normal is written
// only when something is hit, so callers should read it only for results below 1 or set it
// beforehand.
float PhysicsWorld::SweepCapsule(const Collider* self, float radius, float halfHeight, Vec3 from, Vec3 delta,
                                 float skin, Vec3& normal) {
  float len = glm::length(delta);
  if (len < 1e-7f) return 1;
  State& s = S();
  btCapsuleShape shape(radius, 2 * halfHeight);
  btTransform a = BtPose(from, Quat(1, 0, 0, 0)), b = BtPose(from + delta, Quat(1, 0, 0, 0));
  const btCollisionObject* selfObj = self && self->proxy_ ? self->proxy_->object.get() : nullptr;
  SweepCallback cb(selfObj, a.getOrigin(), b.getOrigin());
  cb.m_collisionFilterGroup = kGroupAll;
  cb.m_collisionFilterMask = kGroupAll;
  s.world->convexSweepTest(&shape, a, b, cb, 0);
  if (!cb.hasHit()) return 1;
  normal = glm::normalize(FromBt(cb.m_hitNormalWorld));
  // Stops short of the obstacle by skin, but does not back away. A move of 2 with a hit at 0.5 and
  // a skin of 0.08 travels 0.92 and returns 0.46; a hit closer than the skin returns 0.
  float travel = std::max(0.0f, float(cb.m_closestHitFraction) * len - skin);
  return travel / len;
}

Vec3 PhysicsWorld::Depenetrate(const Collider* self, float radius, float halfHeight, Vec3 pos) {
  btCapsuleShape shape(radius, 2 * halfHeight);
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  struct Push : btCollisionWorld::ContactResultCallback {
    const btCollisionObject *probe, *self;
    btVector3 push{0, 0, 0};
    float deepest = 0;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
      float d = float(cp.getDistance());
      if (d >= 0) return 0;
      // The normal points from the second object to the first.
      btVector3 n = w0->getCollisionObject() == probe ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
      // Only the deepest contact counts in a pass. Adding them up would push twice for two points
      // on the same floor: two depths of 0.1 call for 0.1, not 0.2.
      if (-d > deepest) {
        deepest = -d;
        push = n * -d;
      }
      return 0;
    }
  };
  const btCollisionObject* selfObj = self && self->proxy_ ? self->proxy_->object.get() : nullptr;
  // Leaving one obstacle can push the capsule into another, as in a corner, so the test is
  // repeated from the new place. Four passes bound the cost, and an overlap of 1e-4 or less ends
  // it early.
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(BtPose(pos, Quat(1, 0, 0, 0)));
    Push cb;
    cb.probe = &probe;
    cb.self = selfObj;
    cb.m_collisionFilterGroup = kGroupAll;
    cb.m_collisionFilterMask = kGroupAll;
    S().world->contactTest(&probe, cb);
    if (cb.deepest <= 1e-4f) break;
    pos += FromBt(cb.push);
  }
  return pos;
}

// ---- wheels ----

void* physics_detail::WheelRaycaster::castRay(const btVector3& from, const btVector3& to,
                                              btVehicleRaycasterResult& result) {
  btVector3 d = to - from;
  float length = float(d.length());
  // Bullet casts each wheel's ray from that wheel's hard point.
  int wheel = -1;
  // The interface does not pass a wheel index, so the wheel is recognised by the address of its
  // hard point, which Bullet hands over by reference. A copy of the vector would not match.
  for (int i = 0; i < vehicle->bt->getNumWheels(); ++i)
    if (&vehicle->bt->getWheelInfo(i).m_raycastInfo.m_hardPointWS == &from) wheel = i;
  RaycastHit hit;
  bool found = length > 0 &&
               PhysicsWorld::RayClosest(FromBt(from), FromBt(d / length), length, false, vehicle->body->rigid.get(), hit);
  // Remembered per wheel so that ReadWheels can name the collider under it, which Bullet's own
  // wheel data does not hold.
  if (wheel >= 0) vehicle->ground[size_t(wheel)] = found ? hit.collider : nullptr;
  if (!found) return nullptr;
  result.m_hitPointInWorld = ToBt(hit.point);
  result.m_hitNormalInWorld = ToBt(hit.normal);
  result.m_distFraction = hit.distance / length;
  // Bullet only checks this pointer for null to tell a hit from a miss.
  return hit.collider;
}

namespace {

using physics_detail::Vehicle;

// Bullet's frame for every vehicle: x right, y up, z forward, as our bodies are.
const btVector3 kWheelDown(0, -1, 0);
// With up (0,1,0), the cross product is (0,0,1), the z forward of our bodies; an axle of +x would
// drive backwards.
const btVector3 kWheelAxle(-1, 0, 0);  // Bullet's forward is up x axle

}  // namespace

void PhysicsWorld::DropVehicle(Body* b) {
  if (!b->vehicle) return;
  for (WheelCollider* w : b->vehicle->wheels) w->grounded_ = false;
  b->vehicle.reset();
}

// A fresh vehicle over `wheels`, each wheel taking up where it was.
void PhysicsWorld::BuildVehicle(Body* b, const std::vector<WheelCollider*>& wheels) {
  DropVehicle(b);
  auto v = std::make_unique<Vehicle>();
  v->body = b;
  v->raycaster.vehicle = v.get();
  btRaycastVehicle::btVehicleTuning tuning;
  v->bt = std::make_unique<btRaycastVehicle>(tuning, b->rigid.get(), &v->raycaster);
  v->bt->setCoordinateSystem(0, 1, 2);
  v->wheels = wheels;
  v->ground.assign(wheels.size(), nullptr);
  // NaN is unequal to any value, itself included, so the first comparison of controls sees a
  // change and wakes the body.
  v->lastInput.assign(wheels.size() * 3, std::numeric_limits<float>::quiet_NaN());
  for (WheelCollider* w : wheels) {
    btWheelInfo& info = v->bt->addWheel(btVector3(0, 0, 0), kWheelDown, kWheelAxle, std::max(w->suspensionDistance, 0.0f),
                                        std::max(w->radius, 1e-3f), tuning, false);
    info.m_rotation = w->spin_;
    info.m_raycastInfo.m_suspensionLength = w->length_;
    // Bullet leaves these unset until the first update, and the controls read the load first.
    info.m_wheelsSuspensionForce = 0;
    info.m_clippedInvContactDotSuspension = 1;
    info.m_suspensionRelativeVelocity = 0;
    info.m_skidInfo = 1;
  }
  b->vehicle = std::move(v);
}

namespace {

// The collider's settings in Bullet's terms. Bullet's spring and damper act per unit of the
// body's mass, its engine force is a force at the contact and its brake the most impulse one
// step's rolling friction may take out.
void ApplyWheel(Vehicle* v, int i, float dt) {
  WheelCollider* w = v->wheels[size_t(i)];
  Body* b = v->body;
  btWheelInfo& info = v->bt->getWheelInfo(i);
  float radius = std::max(w->radius, 1e-3f);
  float travel = std::max(w->suspensionDistance, 0.0f);
  float mass = b->mass;
  // Worked out for each step, so wheels and their anchors may be moved about on the body. It is
  // relative to the centre of mass, where Bullet's body sits.
  info.m_chassisConnectionPointCS = b->rigid->getWorldTransform().inverse() * ToBt(w->transform()->TransformPoint(w->center));
  info.m_wheelsRadius = radius;
  // Rest length and travel are equal, so the spring is relaxed at full extension and can shorten
  // to nothing. Bullet wants the travel in centimetres: 0.3 becomes 30.
  info.m_suspensionRestLength1 = travel;
  info.m_maxSuspensionTravelCm = travel * 100;
  info.m_suspensionStiffness = std::max(w->spring, 0.0f) / mass;
  info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = std::max(w->damper, 0.0f) / mass;
  info.m_maxSuspensionForce = BT_LARGE_FLOAT;
  info.m_frictionSlip = std::max(w->sidewaysFriction, 0.0f);
  info.m_steering = glm::radians(w->steerAngle);
  // What the tyre passes to the road along it: the torque at the rim, up to its grip on the load
  // it carried in the last step.
  float grip = std::max(w->forwardFriction, 0.0f) * std::max(float(info.m_wheelsSuspensionForce), 0.0f);
  // A torque of 300 on a radius of 0.3 is a force of 1000. With a friction of 1.5 and a load of
  // 600 the grip is 900, so 900 is passed on. A new vehicle starts with no load and so gets no
  // drive in its first step.
  info.m_engineForce = std::clamp(w->motorTorque / radius, -grip, grip);
  // An impulse, hence the factor dt: a brake force held to a grip of 900 becomes 18 at dt 0.02.
  info.m_brake = std::min(std::max(w->brakeTorque, 0.0f) / radius, grip) * dt;
}

// The sideways share of a grounded wheel's speed over the ground.
float SidewaysSlip(const btRigidBody* r, const btWheelInfo& info) {
  btVector3 rel = info.m_raycastInfo.m_contactPointWS - r->getCenterOfMassPosition();
  Vec3 vel = FromBt(r->getVelocityInLocalPoint(rel));
  Vec3 n = FromBt(info.m_raycastInfo.m_contactNormalWS);
  Vec3 axle = FromBt(info.m_worldTransform.getBasis().getColumn(0));
  // Flattens the axle into the ground plane so that only speed along the ground counts. An axle
  // that stands straight up from the ground has no sideways direction, and the slip is then 0.
  axle = axle - n * glm::dot(axle, n);
  if (glm::length(axle) < 1e-6f) return 0;
  axle = glm::normalize(axle);
  Vec3 fwd = glm::cross(axle, n);
  float vf = glm::dot(vel, fwd), vs = glm::dot(vel, axle);
  // Runs from -1 to 1: a speed of 3 forward and 1 sideways gives 0.25. Near standstill the ratio
  // would be noise, so it is 0.
  return std::abs(vf) + std::abs(vs) > 1e-3f ? vs / (std::abs(vf) + std::abs(vs)) : 0;
}

}  // namespace

// A wheel outside a vehicle hangs at full travel below its anchor.
void PhysicsWorld::HangWheel(WheelCollider* w) {
  Rigidbody* rb = w->attachedRigidbody();
  Quat bodyRot = rb ? rb->transform()->rotation() : w->transform()->rotation();
  w->grounded_ = false;
  w->rpm_ = 0;
  w->length_ = std::max(w->suspensionDistance, 0.0f);
  w->center_ = w->transform()->TransformPoint(w->center) - bodyRot * kUp * w->length_;
  // Applied from right to left: the wheel first rolls about its axle, then steers about up, then
  // turns with the body.
  w->rotation_ = glm::normalize(bodyRot * glm::angleAxis(glm::radians(w->steerAngle), kUp) *
                                glm::angleAxis(w->spin_, kRight));
}

void PhysicsWorld::PlaceVisual(WheelCollider* w) {
  if (Transform* t = w->visual.get()) {
    t->set_position(w->center_);
    t->set_rotation(w->rotation_);
  }
}

void PhysicsWorld::UpdateVehicles(float dt) {
  State& s = S();
  // Each body's wheels in play, in the order they came into the world.
  std::vector<std::pair<Body*, WheelCollider*>> owned;
  for (WheelCollider* w : s.wheels) {
    Body* b = w->isActiveAndEnabled() ? LiveBody(w->attachedRigidbody()) : nullptr;
    if (b) owned.push_back({b, w});
  }
  std::vector<WheelCollider*> wheels;
  for (auto& bp : s.bodies) {
    Body* b = bp.get();
    wheels.clear();
    for (auto& [ob, w] : owned)
      if (ob == b) wheels.push_back(w);
    if (wheels.empty()) {
      DropVehicle(b);
      continue;
    }
    // The lists are compared in order, because ground, lastInput and Bullet's wheels are all
    // matched to them by index.
    if (!b->vehicle || b->vehicle->wheels != wheels) BuildVehicle(b, wheels);
    Vehicle* v = b->vehicle.get();
    v->stepped = false;
    if (b->kinematic || !b->inWorld) continue;
    bool wake = false;
    for (int i = 0; i < int(wheels.size()); ++i) {
      ApplyWheel(v, i, dt);
      WheelCollider* w = wheels[size_t(i)];
      float* last = &v->lastInput[size_t(i) * 3];
      // A car under power never sleeps, and a sleeping one wakes when its controls change.
      wake |= w->motorTorque != 0 || last[0] != w->motorTorque || last[1] != w->brakeTorque || last[2] != w->steerAngle;
      last[0] = w->motorTorque;
      last[1] = w->brakeTorque;
      last[2] = w->steerAngle;
    }
    if (wake) b->rigid->activate(true);
    // Before the step, so that the wheels' impulses and gravity meet in it as other forces do.
    if (!b->rigid->isActive()) continue;
    // A body that is still asleep does not get here and leaves stepped false, which ReadWheels
    // takes as wheels at rest.
    v->bt->updateVehicle(dt);
    v->stepped = true;
  }
}

void PhysicsWorld::ReadWheels(float dt) {
  State& s = S();
  for (auto& bp : s.bodies) {
    Vehicle* v = bp->vehicle.get();
    if (!v) continue;
    if (!v->stepped) {  // asleep: as it was, at rest
      for (WheelCollider* w : v->wheels) w->rpm_ = 0;
      continue;
    }
    btRigidBody* r = bp->rigid.get();
    for (int i = 0; i < v->bt->getNumWheels(); ++i) {
      WheelCollider* w = v->wheels[size_t(i)];
      btWheelInfo& info = v->bt->getWheelInfo(i);
      // Read before the pose is brought up to date, which clears the contact.
      w->grounded_ = info.m_raycastInfo.m_isInContact;
      if (w->grounded_) {
        w->hit_.point = FromBt(info.m_raycastInfo.m_contactPointWS);
        w->hit_.normal = FromBt(info.m_raycastInfo.m_contactNormalWS);
        w->hit_.force = float(std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce));
        w->hit_.collider = v->ground[size_t(i)];
        w->hit_.forwardSlip = 0;
        w->hit_.sidewaysSlip = SidewaysSlip(r, info);
      }
      float turned = float(info.m_rotation) - w->spin_;
      // spin_ is the angle the step began with, so the difference is this step's turn. A turn of
      // 0.628 in 0.02 seconds is 31.4 radians a second, or 300 rpm.
      w->rpm_ = turned / dt * 60 / (2 * std::numbers::pi_v<float>);
      // Wraps the angle to between -pi and pi, so it keeps its precision however far the wheel
      // rolls. It is written to both sides, or the next difference would be off by whole turns.
      float spin = std::remainder(float(info.m_rotation), 2 * std::numbers::pi_v<float>);
      info.m_rotation = spin;
      w->spin_ = spin;
      w->length_ = float(info.m_raycastInfo.m_suspensionLength);
      v->bt->updateWheelTransform(i, false);
      const btTransform& t = v->bt->getWheelTransformWS(i);
      w->center_ = FromBt(t.getOrigin());
      w->rotation_ = glm::normalize(FromBt(t.getRotation()));
    }
  }
  // Wheels without a vehicle that can drive them, on a kinematic body for instance, still need a
  // pose, and each visual is then placed from the values just set.
  for (WheelCollider* w : s.wheels) {
    Body* b = LiveBody(w->attachedRigidbody());
    bool driven = b && b->vehicle && !b->kinematic && b->inWorld &&
                  std::find(b->vehicle->wheels.begin(), b->vehicle->wheels.end(), w) != b->vehicle->wheels.end();
    if (!driven) HangWheel(w);
    PlaceVisual(w);
  }
}

// ---- the frame loop and resets ----

namespace {
// A static object whose constructor hooks physics into the fixed step and the reset. The hook
// restores gravity too, since that is a global outside State that Reset does not touch.
struct Registration {
  Registration() {
    AddSystem(Phase::FixedStep, "physics", [] { PhysicsWorld::Step(Time::fixedDeltaTime); });
    AddResetHook([] {
      PhysicsWorld::Reset();
      Physics::gravity = Vec3(0, -9.81f, 0);
    });
  }
} registration;
}  // namespace

}  // namespace engine
