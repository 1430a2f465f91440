/*
 * Runs value animations once a frame. A Tween handle works through an id; the state lives in a
 * TweenCore held by one registry, so calls on a handle whose tween is gone do nothing. AdvanceAll
 * steps the listed cores: Step waits out the delay, captures the start value and moves the
 * position, Evaluate turns that into a run, a fraction and an eased value for Apply, and callbacks
 * follow. Callbacks may make, kill or change tweens meanwhile, so new cores wait in a second list
 * and killed ones stay in memory until a sweep.
 */
#include "kit/tween/tween.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace kit {

using engine::Color;
using engine::Quat;
using engine::Vec2;
using engine::Vec3;

// ---- value arithmetic ----
namespace {
// Overloads with the same names for the four value types, so that ValueTween can be a single
// template.
float Add(float a, float b) { return a + b; }
Vec2 Add(Vec2 a, Vec2 b) { return a + b; }
Vec3 Add(Vec3 a, Vec3 b) { return a + b; }
Color Add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
float Sub(float a, float b) { return a - b; }
Vec2 Sub(Vec2 a, Vec2 b) { return a - b; }
Vec3 Sub(Vec3 a, Vec3 b) { return a - b; }
Color Sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
float Mul(float a, float k) { return a * k; }
Vec2 Mul(Vec2 a, float k) { return a * k; }
Vec3 Mul(Vec3 a, float k) { return a * k; }
Color Mul(Color a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
}  // namespace

// Builds a handle from a bare id for the free functions here.
struct TweenAccess {
  static Tween Make(uint64_t id) { return Tween(id); }
};

// ---- the tweens themselves ----

struct TweenCore {
  uint64_t id = 0;
  engine::Ref<engine::Object> target;
  // Tells a tween that was given no target from one whose target was destroyed; the reference is
  // empty in both cases.
  bool hasTarget = false;
  float duration = 1, delay = 0;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::Linear;
  bool unscaled = false, autoKill = true, relative = false;

  float delayElapsed = 0;
  bool delayDone = false;
  float position = 0;  // seconds into the timeline
  // `fresh` lasts until the first Step or a Goto, `captured` means the start value has been read,
  // and `started` that OnStart has fired. Restarting clears none of them, so the first start value
  // is kept and OnStart does not fire again.
  bool fresh = true, captured = false, started = false, playing = true, backwards = false;
  bool complete = false, killed = false;
  std::vector<Tween::Callback> onStart, onUpdate, onStep, onComplete, onRewind, onKill;

  virtual ~TweenCore() = default;
  // Reads the start value.
  virtual void Capture() {}
  // `t` is the raw fraction of the current run, `eased` its eased value, `run` how many runs
  // an incremental tween has added.
  virtual void Apply(float t, float eased, int run) = 0;
  // True makes the first Step show the start value at once, even while the delay is still running.
  virtual bool HasFrom() const { return false; }

