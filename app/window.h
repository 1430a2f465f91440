#pragma once
// The game in a window: 1280x720 by default, resizable, F5 for full screen, with an OpenGL 3.3
// core context, sound and the mouse standing in for a finger (app/window_input.h). Frames run on
// the wall clock in fixed 1/60 s steps, catching up at most a few before each present.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "app/screenshot.h"

namespace sniper {

struct WindowOptions {
  std::optional<std::filesystem::path> saveDir;  // none: the default saved store
  uint32_t seed = 1;
  std::optional<ScreenshotRequest> screenshot;
};

// Opens the window and plays from build index 0 until the window is closed or the game quits;
// returns the exit code. Nothing (with the reason in `why`) when no window can open: no display,
// or no OpenGL 3.3 core context. Nothing of the game has run then.
std::optional<int> RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err, std::string* why);

}  // namespace sniper
