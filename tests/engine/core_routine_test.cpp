// Routines: waits, nesting, stopping, and ending with their owner.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::Frame;
using engine::GameObject;
using engine::Routine;
using engine::Time;
using Events = std::vector<std::string>;

// Stamps a journal entry with the current frame, so "next@2" means the step ran in frame 2. Steps
// without a stamp are compared by order alone.
std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Lives in a routine's frame: its destructor proves the frame was freed.
struct FrameGuard {
  std::string tag;
  ~FrameGuard() { NotePlain(tag + " freed"); }
};

class RoutineHost : public engine::Behaviour {
 public:
  // Read by Until and While in opposite senses, so one change from false to true releases both
  // waits.
  bool flag = false;
  bool noteLate = false;
  bool startInUpdate = false;  // starts Steps() in the Update of frame 1

  void Update() override {
    // The frame check makes this start happen once, from inside the frame loop, where a later
    // end-of-frame wait can still end in the same frame.
    if (startInUpdate && Time::frameCount() == 1) StartCoroutine(Steps());
  }
  void LateUpdate() override {
    if (noteLate) NotePlain(At("late"));
  }

  // Started in the Update of frame 1 this gives begin@1, next@2, eof@2 and eof again@3: the first
  // EndOfFrame ends in the frame it was asked for, while one asked for at the end of a frame has
  // to wait for the next.
  Routine Steps() {
    NotePlain(At("begin"));
    co_await engine::NextFrame{};
    NotePlain(At("next"));
    co_await engine::EndOfFrame{};
    NotePlain(At("eof"));
    co_await engine::EndOfFrame{};
    NotePlain(At("eof again"));
  }
  Routine Scaled(float s) {
    co_await engine::WaitForSeconds{s};
    NotePlain(At("scaled"));
  }
  Routine Realtime(float s) {
    co_await engine::WaitForSecondsRealtime{s};
    NotePlain(At("realtime"));
  }
  Routine Until() {
    co_await engine::WaitUntil{[this] { return flag; }};
    NotePlain(At("until"));
  }
  Routine While() {
    co_await engine::WaitWhile{[this] { return !flag; }};
    NotePlain(At("while"));
  }
  // A condition with state of its own keeps it from one check to the next.
  Routine Counting(int checks) {
    // The counter lives in the lambda, hence mutable. With checks = 3 it returns false, false,
    // true. If each check ran on a fresh copy, n would be 1 every time and the wait would never
    // end.
    co_await engine::WaitUntil{[n = 0, checks]() mutable { return ++n == checks; }};
    NotePlain(At("counted"));
  }
  Routine Inner() {
    NotePlain("inner begin");
    // At 1/60 s a frame, 0.11 s is 6.6 frames, so a wait begun before frame 1 ends in frame 7.
    co_await engine::WaitForSeconds{0.11f};
    NotePlain(At("inner end"));
  }
  Routine Instant() {
    NotePlain("instant");
    // Makes the function a coroutine although it has nothing to wait for. An awaiting routine can
    // pass through it without losing a frame.
    co_return;
  }
  Routine Outer() {
    NotePlain("outer begin");
    co_await Instant();
    NotePlain("after instant");
    co_await Inner();
    NotePlain(At("outer end"));
  }
  // The tag is taken by value so that the routine's frame owns it. The callers pass literals, and
  // a reference to the temporary string made from one would dangle after the first wait.
  Routine Guarded(std::string tag) {
    FrameGuard g{tag};
    // The loop has no exit, so "freed" can reach the journal only when something outside ends the
    // routine.
    for (;;) {
      co_await engine::WaitForSeconds{0.11f};  // ticks in frames 7, 14, ...
      NotePlain(tag + " tick");
    }
  }
  // Not a coroutine itself: it hands on the Routine made by Guarded. Having no parameters lets it
  // be registered as an operation and started by name.
  Routine Named() { return Guarded("named"); }
  Routine Faulty() {
    FrameGuard g{"faulty"};
    // Waits first, so that the exception comes out of a resume in the frame loop and not out of
    // the StartCoroutine call.
    co_await engine::NextFrame{};
    throw std::runtime_error("boom in routine");
  }
  void NotARoutine() {}

  static void Describe(engine::TypeBuilder<RoutineHost>& t) {
    // NotARoutine returns void and is registered on purpose: starting a routine by name must turn
    // down an operation that exists but yields no Routine.
    t.op("Named", &RoutineHost::Named).op("NotARoutine", &RoutineHost::NotARoutine);
  }
};
ENGINE_REGISTER(RoutineHost, engine::Behaviour);

RoutineHost* NewHost(const char* name = "host") { return GameObject::Create(name)->AddComponent<RoutineHost>(); }