  // Length of the timeline without the delay. Endless tweens give infinity, so no finite position
  // reaches the end.
  float Full() const {
    return loops < 0 ? std::numeric_limits<float>::infinity() : duration * float(std::max(loops, 1));
  }
  bool targetGone() const { return hasTarget && !target; }
};

namespace {

template <class T>
struct ValueTween : TweenCore {
  std::function<T()> get;
  std::function<void(T)> set;
  T start{}, end{}, change{};
  std::optional<T> from;
  void Capture() override {
    start = from ? *from : get();
    // With start 2 and end 5 the change is 3 and the tween stops at 5; a relative one takes 5 as
    // the change itself and stops at 7.
    change = relative ? end : Sub(end, start);
  }
  void Apply(float, float eased, int run) override {
    T v = Add(start, Mul(change, eased));
    // Incremental runs build on the earlier ones: start 0, change 10, run 2 and eased 0.5 give 5 +
    // 20 = 25.
    if (run) v = Add(v, Mul(change, float(run)));
    set(v);
  }
  bool HasFrom() const override { return from.has_value(); }
};

// Shortest-way rotation between two orientations.
struct RotationTween : TweenCore {
  std::function<Quat()> get;
  std::function<void(Quat)> set;
  Vec3 endEuler{0};
  Quat start{1, 0, 0, 0}, end{1, 0, 0, 0};
  void Capture() override {
    start = get();
    // A relative turn is multiplied on the right, so it happens about the start orientation's own
    // axes.
    end = relative ? start * engine::Euler(endEuler) : engine::Euler(endEuler);
    // q and -q are the same orientation; picking the sign with a non-negative dot product makes
    // slerp take the shorter way.
    if (glm::dot(start, end) < 0) end = -end;
  }
  void Apply(float, float eased, int) override {
    // The ends are written as captured, with no slerp rounding. Eased values below 0 are held at
    // the start, while those above 1 go on to slerp and turn past the end.
    if (eased <= 0) return set(start);
    if (eased == 1) return set(end);
    set(glm::normalize(glm::slerp(start, end, eased)));
  }
};

// Swings around the start value and comes to rest exactly on it.
struct PunchTween : TweenCore {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  Vec3 punch{0}, origin{0};
  int vibrato = 10;
  float elasticity = 1;
  void Capture() override { origin = get(); }
  void Apply(float t, float, int) override {
    // Written outright, because the sine of whole turns is not exactly 0 in floats.
    if (t >= 1) return set(origin);
    // Makes `vibrato` full swings, shrunk by (1 - t). With vibrato 10 and t = 0.025 the sine is 1
    // and the offset is 0.975 of the punch. The eased value is not used, so SetEase does not alter
    // the motion.
    float s = std::sin(2 * std::numbers::pi_v<float> * float(vibrato) * t);
    // Scales the half-swings against the punch: 0 removes them, 1 makes them as strong as the
    // forward ones.
    if (s < 0) s *= elasticity;
    set(origin + punch * (s * (1 - t)));
  }
};

// Random offsets that die out; ends exactly at the start.
struct ShakeTween : TweenCore {
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  Vec3 strength{0}, origin{0};
  std::vector<Vec3> offsets;
  void Capture() override {
    origin = get();
    // Drawn once at capture, so evaluating the same position again gives the same offset.
    for (Vec3& o : offsets)
      o = Vec3(engine::Random::Range(-1.0f, 1.0f), engine::Random::Range(-1.0f, 1.0f),
               engine::Random::Range(-1.0f, 1.0f)) * strength;
  }
  void Apply(float t, float, int) override {
    if (t >= 1 || offsets.empty()) return set(origin);
    // With 10 offsets, t = 0.37 picks index 3 at 0.63 of its strength. The min() keeps the index
    // in range if the product rounds up to the size.
    size_t i = std::min(offsets.size() - 1, size_t(t * float(offsets.size())));
    set(origin + offsets[i] * (1 - t));
  }
};

// Changes no value; it exists for its delay and callbacks.
struct TimerTween : TweenCore {
  void Apply(float, float, int) override {}
};

// ---- registry ----

struct Tweens {
  // Cores sit behind unique_ptr, so raw pointers to them hold when a vector grows. Killed ones
  // stay here until Sweep.
  std::vector<std::unique_ptr<TweenCore>> list;
  std::vector<std::unique_ptr<TweenCore>> pending;  // made while advancing
  std::unordered_map<uint64_t, TweenCore*> byId;
  // Ids are handed out upwards, and the reset hook leaves this counter alone, so a handle from
  // before a reset does not meet a new tween.
  uint64_t next = 1;
  bool advancing = false;
};
Tweens& All() {
  static Tweens t;
  return t;
}

// Null for an unknown or killed id, which turns calls on a stale handle into no-ops.
TweenCore* Find(uint64_t id) {
  auto& a = All();
  auto it = a.byId.find(id);
  return it == a.byId.end() || it->second->killed ? nullptr : it->second;
}

// Frees killed cores, so it must not run while a Step or callback of one is still on the stack.
void Sweep() {
  auto& a = All();
  a.list.erase(std::remove_if(a.list.begin(), a.list.end(), [](const auto& c) { return c->killed; }), a.list.end());
}

void Fire(TweenCore& c, const std::vector<Tween::Callback>& cbs) {
  // Runs over a copy, as a callback may add to the same list, and stops once a callback has killed
  // the tween.
  for (const auto& cb : std::vector(cbs)) {
    if (c.killed) return;
    if (cb) cb();
  }
}

// Removes the tween; `quiet` skips OnKill (a destroyed target). Its memory is freed by the next
// advance, never here: the caller (or a callback further up) may still be using it.
void DoKill(TweenCore& c, bool quiet) {
  if (c.killed) return;
  // Set before the callbacks, so a Kill from inside OnKill finds nothing left to do.
  c.killed = true;
  All().byId.erase(c.id);
  if (!quiet)
    for (const auto& cb : std::vector(c.onKill))
      if (cb) cb();
}

// Puts the value at the current timeline position.
void Evaluate(TweenCore& c) {
  int run = 0;
  float t = 1;
  if (c.duration > 0) {
    float full = c.Full();
    float local;
    // The very end belongs to the last run. With duration 2 and 3 loops, position 5 is run 2 at t
    // = 0.5, and position 6 is run 2 at t = 1 rather than run 3 at t = 0.
    if (c.position >= full) {
      run = std::max(c.loops, 1) - 1;
      local = c.duration;
    } else {
      run = int(std::floor(c.position / c.duration));
      local = c.position - float(run) * c.duration;
    }
    t = std::clamp(local / c.duration, 0.0f, 1.0f);
  } else {
    // With no duration the value goes straight to the end of the last run, whose number still
    // matters for Yoyo and Incremental.
    run = c.loops < 0 ? 0 : std::max(c.loops, 1) - 1;
  }
  // Odd runs go back. The fraction is mirrored before easing, so the way back retraces the same
  // curve, and a Yoyo of 2 loops ends on its start value.
  if (c.loopType == LoopType::Yoyo && run % 2 == 1) t = 1 - t;
  c.Apply(t, EaseValue(c.ease, t), c.loopType == LoopType::Incremental ? run : 0);
}

// Capturing is put off until the value is needed, so a delayed tween starts from what it finds
// after the delay and settings chained after creation are in place.
void EnsureCaptured(TweenCore& c) {
  if (!c.captured) {
    c.Capture();
    c.captured = true;
  }
}

void Finish(TweenCore& c) {
  // The flags change before the callbacks, so OnComplete already sees a finished tween. The
  // auto-kill comes after them and looks at `autoKill` as they left it.
  c.complete = true;
  c.playing = false;
  Fire(c, c.onComplete);
  if (!c.killed && c.autoKill) DoKill(c, false);
}

// Jumps to the end and finishes; of the callbacks, OnComplete runs, and OnKill when auto-kill is
// on, but not OnStart, OnUpdate or OnStepComplete.
void DoComplete(TweenCore& c) {
  if (c.complete) return;
  if (c.targetGone()) return DoKill(c, true);
  EnsureCaptured(c);
  c.delayDone = true;
  c.backwards = false;
  if (c.loops < 0) {
    // An endless tween completes at the end of the run it is in.
    int run = c.duration > 0 ? int(std::floor(c.position / c.duration)) : 0;
    float t = c.loopType == LoopType::Yoyo && run % 2 == 1 ? 0.0f : 1.0f;
    // Applied directly, because Evaluate would read the position set below as the start of the
    // next run.
    c.Apply(t, EaseValue(c.ease, t), c.loopType == LoopType::Incremental ? run : 0);
    c.position = float(run + 1) * c.duration;
  } else {
    c.position = c.Full();
    Evaluate(c);
  }
  Finish(c);
}

// Whole runs completed at `pos`: with duration 2 and 3 loops, 5 gives 2 and 6 gives 3. The end is
// handled apart so that rounding in the division cannot lose the last run.
int RunsDone(const TweenCore& c, float pos) {
  if (c.duration <= 0) return 0;
  if (c.loops >= 0 && pos >= c.Full()) return std::max(c.loops, 1);
  return int(std::floor(pos / c.duration));
}

void Step(TweenCore& c, float dt) {
  if (c.killed) return;
  if (c.targetGone()) return DoKill(c, true);
  if (c.fresh) {
    c.fresh = false;
    // The first step takes no time, so the length of the frame in which the tween was made is not
    // charged to it.
    dt = 0;  // starts now
    if (c.HasFrom() && !c.backwards) {
      EnsureCaptured(c);
      Evaluate(c);
    }
  }
  if (!c.playing) return;
  if (!c.delayDone) {
    // Playing backwards does not wait for the delay.
    if (c.backwards) {
      c.delayDone = true;
    } else {
      c.delayElapsed += dt;
      if (c.delayElapsed < c.delay) return;
      // What is left over after the delay goes to the timeline: with delay 0.5, 0.48 elapsed and a
      // 0.05 frame, 0.03 is passed on.
      dt = c.delayElapsed - c.delay;
      c.delayDone = true;
    }
  }
  EnsureCaptured(c);
  if (!c.started) {
    // Set first, so OnStart does not fire twice if a callback throws or restarts the tween.
    c.started = true;
    Fire(c, c.onStart);
    if (c.killed) return;
  }
  float full = c.Full();
  // Kept to count the runs this step finishes and to tell whether a backward step moved at all.
  float old = c.position;
  if (c.backwards)
    c.position = std::max(0.0f, c.position - dt);
  else
    c.position = c.duration <= 0 ? full : std::min(full, c.position + dt);
  // Frame times summed in floats fall a hair short of the ends; count that as arriving.
  constexpr float kSnap = 1e-5f;
  // The tolerance grows with length: 0.00001 for timelines up to a second, 0.001 for 100 seconds.
  // Endless tweens are left out, having no end to snap to.
  if (!c.backwards && c.loops >= 0 && full - c.position <= kSnap * std::max(1.0f, full)) c.position = full;
  if (c.backwards && c.position <= kSnap * std::max(1.0f, c.duration)) c.position = 0;
  Evaluate(c);
  Fire(c, c.onUpdate);
  if (c.killed) return;
  if (!c.backwards) {
    // Counts run ends passed in this step: from 0.9 to 3.1 with duration 1 it is 3. A tween
    // without duration counts one, and a single step fires at most 1000 rounds.
    int steps = c.duration <= 0 ? 1 : RunsDone(c, c.position) - RunsDone(c, old);
    for (int i = 0; i < std::min(steps, 1000) && !c.killed; ++i) Fire(c, c.onStep);
    if (c.killed) return;
    if (c.position >= full) Finish(c);
  } else if (c.position <= 0) {
    c.playing = false;
    // OnRewind needs a real arrival: a tween already at 0 and not complete stops without it.
    if (old > 0 || c.complete) Fire(c, c.onRewind);
    c.complete = false;
  }
}

Tween Add(std::unique_ptr<TweenCore> c, float duration) {
  // Shared end of tween creation. The core is put in the id map at once, so settings can be
  // chained on the handle even for one made inside a callback. During an advance it goes to
  // `pending`, which keeps the walked list from growing and leaves its first step to the next
  // advance.
  auto& a = All();
  c->id = a.next++;
  // A negative duration counts as 0.
  c->duration = std::max(0.0f, duration);
  TweenCore* raw = c.get();
  a.byId[raw->id] = raw;
  (a.advancing ? a.pending : a.list).push_back(std::move(c));
  return TweenAccess::Make(raw->id);
}

template <class T>
Tween MakeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
  auto c = std::make_unique<ValueTween<T>>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->end = end;
  return Add(std::move(c), duration);
}

template <class T>
void SetFrom(uint64_t id, T v) {
  TweenCore* c = Find(id);
  if (!c) return;
  // The cast checks that the value's type is the tween's own: From(float) on a Vec3 tween is
  // logged and changes nothing.
  if (auto* vt = dynamic_cast<ValueTween<T>*>(c)) {
    vt->from = v;
    if (vt->captured) vt->start = v;
  } else {
    engine::LogError("tween: From() value does not match the tweened value's type");
  }
}

// A component and its game object match each other either way round, but two components of one
// object do not. A tween without a target matches nothing.
bool Matches(const TweenCore& c, const engine::Object* o) {
  engine::Object* t = c.target.get();
  if (!t || !o) return false;
  if (t == o) return true;
  if (auto* tc = dynamic_cast<const engine::Component*>(t); tc && tc->gameObject() == o) return true;
  if (auto* oc = dynamic_cast<const engine::Component*>(o); oc && oc->gameObject() == t) return true;
  return false;
}

[[maybe_unused]] const bool kSystem = [] {
  engine::AddSystem(engine::Phase::Animate, "tweens",
                    [] { Tween::AdvanceAll(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); });
  engine::AddResetHook([] {
    // Drops the tweens without running OnKill.
    auto& a = All();
    a.list.clear();
    a.pending.clear();
    a.byId.clear();
    a.advancing = false;
  });
  return true;
}();

// Transform accessors that read nothing once the transform is gone (the target check stops the
// tween first).
using TRef = engine::Ref<engine::Transform>;

}  // namespace

