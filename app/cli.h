#pragma once

namespace sniper {

// Parses the command line and runs the game: a scenario, the headless demo or the window.
// Returns the process exit code.
int RunMain(int argc, char** argv);

}  // namespace sniper
