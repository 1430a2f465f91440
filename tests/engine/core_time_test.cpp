// Frame time, fixed steps and delayed calls by operation name.
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::Frame;
using engine::GameObject;
using engine::Time;
using Events = std::vector<std::string>;

class TimeTicker : public engine::Behaviour {
 public:
  int fixed = 0;
  // Keeps the step seen by the last FixedUpdate; it stays 0 if none ran.
  float fixedDelta = 0;
  // When set, Invoke(scheduleOp, scheduleDelay) in the Update of frame 1.
  std::string scheduleOp;
  // Negative means that nothing is scheduled. Zero is a real delay, which is why Update tests for
  // >= 0.
  float scheduleDelay = -1;

  void FixedUpdate() override {
    ++fixed;
    fixedDelta = Time::deltaTime();
  }
  void Update() override {
    if (scheduleDelay >= 0 && Time::frameCount() == 1) Invoke(scheduleOp, scheduleDelay);
  }
  void Tick() { NotePlain("Tick@" + std::to_string(Time::frameCount())); }
  void A() { NotePlain("A"); }
  void B() { NotePlain("B"); }
  void C() { NotePlain("C"); }
  void D() { NotePlain("D"); }
  // Cancels the repeating call from inside that very call, so the scheduler must cope with its
  // entry going away while it runs.
  void Once() {
    NotePlain("Once");
    CancelInvoke("Once");
  }
  static void Describe(engine::TypeBuilder<TimeTicker>& t) {
    // Invoke finds methods by these strings alone; a method left out here cannot be called by
    // name.
    t.op("Tick", &TimeTicker::Tick)
        .op("A", &TimeTicker::A)
        .op("B", &TimeTicker::B)
        .op("C", &TimeTicker::C)
        .op("D", &TimeTicker::D)
        .op("Once", &TimeTicker::Once);
  }
};
ENGINE_REGISTER(TimeTicker, engine::Behaviour);

TimeTicker* NewTicker() { return GameObject::Create("ticker")->AddComponent<TimeTicker>(); }
size_t Ticks() { return JournalOf("Tick").size(); }

using TimeTest = CoreTest;

TEST_F(TimeTest, FixedStepsAndClocksFollowTheTimeScale) {
  struct Case {
    float scale;
    int fixedSteps;  // in 60 frames of 1/60 s
  };
  // Sixty frames are one real second. With steps of 0.02 s that makes 50 at full scale, 25 at half
  // and none at zero.
  for (Case c : {Case{1, 50}, Case{0.5f, 25}, Case{0, 0}}) {
    SCOPED_TRACE(c.scale);
    engine::ResetAll();
    TimeTicker* t = NewTicker();
    Time::timeScale = c.scale;
    Frames(60);
    // One step of slack, because rounding can push the last step over the end of the second.
    EXPECT_NEAR(t->fixed, c.fixedSteps, 1);
    if (c.fixedSteps) {
      EXPECT_FLOAT_EQ(t->fixedDelta, 0.02f) << "deltaTime inside FixedUpdate is the step";
    }
    EXPECT_NEAR(Time::time(), c.scale * 1.0, 1e-4);
    EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-4);
    EXPECT_NEAR(Time::deltaTime(), c.scale / 60.0, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1 / 60.0, 1e-6);
    EXPECT_EQ(Time::frameCount(), 60);
  }
}

TEST_F(TimeTest, InvokeIsHeldWhileTimeStandsStill) {
  NewTicker()->Invoke("Tick", 0.5f);
  Time::timeScale = 0;
  // Two real seconds pass, four times the delay, without the call coming due.
  Frames(120);
  EXPECT_EQ(Ticks(), 0u);
  Time::timeScale = 1;
  // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30 falls right on the due time, where rounding
  // decides, so the test looks on either side of it.
  Frames(29);
  EXPECT_EQ(Ticks(), 0u);
  Frames(2);
  EXPECT_EQ(Ticks(), 1u);
}

TEST_F(TimeTest, InvokeRunsOnALaterFrameThanTheOneThatScheduledIt) {
  // Both delays are over before the next frame begins, and both must still skip the frame that
  // scheduled them: asked for in frame 1, run in frame 2.
  for (float delay : {0.001f, 0.0f}) {
    SCOPED_TRACE(delay);
    engine::ResetAll();
    Journal().clear();
    TimeTicker* t = NewTicker();
    t->scheduleOp = "Tick";
    t->scheduleDelay = delay;
    Frame(kFrame);
    EXPECT_TRUE(t->IsInvoking("Tick"));
    EXPECT_EQ(Ticks(), 0u);
    Frames(3);
    EXPECT_EQ(Journal(), Events{"Tick@2"});
  }
}

