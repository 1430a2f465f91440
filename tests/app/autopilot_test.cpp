#include <gtest/gtest.h>

#include <sstream>

#include "app/autopilot.h"
#include "app/game_setup.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/prefs.h"

namespace {

class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetAll();
    engine::SetLogEcho(false);
    sniper::SetUpGame();
  }
  void TearDown() override {
    engine::ResetAll();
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

// A level with no template yet is refused at once, before anything is launched.
TEST_F(AutopilotTest, RefusesALevelWithoutATemplate) {
  std::ostringstream out;
  sniper::AutopilotOptions o;
  o.level = 14;
  EXPECT_EQ(sniper::RunAutopilot(o, out), 2) << out.str();
  EXPECT_NE(out.str().find("level 14 (mission 15) has no level template yet"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().find("launch"), std::string::npos) << out.str();
}

}  // namespace
