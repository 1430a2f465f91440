// The menu controller on a small menu built in code: start-up on a fresh and a returning
// install, the back button's states, the panel counters, the sliders, the first-run gift, the
// rewarded videos through the ad manager, the upgrade reminder and the links.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/application.h"
#include "engine/platform/settings.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/slider.h"
#include "game/ads/admob_controller.h"
#include "game/core_test_scene.h"
#include "game/menus/level_selection.h"
#include "game/menus/main_menu.h"
#include "game/weapon/input.h"
#include "kit/ads/simulation.h"
#include "game/game_content.h"

using namespace engine;
using coretest::Frames;
using game::MainMenu;
namespace keys = game::keys;

namespace {

// Drives MainMenu without the scene file: the fixture builds bare objects for its fields, lets
// frames run its start-up, then calls the button handlers directly and reads back panels, saved
// keys and log lines. Saved keys steer the start-up, so tests set them before the first frame;
// FirstTime at 1 stands for a returning install. Tests that need adverts launch the ad manager
// first, and simulated time carries the delayed calls. Waits are mostly checked from both sides,
// just before and just after the expected moment.
class MenusMainMenu : public coretest::MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
  }
  void TearDown() override {
    MissionTest::TearDown();
  }

  // The controller with every panel hidden, as the scene has them; Start runs on the next frame.
  MainMenu* MakeMenu(const std::string& name = "MenuManager") {
    auto* m = Obj(name)->AddComponent<MainMenu>();
    for (auto [field, id] : std::vector<std::pair<MainMenu::GameObjectRef*, const char*>>{
             {&m->MainPanel, "MainPanel"}, {&m->GunSelection1, "GunSelection1"}, {&m->LevelSelection, "LevelSelection"},
             {&m->GunUpgradation, "GunUpgradation"}, {&m->Top_Bar, "Top_Bar"}, {&m->Guns, "Guns"},
             {&m->SettingPanel, "SettingPanel"}, {&m->QuitPanel, "QuitPanel"}, {&m->ShopPanel, "ShopPanel"},
             {&m->MorePanel, "MorePanel"}, {&m->RecommendPanel, "RecommendPanel"}, {&m->SorryPanel, "SorryPanel"},
             {&m->RewardPanel, "RewardPanel"}, {&m->getRewrdPopup, "getRewrdPopup"}, {&m->getRewrdPopup1, "getRewrdPopup1"},
             {&m->Noadpannel, "Noadpannel"}, {&m->recpannel, "recpannel"}, {&m->Shop1, "Shop1"},
             {&m->TutorialBg, "TutorialBg"}, {&m->TutorialBg_Levels, "TutorialBg_Levels"}, {&m->Arrowtutorial, "Arrowtutorial"},
             {&m->Guntutorial, "Guntutorial"}, {&m->gunarrows, "gunarrows"}})
      *field = Obj(id, false);
    // These begin visible, so a test that finds one hidden knows the controller hid it.
    for (auto [field, id] : std::vector<std::pair<MainMenu::GameObjectRef*, const char*>>{
             {&m->Top_BarButton, "Top_BarButton"}, {&m->getrewardPanel, "getrewardPanel"}, {&m->RewardGun, "RewardGun"},
             {&m->WatchVideoBtn1, "WatchVideoBtn1"}, {&m->Arrowanim, "Arrowanim"}, {&m->Ltopbar, "Ltopbar"}})
      *field = Obj(id, true);
    m->shopbtn = Obj("shopbtn")->AddComponent<Button>();
    GameObject* up = Obj("gunupgradebtn");
    up->AddComponent<Image>();
    up->AddComponent<Button>();
    GameObject* label = Obj("Text");
    // The label has to be a child of the button, since the fresh install test reaches it with
    // GetComponentInChildren.
    label->transform()->SetParent(up->transform());
    label->AddComponent<Text>();
    m->gunupgradebtn = up;
    m->CoinAnimation = Obj("CoinAnimation");
    // The coins start inactive so that ActiveChildren can count them as the burst turns them on.
    for (int i = 0; i < 10; ++i) Obj("Coin " + std::to_string(i), false)->transform()->SetParent(m->CoinAnimation->transform());
    m->MenuScore = TextObj("MenuScore");
    m->TopBarScore = TextObj("TopBarScore");
    m->musicslidertxt = TextObj("musicslidertxt");
    m->soundSlidertxt = TextObj("soundSlidertxt");
    m->MusicOfMenu = Obj("MusicOfMenu")->AddComponent<AudioSource>();
    m->SoundAudioSource = Obj("SoundAudioSource")->AddComponent<AudioSource>();
    m->MusicSlider = Obj("MusicSlider")->AddComponent<Slider>();
    m->SoundSlider = Obj("SoundSlider")->AddComponent<Slider>();
    // Both sliders start at full, so a lower music value after start-up can only have come from
    // the saved key.
    m->MusicSlider->set_value(1);
    m->SoundSlider->set_value(1);
    GameObject* click = Obj("ClickSound", false);
    click->AddComponent<AudioSource>()->clip = AudioClip::Load("button_click");
    click->AddComponent<game::RemoveWhenSilent>();
    m->ClickSound = click;
    return m;
  }
  // Use this when the saved keys are already in place. A test that must change a field before
  // start-up calls MakeMenu and runs the frame itself.
  MainMenu* Started(const std::string& name = "MenuManager") {
    MainMenu* m = MakeMenu(name);
    Frames(1);
    return m;
  }
  // An empty reference counts as hidden. Only the object's own flag is read, so a hidden parent
  // makes no difference.
  static bool On(const MainMenu::GameObjectRef& g) { return g && g->activeSelf(); }
  static int ActiveChildren(GameObject* g) {
    int n = 0;
    for (GameObject* c : g->children()) n += c->activeSelf();
    return n;
  }
  // A launched ad manager, past its preload.
  static game::GoogleAdMobController* Launch() {
    // The five seconds let the first adverts load; the coin video test relies on rewardedAd being
    // filled when this returns.
    GameObject* g = data::InstantiateFile("prefabs/ads/ad_manager");
    RunFor(5);
    return g->GetComponent<game::GoogleAdMobController>();
  }
  // Counts requests in the log, not adverts shown. The total includes earlier requests, so callers
  // compare it with a base taken beforehand.
  static int Interstitials() { return LogCount("ShowInterstitialAd(0)"); }

  gametest::GameContent content_;
};