TEST_F(TimeTest, InvokeRepeatingKeepsItsCadence) {
  NewTicker()->InvokeRepeating("Tick", 1.0f, 0.5f);
  struct Case {
    int frames;  // total, of 1/60 s
    size_t calls;
  };
  int done = 0;
  // Calls are due at frames 60, 90, 120 and so on, and the counts are taken just beside those.
  // After 615 frames, or 10.25 s, there has been the first call plus 18 repeats, which makes 19.
  for (Case c : {Case{59, 0}, Case{61, 1}, Case{89, 1}, Case{91, 2}, Case{121, 3}, Case{615, 19}}) {
    Frames(c.frames - done);
    done = c.frames;
    EXPECT_EQ(Ticks(), c.calls) << "after " << c.frames << " frames";
  }
}

TEST_F(TimeTest, InvokeRepeatingDoesNotDriftWithTheFrameGrid) {
  // 0.51 s is 30.6 frames: counted from each due time, the 39th call is due at 20.38 s; counted
  // from the frame that ran the last one, it would come 31 frames apart and later.
  NewTicker()->InvokeRepeating("Tick", 1.0f, 0.51f);
  // 1224 frames are 20.4 s, just past the 39th due time. Calls 31 frames apart would reach only
  // the 38th by then, near frame 1207.
  Frames(1224);
  EXPECT_EQ(Ticks(), 39u);
}

TEST_F(TimeTest, CancelInvokeByNameAndAll) {
  TimeTicker* t = NewTicker();
  t->InvokeRepeating("A", 0.1f, 0.1f);
  t->Invoke("B", 0.5f);
  EXPECT_TRUE(t->IsInvoking());
  EXPECT_TRUE(t->IsInvoking("A"));
  EXPECT_TRUE(t->IsInvoking("B"));
  EXPECT_FALSE(t->IsInvoking("C"));
  Frames(13);  // A at 0.1 and 0.2
  EXPECT_EQ(JournalOf("A").size(), 2u);
  t->CancelInvoke("A");
  EXPECT_FALSE(t->IsInvoking("A"));
  EXPECT_TRUE(t->IsInvoking("B"));
  Frames(60);
  // In the 73 frames so far B came due once, at 0.5 s, and A added nothing after its cancel.
  EXPECT_EQ(Journal(), (Events{"A", "A", "B"}));
  EXPECT_FALSE(t->IsInvoking()) << "a single call is over once it ran";

  Journal().clear();
  t->InvokeRepeating("A", 0.1f, 0.1f);
  t->Invoke("B", 0.1f);
  t->CancelInvoke();
  EXPECT_FALSE(t->IsInvoking());
  Frames(60);
  EXPECT_EQ(Journal(), Events{});

  // A repeating call that cancels itself runs once.
  t->InvokeRepeating("Once", 0.1f, 0.1f);
  // Without the cancel about ten calls would fit into this second.
  Frames(60);
  EXPECT_EQ(Journal(), Events{"Once"});
}

TEST_F(TimeTest, DelayedCallsRunInDueOrder) {
  TimeTicker* t = NewTicker();
  t->Invoke("B", 0.3f);
  t->Invoke("A", 0.1f);
  t->Invoke("C", 0.2f);
  t->Invoke("D", 0.2f);
  // One long frame makes all four calls due together. They must run by due time, not in the order
  // they were asked for; C and D are due at the same moment and keep the order of their
  // scheduling.
  Frame(0.31);
  EXPECT_EQ(Journal(), (Events{"A", "C", "D", "B"}));
}

TEST_F(TimeTest, NamesWithoutAnOperationAndGoneOwnersDoNothing) {
  class Plain : public engine::Behaviour {};  // not registered: no operations at all
  TimeTicker* t = NewTicker();
  t->Invoke("NoSuchOp", 0.1f);
  t->InvokeRepeating("NoSuchOp", 0.1f, 0.1f);
  GameObject::Create("plain")->AddComponent<Plain>()->Invoke("Tick", 0.1f);
  TimeTicker* doomed = NewTicker();
  doomed->InvokeRepeating("Tick", 0.1f, 0.1f);
  // Destroyed before the first call is due, so the repeating call has lost its owner by the time
  // it would run.
  engine::Destroy(doomed->gameObject());
  Frames(60);
  EXPECT_EQ(Journal(), Events{});
  // Unknown names and lost owners are passed over in silence, without even a warning.
  EXPECT_TRUE(engine::LogLines().empty()) << LogText();
}

}  // namespace
