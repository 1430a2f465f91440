/*
 * Prepares the played level and runs the magazine display with its reload pause. Start places the
 * player, sets the sky, begins the white fade and fills the counters. Update then counts fire
 * presses against the stored magazine size; once that is used up, it switches off the fire button
 * and zoom slider and schedules wait_for_bullets, which refills the counters and icons and ends
 * the pause. bullet_count, WhiteBullets and temp carry the state between the two, and ReloadFlag
 * is false while a reload is pending.
 */
#include "game/base/level_facts.h"
#include "game/weapon/level_loading.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "game/base/mission.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/weapon/rifle_view.h"
#include "game/weapon/zoom.h"
#include "kit/touch/touch_input.h"
#include "kit/tween/tween.h"

namespace game {

namespace {

// The rifle the scope script holds, else the scene's rifle.
Gun* CurrentRifle() {
  if (MyZoomScript* zoom = MyZoomScript::instance.get())
    if (Gun* r = rifle_view::RifleOn(zoom->Gun)) return r;
  return Gun::Current();
}

// The "Reload" clip of the rifle model tagged `tag`; null when there is no such model.
engine::Animation* ReloadModel(const char* tag) {
  engine::GameObject* model = engine::GameObject::FindWithTag(tag);
  return model ? model->GetComponent<engine::Animation>() : nullptr;
}

// A fade of the image's alpha that runs on real time.
void FadeAlpha(engine::Image* img, float to, float seconds) {
  // The tween keeps calling these lambdas after this function has returned, so they hold a Ref and
  // test it before each access instead of keeping the raw pointer.
  engine::Ref<engine::Image> ref(img);
  kit::Tween::ToAlpha([ref] { return ref ? ref->color : engine::Color{}; },
                      [ref](engine::Color c) {
                        if (ref) ref->color = c;
                      },
                      to, seconds)
      .SetUnscaled()
      .SetTarget(img);
}

// How many bullet icons a full magazine shows for a rifle and "GunMagazine1" level.
int IconsAfterReload(int gun, int magazineLevel) {
  switch (gun) {
    case 0: return magazineLevel <= 0 ? 2 : magazineLevel == 1 ? 3 : 4;
    case 1: return 4;
    case 2:
    case 3: return 6;
    default: return keys::NumOfBullets.get();  // no icon rule of its own: the stored magazine
  }
}

}  // namespace

void level_loading::Start() {
  instance = this;
  load_Level();

  // Every sky other than Day gets the night skybox; fog is added for NightWithFog alone.
  if (const Sky sky = PlayedLevelFacts().sky; sky != Sky::Day) {
    engine::RenderSettings::skybox = Night;
    if (sky == Sky::NightWithFog) engine::RenderSettings::fog = true;
  }

  if (whiteScreen) {
    FadeAlpha(whiteScreen.get(), 1, 2);
    StartCoroutine(waiting(), "waiting");
  }

  if (action_Camera) action_Camera->SetActive(false);
  bullet_count = 0;
  temp = false;
  if (touch_canvas)
    if (auto* canvas = touch_canvas->GetComponent<engine::Canvas>()) canvas->set_enabled(false);
  ReloadFlag = true;
  // WhiteBullets counts the rounds left and bullet_count the presses since the last reload, so
  // they start at opposite ends: the full magazine and 0.
  WhiteBullets = keys::NumOfBullets.get();
}

void level_loading::load_Level() {
  engine::GameObject* marker = engine::GameObject::Find("player_position");
  // Without a marker the player keeps the position and rotation it already has.
  if (!marker) return;
  pos = marker;
  marker->SetActive(false);
  if (!player) return;
  engine::Transform* rig = player->transform();
  rig->set_position(marker->transform()->position());
  // The player faces opposite to the marker: a marker yaw of 90 degrees becomes 270.
  rig->set_eulerAngles(marker->transform()->eulerAngles() + engine::Vec3(0, 180, 0));
}

engine::Routine level_loading::waiting() {
  co_await engine::WaitForSeconds{1};
  if (whiteScreen) FadeAlpha(whiteScreen.get(), 0, 2);
}

void level_loading::Update() {
  const int magazine = keys::NumOfBullets.get();

  if (kit::TouchInput::GetButtonDown("Fire1")) {
    // With n rounds left, the last visible icon is at index n - 1: at 4 rounds, icon 3 is hidden
    // and 3 rounds remain. The range check covers an empty magazine and one larger than the icon
    // list.
    if (WhiteBullets >= 1 && size_t(WhiteBullets) <= ammo_white.size())
      if (auto& icon = ammo_white[size_t(WhiteBullets - 1)]) icon->SetActive(false);
    WhiteBullets = SatSub(WhiteBullets, 1);
    ++bullet_count;
  }

  // Starts a reload once the magazine is spent, none is pending and the mission has no result yet.
  // With a magazine of 4, the fourth press brings bullet_count to 4 and starts it in the same
  // frame.
  if (bullet_count >= magazine && !temp && keys::level_failed_complete.get() == "null") {
    try {
      // Set before the calls that may throw, so a failure is logged once and not again every
      // frame.
      temp = true;
      FireButton->SetActive(false);
      // Once the stored Tutorial value is 1, the reload leaves the scope: slider to 0, view camera
      // on, Zooming off. wait_for_bullets sets the opposite values afterwards.
      if (keys::Tutorial.get() == 1) {
        MyZoomScript* zoom = engine::Require(MyZoomScript::instance.get(), "MyZoomScript");
        zoom->ZoomScrollRect->set_value(0);
        rifle_view::SetViewCamera(zoom->GunView, true);
        engine::Require(CurrentRifle(), "rifle")->Zooming = false;
      }
      ZoomSlider->set_interactable(false);
      const int gun = keys::gun.get();
      if (engine::Animation* anim = ReloadModel(gun == 2 ? "gun_used" : "gun_used2")) {
        anim->Play("Reload");
        if (engine::AnimationState* clip = (*anim)["Reload"]) clip->speed = 1.1f;
      }
      ReloadSound->SetActive(true);
      if (MyZoomScript* zoom = MyZoomScript::instance.get()) rifle_view::SetViewCamera(zoom->GunView, true);
      // The reload pause lasts 3.5 s. The text must stay equal to the method's name.
      Invoke("wait_for_bullets", 3.5f);
      MyScope->SetActive(false);
      ReloadFlag = false;
    } catch (const std::exception& e) {
      engine::Log(e.what());
    }
  }

  // The stored ammo is shown one higher: 4 with a pack of 20 reads "5 / 20".
  if (ammos)
    ammos->text = std::to_string(SatAdd(keys::ammo.get(), 1)) + " / " + std::to_string(keys::ammo_pack.get());
  if (coins) coins->text = "COINS :: " + std::to_string(keys::coins.get());
}

void level_loading::wait_for_bullets() {
  try {
    MissionTally* tally = MissionTally::OfManager();
    // With no tally, no enemies left or dummyVar at 1, the reload is left unfinished. temp then
    // stays true, which keeps Update from starting another.
    if (!tally || tally->TotalEnemies == 0 || Gun::dummyVar == 1) return;

    engine::Log("Reload");
    // bullet_count has to be back at 0 by the time Update sees temp cleared, or the next frame
    // would start a new reload at once.
    bullet_count = 0;
    WhiteBullets = keys::NumOfBullets.get();
    temp = false;

    const int gun = keys::gun.get();
    // A negative stored magazine from the default case would turn into a huge size_t and light
    // every icon; max makes it 0. The loop is also bounded by the icon list, so a count above its
    // size is harmless.
    const size_t shown = size_t(std::max(0, IconsAfterReload(gun, keys::GunMagazine1.get())));
    for (size_t i = 0; i < shown && i < ammo_white.size(); ++i)
      if (ammo_white[i]) ammo_white[i]->SetActive(true);
    ReloadFlag = true;

    if (keys::Tutorial.get() == 1) {
      MyZoomScript* zoom = engine::Require(MyZoomScript::instance.get(), "MyZoomScript");
      zoom->ZoomScrollRect->set_value(1);
      rifle_view::SetViewCamera(zoom->GunView, false);
      engine::Require(CurrentRifle(), "rifle")->Zooming = true;
      engine::Log("ZOOMING.....TRUE");
      MyScope->SetActive(true);
      FireButton->SetActive(true);
    }

    ZoomSlider->set_interactable(true);
    if (engine::Animation* anim = ReloadModel(gun == 0 ? "gun_used2" : "gun_used")) anim->Stop("Reload");
    ReloadSound->SetActive(false);
  } catch (const std::exception& e) {
    // A throw ends the refill at that point, and the steps already done stay in effect.
    engine::Log(e.what());
  }
}

// The op names wait_for_bullets and waiting match the texts given to Invoke and StartCoroutine.
void level_loading::Describe(engine::TypeBuilder<level_loading>& t) {
  t.field("player", &level_loading::player)
      .field("pos", &level_loading::pos)
      .field("Night", &level_loading::Night)
      .field("whiteScreen", &level_loading::whiteScreen)
      .field("touch_canvas", &level_loading::touch_canvas)
      .field("action_Camera", &level_loading::action_Camera)
      .field("coins", &level_loading::coins)
      .field("ammos", &level_loading::ammos)
      .field("ammo_white", &level_loading::ammo_white)
      .field("FireButton", &level_loading::FireButton)
      .field("MyScope", &level_loading::MyScope)
      .field("ZoomSlider", &level_loading::ZoomSlider)
      .field("ReloadSound", &level_loading::ReloadSound)
      .field("WhiteBullets", &level_loading::WhiteBullets)
      .field("bullet_count", &level_loading::bullet_count)
      .field("temp", &level_loading::temp)
      .field("ReloadFlag", &level_loading::ReloadFlag)
      .op("load_Level", &level_loading::load_Level)
      .op("wait_for_bullets", &level_loading::wait_for_bullets)
      .op("waiting", &level_loading::waiting)
      .static_field("instance", &level_loading::instance);
}

ENGINE_REGISTER(level_loading, engine::Behaviour);

}  // namespace game
