/*
 * Drives a position, rotation, scale, colour or alpha from a component's fields, using one tween
 * that runs a factor from 0 to 1. Build makes that tween, and each value it produces goes through
 * the virtual-style Apply of the concrete kind, which blends `from` and `to` and writes the result
 * to the target object. The colour kinds first resolve a getter and setter through FindColor,
 * which asks the registered adapters and then reflected fields. The play, stop and enable methods
 * steer the same tween, so it has to outlive its own completion; both of its ends report through
 * Finished.
 */
#include "kit/tween/tween_components.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace kit {

using engine::Color;
using engine::Vec3;

// ---- colours ----

namespace {

struct AdapterEntry {
  int id;
  ColorAdapter fn;
};
// Created on first call, so an adapter can be registered from another file's static initialiser.
// List order is precedence: FindColor asks earlier entries first.
std::vector<AdapterEntry>& Adapters() {
  static std::vector<AdapterEntry> list;
  return list;
}

// Colour fields are plain values; nothing to resolve later.
class NoReferences : public engine::LoadContext {
 public:
  void DeferReference(std::string, std::function<void(engine::Object*)>, engine::Object* (*)(engine::Object*)) override {
    throw engine::ContentError("not a colour");
  }
};

// Accepts a list of three or four numbers and nothing else. Alpha defaults to 1, so [0.2, 0.4,
// 0.6] becomes (0.2, 0.4, 0.6, 1).
std::optional<Color> ToColor(const engine::Value& v) {
  const engine::Value::List* l = v.list();
  if (!l || (l->size() != 3 && l->size() != 4)) return std::nullopt;
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < l->size(); ++i) {
    if (!(*l)[i].isNumber()) return std::nullopt;
    c[i] = float((*l)[i].number());
  }
  return Color{c[0], c[1], c[2], c[3]};
}

// Decides whether the field is a colour by reading its current value once. The accessor holds a
// Ref rather than the raw pointer, so after the component is gone a read gives a default Color and
// a write does nothing.
std::optional<ColorAccessor> Reflected(engine::Component* comp, std::string_view field) {
  const engine::FieldInfo* fi = comp->type() ? comp->type()->FindField(field) : nullptr;
  if (!fi || !ToColor(fi->get(comp))) return std::nullopt;
  engine::Ref<engine::Component> r(comp);
  ColorAccessor a;
  a.get = [r, fi]() -> Color {
    engine::Component* c = r.get();
    if (!c) return Color{};
    return ToColor(fi->get(c)).value_or(Color{});
  };
  a.set = [r, fi](Color col) {
    engine::Component* c = r.get();
    if (!c) return;
    NoReferences ctx;
    fi->load(c, nlohmann::json::array({col.r, col.g, col.b, col.a}), ctx);
  };
  return a;
}

}  // namespace

// Ids count up from 1 and are not reused, so removing with an old id cannot hit a newer adapter.
int AddColorAdapter(ColorAdapter adapter) {
  static int next = 1;
  Adapters().push_back({next, std::move(adapter)});
  return next++;
}

void RemoveColorAdapter(int id) {
  auto& a = Adapters();
  a.erase(std::remove_if(a.begin(), a.end(), [id](const AdapterEntry& e) { return e.id == id; }), a.end());
}

// The first match wins, in component order; within one component adapters come before reflected
// fields. An empty component name searches them all, while an unregistered name finds nothing
// instead of falling back to that search.
std::optional<ColorAccessor> FindColor(engine::GameObject* go, std::string_view component, std::string_view field) {
  if (!go) return std::nullopt;
  const engine::TypeInfo* only = component.empty() ? nullptr : engine::Registry::Find(component);
  if (!component.empty() && !only) return std::nullopt;
  for (const auto& c : go->components()) {
    if (c->destroying()) continue;
    if (only && !(c->type() && c->type()->IsA(*only))) continue;
    // This walks the live list, so an adapter must not add or remove adapters while it is being
    // called.
    for (const AdapterEntry& ad : Adapters())
      if (auto a = ad.fn(c.get(), field)) return a;
    if (auto a = Reflected(c.get(), field)) return a;
  }
  return std::nullopt;
}

// ---- the component ----

engine::GameObject* TweenComponent::targetObject() const {
  // A target that was set and has been destroyed leaves nothing to drive.
  if (target.handle() != engine::Handle{}) return target.get();
  // Reached only when no target was ever set: the component then drives its own object.
  return gameObject();
}

