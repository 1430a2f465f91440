#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeInfo;

// A part of a game object. Engine components (transform, colliders, renderers) and the game's
// scripts (Behaviour) both derive from it.
class Component : public Object {
 public:
  GameObject* gameObject() const { return go_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool on);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // The class's reflected description; null for a class that was never registered.
  const TypeInfo* type() const { return type_; }

  // Lifecycle. Awake and OnEnable run when the object becomes active in the hierarchy (at once
  // for one that already is); OnDisable when it stops being active or the component is
  // disabled; OnDestroy when it is destroyed after having woken.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable did not yet

 protected:
  // Set for behaviours: which per-frame hooks the class overrides, and where it is in the lists.
  uint32_t hooks_ = 0;
  bool started_ = false;
  bool startQueued_ = false;
};

enum HookBits : uint32_t {
  kHookStart = 1,
  kHookFixedUpdate = 2,
  kHookUpdate = 4,
  kHookLateUpdate = 8,
  kHookOnGUI = 16,
};

// A script: per-frame hooks, trigger and contact messages, delayed calls by operation name and
// routines.
class Behaviour : public Component {
 public:
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnTriggerEnter(Collider* other) {}
  virtual void OnTriggerExit(Collider* other) {}
  virtual void OnCollisionEnter(const Collision& c) {}

  // Delayed calls of a named operation, counted in scaled time. A name with no operation behind
  // it does nothing.
  void Invoke(std::string_view op, float delay);
  void InvokeRepeating(std::string_view op, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view op);
  bool IsInvoking() const;
  bool IsInvoking(std::string_view op) const;

  // Routines run from now to their first wait. They end when they return, when stopped, when
  // the behaviour is destroyed or when its object is deactivated.
  RoutineId StartCoroutine(Routine r, std::string name = {});
  // Starts the routine operation of that name; false when there is none.
  bool StartCoroutine(std::string_view op);
  void StopCoroutine(std::string_view name);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  bool started() const { return started_; }

  template <class T>
  static constexpr uint32_t HookMaskOf();
};

template <class T>
constexpr uint32_t Behaviour::HookMaskOf() {
  uint32_t m = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    if (!std::is_same_v<decltype(&T::Start), void (Behaviour::*)()>) m |= kHookStart;
    if (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) m |= kHookFixedUpdate;
    if (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) m |= kHookUpdate;
    if (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) m |= kHookLateUpdate;
    if (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) m |= kHookOnGUI;
  }
  return m;
}

}  // namespace engine
