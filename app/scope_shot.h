#pragma once
// The scope as a player works it, headless, and --autoplay N --scope-shot FILE: the autopilot's
// mission with a picture of what the player sees through the scope at its first shot. Once that
// shot is aimed, the pilot raises the scope, slides the zoom bar to the top, lets the view settle
// back on the target and writes the frame (drawn off-screen at the screen's size) as a PNG; then
// it lowers the scope, fires and plays on.
#include <filesystem>
#include <iosfwd>
#include <string>

#include "app/autopilot.h"

namespace sniper {

// The scope button, then the zoom bar slid up to the top under the finger, then frames until the
// field of view has eased in to the highest zoom step. False (with the reason) when there is no
// scope to raise.
bool RaiseScopeToTop(std::string* why = nullptr);
// The scope button again, and the rifle's own zoom off (see the .cpp).
void LowerScope();

// The autopilot's exit code when the picture was written, else kScreenshotFailed (no OpenGL, no
// shot fired, the file could not be written) with the reason on `err`.
int RunAutopilotWithScopeShot(AutopilotOptions options, const std::filesystem::path& file, std::ostream& out,
                              std::ostream& err);

}  // namespace sniper
