// Level set-up (firing position, night sky, white fade, HUD) and the magazine: one icon per fire
// press, the 3.5 s reload when it is empty, and the cases that keep a reload from ending.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/scene_file.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/core/enemy_counter.h"
#include "game/weapon/input.h"
#include "game/weapon/level_loading.h"
#include "kit/touch/touch_controls.h"
#include "kit/touch/touch_input.h"
#include "weapon_fixture.h"

using namespace engine;
using weapontest::Frames;
using weapontest::Make;
namespace keys = game::keys;

namespace {

// Drives level_loading with simulated "Fire1" presses and a counted number of frames, then checks
// what the start, a press and a reload have changed. SetUp stores a magazine of two and an
// undecided mission; Build assembles the scene and starts the component. A press lowers
// WhiteBullets, raises bullet_count and hides an icon, and the press that empties the magazine
// schedules wait_for_bullets, which refills it. While that wait runs, temp is true and ReloadFlag
// is false. Keys that the start reads, such as NumOfBullets, must be set before Build.
class MagazineTest : public weapontest::WeaponTest {
 protected:
  void SetUp() override {
    WeaponTest::SetUp();
    keys::NumOfBullets.set(2);
    keys::level_failed_complete.set("null");
    tally = Make("GameManager")->AddComponent<game::EnemyCounter>();
    // Must be above zero for a reload to finish; one test sets it to 0 in mid-reload to show that.
    tally->TotalEnemies = 3;
  }

  // The magazine's scene: six icons, the HUD and the two tagged rifle models.
  game::level_loading* Build() {
    GameObject* go = Make("LevelLoading");
    // Keeps the component from starting until its references are assigned; activating the object
    // and running one frame at the end of Build then starts it.
    go->SetActive(false);
    auto* l = go->AddComponent<game::level_loading>();
    for (int i = 0; i < 6; ++i) {
      icons.push_back(Make("Bullet" + std::to_string(i)));
      l->ammo_white.emplace_back(icons.back());
    }
    l->FireButton = fire = Make("FireButton");
    l->MyScope = scope = Make("Scope");
    zoomControl = Make("ZoomSlider")->AddComponent<Slider>();
    l->ZoomSlider = zoomControl;
    l->ReloadSound = sound = Make("ReloadSound");
    // Hidden at first, so that finding it active later shows the reload switched it on.
    sound->SetActive(false);
    // Both tags are needed, because the gun key decides which model the clip starts on and which
    // one the stop reaches.
    for (const char* tag : {"gun_used", "gun_used2"}) {
      GameObject* model = Make(std::string("Model_") + tag);
      model->set_tag(tag);
      Animation* a = model->AddComponent<Animation>();
      AnimationClip reload;
      reload.name = "Reload";
      reload.length = 10.0f;  // outlasts the reload: only a stop ends it
      a->AddClip(reload);
      // A clip that began by itself would make IsPlaying say nothing about the reload.
      a->playAutomatically = false;
      (std::string(tag) == "gun_used" ? used : used2) = a;
    }
    go->SetActive(true);
    Frames(1);
    return l;
  }

  // A fire press seen in the next frame.
  static void Press() {
    // The frame after the release ends this press, so the next call counts as a new one. One call
    // therefore takes two frames.
    kit::TouchDriver::Press("Fire1");
    Frames(1);
    kit::TouchDriver::Release("Fire1");
    Frames(1);
  }

  // The active state of the icons in creation order, so that a test can compare the whole magazine
  // at once.
  std::vector<bool> Shown() const {
    std::vector<bool> v;
    for (GameObject* i : icons) v.push_back(i->activeSelf());
    return v;
  }

