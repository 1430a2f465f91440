/*
 * Runs the opening of a mission, from the target picture to the guided first shot.
 * ShowImageOfTarget decides in Awake: a level with a hand intro enables HandAnimationScript on the
 * same object, any other goes straight to the gun view. The hand script plays its clip, stops time
 * until SetTimeScaleOne, then hands over to the gun view and, while the saved Tutorial value is 0,
 * enables TutorialLevel. That class opens with timed steps, then moves on in Update by watching
 * the scene. Iamge_filll stands apart and just fills an image in small steps.
 */
#include "game/core/tutorial.h"

#include <stdexcept>

#include "engine/anim/animation.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/base/level_facts.h"
#include "game/base/prefs_keys.h"
#include "game/base/show.h"
#include "game/weapon/zoom.h"
#include "kit/touch/touch_input.h"
#include "kit/tween/tween_components.h"

namespace game {

namespace {

// Passing false for interactable leaves that state as it was; it does not switch the slider off.
void ShowSlider(const engine::Ref<engine::Slider>& s, bool interactable) {
  engine::Slider* slider = s.get();
  if (!slider) return;
  slider->gameObject()->SetActive(true);
  if (interactable) slider->set_interactable(true);
}

// The button belongs to MyZoomScript, so without a live instance the call has no effect.
void ShowScopeButton(bool on) {
  if (MyZoomScript* zoom = MyZoomScript::instance.get())
    if (engine::Button* b = zoom->zoombtn.get()) b->gameObject()->SetActive(on);
}

// Pictures are indexed by level number. With 3 entries, level 2 gets the last one, and level 3
// keeps the sprite already there.
void SetPicture(engine::Image* image, const std::vector<std::string>& pictures) {
  const int level = keys::level_num.get();
  if (image && level >= 0 && size_t(level) < pictures.size()) image->sprite = pictures[size_t(level)];
}

// Both conditions matter: the level must be a guided one and the saved value still 0. It turns
// false as soon as TutorialLevel::Update stores 1.
bool InTutorial() { return PlayedLevelFacts().guidedTutorial && keys::Tutorial.get() == 0; }

}  // namespace

// ---- ShowImageOfTarget ----

void ShowImageOfTarget::Awake() {
  if (ShowImageOfTarget* other = _instance.get(); other && other != this) {
    // Remembered so that Start, should it still run on the object being destroyed, leaves the
    // scene alone.
    duplicate_ = true;
    engine::Destroy(gameObject());
    return;
  }
  _instance = this;
  if (PlayedLevelFacts().handIntro) {
    if (auto* hand = GetComponent<HandAnimationScript>()) hand->set_enabled(true);
    // The pause controls stay hidden for the length of the intro; HandAnimationOff brings them
    // back through this component.
    Show(pauseBtn, false);
    Show(MainPause, false);
  } else {
    Show(pauseBtn, true);
    Show(MainPause, true);
    Show(HandAnimationCamera, false);
    Show(HandModel, false);
    Show(GunViewCamera, true);
    Show(SliderButton, false);
  }
}

void ShowImageOfTarget::Start() {
  if (duplicate_) return;
  if (PlayedLevelFacts().handIntro) {
    SetPicture(TargetImage.get(), ImagesOfTarget);
    // The name must match the op in Describe, as with the other delayed calls in these classes.
    Invoke("OnTargetImage", 4);
  } else {
    Show(TargetText, true);
    ShowSlider(ZoomSlider, true);
    ShowScopeButton(true);
  }
}

void ShowImageOfTarget::OnTargetImage() {
  Show(TargetImage2, true);
  // With the tutorial still at 0 the slider is left alone here, since TutorialLevel brings out its
  // own in SliderOn.
  if (keys::Tutorial.get() == 1) ShowSlider(ZoomSlider, false);
}

void ShowImageOfTarget::Describe(engine::TypeBuilder<ShowImageOfTarget>& t) {
  t.field("TargetImage", &ShowImageOfTarget::TargetImage)
      .field("TargetImage2", &ShowImageOfTarget::TargetImage2)
      .field("ImagesOfTarget", &ShowImageOfTarget::ImagesOfTarget)
      .field("TargetText", &ShowImageOfTarget::TargetText)
      .field("HandAnimationCamera", &ShowImageOfTarget::HandAnimationCamera)
      .field("HandModel", &ShowImageOfTarget::HandModel)
      .field("GunViewCamera", &ShowImageOfTarget::GunViewCamera)
      .field("SliderButton", &ShowImageOfTarget::SliderButton)
      .field("pauseBtn", &ShowImageOfTarget::pauseBtn)
      .field("MainPause", &ShowImageOfTarget::MainPause)
      .field("ZoomSlider", &ShowImageOfTarget::ZoomSlider)
      .op("OnTargetImage", &ShowImageOfTarget::OnTargetImage)
      .static_field("_instance", &ShowImageOfTarget::_instance);
}

// ---- HandAnimationScript ----

void HandAnimationScript::Awake() { instance = this; }

void HandAnimationScript::Start() {
  instance = this;
  if (engine::GameObject* picture = TargetImage.get())
    SetPicture(picture->GetComponent<engine::Image>(), ImagesOfTarget);
  if (engine::GameObject* hand = HandModel.get())
    if (auto* anim = hand->GetComponentInChildren<engine::Animation>(true)) {
      anim->Play("HandAnimation");
      // Half speed makes the clip last twice as long. The timer below is set separately, so
      // changing one does not adjust the other.
      if (engine::AnimationState* s = anim->GetState("HandAnimation")) s->speed = 0.5f;
    }
  Invoke("SetTimeScaleZero", 1.5f);
}

// Holds the scene at a standstill with the tap prompt up. Time runs again only when
// SetTimeScaleOne is called.
void HandAnimationScript::SetTimeScaleZero() {
  engine::Time::timeScale = 0;
  if (engine::Button* b = SlideButton.get()) b->set_interactable(true);
  Show(TapAnywhere, true);
}

// Undoes the freeze and hides the slide button that was enabled for it, then leaves 2 seconds
// before the switch to the gun view.
void HandAnimationScript::SetTimeScaleOne() {
  engine::Time::timeScale = 1;
  if (engine::GameObject* circle = SlideCircle.get())
    if (auto* tween = circle->GetComponent<kit::TweenPosition>()) tween->set_enabled(true);
  Show(TapAnywhere, false);
  if (engine::Button* b = SlideButton.get()) b->gameObject()->SetActive(false);
  Invoke("HandAnimationOff", 2);
}

// Swaps the hand's camera and model for the gun view and gives the controls back. This is the
// single way out of the hand intro, so anything Awake hid for it must be shown again here.
void HandAnimationScript::HandAnimationOff() {
  Show(BlackShade, true);
  Show(GunViewCamera, true);
  Show(HandAnimationCamera, false);
  Show(HandModel, false);
  ShowScopeButton(true);
  const int rifle = keys::gun.get();
  // Only rifles 0 and 2 have a tag here; for any other number the start animation is skipped.
  const char* tag = rifle == 0 ? "gun_used2" : rifle == 2 ? "gun_used" : nullptr;
  if (tag)
    if (engine::GameObject* model = engine::GameObject::FindWithTag(tag))
      if (auto* anim = model->GetComponent<engine::Animation>()) anim->Play("StartGunAnimation");
  if (engine::Slider* s = ZoomSlider.get()) s->set_interactable(true);
  // Only the saved value is checked at this point. Whether the level is a guided one is left to
  // TutorialLevel::Start, which disables itself if not.
  if (keys::Tutorial.get() == 0)
    if (auto* tutorial = GetComponent<TutorialLevel>()) tutorial->set_enabled(true);
  if (auto* intro = GetComponent<ShowImageOfTarget>()) {
    Show(intro->pauseBtn, true);
    Show(intro->MainPause, true);
  }
}

void HandAnimationScript::Describe(engine::TypeBuilder<HandAnimationScript>& t) {
  t.field("HandAnimationCamera", &HandAnimationScript::HandAnimationCamera)
      .field("HandModel", &HandAnimationScript::HandModel)
      .field("GunViewCamera", &HandAnimationScript::GunViewCamera)
      .field("SlideCircle", &HandAnimationScript::SlideCircle)
      .field("BlackShade", &HandAnimationScript::BlackShade)
      .field("TapAnywhere", &HandAnimationScript::TapAnywhere)
      .field("TargetImage", &HandAnimationScript::TargetImage)
      .field("SlideButton", &HandAnimationScript::SlideButton)
      .field("ZoomSlider", &HandAnimationScript::ZoomSlider)
      .field("ImagesOfTarget", &HandAnimationScript::ImagesOfTarget)
      .op("SetTimeScaleOne", &HandAnimationScript::SetTimeScaleOne)
      .op("SetTimeScaleZero", &HandAnimationScript::SetTimeScaleZero)
      .op("HandAnimationOff", &HandAnimationScript::HandAnimationOff)
      .static_field("instance", &HandAnimationScript::instance);
}

// ---- TutorialLevel ----

void TutorialLevel::Awake() {
  // The first instance keeps the place, unlike HandAnimationScript, where the latest one takes it.
  if (!instance) instance = this;
}

void TutorialLevel::Start() {
  if (!InTutorial()) {
    // Disabling the component also keeps Update from running, so none of the steps can start on an
    // ordinary level.
    set_enabled(false);
    return;
  }
  Show(black1, true);
  Show(ZoomImage, false);
  // Each flag arms one step of Update: flag waits for ZoomImage to show, flag2 for the stealth
  // meter to leave full.
  flag = flag2 = true;
  // The order of the delays matters. ObjectFalse hides the slider at 0.2 s, and SliderOn shows it
  // again at 0.5 + 0.15 = 0.65 s; the other way round it would stay hidden.
  Invoke("ObjectFalse", 0.2f);
  Invoke("SetTutorial", 0.5f);
  if (engine::GameObject* pause = Pausebtn.get()) {
    pause->SetActive(false);
    // The images are disabled as well as the object, so activating the object again does not by
    // itself bring the pictures back.
    for (auto* image : pause->GetComponentsInChildren<engine::Image>(true)) image->set_enabled(false);
  }
}

void TutorialLevel::ObjectFalse() {
  Show(Slider, false);
  Show(StealthButton, false);
  Show(FireButton, false);
}

void TutorialLevel::SetTutorial() {
  Show(ObjectOfTutorial, true);
  Invoke("SliderOn", 0.15f);
}

void TutorialLevel::SliderOn() {
  Show(RotationObject, false);
  Show(Slider, true);
  Show(Hand, true);
}

// Replaces the hand prompt with the stealth one and takes the scope button away, so that the
// stealth button is the next thing to use.
void TutorialLevel::StealthOn() {
  Show(Hand, false);
  Show(StealthArrow, true);
  Show(StealthText, true);
  ShowScopeButton(false);
  Show(black1, false);
}

// Advances the lesson by watching the scene rather than receiving events: ZoomImage showing leads
// to the stealth prompt, the meter dropping leads to the zoom prompt, and enough zoom leads to the
// fire prompt.
void TutorialLevel::Update() {
  if (Showing(ZoomImage) && flag) {
    flag = false;
    Invoke("StealthOn", 0.1f);
  }
  const engine::Image* meter = StealthCircle.get();
  MyZoomScript* zoom = MyZoomScript::instance.get();
  // While the meter is full the view cannot be scrolled. This must come before the block that
  // clears flag2: on the frame the meter first drops, it enables the view one last time, and in
  // the opposite order the view would stay locked.
  if (flag2 && meter && zoom)
    if (engine::ScrollRect* view = zoom->ScrollReactMain.get()) view->set_enabled(meter->fillAmount() < 1);
  if (meter && meter->fillAmount() < 1 && flag2) {
    Show(StealthArrow, false);
    Show(StealthText, false);
    Show(slidezoom, true);
    bool pressed = false;
    try {
      // An invalid_argument from the lookup counts as not pressed, so the lesson goes on without
      // the button.
      pressed = kit::TouchInput::GetButtonDown("key");
    } catch (const std::invalid_argument&) {
    }
    if (pressed)
      if (engine::GameObject* btn = stealthbtn.get())
        for (int i = 0; i < 2 && i < btn->transform()->childCount(); ++i)
          btn->transform()->GetChild(i)->gameObject()->SetActive(false);
    flag2 = false;
    // The tutorial is saved as done here, before the zoom and fire steps. Those still run, because
    // only Start checks InTutorial to stop the component.
    if (InTutorial()) keys::Tutorial.set(1);
  }
  // The stealth prompt takes precedence: while its arrow and text are both up, the zoom prompt is
  // hidden.
  if (Showing(StealthArrow) && Showing(StealthText)) Show(slidezoom, false);
  // A zoom value of 0.65 keeps waiting and 0.75 passes. Hiding slidezoom afterwards makes the
  // condition false, so the fire prompt is not raised again every frame.
  if (Showing(slidezoom) && zoom && zoom->ZoomScrollRect && zoom->ZoomScrollRect->value() >= 0.7f) {
    Show(FireArrow, true);
    Show(FireButton, true);
    Show(slidezoom, false);
  }
}

// flag and flag2 are registered too, but Start sets both whenever the tutorial runs, so values
// stored for them do not last.
void TutorialLevel::Describe(engine::TypeBuilder<TutorialLevel>& t) {
  t.field("ObjectOfTutorial", &TutorialLevel::ObjectOfTutorial)
      .field("RotationObject", &TutorialLevel::RotationObject)
      .field("Slider", &TutorialLevel::Slider)
      .field("StealthButton", &TutorialLevel::StealthButton)
      .field("FireButton", &TutorialLevel::FireButton)
      .field("Hand", &TutorialLevel::Hand)
      .field("slidezoom", &TutorialLevel::slidezoom)
      .field("StealthText", &TutorialLevel::StealthText)
      .field("stealthbtn", &TutorialLevel::stealthbtn)
      .field("StealthArrow", &TutorialLevel::StealthArrow)
      .field("ZoomImage", &TutorialLevel::ZoomImage)
      .field("StealthCircle", &TutorialLevel::StealthCircle)
      .field("FireArrow", &TutorialLevel::FireArrow)
      .field("black1", &TutorialLevel::black1)
      .field("Pausebtn", &TutorialLevel::Pausebtn)
      .field("flag", &TutorialLevel::flag)
      .field("flag2", &TutorialLevel::flag2)
      .op("SetTutorial", &TutorialLevel::SetTutorial)
      .op("ObjectFalse", &TutorialLevel::ObjectFalse)
      .op("SliderOn", &TutorialLevel::SliderOn)
      .op("StealthOn", &TutorialLevel::StealthOn)
      .static_field("instance", &TutorialLevel::instance);
}

// ---- Iamge_filll ----

void Iamge_filll::Start() { InvokeRepeating("Amount", 0.1f, Fill_Time); }

// Starting from empty, about 100 calls fill the image, so a Fill_Time of 0.05 takes roughly 5
// seconds. The repeating call is not cancelled once the image is full.
void Iamge_filll::Amount() {
  if (engine::Image* image = fill.get()) image->set_fillAmount(image->fillAmount() + 0.01f);
}

void Iamge_filll::Describe(engine::TypeBuilder<Iamge_filll>& t) {
  t.field("fill", &Iamge_filll::fill).field("Fill_Time", &Iamge_filll::Fill_Time).op("Amount", &Iamge_filll::Amount);
}

ENGINE_REGISTER(ShowImageOfTarget, engine::Behaviour);
ENGINE_REGISTER(HandAnimationScript, engine::Behaviour);
// TutorialLevel is registered under TutorialShared, where the other three name engine::Behaviour.
ENGINE_REGISTER(TutorialLevel, TutorialShared);
ENGINE_REGISTER(Iamge_filll, engine::Behaviour);

}  // namespace game