// ---- creation ----

Tween Tween::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  return MakeValue<float>(std::move(get), std::move(set), end, duration);
}
Tween Tween::To(std::function<Vec2()> get, std::function<void(Vec2)> set, Vec2 end, float duration) {
  return MakeValue<Vec2>(std::move(get), std::move(set), end, duration);
}
Tween Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 end, float duration) {
  return MakeValue<Vec3>(std::move(get), std::move(set), end, duration);
}
Tween Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return MakeValue<Color>(std::move(get), std::move(set), end, duration);
}
Tween Tween::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float end, float duration) {
  // Alpha is tweened as a float. The setter reads the colour afresh for each write, so changes
  // made elsewhere to red, green or blue are kept.
  return MakeValue<float>([get] { return get().a; },
                          [get, set](float a) {
                            Color c = get();
                            c.a = a;
                            set(c);
                          },
                          end, duration);
}

Tween Tween::DelayedCall(float delay, Callback fn) {
  // A timer of zero length: the wait is its delay, and it completes in the step where the delay
  // runs out.
  Tween t = Add(std::make_unique<TimerTween>(), 0);
  t.SetDelay(delay).OnComplete(std::move(fn));
  return t;
}

namespace {
// The target is what protects the accessors: they use the transform without a null check, and a
// tween whose target is gone is killed before they are called.
Tween OnTransform(engine::Transform* t, Tween tw) {
  tw.SetTarget(t);
  return tw;
}
// One axis of a vector property of a transform.
Tween AxisTween(engine::Transform* t, Vec3 (engine::Transform::*get)() const,
                void (engine::Transform::*set)(Vec3), int axis, float end, float duration) {
  TRef r(t);
  return OnTransform(t, Tween::To([r, get, axis] { return (r.get()->*get)()[axis]; },
                                  [r, get, set, axis](float v) {
                                    // The whole vector is read again for each write and one
                                    // component replaced, so tweens on X and Y of the same
                                    // transform can run side by side.
                                    engine::Transform* tr = r.get();
                                    Vec3 p = (tr->*get)();
                                    p[axis] = v;
                                    (tr->*set)(p);
                                  },
                                  end, duration));
}
Tween VecTween(engine::Transform* t, Vec3 (engine::Transform::*get)() const, void (engine::Transform::*set)(Vec3),
               Vec3 end, float duration) {
  TRef r(t);
  return OnTransform(
      t, Tween::To([r, get] { return (r.get()->*get)(); }, [r, set](Vec3 v) { (r.get()->*set)(v); }, end, duration));
}
Tween RotTween(engine::Transform* t, bool local, Vec3 end, float duration, RotateMode mode) {
  TRef r(t);
  // Tweens the three Euler numbers as a plain vector, so going from 0 to 720 makes two full turns,
  // where the quaternion way would see no difference between the ends.
  if (mode == RotateMode::Beyond360) {
    return local ? VecTween(t, &engine::Transform::localEulerAngles, &engine::Transform::set_localEulerAngles, end,
                            duration)
                 : VecTween(t, &engine::Transform::eulerAngles, &engine::Transform::set_eulerAngles, end, duration);
  }
  auto c = std::make_unique<RotationTween>();
  if (local) {
    c->get = [r] { return r.get()->localRotation(); };
    c->set = [r](Quat q) { r.get()->set_localRotation(q); };
  } else {
    c->get = [r] { return r.get()->rotation(); };
    c->set = [r](Quat q) { r.get()->set_rotation(q); };
  }
  c->endEuler = end;
  return OnTransform(t, Add(std::move(c), duration));
}
Tween Punch(engine::Transform* t, std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 punch,
            float duration, int vibrato, float elasticity) {
  auto c = std::make_unique<PunchTween>();
  c->get = std::move(get);
  c->set = std::move(set);
  c->punch = punch;
  // At least one swing, or the sine would stay at 0 and nothing would move.
  c->vibrato = std::max(vibrato, 1);
  c->elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return OnTransform(t, Add(std::move(c), duration));
}
}  // namespace

