// The order of one frame's phases, as engine.h lists them.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/scene.h"
#include "engine/core_fixture.h"

namespace {

using namespace coretest;
using engine::GameObject;
using engine::Routine;
using engine::SceneManager;
using Events = std::vector<std::string>;

// Gates what Rec writes, so that frames and hooks outside the one under test leave no entries. The
// components and the phase systems below share it.
bool recording = false;
// Entries go in without an "@frame" suffix, and Recorded relies on that to tell them from the
// fixture scene's probes.
void Rec(std::string what) {
  if (recording) NotePlain(std::move(what));
}

// Every hook of one behaviour, each noted once the recorded frame begins.
class FrameProbe : public engine::Behaviour {
 public:
  void Start() override { Rec("Start"); }
  void FixedUpdate() override { Rec("FixedUpdate"); }
  void Update() override { Rec("Update"); }
  void LateUpdate() override { Rec("LateUpdate"); }
  void OnGUI() override { Rec("OnGUI"); }
  void Call() { Rec("Invoke"); }
  void Held() { Rec("Held"); }
  // Started before the recorded frame, the routine resumes from NextFrame after that frame's
  // Update, then from EndOfFrame after OnGUI of the same frame. One coroutine thus marks two
  // places in the order.
  Routine Waits() {
    co_await engine::NextFrame{};
    Rec("Routine");
    co_await engine::EndOfFrame{};
    Rec("EndOfFrame");
  }
  // Invoke takes the method by name, so the method is registered here under that name.
  static void Describe(engine::TypeBuilder<FrameProbe>& t) {
    t.op("Call", &FrameProbe::Call).op("Held", &FrameProbe::Held);
  }
};
ENGINE_REGISTER(FrameProbe, engine::Behaviour);

class FrameVictim : public engine::Behaviour {
 public:
  void OnDestroy() override { Rec("OnDestroy"); }
};

// What this file's components and systems noted, without the fixture scene's own probes.
Events Recorded() {
  Events out;
  // LifeProbe-style entries written by Note contain '@' and are left out.
  for (const std::string& e : Journal())
    if (e.find('@') == std::string::npos) out.push_back(e);
  return out;
}

// Schedules in its own Update what must not run in the same frame.
class FrameScheduler : public engine::Behaviour {
 public:
  // Both calls would fall due within a frame of 1/60 s. The first must still wait for the next
  // frame, and the second is withdrawn before it can run.
  void Update() override {
    if (!recording) return;
    Invoke("Later", 0.001f);
    Invoke("Cancelled", 0.0f);
    CancelInvoke("Cancelled");
  }
  void Later() { NotePlain("Later"); }
  void Cancelled() { NotePlain("Cancelled"); }
  static void Describe(engine::TypeBuilder<FrameScheduler>& t) {
    t.op("Later", &FrameScheduler::Later).op("Cancelled", &FrameScheduler::Cancelled);
  }
};
ENGINE_REGISTER(FrameScheduler, engine::Behaviour);

class FrameTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    recording = false;
    // Each system only notes its own name, which puts a marker for the engine's phases between the
    // behaviours' hooks.
    for (auto [phase, name] : {std::pair{engine::Phase::BeginFrame, "BeginFrame"},
                               {engine::Phase::FixedStep, "FixedStep"},
                               {engine::Phase::Animate, "Animate"},
                               {engine::Phase::Render, "Render"},
                               {engine::Phase::EndFrame, "EndFrame"}})
      systems_.push_back(engine::AddSystem(phase, name, [n = std::string(name)] { Rec(n); }));
  }
  void TearDown() override {
    for (int id : systems_) engine::RemoveSystem(id);
    recording = false;
    CoreTest::TearDown();
  }
  // The ids AddSystem returned, kept so that TearDown removes just the systems this fixture added.
  std::vector<int> systems_;
};

TEST_F(FrameTest, PhasesRunInTheDocumentedOrder) {
  SceneManager::LoadBuildList(Fixtures() / "build.json");
  engine::Content::SetRoot(Fixtures());
  SceneManager::AddSceneLoadedHook([](engine::Scene* s) { Rec("Loaded " + s->name()); });

  FrameProbe* probe = GameObject::Create("probe")->AddComponent<FrameProbe>();
  probe->Invoke("Call", 0.01f);
  probe->StartCoroutine(probe->Waits());
  GameObject::Create("scheduler")->AddComponent<FrameScheduler>();
  // Destruction and the scene load are both requested before the frame but take effect at its end,
  // so OnDestroy and "Loaded Alpha" are the last two entries, after EndFrame.
  engine::Destroy(GameObject::Create("victim")->AddComponent<FrameVictim>()->gameObject());
  SceneManager::LoadScene("Alpha");

  recording = true;
  // The step of 0.02 s also covers the 0.01 s of the Invoke made above, so "Invoke" shows up in
  // this frame.
  engine::Frame(0.02);  // exactly one fixed step
  EXPECT_EQ(Recorded(), (Events{"BeginFrame", "Start", "FixedUpdate", "FixedStep", "Update", "Routine",
                               "Invoke", "LateUpdate", "Animate", "Render", "OnGUI", "EndOfFrame",
                               "EndFrame", "OnDestroy", "Loaded Alpha"}));

  // The 0.001 s call waited for the next frame; the cancelled one never runs.
  Journal().clear();
  recording = false;
  // Later writes through NotePlain, which ignores the recording flag. An empty list therefore
  // shows that the pending call was dropped together with its object.
  Frames(2);
  EXPECT_EQ(Recorded(), Events{}) << "the scheduler went with the old scene";
}

TEST_F(FrameTest, ACallDueAtOnceRunsOnTheNextFrameUnlessCancelled) {
  GameObject::Create("scheduler")->AddComponent<FrameScheduler>();
  recording = true;
  engine::Frame(kFrame);
  // Turning the flag off after one frame makes the scheduler schedule just once, so the 30 frames
  // below would reveal a call that repeats.
  recording = false;
  EXPECT_EQ(JournalOf("Later"), Events{}) << "nothing scheduled this frame runs in it";
  engine::Frame(kFrame);
  EXPECT_EQ(JournalOf("Later"), Events{"Later"});
  Frames(30);
  EXPECT_EQ(JournalOf("Later"), Events{"Later"});
  EXPECT_EQ(JournalOf("Cancelled"), Events{});
}

}  // namespace