using RoutineTest = CoreTest;

TEST_F(RoutineTest, ScaledWaitIsHeldAtTimeScaleZeroWhileRealtimeGoesOn) {
  RoutineHost* h = NewHost();
  Time::timeScale = 0;
  h->StartCoroutine(h->Scaled(0.51f));
  h->StartCoroutine(h->Realtime(0.51f));
  // 0.51 s is 30.6 frames, so the realtime wait ends in frame 31. The scaled clock has not moved
  // in all 60 frames.
  Frames(60);
  EXPECT_EQ(Journal(), Events{"realtime@31"});
  Time::timeScale = 1;
  // Now 29 frames give 0.483 s of scaled time, still short of 0.51. Two more make 31 frames or
  // 0.517 s, which puts the scaled resume in frame 60 + 31 = 91.
  Frames(29);
  EXPECT_EQ(Journal().size(), 1u);
  Frames(2);
  EXPECT_EQ(Journal(), (Events{"realtime@31", "scaled@91"}));
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeAtTheirPlaceInTheFrame) {
  RoutineHost* h = NewHost();
  h->noteLate = true;
  h->startInUpdate = true;
  Frames(4);
  // In frame 2 the order is next, late, eof: NextFrame resumes before LateUpdate and EndOfFrame
  // after it.
  EXPECT_EQ(Journal(), (Events{"begin@1", "late@1", "next@2", "late@2", "eof@2", "late@3", "eof again@3", "late@4"}));

  // Started outside the frame loop, an end-of-frame wait ends with the next frame.
  Journal().clear();
  h->noteLate = false;
  // The lambda is a temporary that is gone after this statement, while its coroutine lives on. It
  // must capture nothing, since captures would be read through the dead closure.
  h->StartCoroutine([]() -> Routine {
    co_await engine::EndOfFrame{};
    NotePlain(At("outside eof"));
  }());
  Frame(kFrame);
  EXPECT_EQ(Journal(), Events{"outside eof@5"});
}

TEST_F(RoutineTest, WaitUntilAndWaitWhileCheckTheirPredicateEachFrame) {
  RoutineHost* h = NewHost();
  h->StartCoroutine(h->Until());
  h->StartCoroutine(h->While());
  Frames(3);
  EXPECT_EQ(Journal(), Events{});
  h->flag = true;
  Frame(kFrame);
  EXPECT_EQ(Journal(), (Events{"until@4", "while@4"}));

  // Even a predicate that holds at once waits for the next frame.
  Journal().clear();
  h->StartCoroutine(h->Until());
  EXPECT_EQ(Journal(), Events{});
  Frame(kFrame);
  EXPECT_EQ(Journal(), Events{"until@5"});

  Journal().clear();
  // Five frames have run by now, so the three checks fall in frames 6, 7 and 8 and only the last
  // one holds.
  h->StartCoroutine(h->Counting(3));
  Frames(2);
  EXPECT_EQ(Journal(), Events{});
  Frame(kFrame);
  EXPECT_EQ(Journal(), Events{"counted@8"});
}

TEST_F(RoutineTest, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  RoutineHost* h = NewHost();
  h->StartCoroutine(h->Outer());
  // StartCoroutine itself runs the body up to the first real wait. Instant never suspends, so the
  // same call goes on through Outer and into Inner, and all four entries are there before any
  // frame.
  EXPECT_EQ(Journal(), (Events{"outer begin", "instant", "after instant", "inner begin"}));
  Frames(10);
  ASSERT_EQ(Journal().size(), 6u);
  EXPECT_EQ(Journal()[4], "inner end@7");
  // Whether the outer routine goes on in the frame its inner one ended or in the one after is left
  // open; only the order is fixed.
  EXPECT_TRUE(Journal()[5] == "outer end@7" || Journal()[5] == "outer end@8") << Journal()[5];
}