TEST_F(MenusMainMenu, FreshInstallShowsTheGiftAndTheTutorialOnceOnly) {
  MainMenu* m = Started();
  EXPECT_EQ(MainMenu::Instance.get(), m);
  EXPECT_TRUE(On(m->RewardPanel));
  EXPECT_EQ(m->myCount, 1);
  EXPECT_EQ(m->CoinNumber, 1);
  for (auto* g : {&m->TutorialBg, &m->TutorialBg_Levels, &m->Arrowtutorial, &m->Guntutorial, &m->gunarrows, &m->MainPanel})
    EXPECT_TRUE(On(*g)) << (*g)->name();
  for (auto* g : {&m->Arrowanim, &m->Ltopbar, &m->WatchVideoBtn1, &m->RewardGun, &m->RecommendPanel, &m->gunupgradebtn,
                  &m->LevelSelection})
    EXPECT_FALSE(On(*g)) << (*g)->name();
  // The upgrade button is switched off in three parts: the button no longer reacts, and its image
  // and label are no longer drawn.
  EXPECT_FALSE(m->gunupgradebtn->GetComponent<Button>()->interactable());
  EXPECT_FALSE(m->gunupgradebtn->GetComponent<Image>()->enabled());
  EXPECT_FALSE(m->gunupgradebtn->GetComponentInChildren<Text>(true)->enabled());
  EXPECT_EQ(keys::FirstTime.get(), 1);
  EXPECT_EQ(keys::AppOpen1st.get(), 1);
  EXPECT_EQ(m->BackString, "");
  EXPECT_TRUE(m->IsInvoking("ShowAds"));
  EXPECT_TRUE(m->IsInvoking("UpdateCoin"));

  // The next visit: no gift, the rifle offer gone once it was earned.
  keys::Done1.set(1);
  // The old menu must be gone before the next one starts, or the newcomer would destroy itself as
  // a duplicate. Its panels are separate objects and stay behind, so the checks below go through
  // the new menu's own fields.
  Destroy(m->gameObject());
  Frames(1);
  m = Started("MenuManager2");
  EXPECT_FALSE(On(m->RewardPanel));
  EXPECT_TRUE(On(m->WatchVideoBtn1));
  EXPECT_FALSE(On(m->RewardGun));
  EXPECT_TRUE(On(m->MainPanel));
  EXPECT_EQ(m->myCount, 0);
  EXPECT_EQ(m->CoinNumber, 0);
}

