/*
 * Calls an operation by name on a scene object's components and reads, copies and reports such
 * calls for the engine's field system. Loading stores just names and an argument; the component
 * and operation are looked up when the call is made, so a bad name shows up then as a false
 * result.
 */
#include "kit/tween/op_call.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace kit {

bool OpCall::Call() const {
  engine::GameObject* go = target.get();
  if (!go || op.empty()) return false;
  // A component name that is not registered ends the call, rather than falling back to whichever
  // component has the operation.
  const engine::TypeInfo* only = component.empty() ? nullptr : engine::Registry::Find(component);
  if (!component.empty() && !only) return false;
  for (const auto& c : go->components()) {
    if (c->destroying() || !c->type()) continue;
    if (only && !c->type()->IsA(*only)) continue;
    const engine::OpInfo* o = c->type()->FindOp(op);
    if (!o) continue;
    try {
      o->call(c.get(), arg);
    } catch (const std::exception& e) {
      engine::LogError(fmt::format("{} on {}: {}", op, go->name(), e.what()));
    }
    // An operation that threw still counts as called, so later components are not tried.
    return true;
  }
  return false;
}

void CallAll(const std::vector<OpCall>& calls) {
  // The copy also keeps the running OpCall alive if its operation empties the original list.
  for (const OpCall& c : std::vector(calls)) c.Call();
}

}  // namespace kit

namespace engine {

Value FieldCodec<kit::OpCall>::Get(const kit::OpCall& v) {
  return Value::List{Value(static_cast<Object*>(v.target.get())), v.component, v.op, v.arg};
}

void FieldCodec<kit::OpCall>::Load(kit::OpCall& f, const nlohmann::json& j, LoadContext& ctx) {
  if (!j.is_object()) throw ContentError("an operation call is an object {\"target\", \"op\"}, got " + j.dump());
  // Reset first, so keys left out of the JSON get defaults and not earlier values.
  f = kit::OpCall{};
  for (const auto& [key, val] : j.items()) {
    if (key == "target") {
      FieldCodec<Ref<GameObject>>::Load(f.target, val, ctx);
    } else if (key == "component") {
      f.component = LoadContext::String(val);
    } else if (key == "op") {
      f.op = LoadContext::String(val);
    } else if (key == "arg") {
      // Integers are tested before numbers in general, because is_number() accepts both: 2 stays
      // an int and 2.5 becomes a float.
      if (val.is_boolean()) f.arg = Value(val.get<bool>());
      else if (val.is_number_integer()) f.arg = Value(val.get<int>());
      else if (val.is_number()) f.arg = Value(val.get<float>());
      else if (val.is_string()) f.arg = Value(val.get<std::string>());
      else throw ContentError("an operation's argument is a number, bool or string, got " + val.dump());
    } else {
      throw ContentError("unknown key \"" + key + "\" in an operation call");
    }
  }
  if (f.op.empty()) throw ContentError("an operation call needs \"op\"");
}

void FieldCodec<kit::OpCall>::Copy(kit::OpCall& d, const kit::OpCall& s, const CloneMap& m) {
  d.component = s.component;
  d.op = s.op;
  d.arg = s.arg;
  // The reference goes through its own codec with the clone map; the other fields are plain
  // copies.
  FieldCodec<Ref<GameObject>>::Copy(d.target, s.target, m);
}

}  // namespace engine
