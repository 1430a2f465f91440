// The pause menu: pause and resume through the real scope script, restart, the ways home, the
// rate-us panel, the loading bar and the touch controls' hand-over; the soldier missions' pause.
#include <gtest/gtest.h>

#include "engine/data/content.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "game/core/pause_menu.h"
#include "game/core_test_scene.h"
#include "weapon_fixture.h"
#include "game/game_content.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// Calls the handlers of pause_game, and of the smaller PauseGame, and checks active flags, time
// scale, audio, saved keys and the log. Wire fills a pause_game's references with objects made in
// code. MakeMenu wires a new component in the current scene, while LoadMission wires the one in
// the fixture's mission scene, for tests that reload or leave it. Start has to run before most
// handlers are called, hence the single frame after wiring. Time scale, audio settings and the
// level_panel and gun_up flags are static and survive a scene change, so tests set them to a
// telling value first.
class PauseMenuTest : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    // Restart must come back to "Mission" and the ways home must reach "Menu Scene", so both names
    // have to be in the build.
    SceneManager::SetBuildList({{"Mission", Dir() / "mission.json"}, {"Menu Scene", Dir() / "menu.json"}});
  }
  static std::filesystem::path Dir() { return std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/pause"; }

  // Wires a pause menu to hidden rate-us pieces, loading screens and HUD texts. Start runs on
  // the next frame.
  game::pause_game* Wire(game::pause_game* pm) {
    touchCanvas = Obj("TouchCanvas")->AddComponent<Canvas>();
    // Off at first, so that finding it enabled later proves the delayed hand-over happened.
    touchCanvas->set_enabled(false);
    pm->touch_canvas = touchCanvas->gameObject();
    // Most pieces begin in the opposite state to the one Start should leave: the pause canvas, top
    // bar, stars and rate-us pieces are shown, while the coin and bullet texts are hidden.
    pm->pause_canvas = Obj("PauseCanvas");
    pm->loading_canvas = Obj("LoadingCanvas", false);
    pm->LoadingPanel = Obj("LoadingPanel", false);
    pm->action_Camera = Obj("ActionCamera");
    pm->top_bar = Obj("TopBarOfPause");
    pm->shop = Obj("Shop", false);
    pm->out_of_ammo = TextObj("OutOfAmmo", "OUT OF AMMO");
    pm->coins_text = Obj("CoinsText", false);
    pm->bullets_text = Obj("BulletsText", false);
    for (int i = 0; i < 5; ++i) pm->white_stars.push_back(Obj("Star" + std::to_string(i)));
    pm->yes_btn = Obj("Yes");
    pm->no_btn = Obj("No");
    pm->later_btn = Obj("Later");
    pm->rate_us_btn = Obj("RateUs");
    pm->rateus_panel = Obj("RateUsPanel");
    pm->rate_us_txt = TextObj("RateText");
    pm->loading_text = TextObj("LoadingText");
    pm->fillbar = Obj("FillBar")->AddComponent<Image>();
    return pm;
  }
  game::pause_game* MakeMenu() { return Wire(Obj("PauseMenu")->AddComponent<game::pause_game>()); }

  // The mission scene of the fixture build list, with its pause menu wired.
  game::pause_game* LoadMission() {
    SceneManager::LoadSceneNow("Mission");
    auto* pm = GameObject::Find("PauseMenu")->GetComponent<game::pause_game>();
    // Wired before any frame runs, so Start finds every reference set here.
    return Wire(pm);
  }

  static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    // With no active scene the empty name makes a comparison fail instead of dereferencing null.
    return s ? s->name() : "";
  }
  // Runs frames until the background load of the menu scene is in, giving its worker time.
  static bool UntilMenu() {
    // The limit keeps a load that never finishes from hanging the test: 2000 rounds with a sleep
    // of at least 1 ms each allow it two seconds or more.
    for (int i = 0; i < 2000 && ActiveScene() != "Menu Scene"; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ActiveScene() == "Menu Scene";
  }
};

