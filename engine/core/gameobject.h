#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// A named, tagged node of a scene with an ordered list of children and a list of components,
// the first of which is always its Transform.
class GameObject : public Object {
 public:
  // A new, active object at the root of the active scene.
  static GameObject* Create(std::string name = "GameObject");

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Transform* transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Part of a template (prefab) that is never in play; hooks never run on it.
  bool isTemplate() const { return isTemplate_; }

  template <class T, class... A>
  T* AddComponent(A&&... args);
  // By registered class name; null for an unknown or abstract class.
  Component* AddComponent(const TypeInfo& type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  // By class name, matching subclasses too.
  Component* GetComponent(std::string_view typeName) const;

  // Lookup across the open scenes, in scene order (scenes in load order, each depth-first).
  // "A/B" is an active B under an active A anywhere; "/A/B" starts at a root object. Only active
  // objects match.
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  static Component* FindObjectOfType(const TypeInfo& type, bool includeInactive = false);

  // Every object of the open scenes in scene order.
  template <class F>
  static void ForEachInScenes(F&& f);
  template <class F>
  void ForEachInSubtree(F&& f);

  ~GameObject() override;

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject(std::string name, bool isTemplate) : name_(std::move(name)), isTemplate_(isTemplate) {}
  Component* Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool dying_ = false;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

// Clones an object with all its children and components; references inside the copy point to
// the copy. The clone is named "<name>(Clone)" and placed in the active scene (under `parent`
// when given).
GameObject* Instantiate(const GameObject* original);
GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation);
GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays = false);
template <class T>
T* Instantiate(const T* component) {
  GameObject* go = Instantiate(component->gameObject());
  return go ? go->template GetComponent<T>() : nullptr;
}

// Destroys at the end of the frame, or `delay` seconds of scaled time later.
void Destroy(Object* obj, float delay = 0);
template <class T>
void Destroy(const Ref<T>& r, float delay = 0) {
  if (T* p = r.get()) Destroy(p, delay);
}
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* go);
inline void DontDestroyOnLoad(Component* c) { DontDestroyOnLoad(c->gameObject()); }

// ---- templates ----

template <class T, class... A>
T* GameObject::AddComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  return static_cast<T*>(Attach(std::move(c), TypeOf<T>(), Behaviour::HookMaskOf<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
  return out;
}

template <class F>
void GameObject::ForEachInSubtree(F&& f) {
  f(this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(f);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (GameObject* c : children_)
    if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<GameObject*>(this)->ForEachInSubtree([&](GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy_) return;
    for (T* t : g->GetComponents<T>()) out.push_back(t);
  });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* g = this; g; g = g->parent_)
    if (T* t = g->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
Object* PickForRef(Object* found) {
  if constexpr (std::is_same_v<T, GameObject>) {
    if (auto* g = dynamic_cast<GameObject*>(found)) return g;
    if (auto* c = dynamic_cast<Component*>(found)) return c->gameObject();
    return nullptr;
  } else {
    if (auto* g = dynamic_cast<GameObject*>(found)) return g->GetComponent<T>();
    return dynamic_cast<T*>(found);
  }
}

template <class T>
T* Component::GetComponent() const {
  return go_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return go_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return go_->GetComponentInParent<T>();
}

}  // namespace engine

#include "engine/core/scene.h"

namespace engine {

template <class F>
void GameObject::ForEachInScenes(F&& f) {
  for (Scene* s : SceneManager::OpenScenes())
    for (size_t i = 0; i < s->roots().size(); ++i) s->roots()[i]->ForEachInSubtree(f);
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  ForEachInScenes([&](GameObject* g) {
    if (found || (!includeInactive && !g->activeInHierarchy_)) return;
    for (const auto& c : g->components_)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) {
        found = t;
        return;
      }
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  ForEachInScenes([&](GameObject* g) {
    if (!includeInactive && !g->activeInHierarchy_) return;
    for (const auto& c : g->components_)
      if (T* t = dynamic_cast<T*>(c.get()); t && !c->destroying()) out.push_back(t);
  });
  return out;
}

}  // namespace engine
