/*
 * Loads the calls that content files attach to events, and runs them when an event fires. A call
 * either switches a game object with SetActive or invokes a named operation on a component.
 * LoadCalls checks each entry against the registered operations, so a wrong name or argument type
 * fails at load, and it leaves the target to a deferred reference. RunCall then passes the call's
 * fixed argument or, without one, the value the event carries. Exceptions thrown by the invoked
 * code are logged and do not reach whoever raised the event.
 */
#include "engine/core/event.h"

#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"

namespace engine::event_detail {

namespace {
const char* KindName(OpInfo::Arg k) {
  switch (k) {
    case OpInfo::Int: return "int";
    case OpInfo::Float: return "float";
    case OpInfo::Bool: return "bool";
    case OpInfo::String: return "string";
    case OpInfo::None: break;
  }
  return "none";
}

// Kinds are strict except that a float accepts a whole number: 2 is valid for Float, but 2.0 is
// not valid for Int.
Value ArgumentOf(const nlohmann::json& j, OpInfo::Arg kind) {
  switch (kind) {
    case OpInfo::Int:
      if (j.is_number_integer()) return Value(j.get<int>());
      break;
    case OpInfo::Float:
      if (j.is_number()) return Value(j.get<float>());
      break;
    case OpInfo::Bool:
      if (j.is_boolean()) return Value(j.get<bool>());
      break;
    case OpInfo::String:
      if (j.is_string()) return Value(j.get<std::string>());
      break;
    case OpInfo::None:
      break;
  }
  // Reached by every mismatch, since a match has already returned. The string "5" for an Int
  // reads: "arg": expected an int, got "5".
  throw ContentError(std::string("\"arg\": expected ") + (kind == OpInfo::Int ? "an " : "a ") + KindName(kind) +
                     ", got " + j.dump());
}
}  // namespace

// Runs `fn` at once on the caller's stack, so lambdas passed in may capture locals by reference.
// `event` only labels the log line.
void GuardListener(const char* event, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogError(std::string("UI ") + event + " failed: " + e.what());
  } catch (...) {
    LogError(std::string("UI ") + event + " failed: unknown exception");
  }
}

// Repoints a copied call at the copy of its object. An object that is not in the map was not
// cloned with it, so the call keeps its existing reference.
void RemapObject(PersistentCall& c, GameObject* g, const CloneMap& m) {
  if (auto it = m.find(g); it != m.end()) c.object = Ref<GameObject>(static_cast<GameObject*>(it->second));
}

// `dynamic` is the value the event carries, or null when it has none, and `dynamicKind` is its
// type. A fixed argument takes precedence over it.
void RunCall(const PersistentCall& call, const Value* dynamic, OpInfo::Arg dynamicKind, const char* event) {
  if (GameObject* g = call.object.get()) {
    bool on;
    // With neither a fixed argument nor a bool from the event there is no state to set, so the
    // call is dropped.
    if (call.hasArgument) on = ArgBool(call.argument);
    else if (dynamic && dynamicKind == OpInfo::Bool) on = ArgBool(*dynamic);
    else return;
    GuardListener(event, [&] { g->SetActive(on); });
    return;
  }
  Component* target = call.target.get();
  if (!target || !target->type()) return;
  const OpInfo* op = target->type()->FindOp(call.method);
  if (!op) return;  // a name with no operation behind it does nothing
  Value arg;
  // The event's value is passed only when its kind matches exactly; a float is not converted for
  // an int operation. An operation without a parameter runs whatever the event carries.
  if (op->arg != OpInfo::None) {
    if (call.hasArgument) arg = call.argument;
    else if (dynamic && op->arg == dynamicKind) arg = *dynamic;
    else return;  // nothing to pass: wired wrongly in code
  }
  GuardListener(event, [&] { op->call(target, arg); });
}