TEST_F(RoutineTest, RoutineEndsWithItsOwnerAndFreesItsFrame) {
  enum class End { Deactivate, DeactivateParent, DestroyBehaviour, DestroyObject, DestroyParent, StopAll };
  for (End end : {End::Deactivate, End::DeactivateParent, End::DestroyBehaviour, End::DestroyObject,
                  End::DestroyParent, End::StopAll}) {
    SCOPED_TRACE(int(end));
    // Frame numbers and objects start afresh for each way of ending. The journal is cleared after
    // the reset, so that anything noted during it is wiped too.
    engine::ResetAll();
    Journal().clear();
    GameObject* parent = GameObject::Create("parent");
    RoutineHost* h = NewHost();
    // Puts the host below the parent, so that deactivating or destroying the parent has to reach
    // the routine through the hierarchy.
    h->transform()->SetParent(parent->transform());
    h->StartCoroutine(h->Guarded("g"));
    Frames(7);
    EXPECT_EQ(Journal(), Events{"g tick"});
    bool deferred = false;
    switch (end) {
      case End::Deactivate: h->gameObject()->SetActive(false); break;
      case End::DeactivateParent: parent->SetActive(false); break;
      case End::DestroyBehaviour: engine::Destroy(h), deferred = true; break;
      case End::DestroyObject: engine::Destroy(h->gameObject()), deferred = true; break;
      case End::DestroyParent: engine::Destroy(parent), deferred = true; break;
      case End::StopAll: h->StopAllCoroutines(); break;
    }
    // Destroy only queues, so those cases need one more frame. The next tick is not due before
    // about frame 14, so frame 8 can add nothing but "g freed". Deactivating and StopAllCoroutines
    // must free the frame at once.
    if (deferred) {
      EXPECT_EQ(Journal().size(), 1u) << "the routine lives until the end of the frame";
      Frame(kFrame);
    }
    EXPECT_EQ(Journal(), (Events{"g tick", "g freed"}));
    if (end == End::Deactivate) h->gameObject()->SetActive(true);
    if (end == End::DeactivateParent) parent->SetActive(true);
    // Half a second would hold four more ticks, enough to show a routine that came back when its
    // object was made active again.
    Frames(30);
    EXPECT_EQ(Journal().size(), 2u) << "never resumed";
  }
}

TEST_F(RoutineTest, StopCoroutineByNameOrIdStopsOnlyThatOne) {
  RoutineHost* h = NewHost();
  h->StartCoroutine(h->Guarded("a"), "a");
  engine::RoutineId b = h->StartCoroutine(h->Guarded("b"), "b");
  h->StartCoroutine(h->Guarded("c"), "c");
  // Id 0 means that no routine was started, so a running one must get another value.
  EXPECT_NE(b, 0u);
  h->StopCoroutine("a");
  h->StopCoroutine(b);
  h->StopCoroutine("nothing by that name");
  // No frame has run since the stops: the routine's frame is freed inside StopCoroutine.
  EXPECT_EQ(Journal(), (Events{"a freed", "b freed"}));
  Frames(7);
  EXPECT_EQ(Journal(), (Events{"a freed", "b freed", "c tick"}));
}

TEST_F(RoutineTest, RoutineOperationStartsByNameUnderThatName) {
  RoutineHost* h = NewHost();
  EXPECT_TRUE(h->StartCoroutine(std::string_view("Named")));
  EXPECT_FALSE(h->StartCoroutine(std::string_view("NotARoutine")));
  EXPECT_FALSE(h->StartCoroutine(std::string_view("NoSuchOp")));
  Frames(7);
  EXPECT_EQ(Journal(), Events{"named tick"});
  // The routine goes by its operation's name "Named", not by the tag "named" that its journal
  // entries carry.
  h->StopCoroutine("Named");
  EXPECT_EQ(Journal(), (Events{"named tick", "named freed"}));
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  RoutineHost* h = NewHost();
  h->StartCoroutine(h->Faulty(), "Faulty");
  h->StartCoroutine(h->Guarded("other"), "other");
  Frames(7);
  // Unwinding destroys the FrameGuard, and the throw comes long before the first tick in frame 7,
  // so "faulty freed" stands first.
  EXPECT_EQ(Journal(), (Events{"faulty freed", "other tick"}));
  EXPECT_TRUE(engine::LogContains("boom in routine")) << LogText();
  EXPECT_TRUE(engine::LogContains("Faulty")) << LogText();
  // The log line has to name the owning object too, in quotes, besides the routine and the
  // exception's text.
  EXPECT_TRUE(engine::LogContains("\"host\"")) << LogText();
  h->noteLate = true;
  Frame(kFrame);
  EXPECT_EQ(JournalOf("late").size(), 1u) << "the behaviour goes on";
}

TEST_F(RoutineTest, RoutineOnAnInactiveObjectDoesNotStart) {
  RoutineHost* h = NewHost();
  h->gameObject()->SetActive(false);
  // The refused routine is dropped without being run. Had its body begun, the guard would have
  // left "idle freed" in the journal.
  EXPECT_EQ(h->StartCoroutine(h->Guarded("idle")), 0u);
  EXPECT_TRUE(engine::LogContains("inactive")) << LogText();
  h->gameObject()->SetActive(true);
  // Ten frames reach past the tick that would come in frame 7.
  Frames(10);
  EXPECT_EQ(Journal(), Events{}) << "never ran, not even to its first wait";
}

}  // namespace
