#pragma once
// The autopilot: plays one mission headless as a player would. It opens the level as the level
// selection does, finds whom to shoot by the tags the rifle reacts to, turns the view onto them
// through the look input, presses the on-screen fire button, waits out the bullet camera and the
// result, and presses Next on the completion panel. The game's log prints as it goes.
#include <filesystem>
#include <iosfwd>
#include <optional>

namespace sniper {

struct AutopilotOptions {
  int level = 0;
  std::optional<std::filesystem::path> saveDir;  // none: a fresh store in memory
  uint32_t seed = 1;
};

// 0 when the mission was won, 1 when it was lost or could not be finished.
int RunAutopilot(const AutopilotOptions& options, std::ostream& out);

}  // namespace sniper
