/*
 * Runs the life of objects: handles, activation, hierarchy, lookup, destruction and cloning.
 * Objects register in a slot table, and a handle resolves only while its generation matches, so
 * queues can hold handles to things that may vanish. RefreshActive settles the active flags and
 * then leads to Awake and OnEnable, or to OnDisable. Destroy only marks and queues; FlushDestroys
 * runs the hooks and moves the objects to the graveyard, and FreeDestroyed releases the memory
 * after clearing the hook lists. Cloning builds an inactive copy, which Instantiate places before
 * activating it.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// ---- object table ----

Object::Object() { handle_ = World::Register(this); }
// Does nothing for an object that DestroyNow has already unregistered, as its handle is empty by
// then.
Object::~Object() { World::Unregister(this); }

// Null for an empty handle (generation 0), a slot out of range, or a slot whose object has since
// been replaced.
Object* detail::Resolve(Handle h) {
  if (h.gen == 0 || h.slot >= World::slots.size()) return nullptr;
  const World::Slot& s = World::slots[h.slot];
  return s.gen == h.gen ? s.obj : nullptr;
}

// A reused slot keeps the generation that Unregister raised, so handles to its former object do
// not match the new one.
Handle World::Register(Object* o) {
  uint32_t i;
  if (!freeSlots.empty()) {
    i = freeSlots.back();
    freeSlots.pop_back();
  } else {
    i = uint32_t(slots.size());
    slots.push_back({});
  }
  slots[i].obj = o;
  return {i, slots[i].gen};
}

void World::Unregister(Object* o) {
  Handle h = o->handle_;
  if (h.gen == 0 || h.slot >= slots.size() || slots[h.slot].gen != h.gen) return;
  Slot& s = slots[h.slot];
  s.obj = nullptr;
  // If slot 3 was at generation 5 it is now at 6, and an old handle {3, 5} resolves to null. A
  // counter that wraps to 0 goes on at 1, because 0 marks an empty handle.
  if (++s.gen == 0) s.gen = 1;
  freeSlots.push_back(h.slot);
  o->handle_ = {};
}

// Tolerates a null component, a missing game object and a missing type, so that reporting an error
// does not cause another.
void LogHookError(const Component* c, const char* hook, const char* what) {
  std::string who = c && c->gameObject() ? c->gameObject()->name() : std::string("?");
  std::string type = c && c->type() ? c->type()->name : std::string("component");
  LogError(fmt::format("{} in {}.{} on \"{}\"", what, type, hook, who));
}

std::vector<Behaviour*>& World::List(uint32_t hook) {
  switch (hook) {
    case kHookFixedUpdate: return fixedList;
    case kHookUpdate: return updateList;
    case kHookLateUpdate: return lateList;
    default: return guiList;
  }
}

// ---- components ----

Transform* Component::transform() const { return go_->transform(); }
const std::string& Component::name() const { return go_->name(); }
const std::string& Component::tag() const { return go_->tag(); }
bool Component::CompareTag(std::string_view t) const { return go_->CompareTag(t); }
bool Component::isActiveAndEnabled() const { return enabled_ && go_ && go_->activeInHierarchy(); }

// On an inactive object only the flag changes; Activate reads it when the object becomes active.
// Disabling runs OnDisable but leaves the routines running, unlike deactivating the game object.
void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!go_ || !go_->activeInHierarchy()) return;
  if (on)
    World::Activate(this);
  else
    World::Deactivate(this);
}

// Queues a behaviour once at most, however often it is enabled again. The queue holds a handle, so
// one destroyed before its start simply drops out.
void World::QueueStart(Component* c) {
  if (!dynamic_cast<Behaviour*>(c) || c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  pendingStarts.push_back(c->handle());
}

// Awake runs once, at the first activation of the object, even for a disabled component; OnEnable
// also needs the component to be enabled. Each flag is set before its hook, so a hook that leads
// back here does not run it twice.
void World::Activate(Component* c) {
  GameObject* go = c->go_;
  if (!go->activeInHierarchy_ || c->destroying()) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    Guard(c, "Awake", [&] { c->Awake(); });
  }
  // Checked again because Awake may have disabled the component, deactivated the object or
  // destroyed either; an empty handle means destroyed.
  if (c->enabled_ && !c->onEnableCalled_ && go->activeInHierarchy_ && c->handle().gen) {
    c->onEnableCalled_ = true;
    Guard(c, "OnEnable", [&] { c->OnEnable(); });
    QueueStart(c);
  }
}

// Pairs each OnDisable with an earlier OnEnable; a component that was never enabled gets neither.
void World::Deactivate(Component* c) {
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  Guard(c, "OnDisable", [&] { c->OnDisable(); });
}

// ---- game objects ----

GameObject* World::NewObject(std::string name, Scene* scene, GameObject* parent, bool isTemplate) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), isTemplate));
  GameObject* go = owned.get();
  go->transform_ = static_cast<Transform*>(go->Attach(std::make_unique<Transform>(), TypeOf<Transform>(), 0));
  Attach(std::move(owned), parent, scene);
  return go;
}

GameObject* GameObject::Create(std::string name) {
  GameObject* go = World::NewObject(std::move(name), World::ActiveScene(), nullptr, false);
  World::RefreshActive(go);
  return go;
}

GameObject::~GameObject() {
  // Children and components go with the object; the hierarchy pointers are ours.
  for (GameObject* c : children_) delete c;
  children_.clear();
  components_.clear();
}

// The back pointer, type and hooks are set before activation, because Awake may already use them.
// On an active object Awake and OnEnable run before this returns. Behaviours of templates stay out
// of the hook lists, so the frame loop does not reach them through those.
Component* GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* type, uint32_t hooks) {
  Component* raw = c.get();
  raw->go_ = this;
  raw->type_ = type;
  raw->hooks_ = hooks;
  components_.push_back(std::move(c));
  if (auto* b = dynamic_cast<Behaviour*>(raw); b && !isTemplate_) {
    for (uint32_t h : {kHookFixedUpdate, kHookUpdate, kHookLateUpdate, kHookOnGUI})
      if (hooks & h) World::List(h).push_back(b);
  }
  if (activeInHierarchy_) World::Activate(raw);
  return raw;
}

// Null when the type has no create function.
Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  return Attach(type.create(), &type, type.hooks);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* t = Registry::Find(typeName);
  if (!t) return nullptr;
  for (const auto& c : components_)
    if (c->type_ && c->type_->IsA(*t) && !c->destroying()) return c.get();
  return nullptr;
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  World::RefreshActive(this);
}

void World::RefreshActive(GameObject* root) { RefreshActive(std::vector<GameObject*>{root}); }

void World::RefreshActive(const std::vector<GameObject*>& roots) {
  // First settle the flags of every subtree, then run the hooks, so a hook sees the final
  // state of its children (and of the other objects of a scene being built).
  std::vector<GameObject*> changed;
  auto settle = [&](auto&& self, GameObject* go) -> void {
    bool parentActive = go->parent_ ? go->parent_->activeInHierarchy_ : true;
    bool now = go->activeSelf_ && parentActive && !go->isTemplate_ && !go->dying_;
    // A child's flag depends only on its own setting and its parent's flag, so below an unchanged
    // object nothing needs settling.
    if (now == go->activeInHierarchy_) return;
    go->activeInHierarchy_ = now;
    changed.push_back(go);
    for (GameObject* c : go->children_) self(self, c);
  };
  for (GameObject* root : roots) settle(settle, root);
  for (GameObject* go : changed) {
    // A hook may destroy the object while its components are being walked; the Ref then reads
    // empty and the loop stops.
    Ref<GameObject> alive(go);
    // Read only now, since a hook of an object earlier in the list may have switched this one
    // again.
    bool on = go->activeInHierarchy_;
    // Goes by index and reads the size each time, because a hook may add components and move the
    // vector's storage.
    for (size_t i = 0; alive && i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (on) {
        Activate(c);
      } else {
        Deactivate(c);
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
      }
    }
  }
}

// Hands ownership to the caller, so dropping the result deletes the object and its subtree. A
// parent holds its children as raw owning pointers, a scene holds its roots as unique_ptr; an
// object in neither gives null. Active flags are left as they were, for the caller to refresh.
std::unique_ptr<GameObject> World::Detach(GameObject* go) {
  std::unique_ptr<GameObject> owned;
  if (go->parent_) {
    auto& sib = go->parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), go);
    if (it != sib.end()) sib.erase(it);
    owned.reset(go);
  } else if (go->scene_) {
    auto& roots = go->scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == go; });
    if (it != roots.end()) {
      owned = std::move(*it);
      roots.erase(it);
    }
  }
  go->parent_ = nullptr;
  if (go->transform_) go->transform_->Touch();
  return owned;
}

// The whole subtree takes the parent's scene, and the scene argument counts only when there is no
// parent; it must not be null then. An index that is negative or past the end appends.
void World::Attach(std::unique_ptr<GameObject> go, GameObject* parent, Scene* scene, int index) {
  GameObject* g = go.get();
  auto setScene = [&](auto&& self, GameObject* o, Scene* s) -> void {
    o->scene_ = s;
    for (GameObject* c : o->children_) self(self, c, s);
  };
  if (g->transform_) g->transform_->Touch();
  if (parent) {
    g->parent_ = parent;
    setScene(setScene, g, parent->scene_);
    auto& sib = parent->children_;
    size_t at = index < 0 || size_t(index) > sib.size() ? sib.size() : size_t(index);
    // From here the parent's child list owns the object, and ~GameObject deletes it.
    sib.insert(sib.begin() + long(at), go.release());
  } else {
    g->parent_ = nullptr;
    setScene(setScene, g, scene);
    auto& roots = scene->roots_;
    size_t at = index < 0 || size_t(index) > roots.size() ? roots.size() : size_t(index);
    roots.insert(roots.begin() + long(at), std::move(go));
  }
}

// ---- lookup ----

GameObject* GameObject::Find(std::string_view path) {
  bool fromRoot = !path.empty() && path.front() == '/';
  if (fromRoot) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  GameObject* found = nullptr;
  auto consider = [&](GameObject* g) {
    if (found || !g->activeInHierarchy_ || g->name_ != first) return;
    if (rest.empty()) {
      found = g;
    } else if (Transform* t = g->transform_->Find(rest); t && t->gameObject()->activeInHierarchy_) {
      found = t->gameObject();
    }
  };
  if (fromRoot) {
    for (Scene* s : SceneManager::OpenScenes())
      for (auto& r : s->roots_) consider(r.get());
  } else {
    ForEachInScenes(consider);
  }
  return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  GameObject* found = nullptr;
  ForEachInScenes([&](GameObject* g) {
    // The walk goes on after a match, so the test on found is what keeps the first one.
    if (!found && g->activeInHierarchy_ && g->tag_ == tag) found = g;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  ForEachInScenes([&](GameObject* g) {
    if (g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g);
  });
  return out;
}

Component* GameObject::FindObjectOfType(const TypeInfo& type, bool includeInactive) {
  Component* found = nullptr;
  ForEachInScenes([&](GameObject* g) {
    if (found || (!includeInactive && !g->activeInHierarchy_)) return;
    for (const auto& c : g->components_)
      if (c->type_ && c->type_->IsA(type) && !c->destroying()) {
        found = c.get();
        return;
      }
  });
  return found;
}

// ---- destruction ----

void Destroy(Object* obj, float delay) {
  if (!obj || obj->destroying()) return;
  if (dynamic_cast<Transform*>(obj)) {
    LogError("a Transform cannot be destroyed; destroy its game object");
    return;
  }
  if (delay > 0) {
    // Counted in scaled time: at 10 with a delay of 2 it falls due at 12, and later in real time
    // if the time scale drops to 0. The object is not marked yet, so it can still be destroyed
    // sooner.
    World::timedDestroys.push_back({Time::timeAsDouble() + delay, obj->handle()});
    return;
  }
  // Marked at once, so GetComponent and similar lookups pass it over although it lives until the
  // flush.
  obj->destroying_ = true;
  World::destroyQueue.push_back(obj->handle());
}

// The order matters: OnDisable comes first through the subtree, then OnDestroy, and only then is
// the object detached, so the hooks still see its parent and scene. Handles are emptied last, and
// the memory stays in the graveyard so that pointers held by running code do not dangle yet.
void World::DestroyNow(GameObject* go) {
  if (!go->handle().gen) return;
  go->destroying_ = true;
  // Makes RefreshActive settle the object as inactive, and keeps a hook from switching it on again
  // with SetActive.
  go->dying_ = true;
  RefreshActive(go);  // OnDisable through the subtree, routines stopped
  std::vector<GameObject*> all;
  // Listed up front, because OnDestroy hooks may change the hierarchy during the walk.
  go->ForEachInSubtree([&](GameObject* g) { all.push_back(g); });
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
      // Only a component that had its Awake gets OnDestroy, and clearing the flag first keeps it
      // from running twice.
      if (c->awoken_) {
        c->awoken_ = false;
        Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
      }
    }
  std::unique_ptr<GameObject> owned = Detach(go);
  for (GameObject* g : all) {
    for (auto& c : g->components_) Unregister(c.get());
    Unregister(g);
  }
  listsDirty = true;
  if (owned) graveyard.push_back(std::move(owned));
}

void World::DestroyNow(Component* c) {
  if (!c->handle().gen) return;
  GameObject* go = c->go_;
  c->destroying_ = true;
  Deactivate(c);
  if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutinesOf(b);
  if (c->awoken_) {
    c->awoken_ = false;
    Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
  }
  auto& comps = go->components_;
  // Looked up after the hooks, since they may have added or removed components.
  auto it = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == c; });
  Unregister(c);
  listsDirty = true;
  if (it != comps.end()) {
    graveyard.push_back(std::move(*it));
    comps.erase(it);
  }
}

// Drops behaviours whose handle has been emptied. The lists hold raw pointers and this reads
// through them, so it has to run before the memory is freed.
void World::CompactLists() {
  if (!listsDirty) return;
  listsDirty = false;
  for (auto* l : {&fixedList, &updateList, &lateList, &guiList})
    std::erase_if(*l, [](const Behaviour* b) { return b->handle().gen == 0; });
  std::erase_if(pendingStarts, [](Handle h) { return !detail::Resolve(h); });
}

void World::FreeDestroyed() {
  CompactLists();
  // Destructors may destroy (and so bury) more; those go in a later round.
  while (!graveyard.empty()) {
    std::vector<std::unique_ptr<Object>> dead;
    dead.swap(graveyard);
  }
}

void World::FlushDestroys() {
  double now = Time::timeAsDouble();
  for (size_t i = 0; i < timedDestroys.size();) {
    if (timedDestroys[i].at <= now) {
      // Puts the object in destroyQueue, which the loop below handles in this same flush.
      if (Object* o = detail::Resolve(timedDestroys[i].h)) Destroy(o);
      timedDestroys.erase(timedDestroys.begin() + long(i));
    } else {
      ++i;
    }
  }
  // OnDestroy may destroy more; those go in the same flush. An object destroyed twice, or
  // gone with its parent or its scene, reads empty.
  for (size_t i = 0; i < destroyQueue.size(); ++i) {
    Object* o = detail::Resolve(destroyQueue[i]);
    if (auto* g = dynamic_cast<GameObject*>(o))
      DestroyNow(g);
    else if (auto* c = dynamic_cast<Component*>(o))
      DestroyNow(c);
  }
  destroyQueue.clear();
}

// Moves the whole tree: the topmost ancestor is what goes to the persistent scene, not the given
// object alone. Templates are ignored.
void DontDestroyOnLoad(GameObject* go) {
  if (!go || go->isTemplate()) return;
  while (go->parent()) go = go->parent();
  if (go->scene() == World::PersistentScene()) return;
  auto owned = World::Detach(go);
  if (owned) World::Attach(std::move(owned), nullptr, World::PersistentScene());
}

// ---- cloning ----

namespace {

// Copies the structure only, depth first, and notes each source with its copy in map and pairs;
// CloneObject fills in the fields afterwards. Whatever is marked for destruction is left out.
GameObject* CloneTree(const GameObject* src, GameObject* parent, Scene* scene, CloneMap& map,
                      std::vector<std::pair<Component*, const Component*>>& pairs) {
  GameObject* go = World::NewObject(src->name(), scene, parent, false);
  go->set_tag(src->tag());
  map[src] = go;
  map[src->transform()] = go->transform();
  pairs.push_back({go->transform(), src->transform()});
  for (const auto& c : src->components()) {
    // NewObject has already given the copy its transform, so a second one must not be added.
    if (c.get() == src->transform() || c->destroying()) continue;
    if (!c->type() || !c->type()->create) {
      LogError(fmt::format("cannot copy an unregistered component on \"{}\"", src->name()));
      continue;
    }
    Component* copy = go->AddComponent(*c->type());
    copy->set_enabled(c->enabled());
    map[c.get()] = copy;
    pairs.push_back({copy, c.get()});
  }
  for (const GameObject* child : src->children())
    if (!child->destroying()) CloneTree(child, go, scene, map, pairs);
  return go;
}

}  // namespace

// Returns a copy that is placed in the hierarchy but not activated, so the caller can set its
// placement and must then call RefreshActive.
GameObject* World::CloneObject(const GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  CloneMap map;
  std::vector<std::pair<Component*, const Component*>> pairs;
  // Built under an inactive holder so that no hook runs before every field is copied.
  GameObject* holder = NewObject("", ActiveScene(), nullptr, true);
  GameObject* root = CloneTree(original, holder, ActiveScene(), map, pairs);
  // Runs after the whole tree exists, so the map is complete when a field refers to an object that
  // was copied later.
  for (auto& [copy, src] : pairs)
    if (src->type()) src->type()->ForEachField([&](const FieldInfo& f) { f.copy(copy, src, map); });
  // Active flags last, then out of the holder.
  for (auto& [src, copy] : map)
    if (auto* g = dynamic_cast<GameObject*>(copy)) g->activeSelf_ = static_cast<const GameObject*>(src)->activeSelf_;
  root->name_ = original->name_ + "(Clone)";
  // Has to come before the holder is destroyed, as the copy would go with it.
  auto owned = Detach(root);
  Attach(std::move(owned), parent, ActiveScene());
  DestroyNow(holder);
  return root;
}

GameObject* Instantiate(const GameObject* original) {
  GameObject* go = World::CloneObject(original, nullptr);
  if (go) {
    // The copy has no parent, so the original's world position and rotation serve as local values.
    // Scale keeps the original's local value. Placement comes before RefreshActive, so Awake sees
    // it.
    go->transform()->set_localPosition(original->transform()->position());
    go->transform()->set_localRotation(original->transform()->rotation());
    World::RefreshActive(go);
  }
  return go;
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation) {
  GameObject* go = World::CloneObject(original, nullptr);
  if (go) {
    go->transform()->set_position(position);
    go->transform()->set_rotation(rotation);
    World::RefreshActive(go);
  }
  return go;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
  GameObject* go = World::CloneObject(original, parent ? parent->gameObject() : nullptr);
  if (go) {
    // Otherwise the copied local values stand, now relative to the new parent.
    if (worldPositionStays) {
      go->transform()->set_position(original->transform()->position());
      go->transform()->set_rotation(original->transform()->rotation());
    }
    World::RefreshActive(go);
  }
  return go;
}

}  // namespace engine
