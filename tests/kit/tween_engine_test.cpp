// The tween engine: easing, timing (scaled, unscaled, delay, loops), callbacks, control and
// targets.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "kit/tween/tween.h"

using engine::GameObject;
using engine::Vec3;
using kit::Ease;
using kit::LoopType;
using kit::Tween;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs whole engine frames. The first one only starts a new tween, so a one-second tween ends on
// frame 61 and is halfway after 31.
void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Frame(kFrame);
}

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    engine::ResetAll();
  }
  void TearDown() override { engine::ResetAll(); }

  float v = 0;
  // The getter is not read here but when the tween starts. Both lambdas capture the fixture, so
  // TearDown resets the engine while v still exists.
  Tween Value(float end, float duration) {
    return Tween::To([this] { return v; }, [this](float x) { v = x; }, end, duration);
  }
};

TEST_F(TweenTest, EveryEaseStartsAtZeroEndsAtOneAndHasItsShape) {
  for (int i = 0; i < kit::kEaseCount; ++i) {
    Ease e = Ease(i);
    SCOPED_TRACE(kit::EaseName(e));
    EXPECT_EQ(kit::EaseValue(e, 0), 0.0f);
    EXPECT_EQ(kit::EaseValue(e, 1), 1.0f);
    // Input outside 0 to 1 is clamped, so a frame that overshoots the duration still yields
    // exactly the end value.
    EXPECT_EQ(kit::EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(kit::EaseValue(e, 2), 1.0f);
    EXPECT_EQ(kit::ParseEase(kit::EaseName(e)), e);
    // Close to the ends the curve is close to the ends (no jump; circular curves are steepest).
    EXPECT_NEAR(kit::EaseValue(e, 1e-4f), 0, 0.02);
    // InCirc sets the tolerance: at 1 - 0.0001 it is still about 0.014 below 1, just inside 0.02.
    EXPECT_NEAR(kit::EaseValue(e, 1 - 1e-4f), 1, 0.02);
  }
  // A name must match in full. This one begins with the valid OutQuad and is still refused.
  EXPECT_FALSE(kit::ParseEase("OutQuadratic"));
  struct Mid {
    Ease e;
    float t, expected;
  };
  // Expected values follow from the formulas: InOutQuad at 0.25 is 2 * 0.25 * 0.25 = 0.125, and
  // InExpo at 0.5 is 2 to the power -5 = 0.03125. The Back and Elastic rows show that a curve may
  // leave the range 0 to 1 between its ends, so setters can receive values beyond the end value.
  const Mid mids[] = {
      {Ease::Linear, 0.3f, 0.3f},          {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},        {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},       {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.75f, 0.9375f},  {Ease::InQuart, 0.5f, 0.0625f},
      {Ease::OutQuint, 0.5f, 0.96875f},    {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},   {Ease::InOutSine, 0.25f, 0.1464466f},
      {Ease::InExpo, 0.5f, 0.03125f},      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.1339746f},    {Ease::OutCirc, 0.5f, 0.8660254f},
      {Ease::InBack, 0.5f, -0.0876975f},   {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutElastic, 0.5f, 1.015625f}, {Ease::InElastic, 0.5f, -0.015625f},
      {Ease::OutBounce, 0.5f, 0.765625f},  {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Mid& m : mids) EXPECT_NEAR(kit::EaseValue(m.e, m.t), m.expected, 1e-5) << kit::EaseName(m.e);
  // In-out curves are symmetric about the middle.
  for (Ease e : {Ease::InOutSine, Ease::InOutQuad, Ease::InOutQuint, Ease::InOutExpo, Ease::InOutCirc,
                 Ease::InOutBack, Ease::InOutElastic, Ease::InOutBounce}) {
    EXPECT_NEAR(kit::EaseValue(e, 0.5f), 0.5f, 1e-5) << kit::EaseName(e);
    // Symmetry means the value at t and the value at 1 - t add up to 1. The looser tolerance
    // allows for rounding in two evaluations.
    EXPECT_NEAR(kit::EaseValue(e, 0.3f) + kit::EaseValue(e, 0.7f), 1, 1e-4) << kit::EaseName(e);
  }
}

TEST_F(TweenTest, ScaledTweensWaitAtTimeScaleZeroUnscaledOnesGoOn) {
  float u = 0;
  Value(1, 1);
  Tween::To([&] { return u; }, [&](float x) { u = x; }, 1.0f, 1).SetUnscaled();
  Frames(31);  // the first advance starts them, 30 more are half a second
  EXPECT_NEAR(v, 0.5f, 1e-4);
  EXPECT_NEAR(u, 0.5f, 1e-4);
  engine::Time::timeScale = 0;
  Frames(30);
  EXPECT_NEAR(v, 0.5f, 1e-4);
  EXPECT_EQ(u, 1.0f);
  engine::Time::timeScale = 0.5f;
  // At half speed 30 frames are a quarter of a second of scaled time, which moves v from 0.5 to
  // 0.75.
  Frames(30);
  EXPECT_NEAR(v, 0.75f, 1e-4);
  EXPECT_EQ(Tween::ActiveCount(), 1) << "the unscaled one completed and was removed";
}

TEST_F(TweenTest, ATweenStartsOnTheAdvanceAfterItWasMadeAndReadsItsStartThen) {
  v = 2;
  Tween t = Value(4, 1);
  v = 3;  // moved before the tween starts: it starts from here
  Frames(1);
  EXPECT_EQ(v, 3.0f);
  EXPECT_EQ(t.Elapsed(), 0.0f);
  Frames(30);
  // Halfway from 3 to 4. Had the start been read when the tween was made, it would be halfway from
  // 2 to 4, which is 3.
  EXPECT_NEAR(v, 3.5f, 1e-4);

  // One made inside another's completion starts on the next frame's advance.
  float w = 0;
  int64_t startedAt = -1;
  Tween::DelayedCall(0, [&] {
    Tween::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.5f).OnStart([&] {
      startedAt = engine::Time::frameCount();
    });
  });
  // The delayed call runs in the next frame, so that is the frame in which the inner tween is
  // made. An advance must not pick up tweens added while it runs, hence the start one frame later.
  int64_t made = engine::Time::frameCount() + 1;
  Frames(3);
  EXPECT_EQ(startedAt, made + 1);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTheStartIsReadWhenItEnds) {
  int starts = 0;
  Tween t = Value(10, 1).SetDelay(0.5f).OnStart([&] { ++starts; });
  // One start frame and a quarter of a second: half of the delay. v is changed to 4 while the
  // tween waits, and the run that follows goes from 4 to 10, passing 7 at its middle.
  Frames(16);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(starts, 0);
  v = 4;
  Frames(15);  // 0.5 s since the start
  EXPECT_EQ(starts, 1);
  EXPECT_NEAR(v, 4.0f, 1e-4);
  Frames(30);
  EXPECT_NEAR(v, 7.0f, 1e-3);
  Frames(30);
  EXPECT_EQ(v, 10.0f);
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(t.IsActive());

  // From() values show during the delay.
  float a = 1;
  // Without From the start value would be read only after the delay and a would stay 1. With it, 0
  // is written straight away although the delay lasts a full second.
  Tween::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1).From(0.0f).SetDelay(1);
  Frames(2);
  EXPECT_EQ(a, 0.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
  struct Case {
    LoopType type;
    int loops;
    float at;  // seconds
    float expected;
  };
  // Two rows traced: Yoyo at 1.25 is a quarter into the way back, so 10 - 2.5 = 7.5. Incremental
  // at 1.5 has one finished run of 10 plus half of the next, so 15. A Yoyo with an even number of
  // runs ends at its start, with an odd number at its end.
  const Case cases[] = {
      {LoopType::Restart, 2, 0.5f, 5},       {LoopType::Restart, 2, 1.25f, 2.5f},
      {LoopType::Restart, 2, 2.5f, 10},      {LoopType::Yoyo, 2, 0.5f, 5},
      {LoopType::Yoyo, 2, 1.0f, 10},         {LoopType::Yoyo, 2, 1.25f, 7.5f},
      {LoopType::Yoyo, 2, 3.0f, 0},          {LoopType::Yoyo, 3, 9.0f, 10},
      {LoopType::Incremental, 3, 1.5f, 15},  {LoopType::Incremental, 3, 3.5f, 30},
      {LoopType::Yoyo, -1, 6.25f, 2.5f},     {LoopType::Restart, -1, 100.5f, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " loops " << c.loops << " at " << c.at);
    // Endless tweens from earlier rows would otherwise go on writing to v.
    engine::ResetAll();
    v = 0;
    int steps = 0, completes = 0;
    Value(10, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; }).OnComplete([&] { ++completes; });
    // The first advance only starts the tween, so a zero step here keeps the loop's time equal to
    // the tween's time.
    Tween::AdvanceAll(0, 0);
    // Quarter-second steps land exactly on run boundaries.
    for (float t = 0; t < c.at - 1e-4f; t += 0.25f) Tween::AdvanceAll(0.25f, 0.25f);
    EXPECT_NEAR(v, c.expected, 1e-4);
    // Finished runs are the whole seconds passed, since a run lasts one second, capped by the loop
    // count. Three loops at 9.0 give 9 cut to 3. The small addition guards against a time that
    // falls just under a whole number.
    int runs = int(std::floor(c.at + 1e-4f));
    if (c.loops >= 0) runs = std::min(runs, c.loops);
    EXPECT_EQ(steps, runs);
    // An endless tween has steps but no completion, and a finite one completes once its last run
    // is over: two loops at 1.0 expect 0.
    EXPECT_EQ(completes, c.loops >= 0 && c.at >= c.loops ? 1 : 0);
  }
}