Tween Tween::Move(engine::Transform* t, Vec3 end, float d) {
  return VecTween(t, &engine::Transform::position, &engine::Transform::set_position, end, d);
}
Tween Tween::MoveX(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::position, &engine::Transform::set_position, 0, end, d);
}
Tween Tween::MoveY(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::position, &engine::Transform::set_position, 1, end, d);
}
Tween Tween::MoveZ(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::position, &engine::Transform::set_position, 2, end, d);
}
Tween Tween::LocalMove(engine::Transform* t, Vec3 end, float d) {
  return VecTween(t, &engine::Transform::localPosition, &engine::Transform::set_localPosition, end, d);
}
Tween Tween::LocalMoveX(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localPosition, &engine::Transform::set_localPosition, 0, end, d);
}
Tween Tween::LocalMoveY(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localPosition, &engine::Transform::set_localPosition, 1, end, d);
}
Tween Tween::LocalMoveZ(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localPosition, &engine::Transform::set_localPosition, 2, end, d);
}
Tween Tween::Rotate(engine::Transform* t, Vec3 end, float d, RotateMode mode) { return RotTween(t, false, end, d, mode); }
Tween Tween::LocalRotate(engine::Transform* t, Vec3 end, float d, RotateMode mode) {
  return RotTween(t, true, end, d, mode);
}
Tween Tween::Scale(engine::Transform* t, Vec3 end, float d) {
  return VecTween(t, &engine::Transform::localScale, &engine::Transform::set_localScale, end, d);
}
Tween Tween::Scale(engine::Transform* t, float end, float d) { return Scale(t, Vec3(end), d); }
Tween Tween::ScaleX(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localScale, &engine::Transform::set_localScale, 0, end, d);
}
Tween Tween::ScaleY(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localScale, &engine::Transform::set_localScale, 1, end, d);
}
Tween Tween::ScaleZ(engine::Transform* t, float end, float d) {
  return AxisTween(t, &engine::Transform::localScale, &engine::Transform::set_localScale, 2, end, d);
}

