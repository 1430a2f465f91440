#pragma once
// Sliders and scroll bars: a value set by dragging a handle along a track.
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// value lies in [minValue, maxValue] (whichever way round they are), a whole number with
// wholeNumbers (halves round to even). Setting it raises onValueChanged only when it changes.
// Pressing or dragging on the slider moves the value to the pointer along the handle's track
// (the handle's parent rectangle; else the fill's parent; else the slider's own). The fill and
// handle rectangles follow the value through their anchors.
class Slider : public Selectable, public IDragHandler {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  Event<float> onValueChanged;

  float value() const;
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void set_normalizedValue(float n);
  // Bounds set in code keep the value inside them (and report a change).
  void set_minValue(float v);
  void set_maxValue(float v);
  void set_wholeNumbers(bool on);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  static void Describe(TypeBuilder<Slider>& t);

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  void LoadValue(float v) { value_ = v; }  // clamped when read
  float value_ = 0;
};

// value 0 to 1 is where the handle is; size 0 to 1 how much of the track it covers;
// numberOfSteps above 1 snaps the value to that many positions.
class Scrollbar : public Selectable, public IDragHandler {
 public:
  SliderDirection direction = SliderDirection::LeftToRight;
  Ref<RectTransform> handleRect;
  int numberOfSteps = 0;
  Event<float> onValueChanged;

  float value() const;
  void set_value(float v);
  void SetValueWithoutNotify(float v);
  float size() const { return size_; }
  void set_size(float s);

  void OnEnable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

  static void Describe(TypeBuilder<Scrollbar>& t);

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void SetFromPointer(Vec2 screen);
  float value_ = 0;
  float size_ = 0.2f;
  float grab_ = 0.5f;  // where along the handle the pointer holds it
};

namespace event_detail {
// Where a screen point lies along a rectangle in a direction, 0 to 1 (not clamped).
float AlongTrack(const RectTransform& track, SliderDirection d, Vec2 screen);
// Sets a child's anchors to cover [from, to] of its parent along the direction's axis.
void SetAnchorsAlong(RectTransform& rt, SliderDirection d, float from, float to);
}  // namespace event_detail

}  // namespace engine
