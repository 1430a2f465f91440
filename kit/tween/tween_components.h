#pragma once
// Tween components, configured in scene files:
//
//   TweenPosition  from, to (3-vectors), worldSpace (false: local position)
//   TweenRotation  from, to (Euler degrees, interpolated as numbers: 0 to 720 turns twice),
//                  worldSpace
//   TweenScale     from, to (local scale)
//   TweenColor     from, to (colours), target, component, field: the colour tweened
//   TweenAlpha     from, to (0..1): only the alpha of that colour
//
// Shared fields: duration, delay, ease ("OutQuad" ...), loops (-1 endless), loopType
// ("Restart", "Yoyo", "Incremental"), ignoreTimeScale, playOnEnable, restartOnEnable,
// disableWhenFinished, target (the object moved; default: this one) and onFinished, a list of
// named operations to call when a run forwards reaches its end or a run in reverse its start:
//   "onFinished": [{"target": "GameManager", "op": "CompleteFun"},
//                  {"target": "Canvas/Panel", "component": "Fader", "op": "SetLevel", "arg": 2}]
//
// Switching the component (or its object) on plays it forwards, from the start when
// restartOnEnable (the default) or else from where it stands; switching it off holds it where it
// is. The operations PlayForward, PlayReverse, Restart and Stop can be called by name. The
// tween's factor runs from 0 (`from`) to 1 (`to`); eases that overshoot go beyond.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/event.h"
#include "kit/tween/tween.h"

namespace kit {

// How a colour on a component is read and written.
struct ColorAccessor {
  std::function<engine::Color()> get;
  std::function<void(engine::Color)> set;
};
// Adapters for components whose colour is not a reflected Color field: each returns the
// accessor for a component it knows, or nothing. Tried in the order added, before reflection.
using ColorAdapter = std::function<std::optional<ColorAccessor>(engine::Component*, std::string_view field)>;
// Returns an id for RemoveColorAdapter.
int AddColorAdapter(ColorAdapter adapter);
void RemoveColorAdapter(int id);
// The colour named `field` on a component of `go` (of class `component` when not empty).
// The accessor holds the component by reference: once it is gone, reads give white and writes do
// nothing.
std::optional<ColorAccessor> FindColor(engine::GameObject* go, std::string_view component = {},
                                       std::string_view field = "color");

class TweenComponent : public engine::Behaviour {
 public:
  float duration = 1;
  float delay = 0;
  Ease ease = Ease::Linear;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool ignoreTimeScale = false;
  bool playOnEnable = true;
  bool restartOnEnable = true;
  bool disableWhenFinished = false;
  engine::Ref<engine::GameObject> target;
  // Named operations from the scene file, then code listeners (AddListener).
  engine::Event<> onFinished;

  void PlayForward();
  void PlayReverse();
  void Restart();
  // Stops where it is.
  void Stop();
  // Puts the value at a factor without playing.
  void Sample(float factor);

  float factor() const { return factor_; }
  bool isPlaying() const { return tween_.IsPlaying(); }
  bool isReversed() const { return reverse_; }
  Tween tween() const { return tween_; }
  // The object moved or coloured.
  engine::GameObject* targetObject() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<TweenComponent>& t);

 protected:
  // Sets the value for a factor (0: from, 1: to).
  virtual void Apply(float factor) = 0;

 private:
  void Build();
  void Finished();
  Tween tween_;
  float factor_ = 0;
  bool reverse_ = false;
};

class TweenPosition : public TweenComponent {
 public:
  engine::Vec3 from{0, 0, 0}, to{0, 0, 0};
  bool worldSpace = false;
  static void Describe(engine::TypeBuilder<TweenPosition>& t);

 protected:
  void Apply(float f) override;
};

class TweenRotation : public TweenComponent {
 public:
  engine::Vec3 from{0, 0, 0}, to{0, 0, 0};
  bool worldSpace = false;
  static void Describe(engine::TypeBuilder<TweenRotation>& t);

 protected:
  void Apply(float f) override;
};

class TweenScale : public TweenComponent {
 public:
  engine::Vec3 from{1, 1, 1}, to{1, 1, 1};
  static void Describe(engine::TypeBuilder<TweenScale>& t);

 protected:
  void Apply(float f) override;
};

// Shared by the colour tweens: which colour is driven.
class TweenColorBase : public TweenComponent {
 public:
  std::string component;  // class name; empty: the first component with the field
  std::string field = "color";
  static void Describe(engine::TypeBuilder<TweenColorBase>& t);

 protected:
  ColorAccessor* Access();

 private:
  std::optional<ColorAccessor> access_;
  bool warned_ = false;
};

class TweenColor : public TweenColorBase {
 public:
  engine::Color from{1, 1, 1, 1}, to{1, 1, 1, 1};
  static void Describe(engine::TypeBuilder<TweenColor>& t);

 protected:
  void Apply(float f) override;
};

class TweenAlpha : public TweenColorBase {
 public:
  float from = 1, to = 1;
  static void Describe(engine::TypeBuilder<TweenAlpha>& t);

 protected:
  void Apply(float f) override;
};

}  // namespace kit

namespace engine {
// Eases and loop types by name.
template <>
struct FieldCodec<kit::Ease> : PlainCodec<kit::Ease> {
  static Value Get(const kit::Ease& v);
  static void Load(kit::Ease& f, const nlohmann::json& j, LoadContext&);
};
}  // namespace engine

ENGINE_ENUM_NAMES(kit::LoopType, {"Restart", kit::LoopType::Restart}, {"Yoyo", kit::LoopType::Yoyo},
                  {"Incremental", kit::LoopType::Incremental});