TEST_F(PauseMenuTest, StartHidesTheMenuAndHandsOverTheTouchControlsAfterOneSecond) {
  // Both are raised first because a false value after Start would otherwise prove nothing.
  game::pause_game::level_panel = game::pause_game::gun_up = true;
  game::pause_game* pm = MakeMenu();
  Frames(1);
  for (const auto& star : pm->white_stars) EXPECT_FALSE(star->activeSelf());
  for (GameObject* g : {pm->rateus_panel.get(), pm->yes_btn.get(), pm->no_btn.get(), pm->later_btn.get(),
                        pm->rate_us_btn.get(), pm->top_bar.get(), pm->pause_canvas.get(), pm->action_Camera.get()})
    EXPECT_FALSE(g->activeSelf()) << g->name();
  EXPECT_TRUE(pm->coins_text->activeSelf());
  EXPECT_TRUE(pm->bullets_text->activeSelf());
  EXPECT_FALSE(game::pause_game::level_panel);
  EXPECT_FALSE(game::pause_game::gun_up);
  // Wire sets only touch_canvas, so Start must have fetched the Canvas component from that object.
  EXPECT_EQ(pm->touch.get(), touchCanvas);

  Time::timeScale = 0.5f;  // the wait counts scaled time: 1 s of game time is 2 s here
  // 1.9 s at half speed is 0.95 s of game time, just short of the wait; the 0.2 s below brings it
  // to 1.05 s.
  RunFor(1.9);
  EXPECT_FALSE(touchCanvas->enabled());
  EXPECT_FALSE(pm->action_Camera->activeSelf());
  RunFor(0.2);
  EXPECT_TRUE(touchCanvas->enabled());
  EXPECT_TRUE(pm->action_Camera->activeSelf());
  // The scale was 0.5 during the wait, so the hand-over also puts time back to normal speed.
  EXPECT_EQ(Time::timeScale, 1.0f);
}

// Pause flips the scope and resume flips it back, whichever way it was.
TEST_F(PauseMenuTest, PauseThenResumeRestoresTimeVolumeAndTheScope) {
  for (bool scopeOn : {false, true}) {
    SCOPED_TRACE(scopeOn ? "scope on" : "scope off");
    // The second pass needs a fresh start: the first one leaves objects, log lines and saved keys
    // behind, and the log count below expects exactly one entry.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::Tutorial.set(1);
    game::GameStat* stat = MakeGameStat();
    weapontest::ScopeRig rig;
    rig.Start();
    game::pause_game* pm = MakeMenu();
    pm->gun = rig.gun[0];
    pm->gun2 = rig.gun[1];
    // Passes the one-second hand-over. Before it the touch canvas is still off, and pause turning
    // it off could not be seen.
    RunFor(1.1);
    ASSERT_TRUE(touchCanvas->enabled());
    if (scopeOn) rig.zoom->ZoomscopeActive();
    // Both values are recorded before pausing, because resume is judged by its return to them, not
    // by a fixed state.
    const int count = rig.zoom->Count;
    const bool zooming = rig.gun[0]->Zooming;
    // Shown by hand so that resume has something to hide.
    stat->PausePanelforOpenAd->SetActive(true);

    pm->pause();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_EQ(AudioListener::volume, 0.0f);
    EXPECT_TRUE(pm->PauseFlag);
    EXPECT_TRUE(pm->pause_bool);
    EXPECT_TRUE(pm->pause_canvas->activeSelf());
    EXPECT_TRUE(pm->top_bar->activeSelf());
    EXPECT_FALSE(pm->action_Camera->activeSelf());
    EXPECT_FALSE(touchCanvas->enabled());
    EXPECT_FALSE(stat->topbarImage->activeSelf());
    // Count is 0 or 1, so 1 - count is the flipped value: 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ(rig.zoom->Count, 1 - count);
    EXPECT_FALSE(rig.gun[1]->Zooming);
    EXPECT_EQ(LogCount("GamePause"), 1);
    Frames(30);  // nothing moves while paused
    EXPECT_EQ(Time::timeScale, 0.0f);

    pm->resume_game();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(AudioListener::volume, 1.0f);
    EXPECT_FALSE(pm->PauseFlag);
    EXPECT_FALSE(pm->pause_canvas->activeSelf());
    EXPECT_FALSE(pm->top_bar->activeSelf());
    EXPECT_FALSE(stat->PausePanelforOpenAd->activeSelf());
    EXPECT_TRUE(pm->action_Camera->activeSelf());
    EXPECT_TRUE(touchCanvas->enabled());
    EXPECT_TRUE(stat->topbarImage->activeSelf());
    // The second flip undoes the first. Flipping only once in a pause and resume pair would leave
    // the player with the scope in the other state.
    EXPECT_EQ(rig.zoom->Count, count);
    EXPECT_EQ(rig.gun[0]->Zooming, zooming);
    // The view is the inverse of the scope: enabled when it was off, disabled when it was on.
    EXPECT_EQ(rig.view->enabled(), !scopeOn);
    EXPECT_EQ(rig.slider->value(), 0.0f);
  }
}

