/*
 * Maps a pointer position on a track to a value and the value back to anchors, for sliders and
 * scroll bars. A press or drag goes through SetFromPointer and AlongTrack to the public setter,
 * then to Set, which stores the legal value, redraws and notifies on change. Both classes share
 * the two anchor helpers, so direction is handled there alone. Slider values live between its
 * bounds, while a scroll bar's are 0 to 1 and its handle covers part of the track.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/gameobject.h"

ENGINE_ENUM_NAMES(engine::SliderDirection, {"LeftToRight", engine::SliderDirection::LeftToRight},
               {"RightToLeft", engine::SliderDirection::RightToLeft},
               {"BottomToTop", engine::SliderDirection::BottomToTop},
               {"TopToBottom", engine::SliderDirection::TopToBottom});

namespace engine {

namespace event_detail {
namespace {
bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
}  // namespace

// On a track from x = 100 with width 200, a pointer at 150 gives 0.25, or 0.75 for RightToLeft. A
// track with no length counts as 0 before reversing.
float AlongTrack(const RectTransform& track, SliderDirection d, Vec2 screen) {
  Rect r = track.screenRect();
  float t = Vertical(d) ? (r.height > 0 ? (screen.y - r.y) / r.height : 0)
                        : (r.width > 0 ? (screen.x - r.x) / r.width : 0);
  return Reversed(d) ? 1 - t : t;
}

void SetAnchorsAlong(RectTransform& rt, SliderDirection d, float from, float to) {
  int axis = Vertical(d) ? 1 : 0;
  if (Reversed(d)) {
    // Mirrors the span and swaps its ends so that from stays the lower one: 0 to 0.3 becomes 0.7
    // to 1.
    float f = 1 - to;
    to = 1 - from;
    from = f;
  }
  rt.anchorMin[axis] = from;
  rt.anchorMax[axis] = to;
  // Across the track the child spans its whole parent.
  rt.anchorMin[1 - axis] = 0;
  rt.anchorMax[1 - axis] = 1;
}
}  // namespace event_detail

namespace {
// Anchors are relative to the parent, so the parent of the first usable rectangle is the track.
// May return null when the control has no rectangle either.
const RectTransform* TrackOf(const Component* self, const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
  for (const RectTransform* r : {a.get(), b.get()})
    if (r && r->gameObject()->parent())
      if (auto* p = r->gameObject()->parent()->GetComponent<RectTransform>()) return p;
  return self->GetComponent<RectTransform>();
}
}  // namespace

// ---- Slider ----

float Slider::Clamp(float v) const {
  // std::clamp needs its low bound first, and minValue may be the larger one.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::nearbyint(v);
  return v;
}

float Slider::value() const { return Clamp(value_); }
void Slider::set_value(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  // Read through value(), so it already reflects the current bounds; the bound setters rely on
  // their own earlier copy instead.
  float old = value();
  value_ = Clamp(v);
  UpdateVisuals();
  if (notify && value_ != old) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  // Avoids a division by zero. Swapped bounds need no special case: from 10 to 0, a value of 2.5
  // gives -7.5 / -10 = 0.75.
  if (minValue == maxValue) return 0;
  return (value() - minValue) / (maxValue - minValue);
}
void Slider::set_normalizedValue(float n) { set_value(minValue + (maxValue - minValue) * n); }

// The old value must be read before the bound changes. With value 2 and a new minimum of 5, Set
// would already see 5 as the old value and find no change, so it is called quietly and the
// comparison is made here. The clamped value is stored, so lowering the minimum again does not
// bring 2 back.
void Slider::set_minValue(float v) {
  float old = value();
  minValue = v;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}
void Slider::set_maxValue(float v) {
  float old = value();
  maxValue = v;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}
void Slider::set_wholeNumbers(bool on) {
  float old = value();
  wholeNumbers = on;
  Set(value_, false);
  if (value() != old) onValueChanged.Invoke(value());
}

void Slider::UpdateVisuals() {
  float n = std::clamp(normalizedValue(), 0.0f, 1.0f);
  if (RectTransform* f = fillRect.get()) event_detail::SetAnchorsAlong(*f, direction, 0, n);
  if (RectTransform* h = handleRect.get()) event_detail::SetAnchorsAlong(*h, direction, n, n);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // LoadValue stores the number unchecked; here it is brought within the bounds without an event.
  value_ = Clamp(value_);
  UpdateVisuals();
}

void Slider::SetFromPointer(Vec2 screen) {
  const RectTransform* track = TrackOf(this, handleRect, fillRect);
  if (!track) return;
  set_normalizedValue(std::clamp(event_detail::AlongTrack(*track, direction, screen), 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::Describe(TypeBuilder<Slider>& t) {
  // Bounds are plain data here: the value is clamped when read, so the order a file lists
  // them in does not matter.
  t.field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .field("direction", &Slider::direction)
      .field("fillRect", &Slider::fillRect)
      .field("handleRect", &Slider::handleRect)
      .property("value", &Slider::value, &Slider::LoadValue)
      .field("onValueChanged", &Slider::onValueChanged);
}

// ---- Scrollbar ----

float Scrollbar::value() const {
  // Steps include both ends, so there is one gap fewer than steps: with 3 steps, 0.7 * 2 rounds to
  // 1 and gives 0.5.
  float v = std::clamp(value_, 0.0f, 1.0f);
  if (numberOfSteps > 1) v = std::nearbyint(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
  return v;
}
void Scrollbar::set_value(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
  float old = value();
  value_ = v;
  // Stores the clamped and snapped form by running the raw number through the getter.
  value_ = value();
  UpdateVisuals();
  if (notify && value_ != old) onValueChanged.Invoke(value_);
}

void Scrollbar::set_size(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  // The handle's lower edge can travel only the part of the track it does not cover. With size
  // 0.2, value 0.5 covers 0.4 to 0.6 and value 1 covers 0.8 to 1.
  float from = value() * (1 - size_);
  event_detail::SetAnchorsAlong(*h, direction, from, from + size_);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::SetFromPointer(Vec2 screen) {
  const RectTransform* track = TrackOf(this, handleRect, Ref<RectTransform>());
  if (!track) return;
  float t = event_detail::AlongTrack(*track, direction, screen);
  float free = 1 - size_;
  // Undoes the formula in UpdateVisuals after taking off the held part of the handle: size 0.2,
  // grab 0.5 and a pointer at 0.7 give (0.7 - 0.1) / 0.8 = 0.75. Set clamps results outside 0 to
  // 1. A handle filling the track cannot move, so its value is 0.
  set_value(free > 0 ? (t - grab_ * size_) / free : 0);
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Held where it was taken when pressed on the handle, else by its middle.
  grab_ = 0.5f;
  if (const RectTransform* track = TrackOf(this, handleRect, Ref<RectTransform>())) {
    float t = event_detail::AlongTrack(*track, direction, e.position);
    float from = value() * (1 - size_);
    // A press on the handle leaves the value alone and only records the grip: at 0.45 on a handle
    // from 0.4 to 0.6 it is 0.25. A press elsewhere jumps there, and the drag goes on holding the
    // middle.
    if (size_ > 0 && t >= from && t <= from + size_) grab_ = (t - from) / size_;
    else SetFromPointer(e.position);
  }
}

void Scrollbar::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Scrollbar::Describe(TypeBuilder<Scrollbar>& t) {
  t.field("direction", &Scrollbar::direction)
      .field("handleRect", &Scrollbar::handleRect)
      .field("numberOfSteps", &Scrollbar::numberOfSteps)
      .property("size", &Scrollbar::size, &Scrollbar::set_size)
      .property("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
      .field("onValueChanged", &Scrollbar::onValueChanged);
}

ENGINE_REGISTER(Slider, Selectable);
ENGINE_REGISTER(Scrollbar, Selectable);

}  // namespace engine
