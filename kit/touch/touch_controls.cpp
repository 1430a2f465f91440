/*
 * Turns fingers, the mouse and code-driven pointers into axis values and held buttons. Pads,
 * buttons and sticks join a shared registry when they wake; each step visits the live ones,
 * buttons first, and passes their output to TouchInput. Pads and sticks follow touches by polling
 * and take pointer events just for negative ids, while buttons are pressed by events and polled to
 * notice releases. A control that is disabled, or sits under a disabled canvas, gives no output.
 * Buttons are checked once more at the end of the frame.
 */
#include "kit/touch/touch_controls.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "kit/touch/touch_detail.h"
#include "kit/touch/touch_input.h"

namespace kit {

using engine::Input;
using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;

namespace touch_detail {

struct Registry {
  std::vector<engine::Ref<TouchPad>> pads;
  std::vector<engine::Ref<TouchButton>> buttons;
  std::vector<engine::Ref<TouchJoystick>> sticks;
};

Registry& R() {
  static Registry r;
  return r;
}

// Drops null refs, then returns separate pointers, so a control that registers during a walk does
// not upset the iteration.
template <class T>
std::vector<T*> Live(std::vector<engine::Ref<T>>& list) {
  std::erase_if(list, [](const engine::Ref<T>& r) { return !r; });
  std::vector<T*> out;
  for (const auto& r : list) out.push_back(r.get());
  return out;
}

const Touch* FindTouch(int id) {
  for (const Touch& t : Input::touches())
    if (t.fingerId == id) return &t;
  return nullptr;
}

bool Lifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

bool IsControl(const engine::GameObject* g) {
  return g->GetComponent<TouchPad>() || g->GetComponent<TouchButton>() || g->GetComponent<TouchJoystick>();
}

// The front-most element at `screen` belongs to `control`'s object, with no other control
// between them.
bool Hits(Vec2 screen, const engine::Component* control) {
  // Climbs from the element hit: a label inside a button counts as the button, but a button lying
  // on a pad ends the climb, so its touch does not move the pad as well.
  for (engine::GameObject* g = engine::EventSystem::RaycastUI(screen); g; g = g->parent()) {
    if (g == control->gameObject()) return true;
    if (IsControl(g)) return false;
  }
  return false;
}

// The mouse (as itself, or as the touch its left button drives) while the pointer is locked:
// it looks and fires by itself then, and the on-screen controls leave it alone.
bool LockedMouse(int pointerId) {
  if (engine::Cursor::lockState != engine::CursorLockMode::Locked) return false;
  if (pointerId == engine::EventSystem::kMousePointer) return true;
  // Touch 0 stands for the mouse only while the left button is down or has just come up; the
  // release counts so that the touch's last frame is still recognised.
  return pointerId == 0 && Input::mouseAsTouch && (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0));
}

// A finger that began on `control` this frame, or null.
const Touch* NewFinger(const engine::Component* control) {
  for (const Touch& t : Input::touches())
    if (t.phase == TouchPhase::Began && !LockedMouse(t.fingerId) && Hits(t.position, control)) return &t;
  return nullptr;
}

Vec2 ScreenScale(const engine::Component* c) {
  auto* rt = c->GetComponent<engine::RectTransform>();
  Vec2 s = rt ? rt->screenScale() : Vec2(1, 1);
  // Callers divide by this, so a zero or negative scale becomes 1.
  return {s.x > 0 ? s.x : 1, s.y > 0 ? s.y : 1};
}

class Hub {
 public:
  static void Tick(TouchButton& b) { b.Tick(); }
  static void Step() {
    for (TouchButton* b : Live(R().buttons)) b->Tick();
    for (TouchPad* p : Live(R().pads)) StepPad(*p);
    for (TouchJoystick* j : Live(R().sticks)) StepStick(*j);
  }

 private:
  static void StepPad(TouchPad& p) {
    if (!ControlLive(&p)) {
      // A finger resting on the pad while it is off is forgotten. It is not picked up again when
      // the pad returns, since fingers join only in their Began phase.
      p.fingers_.clear();
      p.scripted_ = 0;
      p.pending_ = p.output_ = {0, 0};
      return;
    }
    for (const Touch& t : Input::touches())
      if (t.phase == TouchPhase::Began && !LockedMouse(t.fingerId) && Hits(t.position, &p) &&
          std::find(p.fingers_.begin(), p.fingers_.end(), t.fingerId) == p.fingers_.end())
        p.fingers_.push_back(t.fingerId);
    // Vanished touches must go before the lookups below, which dereference the result. Lifted ones
    // go after the delta is read, so a finger's last movement still counts.
    std::erase_if(p.fingers_, [](int id) { return !FindTouch(id); });
    Vec2 moved{0, 0};
    // The finger that came first moves the pad; when it lifts, the next in line takes over from
    // the following step.
    if (!p.fingers_.empty()) moved += FindTouch(p.fingers_.front())->deltaPosition;
    std::erase_if(p.fingers_, [](int id) { return Lifted(*FindTouch(id)); });
    // Drag events pile up in pending_ between steps; clearing it makes each movement count once.
    moved += p.pending_;
    p.pending_ = {0, 0};
    Vec2 scale = ScreenScale(&p);
    // Dividing by the scale makes the same finger travel relative to the canvas give the same
    // output: a move of 30 at scale 2 and sensitivity 0.5 gives 7.5.
    p.output_ = {moved.x / scale.x * p.sensitivity, moved.y / scale.y * p.sensitivity};
    TouchInput::AddToAxis(p.horizontalAxis, p.output_.x);
    TouchInput::AddToAxis(p.verticalAxis, p.output_.y);
  }