TEST_F(PauseMenuTest, RestartCountsTheTryStoresTheAmmoAndReloadsAtTheDefaultStep) {
  keys::try_counter.set(2);
  keys::ammo.set(5);
  game::pause_game* pm = LoadMission();
  Frames(1);
  Time::timeScale = 0;
  // Half the default step, so the 0.02 expected below shows that restart resets it and does not
  // carry it into the reloaded scene.
  Time::fixedDeltaTime = 0.01f;
  // A Ref reads as null once its object is destroyed, while the raw pointer pm would dangle after
  // the reload.
  const Ref<game::pause_game> before = pm;
  pm->restart_level();
  EXPECT_EQ(keys::try_counter.get(), 3);
  // The 5 saved under ammo is copied to ammo_pack.
  EXPECT_EQ(keys::ammo_pack.get(), 5);
  EXPECT_FALSE(pm->out_of_ammo->enabled());
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(Time::fixedDeltaTime, 0.02f);
  EXPECT_TRUE(pm->loading_canvas->activeSelf());
  // The reload happens within this frame; from here on pm must not be used.
  Frames(1);
  EXPECT_EQ(before.get(), nullptr) << "the old scene is gone";
  EXPECT_EQ(ActiveScene(), "Mission");
  GameObject* again = GameObject::Find("PauseMenu");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetComponent<game::pause_game>(), nullptr);
}

