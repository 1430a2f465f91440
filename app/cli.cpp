/*
 * Turns the command line into one run of the game and its exit code. Arguments are parsed and
 * checked first, so a bad one ends with code 2 before the engine is set up. Then one mode is
 * chosen in a fixed order: a scenario file, else the window, else the autopilot, which also takes
 * over when no window can be opened. Each of these runs hands its result to ShutDown, which tears
 * the engine down before the code is returned.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <iostream>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "app/scenario.h"
#include "app/scope_shot.h"
#include "app/screenshot.h"
#include "app/window.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"

namespace sniper {
namespace {

// A variable that is set but empty counts as no display; either an X11 or a Wayland one is enough.
bool HaveDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

// Ends the run: the scenes go while the engine's process-wide state is still alive, and the
// saved store is flushed and closed.
int ShutDown(int code) {
  // The run is over by now: callers pass its result as the argument, which is evaluated before
  // this body starts.
  engine::ResetAll();
  engine::PlayerPrefs::Close();
  return code;
}

}  // namespace

int RunMain(int argc, char** argv) {
  CLI::App app{"Sniper: a first-person sniper game"};
  app.footer(
      "With a display and without --headless the game opens in a 1280x720 window: drag the view to look, click\n"
      "controls as taps, wheel to zoom, F5 full screen, Esc P R Q Z X C V as on the device, left Ctrl fires.\n"
      "Otherwise the autopilot plays level 0 headless.\n"
      "Exit codes: 0 done, 1 a scenario expectation failed or the autopilot's mission was lost,\n"
      "2 bad arguments or scenario file, 3 the screenshot could not be made.\n" +
      std::string(kScenarioBounds));
  app.set_version_flag("--version", std::string("sniper ") + SNIPER_VERSION);
  bool headless = false;
  std::string scenario, saveDir;
  uint32_t seed = 1;
  // -1 stands for "not given". The range check on the option keeps it from being typed, so the
  // tests for a negative value below are unambiguous.
  int autoplay = -1;
  app.add_flag("--headless", headless, "Run without a window, stepping 1/60 s frames as fast as possible");
  app.add_option("--scenario", scenario, "Run a scenario file and exit with its result (0 passed, 1 failed, 2 bad file)")
      ->check(CLI::ExistingFile);
  auto* saveDirOption =
      app.add_option("--save-dir", saveDir, "Folder of the saved progress (default: $SNIPER_SAVE_DIR or the XDG data folder)");
  app.add_option("--seed", seed, "Seed of the game's random draws")->capture_default_str();
  app.add_option("--autoplay", autoplay, "Play a mission (its level number) as a player would, printing the game's log")
      ->check(CLI::Range(0, 36));
  std::string screenshotFile;
  double after = 0;
  // The option's pointer is kept because it tells whether the option was given at all, which the
  // string alone cannot: an empty value looks like none.
  auto* shotOption = app.add_option("--screenshot", screenshotFile,
                                    "Write a PNG of what the window shows once --after seconds of game time have passed, "
                                    "in any mode (headless it draws off-screen); exit code 3 when it cannot be made")
                        ->type_name("FILE");
  app.add_option("--after", after, "Seconds of game time before the screenshot")
      ->type_name("SECONDS")
      ->needs(shotOption)
      ->capture_default_str();
  std::string scopeShotFile;
  auto* scopeShotOption =
      app.add_option("--scope-shot", scopeShotFile,
                     "With --autoplay: write a PNG of the view through the scope, at its highest zoom on the target, "
                     "at the moment of the first shot; exit code 3 when it cannot be made")
          ->type_name("FILE")
          ->excludes(shotOption);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version through this exception too, with code 0. Its various
    // error codes are all folded into the documented 2.
    int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  // From here on an empty saveDir means the option was left out, so an explicit empty value has to
  // be refused first.
  if (*saveDirOption && saveDir.empty()) {
    std::cerr << "sniper: --save-dir: \"\" names no folder, so progress would not be saved; give a folder or leave the option out\n";
    return 2;
  }
  std::optional<ScreenshotRequest> shot;
  // Written as a negation so that NaN is caught as well, since every comparison with it is false;
  // isfinite then rejects infinity.
  if (!(after >= 0) || !std::isfinite(after)) {
    std::cerr << "sniper: --after: the screenshot's moment is 0 or more seconds, not " << after << "\n";
    return 2;
  }
  if (*shotOption) {
    // Checked before the run, so that an unusable path is reported at once and not after minutes
    // of play.
    if (std::string problem = ScreenshotPathProblem(screenshotFile); !problem.empty()) {
      std::cerr << "sniper: --screenshot: " << problem << "\n";
      return 2;
    }
    shot = ScreenshotRequest{screenshotFile, after};
  }
  if (*scopeShotOption) {
    // A scenario takes precedence over --autoplay further down, so with both given the autopilot
    // would never reach its first shot.
    if (autoplay < 0 || !scenario.empty()) {
      std::cerr << "sniper: --scope-shot: the picture is taken at the autopilot's first shot, so it needs --autoplay\n";
      return 2;
    }
    if (std::string problem = ScreenshotPathProblem(scopeShotFile); !problem.empty()) {
      std::cerr << "sniper: --scope-shot: " << problem << "\n";
      return 2;
    }
  }
  // Headless runs; with a screenshot, drawn off-screen at its moment.
  auto headlessRun = [&](const std::function<int()>& run) {
    return shot ? RunWithHeadlessScreenshot(*shot, std::cout, std::cerr, run) : run();
  };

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
    return ShutDown(headlessRun([&] { return RunScenario(options, std::cout); }));
  }

  if (autoplay < 0 && !headless) {
    std::string why = "no display";
    if (HaveDisplay()) {
      WindowOptions options;
      if (!saveDir.empty()) options.saveDir = saveDir;
      options.seed = seed;
      options.screenshot = shot;
      // A returned code means the window ran, and ends the program. An empty result falls through
      // to the autopilot, with `why` giving the reason in the log.
      if (std::optional<int> code = RunWindow(options, std::cout, std::cerr, &why)) return ShutDown(*code);
    }
    engine::Log("no window (" + why + "): the autopilot plays level 0 headless");
  }
  if (autoplay < 0) {
    if (headless) engine::Log("headless: the autopilot plays level 0");
    autoplay = 0;
  }
  AutopilotOptions options;
  options.level = autoplay;
  if (!saveDir.empty()) options.saveDir = saveDir;
  options.seed = seed;
  // This run bypasses headlessRun without losing a picture: --scope-shot excludes --screenshot, so
  // `shot` is empty here.
  if (*scopeShotOption) return ShutDown(RunAutopilotWithScopeShot(options, scopeShotFile, std::cout, std::cerr));
  return ShutDown(headlessRun([&] { return RunAutopilot(options, std::cout); }));
}

}  // namespace sniper
