// The runner's remote-switch command: its four answers reach the game's switch through a local
// server, and the real settings come back after the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"
#include "engine/platform/settings.h"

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

}  // namespace
