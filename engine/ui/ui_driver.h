#pragma once
// What the scenario runner and tests ask of UI controls, and how they operate them the way a
// player would (through the control, so its events are raised).
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;

namespace ui {

// Whether the object's control (button, slider, toggle ...) is interactable; nothing when the
// object has no control.
std::optional<bool> Interactable(const GameObject* go);
// The string its Text shows (markup included), or its input field's text.
std::optional<std::string> TextOf(const GameObject* go);
// A slider's, scroll bar's or drop-down's value, a toggle's (1 on, 0 off), an image's fill amount.
std::optional<float> ValueOf(const GameObject* go);
// Moves a slider, scroll bar, drop-down or toggle to `value`, raising its value-changed event.
// Returns what went wrong (no such control, inactive, not interactable), empty when done.
std::string SetValue(GameObject* go, float value);
// Selects an input field, types `text` into it and ends the edit (raising onEndEdit).
std::string TypeInto(GameObject* go, std::string_view text);

}  // namespace ui
}  // namespace engine