TEST_F(MenusMainMenu, ASecondMenuDestroysItself) {
  MainMenu* first = Started();
  // A Ref reads as empty once its object is destroyed, so the duplicate can be tested after the
  // frames without touching a dead pointer.
  Ref<MainMenu> second = MakeMenu("MenuManager (copy)");
  Frames(2);
  EXPECT_EQ(MainMenu::Instance.get(), first);
  EXPECT_FALSE(second);
  EXPECT_EQ(GameObject::Find("MenuManager (copy)"), nullptr);
}

TEST_F(MenusMainMenu, NextFromAMissionOpensTheLevelSelectionAndBackGoesToTheGuns) {
  keys::FirstTime.set(1);
  // Has to be set before the menu starts, because start-up is where it selects the level selection
  // instead of the main panel.
  game::GameStat::DummyStats = 1;
  MainMenu* m = Started();
  EXPECT_TRUE(On(m->LevelSelection));
  EXPECT_TRUE(On(m->Top_Bar));
  EXPECT_FALSE(On(m->MainPanel));
  EXPECT_EQ(m->BackString, "BacktoGuns");
  m->Back();
  EXPECT_FALSE(On(m->LevelSelection));
  EXPECT_TRUE(On(m->GunSelection1));
  EXPECT_EQ(m->BackString, "GunSelection");
}

TEST_F(MenusMainMenu, BackActsOnceByStateAndShop) {
  struct Row {
    const char* state;
    bool shop;
    std::vector<std::pair<const char*, bool>> after;  // panel, shown
    const char* next;
  };
  // With the shop open, Back closes the shop and leaves the screen beneath it; without it, Back
  // moves one screen towards the main panel. "Upgrade" is the exception: with the shop open it
  // also brings back the guns and top bar and becomes "GunUpgradation", while without the shop it
  // changes no screen. From "BacktoGuns", for example, the first press closes the shop and a
  // second would reach the gun selection.
  const std::vector<Row> rows = {
      {"", true, {{"ShopPanel", false}, {"Top_Bar", false}}, ""},
      {"GunSelection", true, {{"ShopPanel", false}, {"GunSelection1", true}, {"MainPanel", false}}, "GunSelection"},
      {"GunSelection", false, {{"MainPanel", true}, {"GunSelection1", false}}, "GunSelection"},
      {"BacktoGuns", true, {{"ShopPanel", false}, {"LevelSelection", true}}, "BacktoGuns"},
      {"BacktoGuns", false, {{"LevelSelection", false}, {"GunSelection1", true}}, "GunSelection"},
      {"Upgrade", true, {{"ShopPanel", false}, {"GunUpgradation", true}, {"Guns", true}, {"Top_Bar", true}}, "GunUpgradation"},
      {"Upgrade", false, {{"GunUpgradation", true}, {"GunSelection1", false}}, "Upgrade"},
      {"GunUpgradation", true, {{"ShopPanel", false}, {"GunUpgradation", true}}, "GunUpgradation"},
      {"GunUpgradation", false, {{"GunUpgradation", false}, {"GunSelection1", true}}, "GunSelection"},
  };
  keys::FirstTime.set(1);
  MainMenu* m = Started();
  const std::vector<MainMenu::GameObjectRef*> panels = {&m->MainPanel, &m->GunSelection1, &m->LevelSelection,
                                                         &m->GunUpgradation, &m->ShopPanel, &m->Top_Bar, &m->Guns};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.state) + (r.shop ? " with the shop" : ""));
    const std::string screen = r.state == std::string("GunSelection") ? "GunSelection1"
                               : r.state == std::string("BacktoGuns") ? "LevelSelection"
                               : r.state == std::string("") ? "MainPanel" : "GunUpgradation";
    // Every panel is set again for each row, so no row inherits the result of the one before. The
    // top bar starts shown on all screens but the main panel.
    for (auto* p : panels) (*p)->SetActive((*p)->name() == screen || ((*p)->name() == "Top_Bar" && screen != "MainPanel"));
    m->ShopPanel->SetActive(r.shop);
    m->BackString = r.state;
    // The counter goes up by exactly one per press, even for the row where no screen changes.
    const int counter = m->Ads_Counter;
    m->Back();
    EXPECT_EQ(m->Ads_Counter, counter + 1);
    // GameObject::Find passes over inactive objects, so a null result means the panel is hidden.
    for (auto [name, shown] : r.after) EXPECT_EQ(GameObject::Find(name) != nullptr, shown) << name;
    EXPECT_EQ(m->BackString, r.next);
  }
  Frames(1);
  // The controller logs a missing field instead of stopping, so a count of zero shows that no row
  // ran into an unwired one.
  EXPECT_EQ(LogCount("is not set"), 0);
  EXPECT_NE(GameObject::Find("ClickSound(Clone)"), nullptr);  // each press plays a copy
}

