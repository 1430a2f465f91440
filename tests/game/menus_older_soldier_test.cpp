// The soldier-mission screen: which panel it opens on, the sound switch, which missions and
// chapters are open, the panel buttons, the wait before the mission scene and its absence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/data/content.h"
#include "engine/platform/settings.h"
#include "engine/ui/selectable.h"
#include "game/core/pause_menu.h"
#include "game/base/prefs_keys.h"
#include "game/core_test_scene.h"
#include "game/menus/older_screens.h"
#include "game/game_content.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// Calls a levelSelection component's methods directly in a scene built by code, then checks its
// panels' active flags, the saved keys, the audio state and the log. SetUp writes two empty scene
// files to a temporary folder; Make lists them in the build, loads the first and wires a fresh
// component. Start reads the saved keys and the static Next flag, so tests set those before the
// frame that follows Make. Handlers are called only after that frame, and the delayed load is
// reached by stepping further frames.
class MenusOlderSoldier : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    // The process id keeps test processes running side by side from sharing, or deleting, each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() / ("older_soldier_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    // Both scenes hold no objects, so they differ in name alone and ActiveScene is enough to tell
    // which one is in.
    std::ofstream(dir_ / "screen.json") << R"({"name": "Screen", "objects": []})";
    std::ofstream(dir_ / "main.json") << R"({"name": "main", "objects": []})";
  }
  void TearDown() override {
    MissionTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Opens the screen's own scene, with or without the soldier missions' scene in the build, and
  // builds a screen whose panels and icons are all shown and whose buttons are all open, so each
  // rule's effect shows. Start runs on the next frame.
  game::levelSelection* Make(bool withMissionScene = true) {
    // "Screen" is in the build either way; leaving out "main" is how a test reaches the failed
    // load.
    std::vector<BuildEntry> build{{"Screen", dir_ / "screen.json"}};
    if (withMissionScene) build.push_back({"main", dir_ / "main.json"});
    SceneManager::SetBuildList(build);
    SceneManager::LoadSceneNow("Screen");
    auto* s = Obj("Manager")->AddComponent<game::levelSelection>();
    s->main = Obj("Main");
    s->mission = Obj("Mission");
    s->levelsel = Obj("LevelSel");
    s->SoundOn = Obj("SoundOn");
    s->SoundOff = Obj("SoundOff");
    // Hidden, unlike the other panels: tests check that setlevel shows it and that a refused
    // number leaves it hidden.
    s->loding = Obj("Loading", false);
    // Index i holds mission i + 1, so the handlers' mission numbers are one above the list index.
    for (int i = 0; i < game::levelSelection::kMissions; ++i)
      s->b.push_back(Obj("Mission " + std::to_string(i + 1))->AddComponent<Button>());
    for (int k = 0; k < 5; ++k) {
      s->mis.push_back(Obj("Chapter " + std::to_string(k + 1))->AddComponent<Button>());
      s->level.push_back(Obj("Panel " + std::to_string(k + 1)));
    }
    return s;
  }
  static bool Shown(const Ref<GameObject>& g) { return g->activeSelf(); }
  static std::string ActiveScene() { return SceneManager::GetActiveScene()->name(); }

  std::filesystem::path dir_;
};

TEST_F(MenusOlderSoldier, OpensOnTheChapterListAfterAMissionsNextButtonElseOnTheTitle) {
  struct Case {
    bool next;
    bool main, mission, levelsel;
  } cases[] = {{false, true, false, false}, {true, false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next ? "after Next" : "plain start");
    // The flag is static and outlives a scene, so each case sets it before Start reads it. Start
    // also clears it, which keeps a later plain start from opening on the chapter list.
    game::PauseGame::IsNextLevelButtonClick = c.next;
    // A scale of zero is what a paused mission could leave behind; Start has to bring it back to
    // 1.
    Time::timeScale = 0;
    game::levelSelection* s = Make();
    Frames(1);
    EXPECT_EQ(Shown(s->main), c.main);
    EXPECT_EQ(Shown(s->mission), c.mission);
    EXPECT_EQ(Shown(s->levelsel), c.levelsel);
    EXPECT_FALSE(game::PauseGame::IsNextLevelButtonClick);
    EXPECT_EQ(Time::timeScale, 1.0f);
  }
}