Tween Tween::PunchPosition(engine::Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  TRef r(t);
  return Punch(
      t, [r] { return r.get()->localPosition(); }, [r](Vec3 v) { r.get()->set_localPosition(v); }, punch, d, vibrato,
      elasticity);
}
Tween Tween::PunchScale(engine::Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  TRef r(t);
  return Punch(
      t, [r] { return r.get()->localScale(); }, [r](Vec3 v) { r.get()->set_localScale(v); }, punch, d, vibrato,
      elasticity);
}
Tween Tween::PunchRotation(engine::Transform* t, Vec3 punch, float d, int vibrato, float elasticity) {
  TRef r(t);
  // Euler angles are read once at the start and written back as given, so the rest pose is exact.
  auto rest = std::make_shared<Quat>();
  // The captured origin is a zero vector, so PunchTween's values are Euler offsets turned from the
  // rest pose. Both lambdas share `rest`, which the getter fills at capture.
  return Punch(
      t,
      [r, rest] {
        *rest = r.get()->localRotation();
        return Vec3(0);
      },
      [r, rest](Vec3 e) { r.get()->set_localRotation(e == Vec3(0) ? *rest : *rest * engine::Euler(e)); }, punch, d,
      vibrato, elasticity);
}
Tween Tween::ShakePosition(engine::Transform* t, float d, Vec3 strength, int vibrato) {
  TRef r(t);
  auto c = std::make_unique<ShakeTween>();
  c->get = [r] { return r.get()->localPosition(); };
  c->set = [r](Vec3 v) { r.get()->set_localPosition(v); };
  c->strength = strength;
  // One offset per vibrato, spread evenly over the whole duration; at least one.
  c->offsets.resize(size_t(std::max(vibrato, 1)));
  return OnTransform(t, Add(std::move(c), d));
}