// From(0) makes the run independent of whatever factor_ an earlier run or Sample left behind.
// Auto-kill is off so that a finished tween can still be played backwards, and targeting this
// component ends the tween along with the `this` its callbacks capture.
void TweenComponent::Build() {
  // Killed without completing, so replacing a tween halfway does not fire onFinished.
  tween_.Kill();
  float d = duration;
  tween_ = Tween::To([this] { return factor_; },
                     [this](float f) {
                       factor_ = f;
                       Apply(f);
                     },
                     1.0f, d)
               .From(0.0f)
               .SetEase(ease)
               .SetDelay(delay)
               .SetLoops(loops, loopType)
               .SetUnscaled(ignoreTimeScale)
               .SetTarget(this)
               .SetAutoKill(false)
               .OnComplete([this] { Finished(); })
               .OnRewind([this] { Finished(); });
}

void TweenComponent::PlayForward() {
  if (!tween_.IsActive()) Build();
  reverse_ = false;
  tween_.PlayForward();
}

void TweenComponent::PlayReverse() {
  // Reverse from the very start would go nowhere: it runs from the end instead (a tween that has
  // not played yet, or one just switched on again).
  if (!tween_.IsActive() || tween_.Elapsed() <= 0) {
    Build();
    // The end of the whole timeline, not of one run: duration 0.5 with 3 loops jumps to 1.5.
    // Endless loops have no end, so -1 jumps to the end of a single run, 0.5.
    tween_.Goto(loops > 0 ? duration * float(loops) : duration);
  }
  reverse_ = true;
  tween_.PlayBackwards();
}

// A new tween from the current fields; it starts on the next advance.
void TweenComponent::Restart() {
  reverse_ = false;
  Build();
}

void TweenComponent::Stop() { tween_.Pause(); }

// Applies a factor directly, without touching the tween; one that is playing overwrites it on its
// next applied advance.
void TweenComponent::Sample(float f) {
  factor_ = f;
  Apply(f);
}

// Runs at either end, forwards or backwards. Listeners are called before the component is
// disabled, so they still see it enabled.
void TweenComponent::Finished() {
  onFinished.Invoke();
  if (disableWhenFinished) set_enabled(false);
}

// Without restartOnEnable, a tween paused by OnDisable carries on from where it stopped.
void TweenComponent::OnEnable() {
  if (!playOnEnable) return;
  if (restartOnEnable)
    Restart();
  else
    PlayForward();
}

void TweenComponent::OnDisable() { tween_.Pause(); }
void TweenComponent::OnDestroy() { tween_.Kill(); }

void TweenComponent::Describe(engine::TypeBuilder<TweenComponent>& t) {
  t.field("duration", &TweenComponent::duration)
      .field("delay", &TweenComponent::delay)
      .field("ease", &TweenComponent::ease)
      .field("loops", &TweenComponent::loops)
      .field("loopType", &TweenComponent::loopType)
      .field("ignoreTimeScale", &TweenComponent::ignoreTimeScale)
      .field("playOnEnable", &TweenComponent::playOnEnable)
      .field("restartOnEnable", &TweenComponent::restartOnEnable)
      .field("disableWhenFinished", &TweenComponent::disableWhenFinished)
      .field("target", &TweenComponent::target)
      .field("onFinished", &TweenComponent::onFinished)
      .op("PlayForward", &TweenComponent::PlayForward)
      .op("PlayReverse", &TweenComponent::PlayReverse)
      .op("Restart", &TweenComponent::Restart)
      .op("Stop", &TweenComponent::Stop)
      .op("Sample", &TweenComponent::Sample);
}

// ---- kinds ----

namespace {
// f is not clamped, so easings that overshoot work: from 0 to 10 with f = 1.1 gives 11.
template <class T>
T Lerp(T a, T b, float f) {
  return a + (b - a) * f;
}
}  // namespace

void TweenPosition::Apply(float f) {
  engine::GameObject* go = targetObject();
  if (!go) return;
  engine::Transform* t = go->transform();
  Vec3 p = Lerp(from, to, f);
  worldSpace ? t->set_position(p) : t->set_localPosition(p);
}
void TweenPosition::Describe(engine::TypeBuilder<TweenPosition>& t) {
  t.field("from", &TweenPosition::from).field("to", &TweenPosition::to).field("worldSpace", &TweenPosition::worldSpace);
}