  // SetUp fills tally and Build fills the rest. They point into the current scene, so after
  // ResetAll they are stale until both have run again.
  game::EnemyCounter* tally = nullptr;
  // Build appends to this list and does not empty it, so a test that builds repeatedly must clear
  // it first.
  std::vector<GameObject*> icons;
  GameObject *fire = nullptr, *scope = nullptr, *sound = nullptr;
  Slider* zoomControl = nullptr;
  Animation *used = nullptr, *used2 = nullptr;  // models tagged "gun_used", "gun_used2"
};

TEST_F(MagazineTest, EmptyMagazineReloadsAndRefills) {
  auto* l = Build();
  // Build leaves all six icons shown. The four hidden here must stay hidden after the refill,
  // which shows two for gun 0 with magazine 0.
  for (size_t i = 2; i < icons.size(); ++i) icons[i]->SetActive(false);  // a magazine of two
  EXPECT_EQ(game::level_loading::instance.get(), l);
  EXPECT_EQ(l->WhiteBullets, 2);

  Press();
  // WhiteBullets went from 2 to 1 and the icon at index 1 was hidden: the magazine empties from
  // its highest icon down.
  EXPECT_EQ(Shown(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_FALSE(l->temp);
  Press();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false, false, false, false}));
  EXPECT_TRUE(l->temp);
  EXPECT_FALSE(l->ReloadFlag);
  EXPECT_FALSE(fire->activeSelf());
  EXPECT_FALSE(scope->activeSelf());
  EXPECT_FALSE(zoomControl->interactable());
  EXPECT_TRUE(sound->activeSelf());
  EXPECT_TRUE(used2->IsPlaying("Reload"));
  EXPECT_FLOAT_EQ((*used2)["Reload"]->speed, 1.1f);

  // 204 frames are 3.4 s, just short of the end; the ten frames after the check carry the time
  // past 3.5 s.
  Frames(int(3.4 * 60));
  EXPECT_TRUE(l->temp) << "the reload lasts 3.5 s";
  Frames(10);
  EXPECT_TRUE(LogContains("Reload"));
  EXPECT_FALSE(l->temp);
  EXPECT_TRUE(l->ReloadFlag);
  EXPECT_EQ(l->bullet_count, 0);
  EXPECT_EQ(l->WhiteBullets, 2);
  EXPECT_EQ(Shown(), (std::vector<bool>{true, true, false, false, false, false}));
  EXPECT_TRUE(zoomControl->interactable());
  EXPECT_FALSE(sound->activeSelf());
  EXPECT_FALSE(used2->IsPlaying("Reload"));
  EXPECT_FALSE(fire->activeSelf()) << "fire comes back only after the tutorial";
  EXPECT_FALSE(scope->activeSelf());
  // The rifle was not zoomed when the reload began, so there is no scope to return to.
  EXPECT_FALSE(LogContains("ZOOMING.....TRUE"));
}

TEST_F(MagazineTest, ReloadLeavesAndReturnsToTheScopeAfterTheTutorial) {
  // With the tutorial done, the reload leaves the scope at its start and shows the fire and scope
  // buttons again at its end.
  keys::Tutorial.set(1);
  keys::gun.set(2);
  weapontest::ScopeRig rig;
  rig.Start();
  keys::NumOfBullets.set(1);  // after the rifles' start, which set it from the rifle
  // Sets up a zoomed state by hand: rifle zooming, normal view off, bar part way up. The reload
  // then has to change all three.
  rig.gun[0]->Zooming = true;
  rig.view->set_enabled(false);
  rig.bar->SetValueWithoutNotify(0.6f);
  rig.zoom->Gun = rig.rifles[0];
  auto* l = Build();

  Press();
  ASSERT_TRUE(l->temp);
  EXPECT_EQ(rig.bar->value(), 0);
  EXPECT_TRUE(rig.view->enabled());
  EXPECT_FALSE(rig.gun[0]->Zooming);

  Frames(int(3.6 * 60));
  EXPECT_FALSE(l->temp);
  // The scope comes back with the bar at 1, not at the 0.6 it had before the reload.
  EXPECT_EQ(rig.bar->value(), 1);
  EXPECT_FALSE(rig.view->enabled());
  EXPECT_TRUE(rig.gun[0]->Zooming);
  EXPECT_TRUE(LogContains("ZOOMING.....TRUE"));
  EXPECT_TRUE(scope->activeSelf());
  EXPECT_TRUE(fire->activeSelf());
  // Six icons although only one round was stored: the refill goes by the gun and its magazine, not
  // by NumOfBullets.
  EXPECT_EQ(Shown(), std::vector<bool>(6, true));
}

