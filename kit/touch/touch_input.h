#pragma once
// What game scripts read for look, movement and fire: named axes, buttons and keys, fed by the
// on-screen controls (kit/touch/touch_controls.h) and, on desktop, by mouse and keyboard.
//
// The on-screen controls write into the engine's virtual input (Input::SetAxis for axes,
// Input::InjectButton / InjectKey for buttons and keys), so Input::GetButton("Fire1") and
// Input::GetKey("P") see them too. Scripts should read through TouchInput all the same:
//
//  - "Mouse X" / "Mouse Y": the look pads' drag this frame, plus the raw mouse movement only
//    while the pointer is locked (Cursor::lockState). With the pointer free the mouse looks by
//    dragging on a look pad (the left button drives touch 0), and its raw movement is left out
//    so a drag is not counted twice. Input::GetAxis itself always adds the raw mouse movement.
//  - "Horizontal" / "Vertical": WASD and the arrows plus the joysticks, clamped to -1..1.
//  - "Mouse ScrollWheel": the wheel.
//  - Buttons "Fire1" (left mouse, left ctrl), "Fire2" (right mouse), "Jump" (space), "key" and
//    any other name an on-screen button produces: held, down and up, each edge in exactly one
//    frame per press, also for a press released within the same frame. An on-screen press is
//    seen from the frame after the pointer went down (its event is applied with the next
//    frame's input).
//  - Keys by name ("P", "R", "Q", "Z", ...): the keyboard and the on-screen buttons that
//    produce them.
// An unknown axis, button or key name throws std::invalid_argument.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace kit {

class TouchInput {
 public:
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static bool GetKey(engine::KeyCode k) { return engine::Input::GetKey(k); }
  static bool GetKeyDown(engine::KeyCode k) { return engine::Input::GetKeyDown(k); }
  static bool GetKeyUp(engine::KeyCode k) { return engine::Input::GetKeyUp(k); }

  // ---- what the on-screen controls use ----
  // Holds a button (or, with `isKey`, a key) on behalf of one control: the first hold presses
  // it, the last release releases it, so two controls producing the same name do not cut each
  // other short. An unknown key name throws std::invalid_argument.
  static void Hold(std::string_view name, bool isKey);
  static void Release(std::string_view name, bool isKey);
  // Adds to a virtual axis (look pads, sticks) at the next input step; the controls add theirs
  // during that step, so they count for the frame being read. Each step sets every axis added
  // to to the sum of what was added, and one nothing was added to back to 0.
  static void AddToAxis(std::string_view name, float value);
  // Makes a button name known before anything has pressed it.
  static void Declare(std::string_view button);
};

// Scripted input as the scenario runner and tests drive it: the same injections a device makes.
class TouchDriver {
 public:
  // A key when the name is one ("P", "space", "left ctrl"), else a named button.
  static void Press(std::string_view name);
  static void Release(std::string_view name);
  // A finger from the screen centre moving `pixels` in `steps` equal moves, one a frame, then
  // lifted: Began, `steps` Moved, Ended, calling `step` (one frame) after each.
  static void Drag(engine::Vec2 pixels, const std::function<void()>& step, int steps = 30, int finger = 0);
};

}  // namespace kit