// ---- settings ----

#define KIT_TWEEN_SET(stmt)              \
  if (TweenCore* c = Find(id_)) { stmt; } \
  return *this

// Like the other settings, does nothing on a dead handle and returns the handle for chaining.
Tween& Tween::SetEase(Ease e) { KIT_TWEEN_SET(c->ease = e); }
Tween& Tween::SetDelay(float s) { KIT_TWEEN_SET(c->delay = std::max(0.0f, s)); }
Tween& Tween::SetLoops(int loops, LoopType type) {
  // 0 loops become 1, and negative counts become -1, meaning endless.
  KIT_TWEEN_SET(c->loops = loops < 0 ? -1 : std::max(loops, 1); c->loopType = type);
}
Tween& Tween::SetUnscaled(bool u) { KIT_TWEEN_SET(c->unscaled = u); }
// Passing null makes the tween targetless, which is not the same as its target being gone.
Tween& Tween::SetTarget(engine::Object* t) { KIT_TWEEN_SET(c->target = t; c->hasTarget = t != nullptr); }
// Read at capture, so setting it later does not change the distance already worked out.
Tween& Tween::SetRelative(bool r) { KIT_TWEEN_SET(c->relative = r); }
Tween& Tween::SetAutoKill(bool k) { KIT_TWEEN_SET(c->autoKill = k); }
Tween& Tween::From(float v) {
  SetFrom(id_, v);
  return *this;
}
Tween& Tween::From(Vec2 v) {
  SetFrom(id_, v);
  return *this;
}
Tween& Tween::From(Vec3 v) {
  SetFrom(id_, v);
  return *this;
}
Tween& Tween::From(Color v) {
  SetFrom(id_, v);
  return *this;
}
// Callbacks add up and run in the order they were added; a new one does not replace the old.
Tween& Tween::OnStart(Callback fn) { KIT_TWEEN_SET(c->onStart.push_back(std::move(fn))); }
Tween& Tween::OnUpdate(Callback fn) { KIT_TWEEN_SET(c->onUpdate.push_back(std::move(fn))); }
Tween& Tween::OnStepComplete(Callback fn) { KIT_TWEEN_SET(c->onStep.push_back(std::move(fn))); }
Tween& Tween::OnComplete(Callback fn) { KIT_TWEEN_SET(c->onComplete.push_back(std::move(fn))); }
Tween& Tween::OnRewind(Callback fn) { KIT_TWEEN_SET(c->onRewind.push_back(std::move(fn))); }
Tween& Tween::OnKill(Callback fn) { KIT_TWEEN_SET(c->onKill.push_back(std::move(fn))); }
#undef KIT_TWEEN_SET