TEST_F(MagazineTest, IconsShownAfterAReloadByRifleAndMagazine) {
  struct Case {
    // For gun 0 the magazine decides: 0, 1, 2 and 3 show 2, 3, 4 and 4 icons. The rows for guns 1,
    // 2 and 3 expect 4, 6 and 6.
    int gun, magazine;
    int shown;
  } cases[] = {{0, 0, 2}, {0, 1, 3}, {0, 2, 4}, {0, 3, 4}, {1, 0, 4}, {2, 0, 6}, {3, 2, 6}};
  for (const Case& c : cases) {
    // Each case needs a new scene and an empty store, or keys from the case before would leak in.
    // SetUp must follow, because the reset also removed its enemy counter.
    ResetAll();
    PlayerPrefs::OpenInMemory();
    icons.clear();
    SetUp();
    keys::gun.set(c.gun);
    keys::GunMagazine1.set(c.magazine);
    auto* l = Build();
    // With every icon hidden first, those found active afterwards are exactly the ones the refill
    // showed.
    for (GameObject* i : icons) i->SetActive(false);
    // Called directly, without presses or the wait, since only the refill matters here.
    l->wait_for_bullets();
    std::vector<bool> want(6, false);
    for (int i = 0; i < c.shown; ++i) want[size_t(i)] = true;
    EXPECT_EQ(Shown(), want) << "gun " << c.gun << " magazine " << c.magazine;
  }
}

TEST_F(MagazineTest, ReloadClipPlaysAndStopsOnTheTaggedModel) {
  // Start: "gun_used" for rifle 2, else "gun_used2". End: "gun_used2" for rifle 0, else "gun_used".
  struct Case {
    int gun;
    bool startsOnUsed, stopsOnUsed;
  } cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, false, true}, {4, false, true}};
  for (const Case& c : cases) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    icons.clear();
    SetUp();
    keys::gun.set(c.gun);
    Build();
    // Two presses use up the two rounds stored by SetUp and so start the reload.
    Press();
    Press();
    Animation* starts = c.startsOnUsed ? used : used2;
    Animation* other = c.startsOnUsed ? used2 : used;
    EXPECT_TRUE(starts->IsPlaying("Reload")) << "gun " << c.gun;
    EXPECT_FALSE(other->IsPlaying("Reload")) << "gun " << c.gun;
    other->Play("Reload");  // both play, so the stop shows which one it reaches
    Frames(int(3.6 * 60));
    // The stop reaches just one of the models. The clip lasts 10 s, so the other must still be
    // playing after 3.6 s.
    EXPECT_EQ(used->IsPlaying("Reload"), !c.stopsOnUsed) << "gun " << c.gun;
    EXPECT_EQ(used2->IsPlaying("Reload"), c.stopsOnUsed) << "gun " << c.gun;
  }
}

TEST_F(MagazineTest, PressWithNoIconLeftStillCounts) {
  // Nine rounds keep the two presses below well short of a reload, which would change the icons.
  keys::NumOfBullets.set(9);
  auto* l = Build();
  l->WhiteBullets = 0;
  Press();
  // The count goes from 0 to -1, which is no valid index, so the icon step has to be skipped while
  // bullet_count still rises.
  EXPECT_EQ(l->WhiteBullets, -1);
  EXPECT_EQ(l->bullet_count, 1);
  EXPECT_EQ(Shown(), std::vector<bool>(6, true));
  l->WhiteBullets = 7;  // beyond the icons: nothing to hide either
  Press();
  // From 7 to 6, still one past the last of the six icons, whose indices are 0 to 5.
  EXPECT_EQ(l->WhiteBullets, 6);
  EXPECT_EQ(Shown(), std::vector<bool>(6, true));
}

TEST_F(MagazineTest, NoReloadOnceTheMissionIsDecided) {
  keys::level_failed_complete.set("failed");
  auto* l = Build();
  Press();
  Press();
  // The presses still count. Only the reload is held back, so the fire button stays and no delayed
  // call is pending.
  EXPECT_EQ(l->bullet_count, 2);
  EXPECT_FALSE(l->temp);
  EXPECT_TRUE(fire->activeSelf());
  EXPECT_FALSE(l->IsInvoking("wait_for_bullets"));
}

