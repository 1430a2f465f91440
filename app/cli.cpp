#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace sniper {
namespace {

bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Ends the run: the scenes go while the engine's process-wide state is still alive, and the
// saved store is flushed and closed.
int ShutDown(int code) {
  engine::ResetAll();
  engine::PlayerPrefs::Close();
  return code;
}

}  // namespace

int RunMain(int argc, char** argv) {
  CLI::App app{"Sniper: a first-person sniper game"};
  app.set_version_flag("--version", std::string("sniper ") + SNIPER_VERSION);
  bool headless = false;
  std::string scenario, saveDir;
  uint32_t seed = 1;
  int autoplay = -1;
  app.add_flag("--headless", headless, "Run without a window, stepping 1/60 s frames as fast as possible");
  app.add_option("--scenario", scenario, "Run a scenario file and exit with its result (0 passed, 1 failed, 2 bad file)")
      ->check(CLI::ExistingFile);
  app.add_option("--save-dir", saveDir, "Folder of the saved progress (default: $SNIPER_SAVE_DIR or the XDG data folder)");
  app.add_option("--seed", seed, "Seed of the game's random draws")->capture_default_str();
  app.add_option("--autoplay", autoplay, "Play a mission (its level number) as a player would, printing the game's log")
      ->check(CLI::Range(0, 36));
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }

  try {
    SetUpGame();
  } catch (const std::exception& e) {
    std::cerr << "sniper: " << e.what() << "\n";
    return 2;
  }

  if (!scenario.empty()) {
    RunOptions options;
    options.file = scenario;
    if (!saveDir.empty()) options.saveDir = saveDir;
    options.seed = seed;
    return ShutDown(RunScenario(options, std::cout));
  }

  if (autoplay < 0) {
    // The window comes later; until then the game plays its first mission by itself.
    engine::Log(!headless && HaveDisplay() ? "the window is not built yet: the autopilot plays level 0"
                                           : "headless: the autopilot plays level 0");
    autoplay = 0;
  }
  AutopilotOptions options;
  options.level = autoplay;
  if (!saveDir.empty()) options.saveDir = saveDir;
  options.seed = seed;
  return ShutDown(RunAutopilot(options, std::cout));
}

}  // namespace sniper
