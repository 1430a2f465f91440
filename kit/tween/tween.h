#pragma once
// Tweens: values driven from a start to an end over a duration with an easing curve.
//
//   kit::Tween::Move(dot->transform(), {0, 2, 0}, 0.5f)
//       .SetEase(kit::Ease::OutQuad).SetDelay(0.25f).OnComplete([] { ... });
//   kit::Tween::To([&] { return v; }, [&](float x) { v = x; }, 10.0f, 2.0f).SetUnscaled();
//
// A Tween is a handle (an id): copy it freely; once its tween is gone it does nothing and reads
// as inactive. All tweens advance once a frame in the engine's animation phase, on scaled frame
// time or, when set unscaled, on real frame time (they go on at time scale 0). A tween created
// during a frame starts on the next advance: the start value is read there, and time counts from
// then. A tween with a target (the transform shortcuts set one; SetTarget for the others) dies
// quietly, without callbacks, once the target is destroyed. Callbacks and setters run on the
// main thread; one that throws is logged and ends its tween.
//
// Timeline: an optional delay, then `loops` runs of `duration` seconds (-1: endless). Restart
// loops start each run afresh, yoyo loops run every second run backwards, incremental loops add
// the change of each run to the next. OnStart runs once, when the delay has passed; OnUpdate
// after every advance that applied a value; OnStepComplete at the end of each run; OnComplete
// once, when the last run ends (or on Complete / Kill(true)). A tween is killed when it
// completes unless SetAutoKill(false); such a tween can be played backwards, rewound and
// restarted. Played backwards it stops at its start and calls OnRewind.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "kit/tween/ease.h"

namespace engine {
class Transform;
}

namespace kit {

enum class LoopType { Restart, Yoyo, Incremental };
// Fast: the shortest way to the end rotation. Beyond360: the Euler angles themselves are
// interpolated, so (0, 720, 0) turns twice.
enum class RotateMode { Fast, Beyond360 };

class Tween {
 public:
  using Callback = std::function<void()>;
  Tween() = default;

  // ---- creation ----
  static Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  static Tween To(std::function<engine::Vec2()> get, std::function<void(engine::Vec2)> set, engine::Vec2 end,
                  float duration);
  static Tween To(std::function<engine::Vec3()> get, std::function<void(engine::Vec3)> set, engine::Vec3 end,
                  float duration);
  static Tween To(std::function<engine::Color()> get, std::function<void(engine::Color)> set, engine::Color end,
                  float duration);
  // Only the alpha of a colour.
  static Tween ToAlpha(std::function<engine::Color()> get, std::function<void(engine::Color)> set, float end,
                       float duration);
  // A timer: calls `fn` after `delay` seconds (OnComplete).
  static Tween DelayedCall(float delay, Callback fn);

  // Transforms (each sets the transform as target).
  static Tween Move(engine::Transform* t, engine::Vec3 end, float duration);
  static Tween MoveX(engine::Transform* t, float end, float duration);
  static Tween MoveY(engine::Transform* t, float end, float duration);
  static Tween MoveZ(engine::Transform* t, float end, float duration);
  static Tween LocalMove(engine::Transform* t, engine::Vec3 end, float duration);
  static Tween LocalMoveX(engine::Transform* t, float end, float duration);
  static Tween LocalMoveY(engine::Transform* t, float end, float duration);
  static Tween LocalMoveZ(engine::Transform* t, float end, float duration);
  static Tween Rotate(engine::Transform* t, engine::Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
  static Tween LocalRotate(engine::Transform* t, engine::Vec3 endEuler, float duration,
                           RotateMode mode = RotateMode::Fast);
  static Tween Scale(engine::Transform* t, engine::Vec3 end, float duration);
  static Tween Scale(engine::Transform* t, float end, float duration);
  static Tween ScaleX(engine::Transform* t, float end, float duration);
  static Tween ScaleY(engine::Transform* t, float end, float duration);
  static Tween ScaleZ(engine::Transform* t, float end, float duration);
  // Punches swing around the value they start from, `vibrato` swings over the duration, dying
  // out, and end exactly on it. Elasticity 0..1 is how far a swing goes back past the origin.
  static Tween PunchPosition(engine::Transform* t, engine::Vec3 punch, float duration, int vibrato = 10,
                             float elasticity = 1);
  static Tween PunchScale(engine::Transform* t, engine::Vec3 punch, float duration, int vibrato = 10,
                          float elasticity = 1);
  static Tween PunchRotation(engine::Transform* t, engine::Vec3 punchEuler, float duration, int vibrato = 10,
                             float elasticity = 1);
  // Random local offsets up to `strength` per axis, `vibrato` of them over the duration, dying
  // out; ends exactly where it started.
  static Tween ShakePosition(engine::Transform* t, float duration, engine::Vec3 strength, int vibrato = 10);

  // ---- settings (before or while it runs) ----
  Tween& SetEase(Ease e);
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: endless
  Tween& SetUnscaled(bool unscaled = true);
  Tween& SetTarget(engine::Object* target);
  // The end is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  Tween& SetAutoKill(bool autoKill);
  // Starts from this value instead of the current one; it is applied when the tween starts.
  Tween& From(float v);
  Tween& From(engine::Vec2 v);
  Tween& From(engine::Vec3 v);
  Tween& From(engine::Color v);
  Tween& OnStart(Callback fn);
  Tween& OnUpdate(Callback fn);
  Tween& OnStepComplete(Callback fn);
  Tween& OnComplete(Callback fn);
  Tween& OnRewind(Callback fn);
  Tween& OnKill(Callback fn);

  // ---- control ----
  // Removes the tween; with `complete` it first jumps to its end and completes.
  void Kill(bool complete = false);
  // Jumps to the end and completes (OnComplete once).
  void Complete();
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start, delay included, and plays forward.
  void Restart();
  // Back to the start, paused.
  void Rewind();
  void PlayBackwards();
  void PlayForward();
  // Jumps to `seconds` of the timeline (delay excluded) without callbacks; plays on if `play`.
  void Goto(float seconds, bool play = false);

  // ---- state ----
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsBackwards() const;
  // Seconds into the whole timeline, delay excluded.
  float Elapsed() const;
  float Duration() const;  // one run
  int Loops() const;
  int CompletedLoops() const;
  engine::Object* target() const;
  uint64_t id() const { return id_; }
  bool operator==(const Tween&) const = default;

  // ---- all tweens ----
  // Kills the tweens of `target`: those whose target is it, a component of it (for a game
  // object) or its game object (for a component). Returns how many.
  static int KillTweensOf(const engine::Object* target, bool complete = false);
  static int KillAll(bool complete = false);
  static std::vector<Tween> TweensOf(const engine::Object* target);
  static int ActiveCount();
  // Advances every tween; the animation phase calls this once a frame.
  static void AdvanceAll(float scaledDelta, float unscaledDelta);

 private:
  explicit Tween(uint64_t id) : id_(id) {}
  friend struct TweenAccess;
  uint64_t id_ = 0;
};

}  // namespace kit

namespace engine {
// A tween handle as a component field: reads as its id while the tween lives, null after; a file
// may only leave it empty, and a clone starts without one.
template <>
struct FieldCodec<kit::Tween> {
  static Value Get(const kit::Tween& t);
  static void Load(kit::Tween& f, const nlohmann::json& j, LoadContext&);
  static void Copy(kit::Tween& d, const kit::Tween&, const CloneMap&) { d = kit::Tween(); }
};
}  // namespace engine
