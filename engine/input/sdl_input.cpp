/*
 * Translates SDL events into Input's Inject calls and applies the Cursor settings to SDL.
 * InjectSdlEvent maps keys and buttons to the engine's codes, flips y so that it grows upwards,
 * and drops the mouse events SDL makes up from touches. The last mouse position is remembered
 * between calls, because relative mode reports only movement.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

namespace engine {

KeyCode KeyFromSdl(int k) {
  // SDL's letter and digit key codes are their ASCII values, so an offset is enough: SDLK_c is A +
  // 2, which is C.
  if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back key
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    default: return KeyCode::None;
  }
}

namespace {
Vec2& LastMouse() {
  static Vec2 p{0, 0};
  return p;
}
// Other buttons, such as side buttons, give -1 and are not injected.
int MouseButton(uint8_t b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}
}  // namespace

// Returns true for every event type handled here, even when the event is then ignored, and false
// for other types. w and h must be in the units of SDL's mouse coordinates, since h flips the
// mouse's y.
bool InjectSdlEvent(const SDL_Event& e, int w, int h) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is skipped, so holding backspace yields a single "\b".
      if (e.key.repeat) return true;
      KeyCode k = KeyFromSdl(e.key.keysym.sym);
      bool down = e.type == SDL_KEYDOWN;
      if (k != KeyCode::None) Input::InjectKey(k, down);
      // SDL text input events carry no backspace or return, so these two are added to the typed
      // text here.
      if (down && k == KeyCode::Backspace) Input::InjectText("\b");
      if (down && k == KeyCode::Return) Input::InjectText("\n");
      return true;
    }
    case SDL_TEXTINPUT:
      Input::InjectText(e.text.text);
      return true;
    case SDL_MOUSEMOTION: {
      // SDL also reports touches as mouse events. The finger cases below already deliver them, so
      // passing these on would count each touch twice.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // In relative mode the position is built up from movement and may leave the window.
      // Otherwise y is flipped: with h = 600, y = 100 becomes 500.
      Vec2 p = SDL_GetRelativeMouseMode() ? LastMouse() + Vec2(float(e.motion.xrel), float(-e.motion.yrel))
                                          : Vec2(float(e.motion.x), float(h - e.motion.y));
      LastMouse() = p;
      Input::InjectMouseMove(p);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      int b = MouseButton(e.button.button);
      if (b >= 0) Input::InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      // A flipped wheel reports reversed values, so the sign is turned back.
      float s = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::InjectWheel(Vec2(float(e.wheel.x), float(e.wheel.y)) * s);
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // SDL gives finger positions as fractions from the top-left: (0.25, 0.25) in an 800 by 600
      // window becomes (200, 450).
      Vec2 p(e.tfinger.x * float(w), (1 - e.tfinger.y) * float(h));
      // Finger ids are per touch device; 1000 up keeps them apart from the mouse's finger 0.
      int id = 1000 + int(e.tfinger.fingerId % 100000);
      TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                      : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                               : TouchPhase::Moved;
      Input::InjectTouch(id, ph, p);
      return true;
    }
    default:
      return false;
  }
}

void ApplyCursorToSdl() {
  bool locked = Cursor::lockState == CursorLockMode::Locked;
  // Relative mode is switched only when it differs from what is wanted. Confined is treated like
  // None here.
  if (bool(SDL_GetRelativeMouseMode()) != locked) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
  // A locked pointer is hidden whatever Cursor::visible says.
  SDL_ShowCursor(Cursor::visible && !locked ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace engine
