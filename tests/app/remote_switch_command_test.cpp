// The runner's remote-switch command: its four answers reach the game's switch through a local
// server, the real settings come back after the run, the server never holds up the runner's exit,
// and a run that ends while the switch's request is out does not wait for it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/platform/application.h"
#include "engine/platform/http.h"
#include "engine/platform/settings.h"

extern char** environ;

// A name server that never answers for one name, as a dead network's does, until the lookup is
// let go (or half a minute has passed): every other name is looked up as usual. Defined here, it
// stands in for the C library's lookup in this test program, curl's included.
namespace stalled {
constexpr std::string_view kHost = "stalled.invalid";
std::mutex mu;
std::condition_variable cv;
bool letGo = false;
int answered = 0;  // lookups of kHost that have returned
}  // namespace stalled

extern "C" int getaddrinfo(const char* node, const char* service, const addrinfo* hints, addrinfo** res) {
  using Real = int (*)(const char*, const char*, const addrinfo*, addrinfo**);
  static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "getaddrinfo"));
  if (node && node == stalled::kHost) {
    std::unique_lock lock(stalled::mu);
    stalled::cv.wait_for(lock, std::chrono::seconds(30), [] { return stalled::letGo; });
    ++stalled::answered;
    return EAI_NONAME;
  }
  return real(node, service, hints, res);
}

namespace {

namespace fs = std::filesystem;
using namespace engine;

class RemoteSwitchCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAll();
    SetLogEcho(false);
    Content::SetRoot(SNIPER_CONTENT_DIR);
    dir_ = fs::temp_directory_path() / ("sniper-remote-cmd-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The game's switch prefab, switched on beforehand.
    std::ofstream(dir_ / "switch.json") << R"({"name": "Switch", "objects": [
      {"prefab": "prefabs/ads/remote_switch", "components": [{"type": "RemoteServerAds", "fields": {"ConfigAd": true}}]}
    ]})";
    SceneManager::SetBuildList({{"Switch", dir_ / "switch.json"}});
  }
  void TearDown() override {
    ResetAll();
    SetLogEcho(true);
    fs::remove_all(dir_);
  }
  int Run(const std::string& text) {
    fs::path f = dir_ / "t.scn";
    std::ofstream(f) << text;
    sniper::RunOptions o;
    o.file = f;
    std::ostringstream out;
    int code = sniper::RunScenario(o, out);
    transcript_ = out.str();
    return code;
  }
  fs::path dir_;
  std::string transcript_;
};

TEST_F(RemoteSwitchCommandTest, EachAnswerReachesTheSwitch) {
  struct Case {
    const char* answer;
    const char* then;  // what the scenario waits for after the scene opens
  } cases[] = {
      {"true", "until log \"Ad_Status fetched from server: True\" within 120\nexpect field \"type:RemoteServerAds.ConfigAd\" == true"},
      {"false", "until field \"type:RemoteServerAds.ConfigAd\" == false within 120"},
      {"\"{\\\"x\\\": 1}\"", "until log \"Ad_Status fetched from server: False\" within 120"},
      {"\"not json\"", "until log \"Ad status answer not read\" within 120\nexpect field \"type:RemoteServerAds.ConfigAd\" == true"},
      {"unreachable",
       "until log \"Error fetching ad status: \" within 120\nexpect field \"type:RemoteServerAds.ConfigAd\" == true\n"
       "expect no-log \"Ad_Status fetched from server\""},
  };
  const std::string realBase = Settings::GetString("remote_switch.base_url");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ResetAll();
    Content::SetRoot(SNIPER_CONTENT_DIR);
    SceneManager::SetBuildList({{"Switch", dir_ / "switch.json"}});
    EXPECT_EQ(Run(std::string("remote-switch ") + c.answer + "\nscene \"Switch\"\n" + c.then + "\n"), 0) << transcript_;
    EXPECT_TRUE(LogContains("Full API URL: http://127.0.0.1:")) << transcript_;
    EXPECT_EQ(Settings::GetString("remote_switch.base_url"), realBase);
  }
}

TEST_F(RemoteSwitchCommandTest, BadFormsAreFileErrors) {
  for (const char* line : {"remote-switch", "remote-switch maybe", "remote-switch true false", "remote-switch 1"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Run(std::string(line) + "\n"), 2);
    EXPECT_NE(transcript_.find("expected: remote-switch true|false|unreachable|\"BODY\""), std::string::npos)
        << transcript_;
  }
}

// Quitting ends in ResetAll (the window's loop, the runner's exit): the switch's request, still
// looking up its server's name, is cancelled at once instead of waiting for the lookup.
TEST_F(RemoteSwitchCommandTest, QuittingWhileTheRequestIsOutDoesNotWaitForIt) {
  std::ofstream(dir_ / "stalled.json") << R"({"name": "Stalled", "objects": [
    {"prefab": "prefabs/ads/remote_switch", "components": [{"type": "RemoteServerAds",
      "fields": {"baseUrl": "http://stalled.invalid/api/get_app/"}}]}
  ]})";
  SceneManager::SetBuildList({{"Stalled", dir_ / "stalled.json"}});
  SceneManager::LoadSceneNow("Stalled");
  for (int i = 0; i < 120 && HttpRequest::Active() == 0; ++i) Frame(1.0 / 60);
  ASSERT_EQ(HttpRequest::Active(), 1u) << "the switch made no request";
  Application::Quit();
  ResetAll();
  {
    std::lock_guard lock(stalled::mu);
    EXPECT_EQ(stalled::answered, 0) << "the quit waited for the name lookup";
    stalled::letGo = true;
  }
  stalled::cv.notify_all();
}

// The real binary, many times over: a run with switch servers started and stopped at once always
// exits, with 0. Four runs at a time, each stopped after 30 s if it hangs.
TEST(RemoteSwitchServer, EveryRunExits) {
  const fs::path file = fs::temp_directory_path() / ("sniper-remote-exit-" + std::to_string(::getpid()) + ".scn");
  std::ofstream(file) << "remote-switch true\nremote-switch \"{\\\"Ad_Status\\\": false}\"\nremote-switch true\n";
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {"timeout", "30", SNIPER_BINARY, "--headless", "--scenario", file.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  constexpr int kRuns = 200, kAtOnce = 4;
  int failed = 0;
  for (int run = 0; run < kRuns && failed == 0; run += kAtOnce) {
    pid_t pids[kAtOnce];
    for (pid_t& pid : pids) ASSERT_EQ(posix_spawnp(&pid, "timeout", &quiet, nullptr, argv.data(), environ), 0);
    for (int i = 0; i < kAtOnce; ++i) {
      int status = 0;
      ASSERT_EQ(::waitpid(pids[i], &status, 0), pids[i]);
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      EXPECT_EQ(code, 0) << "run " << run + i + 1 << (code == 124 ? " hung" : " failed");
      failed += code != 0;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  fs::remove(file);
}

}  // namespace
