/*
 * Translates SDL events into the engine's touch, mouse and app-state input. TouchScreen turns the
 * left button into touch 0 and passes events it has no case for to the engine's own SDL reader,
 * while AppFocus reduces window events to foreground changes that AppStateChanged passes on. Both
 * see the same event stream and keep separate state.
 */
#include "app/window_input.h"

#include <SDL.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/sdl_input.h"
#include "engine/platform/prefs.h"
#include "game/ads/app_open.h"

namespace sniper {

namespace {

// Window coordinates (top-left origin) to screen pixels from the bottom-left corner.
engine::Vec2 ToScreen(int x, int y, const Surface& s) {
  // Scales window units to pixels, then flips y. With a 1280x720 window of 2560x1440 pixels, a
  // click at (100, 50) becomes (200, 1340). A zero window size falls back to scale 1 instead of
  // dividing by zero.
  const float sx = s.windowWidth > 0 ? float(s.pixelWidth) / float(s.windowWidth) : 1.0f;
  const float sy = s.windowHeight > 0 ? float(s.pixelHeight) / float(s.windowHeight) : 1.0f;
  return {float(x) * sx, float(s.pixelHeight) - float(y) * sy};
}

}  // namespace

bool TouchScreen::Feed(const SDL_Event& e, const Surface& s) {
  using engine::Input;
  using engine::TouchPhase;
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches; taking both would count one finger twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // a real finger: it comes as itself
      const engine::Vec2 p = ToScreen(e.motion.x, e.motion.y, s);
      if (down_) Input::InjectTouch(0, TouchPhase::Moved, p);
      else Input::InjectMouseHover(p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const bool press = e.type == SDL_MOUSEBUTTONDOWN;
      const engine::Vec2 p = ToScreen(e.button.x, e.button.y, s);
      if (e.button.button == SDL_BUTTON_LEFT) {
        // Drops a press or release that changes nothing, such as the release that follows a touch
        // already cancelled by lost focus.
        if (press == down_) return true;
        down_ = press;
        Input::InjectMouseHover(p);
        Input::InjectTouch(0, press ? TouchPhase::Began : TouchPhase::Ended, p);
      } else if (e.button.button == SDL_BUTTON_RIGHT) {
        Input::InjectMouseButton(1, press);
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      // The pointer left the window with the button held: the finger is lifted there.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && down_) {
        down_ = false;
        Input::InjectTouch(0, TouchPhase::Canceled, Input::mousePosition());
      }
      // Window events are reported as no input, even when one has just cancelled the touch.
      return false;
    default:
      return engine::InjectSdlEvent(e, s.pixelWidth, s.pixelHeight);
  }
}

std::optional<bool> AppFocus::Feed(const SDL_Event& e) {
  if (e.type != SDL_WINDOWEVENT) return std::nullopt;
  bool now = foreground_;
  switch (e.window.event) {
    case SDL_WINDOWEVENT_FOCUS_LOST: now = false; break;
    // Focus gained while still minimised does not count as foreground; the restored or shown event
    // does that.
    case SDL_WINDOWEVENT_FOCUS_GAINED: now = !minimised_; break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; now = false; break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN: minimised_ = false; now = true; break;
    default: return std::nullopt;
  }
  // Minimising can send both a minimised and a focus-lost event; only the first one changes the
  // state and is reported.
  if (now == foreground_) return std::nullopt;
  foreground_ = now;
  return now;
}

void AppStateChanged(bool foreground) {
  engine::Log(foreground ? "the app is back in the foreground" : "the app went to the background");
  // What was written must survive the app being killed in the background.
  if (!foreground) engine::PlayerPrefs::OnPause();
  game::AppOpenAdController::AppStateChanged(foreground);
}

}  // namespace sniper
