/*
 * Drives the rifle scope and two unrelated small helpers. A press of the scope control flips the
 * rifle's Zooming flag, the rifle-model camera and the fire button together, while movement of the
 * zoom bar is rescaled onto the zoom slider and may sound a tick. Zooming on the rifle object is
 * the link between the two scope classes: MyZoomScript writes it and CameraZoominEffect reads it
 * on each update. Both replace their assigned rifle object with the one at the saved index when
 * that index is in range.
 */
#include "game/weapon/zoom.h"

#include <exception>
#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "game/base/level_facts.h"
#include "game/base/prefs_keys.h"
#include "game/weapon/input.h"
#include "game/weapon/rifle_view.h"

namespace game {

using rifle_view::ChosenRifle;
using rifle_view::RifleOn;
using rifle_view::SetViewCamera;

// ---- CameraZoominEffect ----

void CameraZoominEffect::OnEnable() {
  // An out-of-range index gives an empty reference, and the object already assigned then stays in
  // use.
  if (auto chosen = ChosenRifle(MyGuns)) Gun = chosen;
}

void CameraZoominEffect::Update() {
  auto* rifle = RifleOn(Gun);
  // While the rifle is zoomed the scale is left alone; this class shrinks the overlay but does not
  // scale it back up.
  if (!rifle || rifle->Zooming || !MyScope) return;
  MyScope->transform()->set_localScale(engine::Vec3(0, 0, 0));
}

// ---- MyZoomScript ----

void MyZoomScript::Awake() {
  if (ZoomImage) ZoomImage->SetActive(false);
  instance = this;
  // The pause button is hidden only on the guided tutorial level, and only while the saved
  // Tutorial value is still 0.
  if (PlayedLevelFacts().guidedTutorial && keys::Tutorial.get() == 0 && PauseBtn) PauseBtn->SetActive(false);
}

void MyZoomScript::Start() {
  if (auto* first = RifleOn(Gun)) first->Zooming = false;
  if (auto chosen = ChosenRifle(MyGuns)) Gun = chosen;
}

// Count changes as the last step of each branch, so when a missing reference throws midway the
// next press runs the same branch again. Steps done before the throw are not undone.
void MyZoomScript::ZoomscopeActive() {
  engine::Log("zoom is being clicked");
  try {
    const bool tutorialDone = keys::Tutorial.get() == 1;
    if (Count == 0) {
      // Comes first so that a missing rifle throws before the camera or the fire button has
      // changed.
      engine::Require(RifleOn(Gun), "rifle")->Zooming = true;
      ZoomSlider->set_value(0);
      SetViewCamera(GunView, false);
      Scr1->set_enabled(true);
      if (tutorialDone) FireButton->SetActive(true);
      Count = 1;
    } else if (Count == 1) {
      SetViewCamera(GunView, true);
      engine::Require(RifleOn(Gun), "rifle")->Zooming = false;
      // Zooming is already false here, so if this reset leads to onvaluechange, no tick is
      // scheduled.
      ZoomScrollRect->set_value(0);
      // Out of the scope the button stays visible only on the guided tutorial level with Tutorial
      // not yet 1; otherwise it is hidden.
      FireButton->SetActive(!(tutorialDone || !PlayedLevelFacts().guidedTutorial));
      Count = 0;
    }
  } catch (const std::exception& e) {
    engine::Log(e.what());
  }
}

void MyZoomScript::onvaluechange() {
  try {
    const float bar = ZoomScrollRect->value();
    // The range depends on the rifle: index 0 with GunScope1 not above 0 maps the bar to 0..10.
    // Otherwise a maxValue of 20 turns a bar at 0.5 into 11.5, and the maximum is reached at
    // 20/23, about 0.87 of the travel.
    if (keys::GunScope1.get() > 0 || keys::gun.get() != 0)
      ZoomSlider->set_value(bar * (ZoomSlider->maxValue + 3));
    else
      ZoomSlider->set_value(bar * 10);
    // A bar at 0.05 ticks only while ShootButtonFlag is set; a bar at 0.5 ticks either way. Both
    // need the rifle to be zoomed.
    if (((fpscontroller->ShootButtonFlag && bar <= 0.98f) || bar > 0.1f) &&
        engine::Require(RifleOn(Gun), "rifle")->Zooming)
      Invoke("Playit", 0.1f);
  } catch (const std::exception& e) {
    engine::Log(e.what());
  }
}

// onvaluechange schedules this by its name as a string, so a rename must change that string too.
void MyZoomScript::Playit() {
  if (ScopeTick) ScopeTick->Play();
}

void MyZoomScript::MyFun1() {
  if (Scr1) Scr1->set_enabled(false);
}

// ---- SetTimeScaleToOneOnSlider ----

void SetTimeScaleToOneOnSlider::Update() {
  for (const engine::Touch& touch : engine::Input::touches()) {
    // Only the frame in which a finger lands counts, so holding or dragging over the object does
    // nothing further.
    if (touch.phase != engine::TouchPhase::Began) continue;
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::RaycastHit hit;
    const engine::Ray ray = cam->ScreenPointToRay(engine::Vec3(touch.position, 0));
    if (engine::Physics::Raycast(ray, hit) && hit.gameObject() && hit.gameObject()->name() == "Slider")
      engine::Time::timeScale = 1;
  }
}

// ---- SliderScript ----

void SliderScript::Update() {
  if (!LoadingBar) LoadingBar = GetComponent<engine::Slider>();
  if (!LoadingBar) return;
  // One unit per update, so filling from 0 to 100 takes 100 frames and its duration follows the
  // frame rate.
  if (LoadingBar->value() <= 100) LoadingBar->set_value(LoadingBar->value() + 1);
  if (LoadingBar->value() == 100) engine::Log("Loded");
}

// ---- descriptions ----

void CameraZoominEffect::Describe(engine::TypeBuilder<CameraZoominEffect>& t) {
  t.field("MyGuns", &CameraZoominEffect::MyGuns)
      .field("Gun", &CameraZoominEffect::Gun)
      .field("MyScope", &CameraZoominEffect::MyScope);
}

void MyZoomScript::Describe(engine::TypeBuilder<MyZoomScript>& t) {
  t.field("MyGuns", &MyZoomScript::MyGuns)
      .field("Gun", &MyZoomScript::Gun)
      .field("ZoomSlider", &MyZoomScript::ZoomSlider)
      .field("ZoomScrollRect", &MyZoomScript::ZoomScrollRect)
      .field("ScrollReactMain", &MyZoomScript::ScrollReactMain)
      .field("GunView", &MyZoomScript::GunView)
      .field("ZoomImage", &MyZoomScript::ZoomImage)
      .field("PauseBtn", &MyZoomScript::PauseBtn)
      .field("FireButton", &MyZoomScript::FireButton)
      .field("zoombtn", &MyZoomScript::zoombtn)
      .field("Scr1", &MyZoomScript::Scr1)
      .field("ScopeTick", &MyZoomScript::ScopeTick)
      .field("fpscontroller", &MyZoomScript::fpscontroller)
      .field("Count", &MyZoomScript::Count)
      .op("ZoomscopeActive", &MyZoomScript::ZoomscopeActive)
      .op("onvaluechange", &MyZoomScript::onvaluechange)
      .op("Playit", &MyZoomScript::Playit)
      .op("MyFun1", &MyZoomScript::MyFun1)
      .static_field("instance", &MyZoomScript::instance);
}

void SetTimeScaleToOneOnSlider::Describe(engine::TypeBuilder<SetTimeScaleToOneOnSlider>&) {}

void SliderScript::Describe(engine::TypeBuilder<SliderScript>& t) {
  t.field("LoadingBar", &SliderScript::LoadingBar);
}

ENGINE_REGISTER(CameraZoominEffect, engine::Behaviour);
ENGINE_REGISTER(MyZoomScript, engine::Behaviour);
ENGINE_REGISTER(SetTimeScaleToOneOnSlider, engine::Behaviour);
ENGINE_REGISTER(SliderScript, engine::Behaviour);

}  // namespace game
