#pragma once
// The drawing surface's size in pixels: the window's when there is one, otherwise the headless
// default 1280x720. Also the display mode (windowed or full screen), the display's own
// resolution, whether the screen may sleep, and the orientation (the game is landscape).
#include <functional>

namespace engine {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz; 0 when unknown
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Values of Screen::sleepTimeout besides a number of seconds.
struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int width() { return width_; }
  static int height() { return height_; }
  // Keeps the current display mode and tells no listener: the window layer reports its size here.
  static void SetResolution(int w, int h) {
    width_ = w > 0 ? w : 1;
    height_ = h > 0 ? h : 1;
  }
  // Sets the size and the mode; the window (if any) follows through the mode listener.
  static void SetResolution(int w, int h, bool fullScreen);
  static constexpr int kDefaultWidth = 1280, kDefaultHeight = 720;

  static bool fullScreen() { return fullScreen_; }
  // Full screen at the current size, or back to a window of the current size.
  static void set_fullScreen(bool on) { SetResolution(width_, height_, on); }

  // The display's own mode: what a full-screen switch to "the display's resolution" uses. The
  // window layer sets it from the monitor; headless it is 1920x1080 at 60 Hz.
  static Resolution currentResolution() { return display_; }
  static void SetDisplayResolution(Resolution r) { display_ = r; }

  // Called with (width, height, fullScreen) whenever SetResolution changes the mode; the window
  // layer installs it. Kept across ResetAll.
  using ModeListener = std::function<void(int, int, bool)>;
  static void SetModeListener(ModeListener listener);

  // Seconds of inactivity before the display may sleep, or SleepTimeout::NeverSleep /
  // SystemSetting. With a video subsystem up, NeverSleep keeps the screen saver off.
  static int sleepTimeout() { return sleepTimeout_; }
  static void set_sleepTimeout(int t);
  // Applies sleepTimeout to the display (the window layer calls it once its video is up).
  static void ApplySleepTimeout();

  // Only the two landscape orientations are accepted; anything else is refused with a warning.
  static ScreenOrientation orientation() { return orientation_; }
  static void set_orientation(ScreenOrientation o);

 private:
  friend struct ScreenReset;
  static inline int width_ = kDefaultWidth;
  static inline int height_ = kDefaultHeight;
  static inline bool fullScreen_ = false;
  static inline Resolution display_{1920, 1080, 60};
  static inline int sleepTimeout_ = SleepTimeout::SystemSetting;
  static inline ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
};

}  // namespace engine