TEST_F(MagazineTest, ReloadEndingAfterTheLastKillStaysReloading) {
  for (bool killShot : {false, true}) {
    // dummyVar is static and outlives any scene. The first pass needs it at 0 so that the enemy
    // count alone decides.
    game::Gun::dummyVar = 0;
    ResetAll();
    PlayerPrefs::OpenInMemory();
    icons.clear();
    SetUp();
    auto* l = Build();
    Press();
    Press();
    ASSERT_TRUE(l->temp);
    // Changed only once the reload is running. Either condition by itself must keep the reload
    // from completing.
    if (killShot)
      game::Gun::dummyVar = 1;
    else
      tally->TotalEnemies = 0;
    // The 3.5 s wait is over by now, so what is checked is that its end step changed nothing.
    Frames(4 * 60);
    EXPECT_TRUE(l->temp) << "kill shot " << killShot;
    EXPECT_FALSE(l->ReloadFlag);
    EXPECT_FALSE(fire->activeSelf());
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_FALSE(LogContains("Reload"));
  }
}

TEST_F(MagazineTest, ReloadWaitIsHeldByAPause) {
  auto* l = Build();
  Press();
  Press();
  Time::timeScale = 0;
  // Five seconds of frames at time scale 0 must not use up any of the wait, which runs on game
  // time.
  Frames(5 * 60);
  EXPECT_TRUE(l->temp);
  Time::timeScale = 1;
  Frames(4 * 60);
  EXPECT_FALSE(l->temp);
}

TEST_F(MagazineTest, ReloadStartFailureIsLogged) {
  auto* l = Build();
  // The start of a reload locks this slider, so an empty reference makes that step fail part way
  // through.
  l->ZoomSlider.reset();
  Press();
  Press();
  // temp is already true when the slider is reached, while wait_for_bullets is scheduled only
  // after it; the failure falls between the two.
  EXPECT_TRUE(l->temp);
  EXPECT_TRUE(LogContains("empty reference used"));
  EXPECT_FALSE(l->IsInvoking("wait_for_bullets")) << "the step ends at the failure";
}

TEST_F(MagazineTest, HudTexts) {
  keys::ammo.set(4);
  keys::ammo_pack.set(20);
  keys::coins.set(1500);
  GameObject* go = Make("Hud");
  go->SetActive(false);
  auto* l = go->AddComponent<game::level_loading>();
  l->ammos = Make("Ammo")->AddComponent<Text>();
  l->coins = Make("Coins")->AddComponent<Text>();
  go->SetActive(true);
  Frames(1);
  // The first number is the stored ammo plus one, so 4 reads as 5; the pack and the coins appear
  // as stored.
  EXPECT_EQ(l->ammos->text, "5 / 20");
  EXPECT_EQ(l->coins->text, "COINS :: 1500");
}

TEST_F(MagazineTest, NightLevels) {
  struct Case {
    // Levels 4 and 30 lie directly below the night levels 5 and 31, so a boundary that is off by
    // one would show up here.
    int level;
    bool night, fog;
  } cases[] = {{5, true, true},   {6, true, true},   {13, true, true}, {31, true, true},
               {14, true, false}, {34, true, false}, {36, true, false}, {0, false, false},
               {4, false, false}, {30, false, false}};
  for (const Case& c : cases) {
    ResetAll();
    PlayerPrefs::OpenInMemory();
    keys::level_num.set(c.level);
    auto night = std::make_shared<Material>();
    night->name = "Night";
    GameObject* go = Make("LevelLoading");
    go->SetActive(false);
    go->AddComponent<game::level_loading>()->Night = night;
    go->SetActive(true);
    Frames(1);
    // Compares pointers, so a night level passes only with this very material, and the other
    // levels only without it.
    EXPECT_EQ(RenderSettings::skybox == night, c.night) << "level " << c.level;
    EXPECT_EQ(RenderSettings::fog, c.fog) << "level " << c.level;
  }
}

