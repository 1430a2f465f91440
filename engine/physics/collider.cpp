/*
 * Places box, sphere and capsule colliders in world space and answers exact geometric questions
 * about them. Each collider type turns its local fields and a matrix into a ColliderGeometry, with
 * scale already multiplied into its sizes. Bounds, containment, closest point and ray tests then
 * work on that value alone, most of them by turning the input into the shape's own unrotated space
 * and the result back. Colliders enter and leave the physics world as they are enabled and
 * disabled.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/gameobject.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

struct Placement {
  Vec3 position;
  Quat rotation;
  Vec3 scale;  // absolute
};

// Position, rotation and absolute scale of an object-to-world matrix without shear.
Placement Decompose(const Mat4& m) {
  Placement p;
  p.position = Vec3(m[3]);
  glm::mat3 basis(m);
  for (int i = 0; i < 3; ++i) {
    float len = glm::length(basis[i]);
    p.scale[i] = len;
    // An axis scaled to nothing has no direction to normalise; a unit axis stands in so that no
    // division by zero reaches the quaternion, while the scale stays 0.
    if (len > 1e-12f) {
      basis[i] /= len;
    } else {
      basis[i] = Vec3(0);
      basis[i][i] = 1;
    }
  }
  p.rotation = glm::normalize(glm::quat_cast(basis));
  return p;
}

float MaxOf(Vec3 v) { return std::max({v.x, v.y, v.z}); }

// Turns a capsule's local axis (0 X, 1 Y, 2 Z) onto local Y.
Quat AxisToY(int axis) {
  if (axis == 0) return glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
  if (axis == 2) return glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
  return Quat(1, 0, 0, 0);
}

// Smallest t >= 0 where the local ray o + t d meets a sphere of radius r at c.
// From the ray's closest approach to the centre rather than b^2 - c: from 100 m off, b^2 and c
// are 10^4 and their difference near the sphere's edge loses centimetres in float.
bool RaySphere(Vec3 o, Vec3 d, Vec3 c, float r, float& t) {
  Vec3 m = o - c;
  float b = glm::dot(m, d);
  // Outside the sphere and heading away from it. The test needs d of unit length, as b is used as
  // a distance: o (0, 0, -5), d (0, 0, 1) and r 1 at the origin give b -5, disc 1 and t 4.
  if (glm::dot(m, m) > r * r && b > 0) return false;
  Vec3 perp = m - d * b;
  float disc = r * r - glm::dot(perp, perp);
  if (disc < 0) return false;
  t = std::max(0.0f, -b - std::sqrt(disc));
  return true;
}

}  // namespace

// ---- geometry ----

Bounds ColliderGeometry::bounds() const {
  Bounds b;
  b.center = position;
  glm::mat3 r = glm::mat3_cast(rotation);
  switch (kind) {
    case ColliderShape::Box:
      // Adds up how far each rotated half edge reaches along the world axes: a box of half extents
      // 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 in x and z.
      for (int i = 0; i < 3; ++i) b.extents += glm::abs(r[i] * halfExtents[i]);
      break;
    case ColliderShape::Sphere: b.extents = Vec3(radius); break;
    case ColliderShape::Capsule: b.extents = glm::abs(r[1] * halfHeight) + Vec3(radius); break;
  }
  return b;
}

// The surface counts as inside, so a ray that starts exactly on it gets no hit from Raycast.
bool ColliderGeometry::Contains(Vec3 p) const {
  Vec3 l = glm::inverse(rotation) * (p - position);
  switch (kind) {
    case ColliderShape::Box:
      return std::abs(l.x) <= halfExtents.x && std::abs(l.y) <= halfExtents.y && std::abs(l.z) <= halfExtents.z;
    case ColliderShape::Sphere: return glm::dot(l, l) <= radius * radius;
    case ColliderShape::Capsule: {
      Vec3 axis(0, std::clamp(l.y, -halfHeight, halfHeight), 0);
      Vec3 d = l - axis;
      return glm::dot(d, d) <= radius * radius;
    }
  }
  return false;
}

Vec3 ColliderGeometry::ClosestPoint(Vec3 p) const {
  // Besides returning inner points unchanged, this keeps the normalize calls below from seeing a
  // zero vector, since a point at the centre or on the capsule's axis never gets that far.
  if (Contains(p)) return p;
  Vec3 l = glm::inverse(rotation) * (p - position);
  Vec3 out;
  switch (kind) {
    case ColliderShape::Box: out = glm::clamp(l, -halfExtents, halfExtents); break;
    case ColliderShape::Sphere: out = glm::normalize(l) * radius; break;
    case ColliderShape::Capsule: {
      Vec3 axis(0, std::clamp(l.y, -halfHeight, halfHeight), 0);
      out = axis + glm::normalize(l - axis) * radius;
      break;
    }
  }
  return position + rotation * out;
}

bool ColliderGeometry::Raycast(Vec3 origin, Vec3 dir, float maxDistance, float& distance, Vec3& normal) const {
  if (Contains(origin)) return false;
  Quat inv = glm::inverse(rotation);
  // A rotation keeps lengths, so t found in local space is also the world distance; only the
  // normal has to be turned back. The outputs are written on a hit alone.
  Vec3 o = inv * (origin - position), d = inv * dir;
  float t = std::numeric_limits<float>::infinity();
  Vec3 n(0);
  switch (kind) {
    case ColliderShape::Box: {
      float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
      int axis = -1;
      for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
          if (std::abs(o[i]) > halfExtents[i]) return false;
          continue;
        }
        // Distances to the two faces across this axis. The ray is inside the box from the latest
        // entry to the earliest exit: with half extents 0.5, o (-2, 0, 0) and d (1, 0, 0), x gives
        // 1.5 and 2.5, so t is 1.5 and the normal is -x.
        float t1 = (-halfExtents[i] - o[i]) / d[i], t2 = (halfExtents[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
          tmin = t1;
          axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
      }
      if (axis < 0 || tmin < 0) return false;
      t = tmin;
      n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
      break;
    }
    case ColliderShape::Sphere:
      if (!RaySphere(o, d, Vec3(0), radius, t)) return false;
      n = glm::normalize(o + d * t);
      break;
    case ColliderShape::Capsule: {
      // The cylinder's side, then both caps; the nearest wins.
      float a = d.x * d.x + d.z * d.z;
      if (a > 1e-12f) {
        // In the plane across the axis, from the closest approach as for a sphere.
        float b = (o.x * d.x + o.z * d.z) / a;
        float px = o.x - d.x * b, pz = o.z - d.z * b;
        float disc = radius * radius - (px * px + pz * pz);
        if (disc >= 0) {
          float ts = -b - std::sqrt(disc / a);
          float y = o.y + d.y * ts;
          // The side is solved as an endless cylinder, so a hit beyond the straight part is
          // dropped and left to the caps.
          if (ts >= 0 && y >= -halfHeight && y <= halfHeight) {
            t = ts;
            n = glm::normalize(Vec3(o.x + d.x * ts, 0, o.z + d.z * ts));
          }
        }
      }
      // Whole spheres can be tested here: their inner halves lie within the capsule, so a ray
      // reaching one has already crossed the outer surface at a smaller t.
      for (float cy : {-halfHeight, halfHeight}) {
        float tc;
        if (RaySphere(o, d, Vec3(0, cy, 0), radius, tc) && tc < t) {
          t = tc;
          n = glm::normalize(o + d * tc - Vec3(0, cy, 0));
        }
      }
      if (!std::isfinite(t)) return false;
      break;
    }
  }
  if (t > maxDistance) return false;
  distance = t;
  normal = rotation * n;
  return true;
}

// ---- colliders ----

Collider::~Collider() { PhysicsWorld::Remove(this); }
void Collider::OnEnable() { PhysicsWorld::Add(this); }
void Collider::OnDisable() { PhysicsWorld::Remove(this); }

ColliderGeometry Collider::geometry() const { return geometry(transform()->localToWorldMatrix()); }

Rigidbody* Collider::attachedRigidbody() const {
  // Goes from the collider's own object up to the root. A body that is switched off is passed over
  // and the search goes on above it.
  for (const GameObject* g = gameObject(); g; g = g->parent())
    for (Rigidbody* rb : g->GetComponents<Rigidbody>())
      if (rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.field("isTrigger", &Collider::isTrigger).field("center", &Collider::center);
}

ColliderGeometry BoxCollider::geometry(const Mat4& m) const {
  Placement p = Decompose(m);
  ColliderGeometry g;
  g.kind = ColliderShape::Box;
  g.position = Vec3(m * Vec4(center, 1));
  g.rotation = p.rotation;
  g.halfExtents = glm::abs(size) * 0.5f * p.scale;
  return g;
}
void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.field("size", &BoxCollider::size); }

ColliderGeometry SphereCollider::geometry(const Mat4& m) const {
  // A sphere scales by the largest axis of its object's scale.
  Placement p = Decompose(m);
  ColliderGeometry g;
  g.kind = ColliderShape::Sphere;
  g.position = Vec3(m * Vec4(center, 1));
  g.rotation = p.rotation;
  g.radius = std::abs(radius) * MaxOf(p.scale);
  return g;
}
void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.field("radius", &SphereCollider::radius);
}

ColliderGeometry CapsuleGeometry(const Mat4& m, Vec3 center, float radius, float height, int direction) {
  Placement p = Decompose(m);
  int a = std::clamp(direction, 0, 2);
  // The radius scales by the larger of the two cross axes, the height by its own axis.
  ColliderGeometry g;
  g.kind = ColliderShape::Capsule;
  g.position = Vec3(m * Vec4(center, 1));
  // The shape runs along its own Y, so the extra turn is applied first: for direction 0 it carries
  // Y to X, and p.rotation then takes that to the object's X in the world.
  g.rotation = glm::normalize(p.rotation * AxisToY(a));
  // Direction 2 with scale (1, 3, 2), radius 0.5 and height 4 gives radius 0.5 * 3 = 1.5, half 2 *
  // 2 = 4 and halfHeight 2.5. The clamp on a keeps these indices in range.
  g.radius = std::abs(radius) * std::max(p.scale[(a + 1) % 3], p.scale[(a + 2) % 3]);
  float half = std::max(std::abs(height) * 0.5f * p.scale[a], g.radius);
  g.halfHeight = half - g.radius;
  return g;
}

ColliderGeometry CapsuleCollider::geometry(const Mat4& m) const {
  return CapsuleGeometry(m, center, radius, height, direction);
}
void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

ENGINE_REGISTER(Collider, Component);
ENGINE_REGISTER(BoxCollider, Collider);
ENGINE_REGISTER(SphereCollider, Collider);
ENGINE_REGISTER(CapsuleCollider, Collider);

}  // namespace engine
