#pragma once
// The autopilot: launches the game headless and plays one mission as a player would. It boots
// through the start-up scene, collects a first launch's welcome gift, goes from the main menu
// through the rifle screen to the level selection, picks the mission and presses play (a mission
// still locked there is opened directly, as the scenario runner's level command does). It finds
// whom to shoot by the tags the rifle reacts to, turns the view onto them through the look input
// (leading someone who walks or runs), holds fire while someone else or a wall is in the line,
// presses the on-screen fire button, waits out the bullet camera and the result, and presses Next
// back to the level selection. The game's log prints as it goes.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>

namespace engine {
class Collider;
}

namespace sniper {

struct AutopilotOptions {
  int level = 0;
  std::optional<std::filesystem::path> saveDir;  // none: a fresh store in memory
  uint32_t seed = 1;
  // Runs once, when the first shot is aimed at `target` and about to be fired (a picture of it).
  std::function<void(engine::Collider* target)> beforeFirstShot;
};

// 0 when the mission was won, 1 when it was lost or could not be finished.
int RunAutopilot(const AutopilotOptions& options, std::ostream& out);

}  // namespace sniper
