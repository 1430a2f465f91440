#pragma once
// Keys, mouse, touches and named buttons and axes, as a script reads them during a frame.
//
// Devices (the SDL window, the scenario runner, tests) queue events through the Inject calls at
// any time. At the start of each frame (Phase::BeginFrame) the queue is applied in order and the
// "this frame" edges are computed from it, so a press and a release within one frame still show
// as a down and an up. Positions are in screen pixels from the bottom-left corner, as the camera
// uses them.
//
// With mouseAsTouch on (the default: the desktop stands in for a touch screen) the left mouse
// button also drives touch 0. A touch that begins and ends within one frame shows as Began in
// that frame and Ended in the next, so no begin is lost.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class KeyCode {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Tab, Backspace, Delete,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,
  Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

enum class CursorLockMode { None, Locked, Confined };

// The pointer's lock and visibility; the window applies them.
class Cursor {
 public:
  static inline CursorLockMode lockState = CursorLockMode::None;
  static inline bool visible = true;
};

class Input {
 public:
  // Keys, by code or by name ("a", "space", "escape", "f5", "left ctrl", "mouse 0"; any case).
  // An unknown name throws std::invalid_argument.
  static bool GetKey(KeyCode k);
  static bool GetKeyDown(KeyCode k);
  static bool GetKeyUp(KeyCode k);
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  static std::optional<KeyCode> KeyFromName(std::string_view name);
  static std::string KeyName(KeyCode k);
  static bool anyKey();
  static bool anyKeyDown();

  // Mouse buttons 0 left, 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vec2 mousePosition();
  static Vec2 mouseDelta();        // movement this frame, pixels
  static Vec2 mouseScrollDelta();  // wheel this frame, in notches

  static int touchCount();
  // Throws std::out_of_range for an index outside [0, touchCount).
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  static inline bool mouseAsTouch = true;

  // Text typed this frame (UTF-8); '\b' for a backspace, '\n' for return.
  static const std::string& inputString();

  // Named buttons: "Fire1" (left mouse, left ctrl), "Fire2" (right mouse, left alt), "Fire3"
  // (middle mouse, left shift), "Jump" (space), "Submit" (return), "Cancel" (escape), and any
  // name a device has pressed through InjectButton (on-screen controls, the scenario runner).
  // An unknown name throws std::invalid_argument.
  static bool GetButton(std::string_view name);
  static bool GetButtonDown(std::string_view name);
  static bool GetButtonUp(std::string_view name);
  // Named axes: "Horizontal" (A/D, arrows), "Vertical" (S/W, arrows), "Mouse X", "Mouse Y"
  // (mouse movement, 0.1 a pixel), "Mouse ScrollWheel" (0.1 a notch), plus what devices set with
  // SetAxis, which adds to them. An unknown name throws std::invalid_argument.
  static float GetAxis(std::string_view name);
  static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
  static bool HasButton(std::string_view name);
  static bool HasAxis(std::string_view name);

  // ---- devices ----
  static void InjectKey(KeyCode k, bool down);
  static void InjectMouseMove(Vec2 position);
  // Moves the pointer without counting as mouse movement: for a window standing in for a touch
  // screen, where hovering places the wheel's scroll events but neither looks nor drags.
  static void InjectMouseHover(Vec2 position);
  static void InjectMouseButton(int button, bool down);
  static void InjectWheel(Vec2 notches);
  // Began, Moved, Ended or Canceled; a finger already down that begins again is moved instead.
  static void InjectTouch(int fingerId, TouchPhase phase, Vec2 position);
  static void InjectText(std::string_view utf8);
  static void InjectButton(std::string_view name, bool down);
  // A virtual axis value, kept until set again (on-screen sticks and look pads).
  static void SetAxis(std::string_view name, float value);

  // Runs right after input has been read each frame (the UI event system hooks in here).
  static void AddFrameListener(std::function<void()> fn);

  // Applies the queued events now (the frame's begin step calls this).
  static void Update();
};

}  // namespace engine