// ---- control ----

void Tween::Kill(bool complete) {
  TweenCore* c = Find(id_);
  if (!c) return;
  if (complete && !c->targetGone()) {
    // Auto-kill is off during the completion, so Finish leaves the kill to the end of this method.
    // The completion does nothing if the tween had already completed.
    bool autoKill = c->autoKill;
    c->autoKill = false;
    DoComplete(*c);
    c->autoKill = autoKill;
  }
  // Checked again, since a completion callback may have destroyed the target.
  DoKill(*c, c->targetGone());
}

void Tween::Complete() {
  if (TweenCore* c = Find(id_)) DoComplete(*c);
}
void Tween::Pause() {
  if (TweenCore* c = Find(id_)) c->playing = false;
}
void Tween::Play() {
  // A tween that completed forwards stays at its end; Restart or PlayBackwards gets it moving
  // again.
  if (TweenCore* c = Find(id_); c && !(c->complete && !c->backwards)) c->playing = true;
}
void Tween::TogglePause() {
  if (TweenCore* c = Find(id_)) c->playing ? Pause() : Play();
}

namespace {
// Back to the start, delay included; playing on or held there.
void ToStart(uint64_t id, bool play) {
  TweenCore* c = Find(id);
  if (!c) return;
  if (c->targetGone()) return DoKill(*c, true);
  // The captured start value is kept, so this returns to the value the tween first started from.
  // OnRewind is not fired.
  c->delayElapsed = 0;
  c->delayDone = false;
  c->position = 0;
  c->complete = false;
  c->backwards = false;
  c->playing = play;
  // Before capture there is no start value to write, so the target is left untouched.
  if (c->captured) Evaluate(*c);
}
}  // namespace

void Tween::Restart() { ToStart(id_, true); }
void Tween::Rewind() { ToStart(id_, false); }

void Tween::PlayBackwards() {
  TweenCore* c = Find(id_);
  if (!c) return;
  // Runs from the present position down to 0, also after completion if the tween was kept with
  // SetAutoKill(false).
  c->backwards = true;
  c->playing = true;
}

void Tween::PlayForward() {
  TweenCore* c = Find(id_);
  if (!c) return;
  c->backwards = false;
  if (!c->complete) c->playing = true;
}

void Tween::Goto(float seconds, bool play) {
  TweenCore* c = Find(id_);
  if (!c) return;
  if (c->targetGone()) return DoKill(*c, true);
  EnsureCaptured(*c);
  // Otherwise the next Step would treat the tween as new and drop its frame time.
  c->fresh = false;
  c->delayDone = true;
  // Seconds on the timeline, delay not counted: with duration 2 and 3 loops, 5 lands halfway
  // through the third run. The jump fires no callbacks.
  c->position = std::clamp(seconds, 0.0f, c->Full());
  c->complete = c->loops >= 0 && c->position >= c->Full();
  Evaluate(*c);
  // At the end it can go on playing backwards, but not forwards.
  c->playing = play && !(c->complete && !c->backwards);
}