TEST_F(TweenTest, CompletionIsCalledExactlyOnce) {
  int completes = 0;
  Tween t = Value(1, 0.5f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++completes; });
  Frames(200);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(v, 1.0f);
  // The tween is already gone, so its handle must ignore both calls and not report completion
  // again.
  t.Complete();
  t.Kill(true);
  EXPECT_EQ(completes, 1);

  // Complete and Kill(true) on a running tween jump to the end once; plain Kill does not.
  completes = 0;
  v = 0;
  Tween a = Value(8, 1).OnComplete([&] { ++completes; });
  Frames(10);
  a.Kill(true);
  a.Kill(true);
  a.Complete();
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(v, 8.0f);
  // Runs from 8 towards 0. A plain Kill leaves v partway, calls OnKill once and skips OnComplete,
  // so completes stays at 1 from the tween before.
  Tween b = Value(0, 1).OnComplete([&] { ++completes; });
  int kills = 0;
  b.OnKill([&] { ++kills; });
  Frames(10);
  b.Kill();
  Frames(100);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_GT(v, 0.0f);

  // Callbacks that kill everything, their own tween included, outside an advance.
  Tween self = Value(1, 1).OnComplete([&] { Tween::KillAll(); }).OnKill([&] { Tween::KillAll(true); });
  Value(2, 1).OnComplete([&] { self.Kill(true); });
  // The callbacks lead back into self while it is ending: its own OnKill completes the others, and
  // the second tween's OnComplete kills self again. The chain has to end with nothing left active.
  self.Kill(true);
  EXPECT_EQ(Tween::ActiveCount(), 0);
  Frames(1);

  // An endless tween completes only when told to.
  Tween c = Value(5, 0.1f).SetLoops(-1).OnComplete([&] { ++completes; });
  // Two seconds are about twenty runs of 0.1 s, yet completes keeps its earlier value of 1.
  Frames(120);
  EXPECT_EQ(completes, 1);
  c.Complete();
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(v, 5.0f);
  EXPECT_FALSE(c.IsActive());
}

