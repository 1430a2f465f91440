#pragma once
// Events that content wires to named operations (a button's click, a slider's new value, a
// tween's or a path's end). Listeners are of two kinds:
//  - persistent calls, data in the scene file: a component and one of its named operations, with
//    a fixed argument, or with the event's own value when the operation takes that type;
//  - functions added by code with AddListener.
// Persistent calls run first, in order, then code listeners. A listener that throws is logged
// and the others still run. A call whose component is gone does nothing.
//
// In a scene file a persistent call reads
//   { "target": "GameManager:GameStat", "method": "FailFun2" }
//   { "target": "MenuManager:GunSelection", "method": "CurrentWeaponClick", "arg": 3 }
//   { "target": "Canvas/SettingPanel", "method": "SetActive", "arg": false }   (an object)
// An unknown class or operation, a missing or mistyped argument, or an unknown key is an error
// naming the file, the object and the field.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {

class GameObject;

struct PersistentCall {
  Ref<Component> target;
  Ref<GameObject> object;  // SetActive of an object instead of a component's operation
  std::string targetPath;  // as written: "path:Class"
  std::string method;
  bool hasArgument = false;
  Value argument;
};

namespace event_detail {
template <class T>
constexpr OpInfo::Arg ArgKindOf() {
  if constexpr (std::is_same_v<T, int>) return OpInfo::Int;
  else if constexpr (std::is_same_v<T, float>) return OpInfo::Float;
  else if constexpr (std::is_same_v<T, bool>) return OpInfo::Bool;
  else if constexpr (std::is_same_v<T, std::string>) return OpInfo::String;
  else return OpInfo::None;
}
template <class T>
Value ToValue(const T& v) {
  if constexpr (ArgKindOf<T>() == OpInfo::None) return Value();
  else return Value(v);
}
// Runs one call; `dynamic` is the event's value (null for an event without one).
void RunCall(const PersistentCall& call, const Value* dynamic, OpInfo::Arg dynamicKind, const char* event);
void LoadCalls(std::vector<PersistentCall>& calls, const nlohmann::json& j, LoadContext& ctx,
               OpInfo::Arg dynamicKind);
void GuardListener(const char* event, const std::function<void()>& fn);
void RemapObject(PersistentCall& c, GameObject* g, const CloneMap& m);
}  // namespace event_detail

template <class... A>
class Event {
  static_assert(sizeof...(A) <= 1, "events carry at most one value");

 public:
  std::vector<PersistentCall> persistent;

  int AddListener(std::function<void(A...)> fn) {
    listeners_.push_back({++nextId_, std::move(fn)});
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  // Code listeners only; persistent calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Adds a persistent call in code (it is copied with the object).
  void AddPersistent(Component* target, std::string method) {
    PersistentCall c;
    c.target = Ref<Component>(target);
    c.method = std::move(method);
    persistent.push_back(std::move(c));
  }
  template <class V>
  void AddPersistent(Component* target, std::string method, V argument) {
    AddPersistent(target, std::move(method));
    persistent.back().hasArgument = true;
    persistent.back().argument = Value(argument);
  }

  void Invoke(A... a) const {
    constexpr OpInfo::Arg kind = Kind();
    Value dyn;
    if constexpr (sizeof...(A) == 1) dyn = event_detail::ToValue(a...);
    auto calls = persistent;  // a listener may rewire the event
    for (const PersistentCall& c : calls) event_detail::RunCall(c, sizeof...(A) ? &dyn : nullptr, kind, "listener");
    auto ls = listeners_;
    for (auto& l : ls) event_detail::GuardListener("listener", [&] { l.second(a...); });
  }

  static constexpr OpInfo::Arg Kind() {
    if constexpr (sizeof...(A) == 1) return event_detail::ArgKindOf<std::decay_t<A>...>();
    else return OpInfo::None;
  }

 private:
  std::vector<std::pair<int, std::function<void(A...)>>> listeners_;
  int nextId_ = 0;
};

template <class... A>
struct FieldCodec<Event<A...>> {
  static Value Get(const Event<A...>& e) {
    Value::List l;
    for (const PersistentCall& c : e.persistent) l.push_back(Value(c.targetPath + "." + c.method));
    return l;
  }
  static void Load(Event<A...>& e, const nlohmann::json& j, LoadContext& ctx) {
    event_detail::LoadCalls(e.persistent, j, ctx, Event<A...>::Kind());
  }
  static void Copy(Event<A...>& d, const Event<A...>& s, const CloneMap& m) {
    d.persistent = s.persistent;
    for (PersistentCall& c : d.persistent) {
      if (Component* t = c.target.get())
        if (auto it = m.find(t); it != m.end()) c.target = Ref<Component>(static_cast<Component*>(it->second));
      if (GameObject* g = c.object.get()) event_detail::RemapObject(c, g, m);
    }
  }
};

}  // namespace engine