// ---- state ----

bool Tween::IsActive() const { return Find(id_) != nullptr; }
bool Tween::IsPlaying() const {
  TweenCore* c = Find(id_);
  return c && c->playing;
}
bool Tween::IsComplete() const {
  TweenCore* c = Find(id_);
  return c && c->complete;
}
bool Tween::IsBackwards() const {
  TweenCore* c = Find(id_);
  return c && c->backwards;
}
float Tween::Elapsed() const {
  TweenCore* c = Find(id_);
  return c ? c->position : 0.0f;
}
float Tween::Duration() const {
  TweenCore* c = Find(id_);
  return c ? c->duration : 0.0f;
}
int Tween::Loops() const {
  TweenCore* c = Find(id_);
  return c ? c->loops : 0;
}
int Tween::CompletedLoops() const {
  TweenCore* c = Find(id_);
  return c ? RunsDone(*c, c->position) : 0;
}
engine::Object* Tween::target() const {
  TweenCore* c = Find(id_);
  return c ? c->target.get() : nullptr;
}

// ---- all tweens ----

namespace {
// A snapshot, because kill callbacks may make tweens and so grow the lists being walked.
std::vector<TweenCore*> Live() {
  std::vector<TweenCore*> out;
  auto& a = All();
  for (auto* l : {&a.list, &a.pending})
    for (auto& c : *l)
      if (!c->killed) out.push_back(c.get());
  return out;
}
}  // namespace

int Tween::KillTweensOf(const engine::Object* target, bool complete) {
  int n = 0;
  // `killed` is checked again for each one, as the callback of an earlier kill may have killed it
  // already; such tweens are not counted.
  for (TweenCore* c : Live())
    if (!c->killed && Matches(*c, target)) {
      TweenAccess::Make(c->id).Kill(complete);
      ++n;
    }
  return n;
}

int Tween::KillAll(bool complete) {
  int n = 0;
  for (TweenCore* c : Live())
    if (!c->killed) {
      TweenAccess::Make(c->id).Kill(complete);
      ++n;
    }
  return n;
}

std::vector<Tween> Tween::TweensOf(const engine::Object* target) {
  std::vector<Tween> out;
  for (TweenCore* c : Live())
    if (Matches(*c, target)) out.push_back(TweenAccess::Make(c->id));
  return out;
}

// Includes paused tweens and those still waiting in `pending`.
int Tween::ActiveCount() { return int(All().byId.size()); }

void Tween::AdvanceAll(float scaledDelta, float unscaledDelta) {
  auto& a = All();
  Sweep();
  a.advancing = true;
  // The list does not grow during the loop, since new tweens go to `pending`, and killed ones keep
  // their places until the sweep below.
  size_t n = a.list.size();
  for (size_t i = 0; i < n; ++i) {
    TweenCore* c = a.list[i].get();
    // An exception from an accessor or callback costs just that tween, which is logged and dropped
    // without OnKill; the others still advance.
    try {
      Step(*c, c->unscaled ? unscaledDelta : scaledDelta);
    } catch (const std::exception& e) {
      engine::LogError(fmt::format("tween {}: {}", c->id, e.what()));
      DoKill(*c, true);
    }
  }
  a.advancing = false;
  Sweep();
  // Tweens made during the loop join after it and take their first step in the next advance. One
  // killed meanwhile is moved too and freed by a later sweep.
  for (auto& p : a.pending) a.list.push_back(std::move(p));
  a.pending.clear();
}

}  // namespace kit

namespace engine {
// A live tween shows as its id, a dead handle as an empty value.
Value FieldCodec<kit::Tween>::Get(const kit::Tween& t) { return t.IsActive() ? Value(int(t.id())) : Value(); }
void FieldCodec<kit::Tween>::Load(kit::Tween& f, const nlohmann::json& j, LoadContext&) {
  if (!j.is_null()) throw ContentError("a tween handle can only be null in a file, got " + j.dump());
  f = kit::Tween();
}
}  // namespace engine
