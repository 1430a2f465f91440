#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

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

// Boots the game headless, runs a few seconds of it and prints the log as it goes.
// Ends the run: the scenes go while the engine's process-wide state is still alive, and the
// saved store is flushed and closed.
int ShutDown(int code) {
  engine::ResetAll();
  engine::PlayerPrefs::Close();
  return code;
}

int RunDemo(double seconds) {
  engine::Log("headless demo: booting");
  try {
    engine::SceneManager::LoadSceneNow(0);
  } catch (const std::exception& e) {
    engine::LogError(e.what());
    return 1;
  }
  for (int i = 0; i < int(seconds * 60) && !engine::Application::quitRequested(); ++i) engine::Frame(1.0 / 60.0);
  engine::Logf("headless demo: {} frames, {:.2f} s of game time, scene \"{}\"", engine::Time::frameCount(),
               engine::Time::time(), engine::SceneManager::GetActiveScene()->name());
  engine::PlayerPrefs::Close();
  return 0;
}

}  // namespace

int RunMain(int argc, char** argv) {
  CLI::App app{"Sniper: a first-person sniper game"};
  app.set_version_flag("--version", std::string("sniper ") + SNIPER_VERSION);
  bool headless = false;
  std::string scenario, saveDir;
  uint32_t seed = 1;
  double demoSeconds = 5;
  app.add_flag("--headless", headless, "Run without a window, stepping 1/60 s frames as fast as possible");
  app.add_option("--scenario", scenario, "Run a scenario file and exit with its result (0 passed, 1 failed, 2 bad file)")
      ->check(CLI::ExistingFile);
  app.add_option("--save-dir", saveDir, "Folder of the saved progress (default: $SNIPER_SAVE_DIR or the XDG data folder)");
  app.add_option("--seed", seed, "Seed of the game's random draws")->capture_default_str();
  app.add_option("--demo-seconds", demoSeconds, "Length of the headless demo")->capture_default_str()->check(CLI::Range(0.0, 3600.0));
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

  engine::Random::InitState(seed);
  engine::PlayerPrefs::OpenDirectory(saveDir.empty() ? engine::PlayerPrefs::DefaultDirectory() : std::filesystem::path(saveDir));
  if (!headless) {
    if (HaveDisplay())
      engine::Log("the window is not built yet: running the headless demo");
    else
      engine::Log("no display: running the headless demo");
  }
  return ShutDown(RunDemo(demoSeconds));
}

}  // namespace sniper