TEST_F(TweenTest, PlaysBackwardsAndForwardsWhenKept) {
  int completes = 0, rewinds = 0;
  // With auto-kill off the tween stays active after its end, which is what allows the later calls
  // to turn it round.
  Tween t = Value(10, 1).SetAutoKill(false).OnComplete([&] { ++completes; }).OnRewind([&] { ++rewinds; });
  Frames(70);
  EXPECT_EQ(v, 10.0f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  t.PlayBackwards();
  Frames(15);
  EXPECT_NEAR(v, 7.5f, 1e-3);
  EXPECT_TRUE(t.IsBackwards());
  t.PlayForward();
  // Six frames are 0.1 s, which adds 1 to 7.5. The tween turns back again before its end, so this
  // stretch adds no completion.
  Frames(6);
  EXPECT_NEAR(v, 8.5f, 1e-3);
  t.PlayBackwards();
  Frames(120);
  EXPECT_EQ(v, 0.0f);
  EXPECT_EQ(rewinds, 1);
  EXPECT_FALSE(t.IsPlaying());
  t.PlayForward();
  Frames(70);
  EXPECT_EQ(v, 10.0f);
  EXPECT_EQ(completes, 2) << "once per run to the end";

  // Pause, Goto, Rewind and Restart.
  t.Goto(0.25f);
  // Goto writes the value at once and leaves the tween paused, so the next ten frames change
  // nothing until Play.
  EXPECT_NEAR(v, 2.5f, 1e-4);
  EXPECT_FALSE(t.IsPlaying());
  Frames(10);
  EXPECT_NEAR(v, 2.5f, 1e-4);
  t.Play();
  Frames(15);
  EXPECT_NEAR(v, 5.0f, 1e-3);
  t.Pause();
  Frames(15);
  EXPECT_NEAR(v, 5.0f, 1e-3);
  // Rewind also writes at once. Restart then needs only 30 frames to the middle, because no
  // separate start frame is spent.
  t.Rewind();
  EXPECT_EQ(v, 0.0f);
  t.Restart();
  Frames(30);
  EXPECT_NEAR(v, 5.0f, 1e-3);
}

TEST_F(TweenTest, TransformTweensWorldLocalAxesRotationAndScale) {
  GameObject* parent = GameObject::Create("P");
  parent->transform()->set_position({10, 0, 0});
  GameObject* go = GameObject::Create("T");
  go->transform()->SetParent(parent->transform(), false);
  engine::Transform* t = go->transform();
  Tween::Move(t, {20, 4, 0}, 1);
  // The end is given in world space. With the parent at x = 10, world x 20 becomes local x 10.
  Frames(61);
  ExpectNear(t->position(), {20, 4, 0});
  ExpectNear(t->localPosition(), {10, 4, 0});
  Tween::LocalMoveY(t, 0, 1).SetEase(Ease::OutQuad);
  Tween::ScaleX(t, 3, 1);
  // OutQuad is at 0.75 halfway through, so local y has gone from 4 to 1. The linear ScaleX is at
  // 2, and axes not named keep their values.
  Frames(31);
  ExpectNear(t->localPosition(), {10, 1, 0});
  ExpectNear(t->localScale(), {2, 1, 1});
  Frames(30);
  // Rotations: the short way round, or through the Euler angles themselves.
  Tween::Rotate(t, {0, 270, 0}, 1);
  Frames(31);
  EXPECT_NEAR(t->eulerAngles().y, 315, 1e-2) << "-90 the short way, not +270";
  Frames(30);
  EXPECT_NEAR(t->eulerAngles().y, 270, 1e-2);
  t->set_eulerAngles({0, 0, 0});
  Tween::LocalRotate(t, {0, 720, 0}, 1, kit::RotateMode::Beyond360);
  // A quarter of the way to 720 is 180. Taken the short way, 720 degrees would be no turn at all.
  Frames(16);
  EXPECT_NEAR(t->localEulerAngles().y, 180, 1e-2);
  Frames(45);
  Tween::Scale(t, 0.5f, 0.5f).SetRelative(false);
  Frames(31);
  ExpectNear(t->localScale(), {0.5f, 0.5f, 0.5f});
  // Relative ends add to the start; generic colour and alpha.
  Tween::MoveZ(t, 5, 1).SetRelative();
  engine::Color c{1, 0, 0, 1};
  Tween::ToAlpha([&] { return c; }, [&](engine::Color x) { c = x; }, 0, 1);
  Frames(31);
  EXPECT_NEAR(t->position().z, 2.5f, 1e-3);
  EXPECT_NEAR(c.a, 0.5f, 1e-3);
  EXPECT_EQ(c.r, 1.0f);
  // The alpha tween still has half a second to run on the same colour. It ends first, so the last
  // writes come from this one and the final colour is exact.
  Tween::To([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color{0, 0, 1, 1}, 1);
  Frames(61);
  EXPECT_EQ(c, (engine::Color{0, 0, 1, 1}));
}

TEST_F(TweenTest, PunchesSwingAndReturnExactlyToTheOrigin) {
  GameObject* go = GameObject::Create("Label");
  engine::Transform* t = go->transform();
  const Vec3 origin{3.25f, -1.5f, 0.1f};
  t->set_localPosition(origin);
  float lowest = 0, highest = 0;
  Tween::PunchPosition(t, {4, 4, 4}, 1, 10, 1).SetUnscaled().OnUpdate([&] {
    float d = t->localPosition().x - origin.x;
    lowest = std::min(lowest, d);
    highest = std::max(highest, d);
  });
  engine::Time::timeScale = 0;  // unscaled: goes on anyway
  // Half of the punch is enough to see it swing well past the origin on both sides. Forty more
  // frames pass its end, where the position must equal the origin without rounding error.
  Frames(30);
  EXPECT_GT(highest, 2.0f);
  EXPECT_LT(lowest, -1.0f);
  Frames(40);
  EXPECT_EQ(t->localPosition(), origin) << "exactly";
  engine::Time::timeScale = 1;

  // No elasticity: never back past the origin.
  t->set_localScale({1, 1, 1});
  float below = 0;
  Tween::PunchScale(t, {0.5f, 0.5f, 0.5f}, 0.5f, 6, 0).OnUpdate([&] {
    below = std::min(below, t->localScale().y - 1);
  });
  Tween::PunchRotation(t, {0, 30, 0}, 0.5f, 4);
  // Reading the rest rotation after creating the punch is fine, because the tween writes nothing
  // before the next frame.
  engine::Quat rest = t->localRotation();
  Tween::ShakePosition(t, 0.5f, {1, 1, 1}, 8);
  Frames(10);
  EXPECT_NE(t->localPosition(), origin);
  Frames(30);
  EXPECT_GE(below, 0.0f);
  EXPECT_EQ(t->localScale(), Vec3(1, 1, 1));
  EXPECT_EQ(t->localRotation(), rest);
  EXPECT_EQ(t->localPosition(), origin);
}

TEST_F(TweenTest, TweensOfADestroyedTargetDieQuietly) {
  GameObject* go = GameObject::Create("Dot");
  int calls = 0;
  // Both callbacks raise the same counter, so zero below shows that destroying the target calls
  // neither of them.
  Tween move = Tween::Move(go->transform(), {0, 5, 0}, 1).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
  // Getter and setter name no object here, so SetTarget is what ties this tween's life to go.
  Tween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1).SetTarget(go);  // generic, targeted
  Tween untargeted = Value(1, 1);
  Frames(10);
  engine::Destroy(go);
  Frames(100);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(move.IsActive());
  move.Complete();  // handles of dead tweens do nothing
  move.PlayBackwards();
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_FALSE(untargeted.IsActive());

  // Killing by object takes the tweens of its transform too, and only those.
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Tween::Move(a->transform(), {1, 0, 0}, 1);
  Tween::Scale(a->transform(), 2, 1);
  Tween keep = Tween::Move(b->transform(), {1, 0, 0}, 1);
  Frames(1);
  EXPECT_EQ(Tween::TweensOf(a).size(), 2u);
  // Returns how many tweens were killed: the move and the scale, both made on the transform. The
  // tween on B is untouched.
  EXPECT_EQ(Tween::KillTweensOf(a), 2);
  EXPECT_TRUE(keep.IsActive());
  // Passing true completes the tween before killing it, so B jumps to its end position after only
  // one frame.
  EXPECT_EQ(Tween::KillTweensOf(b->transform(), true), 1);
  EXPECT_EQ(b->transform()->position(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, AHandleFieldReadsTheLiveTweenOnly) {
  struct Holder {
    Tween t;
  } h;
  using Codec = engine::FieldCodec<Tween>;
  EXPECT_TRUE(Codec::Get(h.t).isNull());
  h.t = Value(1, 0.1f);
  // A live handle reads as the tween's id, while an empty or finished one reads as null.
  EXPECT_EQ(Codec::Get(h.t).number(), double(h.t.id()));
  Frames(10);
  EXPECT_TRUE(Codec::Get(h.t).isNull()) << "completed and gone";
  Tween copy;
  Codec::Copy(copy, Value(1, 1), {});
  EXPECT_FALSE(copy.IsActive()) << "a clone does not share the tween";
}

TEST_F(TweenTest, AThrowingSetterIsLoggedAndEndsItsTween) {
  Tween bad = Tween::To([] { return 0.0f; }, [](float) { throw std::runtime_error("setter broke"); }, 1.0f, 1);
  Tween good = Value(1, 1);
  // The setter's exception must stay inside its own tween: that one ends and the message is
  // logged, while the tween beside it goes on.
  Frames(2);
  EXPECT_FALSE(bad.IsActive());
  EXPECT_TRUE(good.IsActive());
  EXPECT_TRUE(engine::LogContains("setter broke"));
}

}  // namespace