TEST_F(MagazineTest, SetUpPlacesThePlayerAndFadesTheWhiteScreen) {
  // The test does not hand this marker to the component, which has to find it, copy its position
  // and then hide it.
  GameObject* marker = Make("player_position");
  marker->transform()->set_position(Vec3(10, 20, 30));
  marker->transform()->set_eulerAngles(Vec3(0, 30, 0));
  GameObject* player = Make("Player");
  GameObject* actionCam = Make("ActionCamera");
  GameObject* touch = Make("CFCanvas");
  Canvas* canvas = touch->AddComponent<Canvas>();
  auto* white = Make("White")->AddComponent<Image>();
  white->color.a = 0;

  GameObject* go = Make("LevelLoading");
  go->SetActive(false);
  auto* l = go->AddComponent<game::level_loading>();
  l->player = player;
  l->action_Camera = actionCam;
  l->touch_canvas = touch;
  l->whiteScreen = white;
  go->SetActive(true);
  Frames(1);

  EXPECT_FALSE(marker->activeSelf());
  EXPECT_EQ(l->pos.get(), marker);
  EXPECT_EQ(player->transform()->position(), Vec3(10, 20, 30));
  // The marker's 30 degrees plus a half turn of 180.
  EXPECT_NEAR(player->transform()->eulerAngles().y, 210, 1e-3);
  EXPECT_FALSE(actionCam->activeSelf());
  EXPECT_FALSE(canvas->enabled());

  // Real time drives the fade in; after 1 s of game time it fades out over 2 s.
  Time::timeScale = 0;
  Frames(60);
  // One second gives about half the full alpha, so the fade in takes around two seconds.
  EXPECT_NEAR(white->color.a, 0.5f, 0.05f) << "the fade in ignores the time scale";
  Time::timeScale = 1;
  Frames(60);
  EXPECT_GT(white->color.a, 0.9f);
  // Three seconds cover the two-second fade out with one to spare.
  Frames(3 * 60);
  EXPECT_NEAR(white->color.a, 0.0f, 1e-4);
}

// The rig as a scene file wires it: the fire press is both a shot (locking the fire button) and
// a spent round; the magazine of two starts its reload on the second.
TEST_F(MagazineTest, SceneRigFiresAndReloads) {
  keys::Tutorial.set(1);
  keys::coins.set(300);
  const auto file = std::filesystem::path(SNIPER_TEST_FIXTURES) / "game/weapon/mission_rig.json";
  data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::GetActiveScene());
  Frames(1);

  GameObject* player = GameObject::Find("Player");
  ASSERT_NE(player, nullptr);
  auto* l = player->GetComponent<game::level_loading>();
  auto* in = player->GetComponent<game::FPSInputController>();
  auto* fireButton = GameObject::Find("HUD/FireButton")->GetComponent<kit::TouchButton>();
  EXPECT_EQ(player->transform()->position(), Vec3(5, 1, 2));
  EXPECT_NEAR(player->transform()->eulerAngles().y, 270, 1e-3);
  EXPECT_EQ(l->ammo_white.size(), 3u);
  EXPECT_EQ(l->coins->text, "COINS :: 300");
  EXPECT_TRUE(fireButton->enabled());

  Press();
  EXPECT_FALSE(in->ShootButtonFlag);
  EXPECT_FALSE(fireButton->enabled());
  // As in Unity, Find returns only active objects, so an empty result means the icon is hidden.
  // The scene has three icons but two rounds, so B1 goes first and B0 second.
  EXPECT_FALSE(GameObject::Find("HUD/Bullets/B1"));
  // Leaves about 0.8 s between the shots, since the first one has cleared ShootButtonFlag and
  // disabled the fire button.
  Frames(50);
  keys::Tutorial.set(0);  // no scope script in this rig for the reload to leave
  Press();
  EXPECT_TRUE(l->temp);
  EXPECT_FALSE(GameObject::Find("HUD/Bullets/B0"));
  EXPECT_FALSE(GameObject::Find("HUD/FireButton"));
  // The slider is still found, so it stays on screen and only stops taking input.
  EXPECT_FALSE(GameObject::Find("HUD/ZoomSlider")->GetComponent<Slider>()->interactable());
}

}  // namespace
