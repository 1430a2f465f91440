#pragma once
#include <filesystem>

namespace sniper {

// The content folder: $SNIPER_CONTENT_DIR, else the source tree's content/ the binary was built
// from.
std::filesystem::path ContentDir();

// Points the engine at the game's content and reads the scene build list. Throws on a missing
// or malformed build list.
void SetUpGame();

// Creates what the start-up scene makes once per launch and keeps across scene loads (the ad
// manager, the remote ad switch) when it is not there yet: for opening a mission without booting.
void KeepStartUpObjects();

// Opens the gameplay scene on a level number as the level selection's play does ("level_num" and
// "level_num1", build index 2), with the start-up scene's kept objects there, without going
// through the menus. Throws when the scene cannot be loaded.
void OpenLevelDirectly(int level);

// The target intro holds time still, waiting for the player's tap.
bool TargetIntroWaits();

// On an intro level: runs 1/60 s frames until the target intro holds time for its tap (at most
// `maxFrames`), then taps through it at once, as a player who knows it does. False when no intro
// came up.
bool PassTargetIntro(int maxFrames = 180);

}  // namespace sniper
