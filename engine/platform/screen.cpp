/*
 * Keeps the size, display mode, sleep timeout and orientation in static members and passes mode
 * changes to a single listener. The three-argument SetResolution stores through the two-argument
 * one, then calls out if something changed. The reset hook uses the two-argument form, so a reset
 * does not reach the listener.
 */
#include "engine/platform/screen.h"

#include <SDL2/SDL.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

Screen::ModeListener& Listener() {
  static Screen::ModeListener l;
  return l;
}

}  // namespace

struct ScreenReset {
  ScreenReset() {
    AddResetHook([] {
      Screen::SetResolution(Screen::kDefaultWidth, Screen::kDefaultHeight);
      Screen::fullScreen_ = false;
      Screen::sleepTimeout_ = SleepTimeout::SystemSetting;
      Screen::orientation_ = ScreenOrientation::LandscapeLeft;
    });
  }
};
namespace {
const ScreenReset kReset;
}

void Screen::SetResolution(int w, int h, bool fullScreen) {
  int oldW = width_, oldH = height_;
  bool oldFull = fullScreen_;
  SetResolution(w, h);
  fullScreen_ = fullScreen;
  // Compares the sizes after clamping. The new state is already stored when the listener runs, so
  // a listener that sets the same size and mode again returns here instead of recursing.
  if (width_ == oldW && height_ == oldH && fullScreen_ == oldFull) return;
  Log(fmt::format("screen {}x{} {}", width_, height_, fullScreen_ ? "full screen" : "windowed"));
  if (Listener()) Listener()(width_, height_, fullScreen_);
}

void Screen::SetModeListener(ModeListener listener) { Listener() = std::move(listener); }

void Screen::set_sleepTimeout(int t) {
  sleepTimeout_ = t;
  ApplySleepTimeout();
}

void Screen::ApplySleepTimeout() {
  // Without a video subsystem the value just stays in sleepTimeout_ until ApplySleepTimeout is
  // called again.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (sleepTimeout_ == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void Screen::set_orientation(ScreenOrientation o) {
  if (o != ScreenOrientation::LandscapeLeft && o != ScreenOrientation::LandscapeRight) {
    LogWarning("screen orientation: the game runs in landscape only; portrait refused");
    return;
  }
  orientation_ = o;
}

}  // namespace engine