// Blends the angles per axis rather than taking the shortest way: 350 to 10 passes through 180 at
// f = 0.5, and 0 to 720 turns twice.
void TweenRotation::Apply(float f) {
  engine::GameObject* go = targetObject();
  if (!go) return;
  engine::Transform* t = go->transform();
  Vec3 e = Lerp(from, to, f);
  worldSpace ? t->set_eulerAngles(e) : t->set_localEulerAngles(e);
}
void TweenRotation::Describe(engine::TypeBuilder<TweenRotation>& t) {
  t.field("from", &TweenRotation::from).field("to", &TweenRotation::to).field("worldSpace", &TweenRotation::worldSpace);
}

void TweenScale::Apply(float f) {
  if (engine::GameObject* go = targetObject()) go->transform()->set_localScale(Lerp(from, to, f));
}
void TweenScale::Describe(engine::TypeBuilder<TweenScale>& t) {
  t.field("from", &TweenScale::from).field("to", &TweenScale::to);
}

// Resolves the colour on first use and keeps the accessor; while it is held, target, component and
// field are not consulted again. A failed lookup is retried on the next call, but warned_ limits
// the log to one line instead of one per frame.
ColorAccessor* TweenColorBase::Access() {
  if (!access_) {
    engine::GameObject* go = targetObject();
    if (!go) return nullptr;
    access_ = FindColor(go, component, field);
    if (!access_) {
      if (!warned_)
        engine::LogWarning(fmt::format("{} on {}: no colour \"{}\" on {}", type() ? type()->name : "TweenColor",
                                       gameObject()->name(), field, go->name()));
      warned_ = true;
      return nullptr;
    }
  }
  return &*access_;
}
void TweenColorBase::Describe(engine::TypeBuilder<TweenColorBase>& t) {
  t.field("component", &TweenColorBase::component).field("field", &TweenColorBase::field);
}

void TweenColor::Apply(float f) {
  if (ColorAccessor* a = Access())
    a->set(Color{from.r + (to.r - from.r) * f, from.g + (to.g - from.g) * f, from.b + (to.b - from.b) * f,
                 from.a + (to.a - from.a) * f});
}
void TweenColor::Describe(engine::TypeBuilder<TweenColor>& t) {
  t.field("from", &TweenColor::from).field("to", &TweenColor::to);
}

// Reads the colour afresh on each step, so red, green and blue changed by other code meanwhile are
// kept.
void TweenAlpha::Apply(float f) {
  if (ColorAccessor* a = Access()) {
    Color c = a->get();
    c.a = from + (to - from) * f;
    a->set(c);
  }
}
void TweenAlpha::Describe(engine::TypeBuilder<TweenAlpha>& t) {
  t.field("from", &TweenAlpha::from).field("to", &TweenAlpha::to);
}

ENGINE_REGISTER(TweenComponent, engine::Behaviour);
ENGINE_REGISTER(TweenPosition, TweenComponent);
ENGINE_REGISTER(TweenRotation, TweenComponent);
ENGINE_REGISTER(TweenScale, TweenComponent);
ENGINE_REGISTER(TweenColorBase, TweenComponent);
ENGINE_REGISTER(TweenColor, TweenColorBase);
ENGINE_REGISTER(TweenAlpha, TweenColorBase);

}  // namespace kit

// ---- scene-file codecs ----

namespace engine {

Value FieldCodec<kit::Ease>::Get(const kit::Ease& v) { return kit::EaseName(v); }
// Takes a name or an integer from 0 up to kEaseCount - 1. An unknown name falls through to the
// throw, as does a fractional number, and f is left unchanged. Get writes names, which survive a
// reordering of the enum; integers in files would not.
void FieldCodec<kit::Ease>::Load(kit::Ease& f, const nlohmann::json& j, LoadContext&) {
  if (j.is_string())
    if (auto e = kit::ParseEase(j.get<std::string>())) {
      f = *e;
      return;
    }
  if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < kit::kEaseCount) {
    f = kit::Ease(j.get<int>());
    return;
  }
  throw ContentError("unknown ease " + j.dump() +
                     " (Linear, or In/Out/InOut + Sine, Quad, Cubic, Quart, Quint, Expo, Circ, Back, Elastic, Bounce)");
}

}  // namespace engine