TEST_F(MenusMainMenu, CoinShopFromTheSorryPanelReturnsToTheUpgradeScreen) {
  keys::FirstTime.set(1);
  MainMenu* m = Started();
  m->MainPanel->SetActive(false);
  m->GunUpgradation->SetActive(true);
  m->SorryPanel->SetActive(true);
  m->BackString = "Upgrade";  // the buy button was pressed
  m->GetItNow();
  EXPECT_TRUE(On(m->ShopPanel));
  EXPECT_FALSE(On(m->SorryPanel));
  EXPECT_FALSE(On(m->GunUpgradation));
  EXPECT_FALSE(On(m->Guns));
  EXPECT_EQ(m->Ads_Counter, 2);
  // Opening the shop hid the upgrade screen and the guns, so Back has to restore both. The state
  // then becomes "GunUpgradation", which lets the next press leave for the gun selection instead
  // of staying here.
  m->Back();
  EXPECT_FALSE(On(m->ShopPanel));
  EXPECT_TRUE(On(m->GunUpgradation));
  EXPECT_TRUE(On(m->Guns));
  EXPECT_TRUE(On(m->Top_Bar));
  EXPECT_EQ(m->BackString, "GunUpgradation");
}

TEST_F(MenusMainMenu, LeavingTheUpgradeScreenPointsTheCameraAtTheRifle) {
  keys::FirstTime.set(1);
  MainMenu* m = Started();
  GameObject* camObj = Obj("Main Camera");
  // No menu field points to the camera or the rifle, so these tags are what Back has to find them
  // by. Both must exist before it is called.
  camObj->set_tag("MainCamera");
  camObj->AddComponent<Camera>();
  auto* follow = camObj->AddComponent<game::MyCameraFollow>();
  GameObject* rifle = Obj("Rifle");
  rifle->set_tag("GUN");
  m->BackString = "GunUpgradation";
  m->GunUpgradation->SetActive(true);
  m->Back();
  EXPECT_EQ(follow->target.get(), rifle->transform());
  EXPECT_FLOAT_EQ(follow->offset.x, 0.05f);
  EXPECT_FLOAT_EQ(follow->offset.y, 0.13f);
  EXPECT_FLOAT_EQ(follow->offset.z, -0.6f);
  EXPECT_TRUE(On(m->GunSelection1));
}

TEST_F(MenusMainMenu, EveryFourthSettingsOrQuitOpeningAsksForAnInterstitial) {
  keys::FirstTime.set(1);
  MainMenu* m = Started();
  const int base = Interstitials();
  // Sett runs 1, 2, 3, 0, and the request comes as it wraps, at openings 4 and 8; i / 4 is
  // whole-number division, so opening 7 still expects one. The three quit openings in between show
  // that Quitt counts separately.
  for (int i = 1; i <= 8; ++i) {
    m->OpenSettings();
    m->CloseSettings();
    if (i <= 3) m->OpenQuit();
    EXPECT_EQ(Interstitials(), base + i / 4) << "opening " << i;
    EXPECT_EQ(keys::Sett.get(), i % 4);
  }
  EXPECT_EQ(keys::Quitt.get(), 3);
  // The fourth quit opening wraps its own counter and adds one request to the two from the
  // settings, hence base + 3.
  m->OpenQuit();
  EXPECT_EQ(keys::Quitt.get(), 0);
  EXPECT_EQ(Interstitials(), base + 3);
  EXPECT_TRUE(On(m->QuitPanel));
  m->CloseQuit();
  EXPECT_FALSE(On(m->QuitPanel));
}

