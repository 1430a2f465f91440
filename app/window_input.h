#pragma once
// The window as a phone's touch screen. The left mouse button is a finger (touch 0): a drag on
// the view is the look pad's drag, a click on a control is a tap through the event system, and
// the mouse never presses "Fire1" by itself. Hovering only places the wheel, which is the scroll
// axis and scrolls what is under the pointer. The right button is "Fire2" (the scope). Keys,
// typed text and real fingers go in as the input module reads them. Window events: focus and
// minimise are the app going to the background and back.
#include <optional>

union SDL_Event;

namespace sniper {

// Window size in SDL's window coordinates and its drawable size in pixels (they differ on a
// high-density display).
struct Surface {
  int windowWidth = 1280, windowHeight = 720;
  int pixelWidth = 1280, pixelHeight = 720;
};

class TouchScreen {
 public:
  // Queues the input `e` stands for; false when it is no input event.
  bool Feed(const SDL_Event& e, const Surface& surface);
  bool fingerDown() const { return down_; }

 private:
  bool down_ = false;
};

// Follows the window's focus: a phone's background (focus lost, minimised or hidden) and
// foreground (focus back, restored or shown). Feed returns the change an event makes, once per change.
class AppFocus {
 public:
  std::optional<bool> Feed(const SDL_Event& e);
  bool foreground() const { return foreground_; }

 private:
  bool foreground_ = true;
  bool minimised_ = false;
};

// Tells the game's app-open ad and the saved store that the app went to the background (false)
// or the foreground (true).
void AppStateChanged(bool foreground);

}  // namespace sniper