// The deferred references keep pointers to the elements of `calls`, so the vector must not be
// resized or destroyed until they are resolved. Input that is not a list leaves `calls` untouched,
// but an error in a later entry leaves it partly filled.
void LoadCalls(std::vector<PersistentCall>& calls, const nlohmann::json& j, LoadContext& ctx,
               OpInfo::Arg dynamicKind) {
  if (!j.is_array()) throw ContentError("expected a list of calls {\"target\": \"path:Class\", \"method\": ...}");
  calls.clear();
  calls.resize(j.size());  // sized first: the references below point into it
  for (size_t i = 0; i < j.size(); ++i) {
    const nlohmann::json& e = j[i];
    std::string at = "call " + std::to_string(i) + ": ";
    if (!e.is_object()) throw ContentError(at + "expected an object");
    // Rejecting unknown keys turns a misspelling such as "args" into an error instead of a
    // silently missing argument.
    for (auto& [key, v] : e.items())
      if (key != "target" && key != "method" && key != "arg")
        throw ContentError(at + "unknown key \"" + key + "\" (expected target, method, arg)");
    if (!e.contains("target") || !e["target"].is_string())
      throw ContentError(at + "\"target\": expected \"path:Class\"");
    if (!e.contains("method") || !e["method"].is_string()) throw ContentError(at + "\"method\": expected a name");
    PersistentCall& c = calls[i];
    c.targetPath = e["target"].get<std::string>();
    c.method = e["method"].get<std::string>();
    // The last colon separates path from class: "Menu/Panel:Button" gives class "Button". With no
    // colon the target is an object, and SetActive is the one method it accepts.
    size_t colon = c.targetPath.rfind(':');
    if (colon == std::string::npos && c.method == "SetActive") {
      // An object's own switch.
      if (e.contains("arg")) {
        if (!e["arg"].is_boolean()) throw ContentError(at + "\"arg\": SetActive takes true or false");
        c.hasArgument = true;
        c.argument = Value(e["arg"].get<bool>());
      } else if (dynamicKind != OpInfo::Bool) {
        // The argument may be left out only when the event itself supplies a bool.
        throw ContentError(at + "SetActive needs \"arg\": true or false");
      }
      // The pointer is captured by value because the reference `c` ends with this iteration, while
      // the vector element it names stays.
      PersistentCall* slot = &c;
      ctx.DeferReference(
          c.targetPath, [slot](Object* o) { slot->object = Ref<GameObject>(static_cast<GameObject*>(o)); },
          &PickForRef<GameObject>);
      continue;
    }
    // The second test catches a target such as "Panel:", where the class name is empty.
    if (colon == std::string::npos || colon + 1 == c.targetPath.size())
      throw ContentError(at + "\"target\": \"" + c.targetPath +
                         "\" must name a component as \"path:Class\" (an object takes only SetActive)");
    std::string cls = c.targetPath.substr(colon + 1);
    const TypeInfo* type = Registry::Find(cls);
    if (!type) throw ContentError(at + "\"target\": unknown class \"" + cls + "\"");
    const OpInfo* op = type->FindOp(c.method);
    if (!op) throw ContentError(at + "\"method\": " + cls + " has no operation \"" + c.method + "\"");
    if (e.contains("arg")) {
      if (op->arg == OpInfo::None)
        throw ContentError(at + "\"arg\": " + cls + "." + c.method + " takes no argument");
      c.hasArgument = true;
      c.argument = ArgumentOf(e["arg"], op->arg);
    } else if (op->arg != OpInfo::None && op->arg != dynamicKind) {
      // Leaving out the argument is fine when the operation takes none or takes the kind the event
      // carries. An int operation on a bool event must therefore spell out its "arg".
      throw ContentError(at + cls + "." + c.method + " needs \"arg\": a " + KindName(op->arg));
    }
    PersistentCall* slot = &c;
    // Only the class has been checked so far; the component itself is filled in when the reference
    // resolves. Until then `target` is empty and RunCall skips the call.
    ctx.DeferReference(
        c.targetPath, [slot](Object* o) { slot->target = Ref<Component>(static_cast<Component*>(o)); },
        &PickForRef<Component>);
  }
}

}  // namespace engine::event_detail