TEST_F(PauseMenuTest, HomeLoadsTheMenuAfterItsDelay) {
  struct Case {
    const char* op;
    // Seconds between the call and the start of the load.
    double delay;
  } cases[] = {{"load_home", 0.1}, {"FailHome", 0.3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    // Run again for each case, after the reset, to put the build list back for LoadMission.
    SetUp();
    game::pause_game* pm = LoadMission();
    Frames(1);
    Time::timeScale = 0;  // from the pause menu
    if (std::string(c.op) == "load_home") pm->load_home();
    else pm->FailHome();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(pm->LoadingPanel->activeSelf());
    // Short of the delay, with time enough for a load begun too early to have come in.
    for (int i = 0; i < int((c.delay - 0.04) * 60); ++i) {
      // Frames last 1/60 s. A delay of 0.1 gives int(3.6) = 3 frames, or 0.05 s, and 0.3 gives
      // int(15.6) = 15 frames, or 0.25 s. The sleep gives the background load real time as well.
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(ActiveScene(), "Mission");
    EXPECT_TRUE(UntilMenu()) << coretest::LogText();
  }
}

TEST_F(PauseMenuTest, NextOpensTheLevelPanelOfTheMenu) {
  game::pause_game* pm = LoadMission();
  Frames(1);
  // Set explicitly, so that the hidden state checked after next() comes from that call.
  pm->coins_text->SetActive(true);
  pm->bullets_text->SetActive(true);
  Time::timeScale = 0;
  pm->next();
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_TRUE(game::pause_game::level_panel);
  EXPECT_TRUE(pm->loading_canvas->activeSelf());
  EXPECT_TRUE(pm->LoadingPanel->activeSelf());
  EXPECT_FALSE(pm->coins_text->activeSelf());
  EXPECT_FALSE(pm->bullets_text->activeSelf());
  EXPECT_FALSE(pm->out_of_ammo->enabled());
  EXPECT_TRUE(UntilMenu());
  EXPECT_TRUE(game::pause_game::level_panel) << "the flag outlives the mission scene";
}

TEST_F(PauseMenuTest, RateUsCountSetsStarsButtonsAndText) {
  game::pause_game* pm = MakeMenu();
  Frames(1);
  // The cases share one menu and run in order, each starting from what the one before left. 4
  // after 5 must take a star away, and 1 after 4 must swap the buttons and text back. The change
  // from low to high lies between 3 and 4.
  struct Case {
    int count;
    int stars;  // stars shown afterwards
    bool high;  // later and rate-us buttons instead of yes and no
    const char* text;
  } cases[] = {
      {3, 3, false, " Please give us feedback to help us improve"},
      {5, 5, true, " Awesome! Please rate our game on Play Store"},
      {6, 5, true, " Awesome! Please rate our game on Play Store"},  // changes nothing
      {4, 4, true, " Awesome! Please rate our game on Play Store"},
      {1, 1, false, " Please give us feedback to help us improve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    pm->rate_us_count(c.count);
    // Stars fill from index 0, so a count of 3 shows 0, 1 and 2 and hides 3 and 4.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(pm->white_stars[size_t(i)]->activeSelf(), i < c.stars) << "star " << i;
    EXPECT_EQ(pm->later_btn->activeSelf(), c.high);
    EXPECT_EQ(pm->rate_us_btn->activeSelf(), c.high);
    EXPECT_EQ(pm->yes_btn->activeSelf(), !c.high);
    EXPECT_EQ(pm->no_btn->activeSelf(), !c.high);
    EXPECT_EQ(pm->rate_us_txt->text, c.text);
  }
}

TEST_F(PauseMenuTest, RateAndYesRateOpenTheStorePage) {
  // The store link is a deployment setting of the game's content.
  gametest::GameContent content;
  game::pause_game* pm = MakeMenu();
  Frames(1);
  const std::string opened = "OpenURL: " + Settings::GetString("links.store_page");
  // Start has hidden the panel, so it is shown again to make its closing visible.
  pm->rateus_panel->SetActive(true);
  pm->Rate();
  EXPECT_EQ(LogCount(opened), 1);
  EXPECT_FALSE(pm->rateus_panel->activeSelf());
  // Rate leaves this key at 0; YesRate below is the one that sets it to 1.
  EXPECT_EQ(keys::FirstRate.get(), 0);

  pm->rateus_panel->SetActive(true);
  pm->YesRate();
  // The log is not cleared between the calls, so this total of 2 means one opening each.
  EXPECT_EQ(LogCount(opened), 2);
  EXPECT_FALSE(pm->rateus_panel->activeSelf());
  EXPECT_EQ(keys::FirstRate.get(), 1);
}

TEST_F(PauseMenuTest, LoadingBarCountsUpAndLoadsTheMenuPastFull) {
  game::pause_game* pm = LoadMission();
  pm->isloading = true;
  // Set before the first step, so the expected text and amount start from a known value.
  pm->fillbar->set_fillAmount(0.05f);
  Frames(2);  // one physics step
  EXPECT_EQ(pm->loading_text->text, "05");
  // A step adds 0.02 s times 0.15, which is 0.003: the bar goes from 0.05 to 0.053, and the text
  // still reads "05".
  EXPECT_NEAR(pm->fillbar->fillAmount(), 0.05f + 0.02f * 0.15f, 1e-5);

  pm->fillbar->set_fillAmount(0.99f);
  // From 0.99 the steps give 0.993, 0.996 and 0.999, the first above 0.998. That takes only a few
  // frames; the 30 is a cap in case loading never ends.
  for (int i = 0; i < 30 && pm->isloading; ++i) Frames(1);
  EXPECT_FALSE(pm->isloading);
  // 0.999 is cut to 99, not rounded up to 100.
  EXPECT_EQ(pm->loading_text->text, "99");
  EXPECT_GT(pm->fillbar->fillAmount(), 0.998f);
  EXPECT_TRUE(UntilMenu());
}

TEST_F(PauseMenuTest, ShopAndOlderMenuFlags) {
  game::pause_game* pm = MakeMenu();
  Frames(1);
  pm->Shop_show();
  EXPECT_TRUE(pm->shop->activeSelf());
  pm->Shop_close();
  EXPECT_FALSE(pm->shop->activeSelf());
  pm->level_panel_scene();
  pm->Gun_up_scene();
  EXPECT_TRUE(game::pause_game::level_panel);
  EXPECT_TRUE(game::pause_game::gun_up);
  pm->quit();
  EXPECT_EQ(LogCount("quit"), 1);
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(PauseMenuTest, SoldierPauseHoldsTimeAndAudio) {
  // Slowed time and paused audio, as a previous scene could leave them, so that Start's reset of
  // both shows.
  Time::timeScale = 0.3f;
  AudioListener::pause = true;
  auto* pg = Obj("Soldier")->AddComponent<game::PauseGame>();
  pg->Paused = Obj("Paused", false);
  Frames(1);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_FALSE(AudioListener::pause);

  pg->PGame();
  // Close to zero but not zero, unlike pause_game: time still creeps, at one game second per
  // 10,000 real ones.
  EXPECT_EQ(Time::timeScale, 0.0001f);
  EXPECT_TRUE(pg->Paused->activeSelf());
  EXPECT_TRUE(AudioListener::pause);
  EXPECT_EQ(LogCount("paused"), 1);

  // Set by hand, so the check below covers RGame clearing it without depending on PGame.
  pg->Pause = true;
  pg->RGame();
  EXPECT_FALSE(pg->Pause);
  EXPECT_FALSE(pg->Paused->activeSelf());
  EXPECT_FALSE(AudioListener::pause);
  EXPECT_EQ(Time::timeScale, 1.0f);
  EXPECT_EQ(LogCount("Resumed"), 1);

  pg->Next();
  // levelSelection's Start reads this flag to open on the chapter list instead of the title, and
  // then clears it.
  EXPECT_TRUE(game::PauseGame::IsNextLevelButtonClick);
}

}  // namespace
