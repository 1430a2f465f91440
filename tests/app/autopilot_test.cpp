#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "common/level_templates.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"
#include "game/base/level_facts.h"

namespace {

namespace fs = std::filesystem;

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::SetLogEcho(false);
    sniper::SetUpGame();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::PlayerPrefs::Close();
    engine::SetLogEcho(true);
  }
};

// A first launch: the welcome gift, the menus to the first mission, one head shot, the bullet
// camera, the completion and Next back to the level selection with the next mission open.
TEST_F(AutopilotTest, LaunchesAndWinsTheFirstMissionThroughTheMenus) {
  std::ostringstream out;
  sniper::AutopilotOptions o;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 0) << out.str();
  const std::string t = out.str();
  const char* inOrder[] = {"launch", "the main menu, 0 coins", "the gift paid: 10000 coins", "tap Play", "tap Continue",
                           "the level selection: levels 0 to 0 open, level 0 highlighted", "tap mission 1", "tap play",
                           "aiming at Real Target (Head", "fire", "verdict 1", "the bullet camera follows the shot",
                           "mission won: \"CONGRATS!\"", "next",
                           "the level selection: levels 0 to 1 open, level 1 highlighted"};
  size_t at = 0;
  for (const char* line : inOrder) {
    at = t.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << t;
  }
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level_complete", 0), 1);
  EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "Menu Scene");
}

// The criminal pair needs two shots each; the pilot keeps shooting whoever is still standing,
// waits for the rifle between shots and leaves through Next.
TEST_F(AutopilotTest, WinsTheCriminalPairAndPressesNext) {
  std::ostringstream out;
  sniper::AutopilotOptions o;
  o.level = 8;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 0) << out.str();
  const std::string t = out.str();
  EXPECT_NE(t.find("level 8 is locked (levels 0 to 0 are open): opening it directly"), std::string::npos) << t;
  EXPECT_NE(t.find("aiming at Fat Criminal"), std::string::npos) << t;
  EXPECT_NE(t.find("Black Criminal is down"), std::string::npos) << t;
  EXPECT_NE(t.find("mission won: \"GOOD JOB!\""), std::string::npos) << t;
  EXPECT_NE(t.find("next"), std::string::npos) << t;
  EXPECT_EQ(engine::PlayerPrefs::GetInt("level_complete", 0), 0) << "level 8 was not the unlocked one";
}

// In the third mission nobody is a target until the boss holds the bag: the pilot waits for him
// instead of giving up, then shoots the boss, not one of the men beside him.
TEST_F(AutopilotTest, WaitsUntilTheBagCarrierBecomesTheTarget) {
  std::ostringstream out;
  sniper::AutopilotOptions o;
  o.level = 2;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 0) << out.str();
  const std::string t = out.str();
  EXPECT_EQ(t.find("nobody left to shoot"), std::string::npos) << t;
  EXPECT_NE(t.find("aiming at Drug Boss (Drug Boss, tag \"floor\")"), std::string::npos) << t;
  EXPECT_NE(t.find("mission won: \"LESS CRIMINAL!\""), std::string::npos) << t;
}

const leveltest::TemplateFiles& Templates() {
  static const leveltest::TemplateFiles t = leveltest::FindTemplates(sniper::ContentDir(), game::kLevelCount);
  return t;
}

// A level with no template yet is refused at once, before anything is launched.
TEST_F(AutopilotTest, RefusesALevelWithoutATemplate) {
  int level = 0;
  while (level < game::kLevelCount && std::count(Templates().levels.begin(), Templates().levels.end(), level)) ++level;
  if (level == game::kLevelCount) GTEST_SKIP() << "every level has its template";
  std::ostringstream out;
  sniper::AutopilotOptions o;
  o.level = level;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 2) << out.str();
  const std::string says = "level " + std::to_string(level) + " (mission " + std::to_string(level + 1) +
                           ") has no level template yet";
  EXPECT_NE(out.str().find(says), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("launch"), std::string::npos) << out.str();
}

// The saved progress a mission is played with, where a fresh one would not do.
const std::map<int, std::map<std::string, int>>& SavedProgress() {
  static const std::map<int, std::map<std::string, int>> rows = {
      {6, {{"GunMuzzle1", 1}}},  // the stock muzzle does not reach the killer
      {14, {{"GunMuzzle1", 2}}},  // nor does the first muzzle reach the man at the cafe
  };
  return rows;
}

class AutopilotMissionTest : public AutopilotTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    AutopilotTest::TearDown();
    if (!saveDir_.empty()) fs::remove_all(saveDir_);
  }
  fs::path saveDir_;
};

// Every mission with a template is won headless, as a player would win it: through the menus,
// shooting whom the briefing names, back to the level selection.
TEST_P(AutopilotMissionTest, WinsTheMission) {
  const int level = GetParam();
  sniper::AutopilotOptions o;
  o.level = level;
  if (auto row = SavedProgress().find(level); row != SavedProgress().end()) {
    saveDir_ = fs::temp_directory_path() / ("sniper-autopilot-" + std::to_string(::getpid()) + "-" + std::to_string(level));
    fs::create_directories(saveDir_);
    engine::PlayerPrefs::OpenDirectory(saveDir_);
    for (const auto& [key, value] : row->second) engine::PlayerPrefs::SetInt(key, value);
    engine::PlayerPrefs::Close();
    o.saveDir = saveDir_;
  }
  std::ostringstream out;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 0) << out.str();
  const std::string headline = game::LevelFactsOf(level).headline;
  EXPECT_NE(out.str().find("mission won: \"" + headline + "\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("next"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Levels, AutopilotMissionTest, ::testing::ValuesIn(Templates().levels),
                         [](const auto& info) { return leveltest::TemplateName(info.param); });

}  // namespace
