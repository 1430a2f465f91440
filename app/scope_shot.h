#pragma once
// --autoplay N --scope-shot FILE: the autopilot's mission with a picture of what the player sees
// through the scope at its first shot. Once that shot is aimed, the pilot raises the scope, pushes
// the zoom bar to the top as a finger would, lets the view settle back on the target and writes
// the frame (drawn off-screen at the screen's size) as a PNG; then it lowers the scope, fires and
// plays on.
#include <filesystem>
#include <iosfwd>

#include "app/autopilot.h"

namespace sniper {

// The autopilot's exit code when the picture was written, else kScreenshotFailed (no OpenGL, no
// shot fired, the file could not be written) with the reason on `err`.
int RunAutopilotWithScopeShot(AutopilotOptions options, const std::filesystem::path& file, std::ostream& out,
                              std::ostream& err);

}  // namespace sniper