  static void StepStick(TouchJoystick& j) {
    if (!ControlLive(&j)) {
      j.finger_ = -1;
      j.scripted_ = 0;
      j.Center();
      return;
    }
    if (j.finger_ >= 0) {
      const Touch* t = FindTouch(j.finger_);
      if (!t || Lifted(*t)) {
        j.finger_ = -1;
        j.Center();
      } else {
        j.Follow(t->position);
      }
    }
    // A stick released just above can take a new finger in the same step, but not while a
    // code-driven pointer holds it.
    if (j.finger_ < 0 && j.scripted_ == 0)
      if (const Touch* t = NewFinger(&j)) {
        j.finger_ = t->fingerId;
        j.Follow(t->position);
      }
    // A stick reports its deflection, so it is added on each live step, even when the finger rests
    // or a code-driven pointer holds the stick.
    TouchInput::AddToAxis(j.horizontalAxis, j.output_.x);
    TouchInput::AddToAxis(j.verticalAxis, j.output_.y);
  }
};

void StepControls() { Hub::Step(); }
void ResetControls() { R() = Registry{}; }

// A button switched off by a script during the frame (its canvas, say) lets go before the next
// frame's input is read, as one whose component was disabled does.
[[maybe_unused]] const bool kRegistered = [] {
  engine::AddSystem(engine::Phase::EndFrame, "touch buttons", [] {
    for (TouchButton* b : Live(R().buttons)) Hub::Tick(*b);
  });
  return true;
}();

}  // namespace touch_detail

using touch_detail::R;

// A control also counts as off when a Canvas on its object or on an ancestor is disabled, even if
// the control itself is active. Null counts as off.
bool ControlLive(const engine::Behaviour* c) {
  if (!c || !c->isActiveAndEnabled()) return false;
  for (const engine::GameObject* g = c->gameObject(); g; g = g->parent())
    for (const engine::Canvas* canvas : g->GetComponents<engine::Canvas>())
      if (!canvas->enabled()) return false;
  return true;
}

namespace {
// Pointers driven by code, or the mouse when it is not touch 0; touches are followed by polling.
bool EventPointer(const engine::PointerEventData& e) { return e.pointerId < 0 && !touch_detail::LockedMouse(e.pointerId); }
}  // namespace

// ---- TouchPad ----

void TouchPad::Awake() { R().pads.emplace_back(this); }

void TouchPad::OnDisable() {
  fingers_.clear();
  scripted_ = 0;
  pending_ = output_ = {0, 0};
}

void TouchPad::OnPointerDown(engine::PointerEventData& e) {
  // Accepted ids are negative, so 0 can mean that no such pointer holds the pad. The first holder
  // keeps it: later pointers are ignored until it lets go.
  if (EventPointer(e) && scripted_ == 0 && fingers_.empty()) scripted_ = e.pointerId;
}

void TouchPad::OnDrag(engine::PointerEventData& e) {
  if (scripted_ != 0 && e.pointerId == scripted_) pending_ += e.delta;
}

void TouchPad::OnPointerUp(engine::PointerEventData& e) {
  if (scripted_ != 0 && e.pointerId == scripted_) scripted_ = 0;
}

void TouchPad::Describe(engine::TypeBuilder<TouchPad>& t) {
  t.field("sensitivity", &TouchPad::sensitivity)
      .field("horizontalAxis", &TouchPad::horizontalAxis)
      .field("verticalAxis", &TouchPad::verticalAxis)
      .readonly("fingerId", &TouchPad::fingerId);
}

// ---- TouchButton ----

void TouchButton::set_keyName(std::string k) {
  // Checked before the assignment, so an unknown name throws and leaves the old key in place. An
  // empty name is allowed and holds no key.
  if (!k.empty() && !Input::KeyFromName(k)) throw engine::ContentError("unknown key \"" + k + "\"");
  keyName_ = std::move(k);
}

void TouchButton::Awake() {
  R().buttons.emplace_back(this);
  TouchInput::Declare(buttonName);
}