TEST_F(MenusOlderSoldier, SavedSoundSwitchSetsTheIconsAndPausesAudioWhenOff) {
  struct Case {
    // 0 is the value with no choice made: both icons stay as Make built them, shown, and audio
    // keeps running.
    int check;
    bool on, off, paused;
  } cases[] = {{0, true, true, false}, {1, true, false, false}, {2, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("SoundCheck " + std::to_string(c.check));
    // The pause flag is static, so it is cleared here to make a true value afterwards the work of
    // this case's Start.
    AudioListener::pause = false;
    keys::SoundCheck.set(c.check);
    game::levelSelection* s = Make();
    Frames(1);
    EXPECT_EQ(Shown(s->SoundOn), c.on);
    EXPECT_EQ(Shown(s->SoundOff), c.off);
    EXPECT_EQ(AudioListener::pause, c.paused);
  }
}

TEST_F(MenusOlderSoldier, SoundButtonsSwitchIconsMasterVolumeAndTheSavedSwitch) {
  game::levelSelection* s = Make();
  Frames(1);
  s->SoundOf();
  EXPECT_FALSE(Shown(s->SoundOn));
  EXPECT_TRUE(Shown(s->SoundOff));
  // The buttons are checked against the master volume, while the saved switch at start is checked
  // against the separate pause flag.
  EXPECT_EQ(AudioListener::volume, 0.0f);
  EXPECT_EQ(keys::SoundCheck.get(), 2);
  s->SoundOnn();
  EXPECT_TRUE(Shown(s->SoundOn));
  EXPECT_FALSE(Shown(s->SoundOff));
  EXPECT_EQ(AudioListener::volume, 1.0f);
  EXPECT_EQ(keys::SoundCheck.get(), 1);
}

TEST_F(MenusOlderSoldier, MissionsAndChaptersOpenByTheHighestUnlockedMission) {
  // Chapters hold ten missions, so mission 10 still needs only chapter 1, 11 opens chapter 2 and
  // 41 opens chapter 5. A saved 0 counts like 1, which leaves the first mission playable on a new
  // save.
  struct Case {
    int missionCheck;
    int openMissions;  // missions 1..n are open
    int openChapters;  // chapters 1..n are open
  } cases[] = {{0, 1, 1}, {1, 1, 1}, {10, 10, 1}, {11, 11, 2}, {41, 41, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE("MissionCheck " + std::to_string(c.missionCheck));
    keys::MissionCheck.set(c.missionCheck);
    game::levelSelection* s = Make();
    Frames(1);
    for (int i = 0; i < int(s->b.size()); ++i)
      EXPECT_EQ(s->b[size_t(i)]->interactable(), i < c.openMissions) << "mission " << i + 1;
    for (int k = 0; k < int(s->mis.size()); ++k)
      EXPECT_EQ(s->mis[size_t(k)]->interactable(), k < c.openChapters) << "chapter " << k + 1;
  }
}

TEST_F(MenusOlderSoldier, PanelButtonsWalkFromTitleToAChapterAndBack) {
  game::levelSelection* s = Make();
  Frames(1);
  s->Play();
  EXPECT_TRUE(Shown(s->mission));
  EXPECT_FALSE(Shown(s->main));

  // The argument is an index from zero: 3 shows level[3], the object named "Panel 4", and hides
  // the other four.
  s->MissionLevel(3);
  EXPECT_TRUE(Shown(s->levelsel));
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Shown(s->level[size_t(k)]), k == 3) << "panel " << k;

  s->MissionLevel(7);  // no such chapter: nothing changes
  EXPECT_TRUE(LogContains("no mission panel 7"));
  EXPECT_TRUE(Shown(s->level[3]));

  s->BackMission();
  EXPECT_TRUE(Shown(s->mission));
  EXPECT_FALSE(Shown(s->levelsel));
  s->BackMain();
  EXPECT_TRUE(Shown(s->main));
  EXPECT_FALSE(Shown(s->mission));
}

TEST_F(MenusOlderSoldier, MissionButtonSavesTheMissionAndLoadsItsSceneThreeSecondsLater) {
  game::levelSelection* s = Make();
  Frames(1);
  // Taken before the press and in game time, the clock that the wait itself runs on.
  const double pressed = Time::timeAsDouble();
  s->setlevel(7);
  EXPECT_EQ(keys::Level.get(), 7);
  EXPECT_TRUE(Shown(s->loding));
  while (Time::timeAsDouble() - pressed < 2.9) Frames(1);
  // At 2.9 seconds the old scene must still be there; this catches a wait that is too short.
  EXPECT_EQ(ActiveScene(), "Screen");
  while (Time::timeAsDouble() - pressed < 3.0 + 1e-6) Frames(1);
  Frames(1);  // the load replaces the scene at the end of the frame that asks for it
  EXPECT_EQ(ActiveScene(), "main");
}

TEST_F(MenusOlderSoldier, WaitCountsGameTime) {
  game::levelSelection* s = Make();
  Frames(1);
  s->setlevel(1);
  Time::timeScale = 0;
  // At 60 frames a second this is five seconds, well past the wait, yet no game time passes at
  // scale zero.
  Frames(300);
  EXPECT_EQ(ActiveScene(), "Screen");
  Time::timeScale = 1;
  // About 3.3 seconds of game time, enough for the whole three-second wait plus the scene change.
  Frames(200);
  EXPECT_EQ(ActiveScene(), "main");
}

TEST_F(MenusOlderSoldier, WithoutTheMissionSceneTheScreenLogsAndStaysUsable) {
  game::levelSelection* s = Make(/*withMissionScene=*/false);
  Frames(1);
  s->setlevel(12);
  Frames(200);
  EXPECT_EQ(ActiveScene(), "Screen");
  EXPECT_TRUE(LogContains("cannot load soldier mission 12: the scene \"main\" is not in the build"));
  // The loading panel has to go away again, or it would stay up over a screen that never changes.
  EXPECT_FALSE(Shown(s->loding));
  // The choice is saved although the load failed.
  EXPECT_EQ(keys::Level.get(), 12);
  s->BackMission();
  EXPECT_TRUE(Shown(s->mission));
}

TEST_F(MenusOlderSoldier, MissionNumbersOutsideTheFiftyAreRefused) {
  game::levelSelection* s = Make();
  Frames(1);
  // A known valid value, so that a refused number overwriting the key would show.
  keys::Level.set(4);
  // The nearest numbers on either side of the valid range 1 to 50.
  for (int bad : {0, 51}) {
    s->setlevel(bad);
    EXPECT_TRUE(LogContains("no soldier mission " + std::to_string(bad)));
  }
  EXPECT_EQ(keys::Level.get(), 4);
  EXPECT_FALSE(Shown(s->loding));
  // Runs past the three-second wait to show that the refused calls started no delayed load.
  Frames(200);
  EXPECT_EQ(ActiveScene(), "Screen");
}

TEST_F(MenusOlderSoldier, StoreButtonsOpenTheSettingsLinksAndQuitEndsTheApp) {
  // The links are deployment settings of the game's content.
  gametest::GameContent content;
  game::levelSelection* s = Make();
  Frames(1);
  s->RateUs();
  EXPECT_TRUE(LogContains("OpenURL: " + Settings::GetString("links.store_page")));
  s->MoreDev();
  EXPECT_TRUE(LogContains("OpenURL: " + Settings::GetString("links.developer_page")));
  // Checked before Quit, so that the request seen afterwards can only come from that call.
  EXPECT_FALSE(Application::quitRequested());
  s->Quit();
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
