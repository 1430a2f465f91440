#pragma once
// A call of a named operation on a scene object, as scene files write it:
//   {"target": "GameManager", "op": "CompleteFun"}
//   {"target": "Canvas/Panel", "component": "Fader", "op": "SetLevel", "arg": 2}
// With `component` empty the first component of the object that offers the operation is called.
// A missing object or operation does nothing. Used by the tween components' finished lists and
// the path followers' end lists.
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace kit {

struct OpCall {
  engine::Ref<engine::GameObject> target;
  std::string component;
  std::string op;
  engine::Value arg;  // none, or an int, float, bool or string
  // False when nothing was called. An operation that throws is logged.
  bool Call() const;
};

// Calls each in order (a copy: a call may change the list).
void CallAll(const std::vector<OpCall>& calls);

}  // namespace kit

namespace engine {
template <>
struct FieldCodec<kit::OpCall> {
  static Value Get(const kit::OpCall& v);
  static void Load(kit::OpCall& f, const nlohmann::json& j, LoadContext& ctx);
  static void Copy(kit::OpCall& d, const kit::OpCall& s, const CloneMap& m);
};
}  // namespace engine
