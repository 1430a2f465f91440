#pragma once
// Calls into screens that are looked up by class name, so a caller works before those screens
// exist (and keeps working in scenes without them): an unknown class, object, field or
// operation does nothing.
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game::late {

// The object held by the static field `field` of the class named `type`, as a component.
engine::Component* StaticInstance(std::string_view type, std::string_view field);
// The component of class `type` on `go`.
engine::Component* ComponentOf(const engine::GameObject* go, std::string_view type);
// The value of field `field` of `c` (null Value when either is missing).
engine::Value Field(const engine::Component* c, std::string_view field);
// The game object (or the game object of the component) held by field `field` of `c`.
engine::GameObject* FieldObject(const engine::Component* c, std::string_view field);
// Writes a number, flag or text into field `field` of `c`; false when there is no such field.
bool SetField(engine::Component* c, std::string_view field, const engine::Value& value);
// Runs operation `op` of `c` with `arg`; false when there is no such operation.
bool CallOp(engine::Component* c, std::string_view op, const engine::Value& arg = {});

}  // namespace game::late