TEST_F(MenusMainMenu, MusicVolumeIsRestoredAndSavedSoundVolumeIsNot) {
  struct Case {
    float value;
    const char* text;
  };
  // The text is the value times 100, rounded with halves going up: 0.354 gives 35.4 and "35",
  // while 0.125 gives exactly 12.5 and "13".
  for (Case c : {Case{0.354f, "35"}, Case{0.125f, "13"}, Case{0.f, "0"}, Case{1.f, "100"}}) {
    SCOPED_TRACE(c.value);
    // The previous case's menu and saved keys must go first: a surviving menu would make the new
    // one destroy itself, and the saved volume is read only at start-up.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::FirstTime.set(1);
    keys::MusicValue.set(c.value);
    MainMenu* m = Started();
    EXPECT_FLOAT_EQ(m->MusicSlider->value(), c.value);
    EXPECT_FLOAT_EQ(m->MusicOfMenu->volume, c.value);
    EXPECT_EQ(m->musicslidertxt->text, c.text);

    m->SoundSlider->set_value(c.value);
    m->SoundSliderValueChange();
    EXPECT_FLOAT_EQ(m->SoundAudioSource->volume, c.value);
    EXPECT_EQ(m->soundSlidertxt->text, c.text);
  }
  // Moving the music slider saves it; the sound slider starts from the scene's value.
  ResetAll();
  PlayerPrefs::OpenInMemory();
  keys::FirstTime.set(1);
  MainMenu* m = MakeMenu();
  // Set between building and starting the menu, in place of the value a scene would supply.
  m->SoundSlider->set_value(0.8f);
  Frames(1);
  m->MusicSlider->set_value(0.4f);
  m->MusicSliderValueChange();
  EXPECT_FLOAT_EQ(keys::MusicValue.get(), 0.4f);
  m->SoundSlider->set_value(0.2f);
  m->SoundSliderValueChange();
  // The music key still holds 0.4 after the sound slider moved to 0.2, so the two handlers do not
  // share a key.
  EXPECT_FLOAT_EQ(keys::MusicValue.get(), 0.4f);
  EXPECT_FALSE(PlayerPrefs::HasKey("SoundValue"));
}

TEST_F(MenusMainMenu, GiftBurstsTenCoinsThenPaysTenThousandAfterOneAndAHalfSeconds) {
  keys::coins.set(250);
  MainMenu* m = Started();
  GameObject* burst = m->CoinAnimation.get();
  m->RewardPanelClose();
  // The frame on which each coin appears: 0.15 s apart (to the frame).
  std::vector<int> shownAt = {0};
  // At 60 frames a second, 0.15 s is 9 frames, and a gap of 10 allows for a timer that falls just
  // past a frame. The first coin appears at once as entry 0, and the tenth is due at 9 x 0.15 =
  // 1.35 s, before the payment at 1.5 s. Two coins on one frame would record the same number twice
  // and fail the gap check.
  for (int frame = 1; frame <= 96; ++frame) {  // to 1.6 s
    Frames(1);
    while (int(shownAt.size()) < ActiveChildren(burst)) shownAt.push_back(frame);
    // By now the burst is complete but nothing may be paid yet, and the panel must still be up.
    if (frame == 84) {  // 1.4 s
      EXPECT_EQ(keys::coins.get(), 250);
      EXPECT_TRUE(On(m->RewardPanel));
    }
  }
  ASSERT_EQ(shownAt.size(), 10u);
  for (size_t i = 1; i < shownAt.size(); ++i) {
    EXPECT_GE(shownAt[i] - shownAt[i - 1], 9) << i;
    EXPECT_LE(shownAt[i] - shownAt[i - 1], 10) << i;
  }
  EXPECT_EQ(keys::coins.get(), 10250);
  EXPECT_FALSE(On(m->RewardPanel));
  EXPECT_FALSE(On(m->CoinAnimation));
  EXPECT_EQ(m->CoinNumber, 9);
  // The score texts may trail the saved coins, so they get a moment to catch up.
  RunFor(0.3);
  EXPECT_EQ(m->MenuScore->text, "10250");
  EXPECT_EQ(m->TopBarScore->text, "10250");
  EXPECT_FALSE(m->IsInvoking("DoAnimation"));
}

