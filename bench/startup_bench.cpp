// A launch, timed from process start: the game executable boots headless through the start-up
// scene into the main menu and stops once the menu takes a tap. The start-up scene's own waits
// are game time, stepped as fast as the machine runs frames.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr double kGoalMs = 300.0;

// A returning player (no welcome gift over the menu) with the ad switch answering at once.
constexpr const char* kScenario = R"(pref int FirstTime 1
remote-switch true
boot
until interactable "MenuCanvas/MainPanel/Play" within 60
)";

// Runs the game once; the exit status of the scenario run.
int RunGame(const std::filesystem::path& scenario, const std::filesystem::path& saveDir) {
  std::vector<std::string> args = {SNIPER_EXE, "--headless", "--scenario", scenario.string(), "--save-dir",
                                   saveDir.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (rc != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_LaunchToMainMenu(benchmark::State& state) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("sniper-launch-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::filesystem::path scenario = dir / "launch.scn";
  std::ofstream(scenario) << kScenario;
  double totalMs = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dir / "save");
    auto t0 = std::chrono::steady_clock::now();
    int rc = RunGame(scenario, dir / "save");
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (rc != 0) {
      state.SkipWithError("the launch did not reach an interactive main menu");
      break;
    }
    totalMs += ms;
    state.SetIterationTime(ms / 1000.0);
  }
  std::filesystem::remove_all(dir);
  if (state.iterations() > 0) state.counters["launch_ms"] = totalMs / double(state.iterations());
  state.counters["goal_ms"] = kGoalMs;
}
BENCHMARK(BM_LaunchToMainMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
