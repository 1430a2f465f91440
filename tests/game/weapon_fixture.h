#pragma once
// Shared pieces of the scope, magazine and input tests: a clean world with an in-memory saved
// store, and the scope rig most of them need.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"
#include "engine/platform/prefs.h"
#include "engine/render/camera.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/gun.h"
#include "game/weapon/zoom.h"

namespace weapontest {

using coretest::Frames;

class WeaponTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    engine::PlayerPrefs::OpenInMemory();
    game::Gun::dummyVar = 0;  // a killing shot left over from another test
  }
  void TearDown() override {
    engine::PlayerPrefs::Close();
    CoreTest::TearDown();
  }
};

inline engine::GameObject* Make(const std::string& name) { return engine::GameObject::Create(name); }

// Two rifles, the zoom slider (steps 0..max), the zoom bar, the rifle-model view camera, the
// fire and pause buttons, the zoom picture, the scope overlay effect and the tick.
struct ScopeRig {
  engine::GameObject* rifles[2] = {};
  game::Gun* gun[2] = {};
  engine::Slider* slider = nullptr;
  engine::Scrollbar* bar = nullptr;
  engine::Camera* view = nullptr;
  engine::GameObject *fire = nullptr, *pause = nullptr, *zoomImage = nullptr, *overlay = nullptr;
  game::CameraZoominEffect* effect = nullptr;
  engine::AudioSource* tick = nullptr;
  game::MyZoomScript* zoom = nullptr;

  explicit ScopeRig(float sliderMax = 18) {
    for (int i = 0; i < 2; ++i) {
      rifles[i] = Make("Rifle" + std::to_string(i));
      gun[i] = rifles[i]->AddComponent<game::Gun>();
    }
    slider = Make("ZoomSlider")->AddComponent<engine::Slider>();
    slider->maxValue = sliderMax;
    slider->wholeNumbers = true;
    bar = Make("ZoomBar")->AddComponent<engine::Scrollbar>();
    view = Make("GunView")->AddComponent<engine::Camera>();
    fire = Make("FireButton");
    pause = Make("PauseBtn");
    zoomImage = Make("ZoomImage");
    overlay = Make("Scope");
    engine::GameObject* fx = Make("ScopeEffect");
    fx->SetActive(false);
    effect = fx->AddComponent<game::CameraZoominEffect>();
    effect->MyGuns = {rifles[0], rifles[1]};
    effect->MyScope = overlay;
    effect->set_enabled(false);
    fx->SetActive(true);
    tick = Make("Tick")->AddComponent<engine::AudioSource>();
    tick->playOnAwake = false;
    tick->clip = std::make_shared<engine::AudioClip>("tick", 1, 8000, std::vector<int16_t>(8000, 0));

    engine::GameObject* z = Make("Zoom");
    z->SetActive(false);
    zoom = z->AddComponent<game::MyZoomScript>();
    zoom->MyGuns = {rifles[0], rifles[1]};
    zoom->Gun = rifles[1];
    zoom->ZoomSlider = slider;
    zoom->ZoomScrollRect = bar;
    zoom->GunView = view->gameObject();
    zoom->ZoomImage = zoomImage;
    zoom->PauseBtn = pause;
    zoom->FireButton = fire;
    zoom->Scr1 = effect;
    zoom->ScopeTick = tick;
  }
  // Wakes and starts the scope script.
  void Start() {
    zoom->gameObject()->SetActive(true);
    Frames(1);
  }
};

}  // namespace weapontest