TEST_F(MenusMainMenu, CoinVideoPaysFiveHundredAndShowsThePopupFor2_3Seconds) {
  // The reward is earned one second into the video, which puts the check at 1.5 s after that
  // point.
  kit::AdsSimulation::Update([](kit::AdsSimulationSettings& s) { s.rewardAfterSeconds = 1; });
  keys::FirstTime.set(1);
  keys::coins.set(40);
  game::GoogleAdMobController* ads = Launch();
  MainMenu* m = Started();
  m->getrewardPanel->SetActive(true);
  m->CancelInvoke("UpdateCoin");  // the texts must follow the reward by themselves
  // Taken before the click, so the test closes the very video it started, whatever the
  // controller's field holds later.
  auto video = ads->rewardedAd;
  ASSERT_TRUE(video);
  m->RewardedVideoClick();
  EXPECT_EQ(ads->Option, 4);
  RunFor(1.5);
  // The reward has been earned but the coins have not moved: payment waits until the video is
  // closed.
  EXPECT_EQ(keys::coins.get(), 40);
  // Blanked so that "540" below can only have been written by the reward itself.
  m->MenuScore->text = m->TopBarScore->text = "";
  video->Close();
  // Stepping frame by frame, for at most 60, stops on the frame that pays, so the popup's time is
  // measured from there.
  int frames = 0;
  while (keys::coins.get() == 40 && frames++ < 60) Frames(1);
  EXPECT_EQ(keys::coins.get(), 540);
  EXPECT_EQ(m->MenuScore->text, "540");
  EXPECT_EQ(m->TopBarScore->text, "540");
  EXPECT_TRUE(On(m->getRewrdPopup));
  EXPECT_FALSE(On(m->getrewardPanel));
  // The popup is still up at 2.2 s and gone at 2.4 s, which brackets its 2.3 s.
  RunFor(2.2);
  EXPECT_TRUE(On(m->getRewrdPopup));
  RunFor(0.2);
  EXPECT_FALSE(On(m->getRewrdPopup));
}

TEST_F(MenusMainMenu, RifleVideoFromTheMainPanelEquipsTheKM50ForGood) {
  keys::FirstTime.set(1);
  game::GoogleAdMobController* ads = Launch();
  MainMenu* m = Started();
  m->UnlockMainMenuGun();
  // Option tells the ad controller which reward to hand out: 6 for the rifle here, 4 for the coins
  // in the test above.
  EXPECT_EQ(ads->Option, 6);
  // Not on the main panel: the reward belongs to another screen.
  m->MainPanel->SetActive(false);
  // Completes the reward directly, without playing a video. The refused call does not use up the
  // choice, so the second call pays without another click.
  ads->GiveRewardedVideoComplete();
  EXPECT_EQ(keys::KM50.get(), 0);
  EXPECT_TRUE(On(m->RewardGun));

  m->MainPanel->SetActive(true);
  ads->GiveRewardedVideoComplete();
  EXPECT_EQ(keys::KM50.get(), 1);
  EXPECT_EQ(keys::Done1.get(), 1);
  EXPECT_EQ(keys::gun.get(), 2);
  EXPECT_EQ(keys::GunCurrentSprite.get(), 2);
  EXPECT_FALSE(On(m->RewardGun));
  EXPECT_TRUE(On(m->getRewrdPopup1));
  // This popup stays longer than the coin one: still up at 2.75 s, gone by 2.95 s.
  RunFor(2.75);
  EXPECT_TRUE(On(m->getRewrdPopup1));
  RunFor(0.2);
  EXPECT_FALSE(On(m->getRewrdPopup1));
}

TEST_F(MenusMainMenu, NoVideoReadyShowsTheNoVideoPanelAndPaysNothing) {
  // Must come before Launch, which preloads adverts; a video already loaded would still be ready
  // to show.
  kit::AdsSimulation::SetFill(false);
  keys::FirstTime.set(1);
  Launch();
  MainMenu* m = Started();
  for (bool gunVideo : {false, true}) {
    // Hidden again for each round, so the second handler has to open the panel itself.
    m->Noadpannel->SetActive(false);
    if (gunVideo) m->UnlockMainMenuGun();
    else m->RewardedVideoClick();
    RunFor(0.5);
    EXPECT_TRUE(On(m->Noadpannel)) << gunVideo;
  }
  EXPECT_EQ(keys::coins.get(), 0);
  EXPECT_EQ(keys::KM50.get(), 0);
}

