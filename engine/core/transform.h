#pragma once
#include <cstdint>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { Self, World };

// Placement of a game object relative to its parent. The hierarchy itself (parent, ordered
// children) is kept by the game objects; these operations forward to it.
class Transform : public Component {
 public:
  Vec3 localPosition() const { return localPosition_; }
  void set_localPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat localRotation() const { return localRotation_; }
  void set_localRotation(Quat q) {
    localRotation_ = glm::normalize(q);
    Touch();
  }
  Vec3 localScale() const { return localScale_; }
  void set_localScale(Vec3 s) {
    localScale_ = s;
    Touch();
  }
  Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
  void set_localEulerAngles(Vec3 e) {
    localRotation_ = Euler(e);
    Touch();
  }

  Vec3 position() const;
  void set_position(Vec3 p);
  Quat rotation() const;
  void set_rotation(Quat q);
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void set_eulerAngles(Vec3 e) { set_rotation(Euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * kForward; }
  Vec3 right() const { return rotation() * kRight; }
  Vec3 up() const { return rotation() * kUp; }
  void set_forward(Vec3 f) { set_rotation(LookRotation(f)); }

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(Vec3 p) const;
  Vec3 InverseTransformPoint(Vec3 p) const;
  Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

  void Translate(Vec3 d, Space space = Space::Self);
  void Rotate(Vec3 eulerDegrees, Space space = Space::Self);
  void Rotate(Vec3 axis, float degrees, Space space = Space::Self);
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  void LookAt(const Transform* target, Vec3 up = kUp);

  // Hierarchy.
  Transform* parent() const;
  // Keeps the world placement unless worldPositionStays is false (then the local values stay).
  void SetParent(Transform* p, bool worldPositionStays = true);
  void set_parent(Transform* p) { SetParent(p, true); }
  Transform* root() const;
  int childCount() const;
  Transform* GetChild(int i) const;
  // A descendant by a path of names ("Body/Head"), active or not; null when absent.
  Transform* Find(std::string_view path) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* p) const;
  void DetachChildren();

  // Changes whenever this placement, a parent's, or the parent itself changes: the largest
  // stamp along the chain, stamps being handed out in increasing order.
  uint64_t placementStamp() const;
  // The placement (or the parent) changed.
  void Touch() { stamp_ = ++lastStamp_; }

 private:
  uint64_t stamp_ = ++lastStamp_;
  mutable uint64_t worldStamp_ = 0;  // the placementStamp the cached matrix was made at
  mutable Mat4 world_{1};
  static inline uint64_t lastStamp_ = 0;

  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