// Acts only on a change of state, so holds and releases stay paired. The names are copied at the
// press, so the release frees what was held even if the button or key name was changed meanwhile.
void TouchButton::Produce(bool on) {
  if (on == producing_) return;
  producing_ = on;
  if (on) {
    heldButton_ = buttonName;
    heldKey_ = keyName_;
    if (!heldButton_.empty()) TouchInput::Hold(heldButton_, false);
    if (!heldKey_.empty()) TouchInput::Hold(heldKey_, true);
  } else {
    if (!heldButton_.empty()) TouchInput::Release(heldButton_, false);
    if (!heldKey_.empty()) TouchInput::Release(heldKey_, true);
    heldButton_.clear();
    heldKey_.clear();
  }
}

// Finds releases for which no up event arrived. Touches are checked in the touch list and the
// mouse by its button, whether the control is live or not.
void TouchButton::Tick() {
  bool live = ControlLive(this);
  std::erase_if(pointers_, [live](int id) {
    if (id >= 0) {
      const Touch* t = touch_detail::FindTouch(id);
      return !t || touch_detail::Lifted(*t);
    }
    if (id == engine::EventSystem::kMousePointer) return !Input::GetMouseButton(0);
    return !live;  // a code-driven pointer's release cannot reach it while it is off
  });
  // A touch still down stays in pointers_ while the control is off, so the button is pressed again
  // once the control is live.
  Produce(!pointers_.empty() && live);
}

// Lets go at once instead of waiting for a Tick; if OnDestroy follows, its call changes nothing.
void TouchButton::OnDisable() { Produce(false); }
void TouchButton::OnDestroy() { Produce(false); }

void TouchButton::OnPointerDown(engine::PointerEventData& e) {
  if (touch_detail::LockedMouse(e.pointerId)) return;
  if (std::find(pointers_.begin(), pointers_.end(), e.pointerId) == pointers_.end()) pointers_.push_back(e.pointerId);
  // The press takes effect during the event itself, without waiting for the next step.
  Produce(ControlLive(this));
}

void TouchButton::OnPointerUp(engine::PointerEventData& e) {
  std::erase(pointers_, e.pointerId);
  // With two fingers on the button, lifting one keeps it held.
  if (pointers_.empty()) Produce(false);
}

void TouchButton::Describe(engine::TypeBuilder<TouchButton>& t) {
  t.field("buttonName", &TouchButton::buttonName)
      .property("keyName", &TouchButton::keyName, &TouchButton::set_keyName)
      .readonly("pressed", &TouchButton::pressed);
}

// ---- TouchJoystick ----

void TouchJoystick::Awake() { R().sticks.emplace_back(this); }

void TouchJoystick::OnDisable() {
  finger_ = -1;
  scripted_ = 0;
  Center();
}

void TouchJoystick::Follow(Vec2 screen) {
  auto* rt = GetComponent<engine::RectTransform>();
  // Without a rectangle there is no centre to measure from, and a radius of 0 would be divided by
  // below.
  if (!rt || radius <= 0) {
    Center();
    return;
  }
  Vec2 offset = rt->ScreenToLocal(screen) - rt->rect().center();
  float len = glm::length(offset);
  // Beyond the radius the offset is pulled back onto the circle with its direction kept: at radius
  // 50, (60, 80) has length 100 and becomes (30, 40), so the output is (0.6, 0.8).
  if (len > radius) offset *= radius / len;
  output_ = offset / radius;
  if (auto* k = knob.get()) k->set_anchoredPosition(offset);
}

void TouchJoystick::Center() {
  output_ = {0, 0};
  if (auto* k = knob.get()) k->set_anchoredPosition({0, 0});
}

void TouchJoystick::OnPointerDown(engine::PointerEventData& e) {
  if (!EventPointer(e) || finger_ >= 0 || scripted_ != 0) return;
  scripted_ = e.pointerId;
  // Follows at once, so a press away from the centre deflects the stick before any drag.
  Follow(e.position);
}

void TouchJoystick::OnDrag(engine::PointerEventData& e) {
  if (scripted_ != 0 && e.pointerId == scripted_) Follow(e.position);
}

void TouchJoystick::OnPointerUp(engine::PointerEventData& e) {
  if (scripted_ == 0 || e.pointerId != scripted_) return;
  scripted_ = 0;
  Center();
}

void TouchJoystick::Describe(engine::TypeBuilder<TouchJoystick>& t) {
  t.field("radius", &TouchJoystick::radius)
      .field("horizontalAxis", &TouchJoystick::horizontalAxis)
      .field("verticalAxis", &TouchJoystick::verticalAxis)
      .field("knob", &TouchJoystick::knob)
      .readonly("fingerId", &TouchJoystick::fingerId);
}

ENGINE_REGISTER(TouchPad, engine::Behaviour);
ENGINE_REGISTER(TouchButton, engine::Behaviour);
ENGINE_REGISTER(TouchJoystick, engine::Behaviour);

}  // namespace kit
