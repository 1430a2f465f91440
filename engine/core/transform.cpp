/*
 * Turns local placement into world placement and back, and edits the hierarchy that the game
 * objects hold. Only local values are stored; world values are worked out through the parent
 * chain, and world setters convert into the parent's space first. Every change of placement has to
 * call Touch, because the cached world matrix is checked by stamp alone. Hierarchy changes go
 * through World::Detach and World::Attach, which hand over ownership and touch the transform.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"

namespace engine {

// Stamps come from one global counter, so a fresh one is larger than all before it and always
// raises the maximum. With a parent at 7 and a child at 5 the result is 7; touching the parent
// when the counter stands at 11 makes it 12.
uint64_t Transform::placementStamp() const {
  uint64_t s = stamp_;
  for (const Transform* p = parent(); p; p = p->parent()) s = std::max(s, p->stamp_);
  return s;
}

// Cached until a placement along the chain changes.
Mat4 Transform::localToWorldMatrix() const {
  const uint64_t stamp = placementStamp();
  if (stamp == worldStamp_) return world_;
  // Scale is applied first, then rotation, then translation, and last the parent's matrix.
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) * glm::scale(Mat4(1), localScale_);
  if (Transform* p = parent()) local = p->localToWorldMatrix() * local;
  world_ = local;
  worldStamp_ = stamp;
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

// The object's own rotation and scale do not move its origin, so only the parent's matrix is
// needed.
Vec3 Transform::position() const {
  if (Transform* p = parent()) return Vec3(p->localToWorldMatrix() * Vec4(localPosition_, 1));
  return localPosition_;
}

void Transform::set_position(Vec3 pos) {
  if (Transform* p = parent())
    localPosition_ = Vec3(p->worldToLocalMatrix() * Vec4(pos, 1));
  else
    localPosition_ = pos;
  Touch();
}

// Multiplies rotations along the chain instead of taking them out of the matrix, which also holds
// scale.
Quat Transform::rotation() const {
  if (Transform* p = parent()) return glm::normalize(p->rotation() * localRotation_);
  return localRotation_;
}

void Transform::set_rotation(Quat q) {
  if (Transform* p = parent())
    localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
  else
    localRotation_ = glm::normalize(q);
  Touch();
}

// Multiplies the scales axis by axis and ignores rotations, so under a rotated parent with uneven
// scale it is only an approximation.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
  return s;
}

Vec3 Transform::TransformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

void Transform::Translate(Vec3 d, Space space) {
  set_position(position() + (space == Space::Self ? rotation() * d : d));
}

// Self multiplies on the right, turning about the object's own axes; World multiplies on the left,
// turning about the world axes.
void Transform::Rotate(Vec3 e, Space space) {
  Quat q = Euler(e);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    set_rotation(q * rotation());
  }
}

void Transform::Rotate(Vec3 axis, float degrees, Space space) {
  Quat q = AngleAxis(degrees, axis);
  if (space == Space::Self) {
    localRotation_ = glm::normalize(localRotation_ * q);
    Touch();
  } else {
    set_rotation(q * rotation());
  }
}

// Swings the offset from the point, then turns the object by the same amount. Half a turn about Y
// around the origin takes (1, 0, 0) to (-1, 0, 0).
void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  set_position(point + q * (position() - point));
  set_rotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 up) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation is kept.
  if (glm::length(d) > 1e-6f) set_rotation(LookRotation(d, up));
}

void Transform::LookAt(const Transform* target, Vec3 up) {
  if (target) LookAt(target->position(), up);
}

Transform* Transform::parent() const {
  GameObject* p = gameObject()->parent();
  return p ? p->transform() : nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
  GameObject* go = gameObject();
  GameObject* np = p ? p->gameObject() : nullptr;
  if (np == go->parent()) return;
  for (GameObject* a = np; a; a = a->parent())
    if (a == go) return;  // would make a cycle
  // Read before Detach, since these values depend on the old parent.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  Scene* scene = go->scene();
  auto owned = World::Detach(go);
  if (!owned) return;
  World::Attach(std::move(owned), np, np ? np->scene() : scene);
  if (worldPositionStays) {
    set_position(pos);
    set_rotation(rot);
    Vec3 ps = parent() ? parent()->lossyScale() : Vec3(1);
    // World scale 2 under a parent scale of 4 gives local scale 0.5. On an axis where the parent's
    // scale is 0 the world value is taken as it is, to avoid dividing by zero.
    localScale_ = Vec3(ps.x ? scale.x / ps.x : scale.x, ps.y ? scale.y / ps.y : scale.y, ps.z ? scale.z / ps.z : scale.z);
    Touch();
  }
  // The new parent may be inactive where the old one was active, or the reverse.
  World::RefreshActive(go);
}

Transform* Transform::root() const {
  GameObject* g = gameObject();
  while (g->parent()) g = g->parent();
  return g->transform();
}

int Transform::childCount() const { return int(gameObject()->children().size()); }

Transform* Transform::GetChild(int i) const {
  const auto& ch = gameObject()->children();
  if (i < 0 || size_t(i) >= ch.size()) throw std::out_of_range("child index out of range");
  return ch[size_t(i)]->transform();
}

// Takes the first matching child not marked for destruction at each level. "Body/Head" looks for
// "Body", then goes on with "Head"; an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const GameObject* g = gameObject();
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : g->children())
      if (c->name() == part && !c->destroying()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    g = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return g->transform();
}

int Transform::GetSiblingIndex() const {
  GameObject* g = gameObject();
  if (GameObject* p = g->parent()) {
    const auto& s = p->children();
    return int(std::find(s.begin(), s.end(), g) - s.begin());
  }
  if (Scene* sc = g->scene()) {
    const auto& r = sc->roots();
    return int(std::find_if(r.begin(), r.end(), [&](auto& u) { return u.get() == g; }) - r.begin());
  }
  return 0;
}

// The index counts places after the object has been taken out: in A, B, C, moving A to 1 gives B,
// A, C. Negative values become 0, as Attach reads them as "at the end".
void Transform::SetSiblingIndex(int i) {
  GameObject* g = gameObject();
  GameObject* p = g->parent();
  Scene* sc = g->scene();
  auto owned = World::Detach(g);
  if (owned) World::Attach(std::move(owned), p, sc, std::max(i, 0));
}

// Attach appends when the index lies past the end.
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform* p) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == p) return true;
  return false;
}

void Transform::DetachChildren() {
  while (childCount() > 0) GetChild(0)->SetParent(nullptr, true);
}

}  // namespace engine