TEST_F(MenusMainMenu, UpgradeReminderOnlyForTheStarterRifleWithoutScopeFromLevelTwo) {
  struct Case {
    int gun, scope, unlocked;
    bool reminds;
  };
  // All three conditions must hold: gun 0, no scope, and level_complete at 2 or more. The last
  // three cases each break just one of them.
  for (Case c : {Case{0, 0, 2, true}, Case{0, 0, 9, true}, Case{0, 0, 1, false}, Case{2, 0, 2, false}, Case{0, 1, 5, false}}) {
    SCOPED_TRACE(::testing::Message() << c.gun << " " << c.scope << " " << c.unlocked);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::FirstTime.set(1);
    MainMenu* m = Started();
    GameObject* levels = Obj("LevelScreen", false);  // its own start-up is not under test
    auto* sel = levels->AddComponent<game::MyLevelSelection>();
    sel->backon = Obj("backon")->AddComponent<Button>();
    // Assigned by hand because the object is inactive and its own start-up does not run; checkGun
    // reaches the back button through it.
    game::MyLevelSelection::Instance = sel;
    keys::gun.set(c.gun);
    keys::GunScope1.set(c.scope);
    keys::level_complete.set(c.unlocked);
    m->checkGun();
    EXPECT_EQ(On(m->recpannel), c.reminds);
    // The reminder also locks the level screen's back button, so the two always disagree.
    EXPECT_EQ(sel->backon->interactable(), !c.reminds);
  }
}

TEST_F(MenusMainMenu, FrameRulesForTheShopButtonTopBarAndUpgradeShortcut) {
  MainMenu* m = Started();  // a first-run visit: no shop highlight on the level screen
  m->MainPanel->SetActive(false);
  m->LevelSelection->SetActive(true);
  Frames(1);
  EXPECT_FALSE(m->shopbtn->interactable());
  EXPECT_FALSE(On(m->Shop1));
  // Start-up left this at 1 for the first-run visit. Clearing it lets the next frame show the
  // highlight, so the rule is checked every frame and not just at start-up.
  m->myCount = 0;
  Frames(1);
  EXPECT_TRUE(On(m->Shop1));

  m->LevelSelection->SetActive(false);
  m->MainPanel->SetActive(true);
  m->Top_Bar->SetActive(true);
  m->ShopPanel->SetActive(true);
  Frames(1);
  EXPECT_TRUE(m->shopbtn->interactable());
  EXPECT_FALSE(On(m->Shop1));
  EXPECT_TRUE(On(m->Top_Bar));  // the shop keeps the top bar
  // With the shop gone, the main panel's own rule applies again and hides the top bar within a
  // frame.
  m->ShopPanel->SetActive(false);
  Frames(1);
  EXPECT_FALSE(On(m->Top_Bar));

  EXPECT_TRUE(On(m->Top_BarButton));
  m->GunUpgradation->SetActive(true);
  Frames(1);
  EXPECT_FALSE(On(m->Top_BarButton));

  // A missing object is printed once and the menu carries on.
  m->Shop1 = nullptr;
  // Three frames meet the empty field three times, yet only one line may be logged.
  Frames(3);
  EXPECT_EQ(LogCount("Shop1 is not set"), 1);
  m->CoinAnimation->SetActive(false);
  m->OpenShop();
  EXPECT_TRUE(On(m->ShopPanel));
}

TEST_F(MenusMainMenu, LinksOpenTheDeploymentPagesAndQuitWaitsATenthOfASecond) {
  keys::FirstTime.set(1);
  MainMenu* m = Started();
  m->MorePanel->SetActive(true);
  struct Case {
    void (MainMenu::*handler)();
    const char* key;
  };
  for (Case c : {Case{&MainMenu::MoreYes, "links.developer_page"}, Case{&MainMenu::RateUS, "links.store_page"},
                 Case{&MainMenu::MoreApps, "links.store_page_second"}, Case{&MainMenu::PrivacyPolicy, "links.privacy_policy"}}) {
    (m->*c.handler)();
    // Each address must appear exactly once right after its handler ran, so the four settings have
    // to hold different links.
    EXPECT_EQ(LogCount("OpenURL: " + Settings::GetString(c.key)), 1) << c.key;
  }
  EXPECT_FALSE(On(m->MorePanel));
  m->OpenLink("https://example.invalid/other");
  EXPECT_EQ(LogCount("OpenURL: https://example.invalid/other"), 1);

  m->YesQuit();
  // Looks at 0.05 s and again at 0.15 s, on either side of the tenth of a second.
  RunFor(0.05);
  EXPECT_FALSE(Application::quitRequested());
  RunFor(0.1);
  EXPECT_TRUE(Application::quitRequested());
}

}  // namespace
