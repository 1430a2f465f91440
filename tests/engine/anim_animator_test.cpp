// Animator state machines: parameters, transitions, timing and controller files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/data/scene_file.h"
#include "engine/core_fixture.h"

using namespace engine;
using coretest::Frames;

namespace {

// Tests drive a controller through its parameters and check the state after a known time. The
// frame that takes a transition enters the state, or starts the cross-fade, at time 0; the next
// frame is the first to advance it.
class AnimatorTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Content::SetRoot(SNIPER_TEST_FIXTURES);
  }
  // Each call makes another "Guard", so a test can hold several animators side by side. The
  // default state is current as soon as the controller is set, before any frame runs.
  Animator* Make(const std::string& controller = "anim/basic.json") {
    GameObject* go = GameObject::Create("Guard");
    Animator* a = go->AddComponent<Animator>();
    a->set_controller(controller);
    return a;
  }
};

TEST_F(AnimatorTest, BoolEntersAtOnceAndLeavesThroughACrossFade) {
  Animator* a = Make();
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  EXPECT_FALSE(a->GetBool("Walk"));
  EXPECT_EQ(a->GetInteger("Count"), 1);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);

  a->SetBool("Walk", true);
  Frame(0.25);
  EXPECT_TRUE(a->IsInState("Walk"));
  EXPECT_TRUE(a->GetCurrentAnimatorStateInfo().IsName("Base Layer.Walk"));
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.0f);  // entered, not yet advanced
  Frame(0.25);
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);

  // A 0.5 s cross-fade: the source stays current until it ends.
  a->SetBool("Walk", false);
  Frame(0.25);
  ASSERT_TRUE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "Walk");
  EXPECT_EQ(a->GetNextAnimatorStateInfo().name, "Idle");
  // The frame before started the fade at 0. This one moves it 0.25 s of 0.5 s, so its progress and
  // the source's weight, 1 - 0.5, are both 0.5.
  Frame(0.25);
  EXPECT_FLOAT_EQ(a->GetAnimatorTransitionInfo().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(a->currentWeight(), 0.5f);
  EXPECT_FLOAT_EQ(a->GetNextAnimatorStateInfo().normalizedTime, 0.125f);  // Idle is 2 s long
  Frame(0.25);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  // Idle already ran during the fade, 0.5 s of its 2 s, and keeps that time when it becomes
  // current.
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(a->currentWeight(), 1.0f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionItFires) {
  Animator* a = Make();
  a->SetTrigger("Jump");
  EXPECT_TRUE(a->GetTrigger("Jump"));
  Frame(0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Jump");
  EXPECT_FALSE(a->GetTrigger("Jump"));
  // Jump (0.5 s, exit time 1) returns to Idle and does not fire again.
  Frames(3, 0.2);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  Frames(5, 0.2);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");

  // Set where nothing consumes it, it waits for a state that does; ResetTrigger clears it.
  a->SetBool("Walk", true);
  Frame(0.1);
  a->SetTrigger("Jump");
  Frames(3, 0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Walk");
  EXPECT_TRUE(a->GetTrigger("Jump"));
  a->SetBool("Walk", false);
  // One frame starts the fade and about five cover its 0.5 s. That leaves time for Jump to start
  // but not to end, as it lasts 0.5 s itself.
  Frames(8, 0.1);  // the cross-fade back to Idle, then Jump
  EXPECT_EQ(a->GetCurrentStateName(), "Jump");
  a->Play("Idle");
  a->SetTrigger("Jump");
  // No frame runs between setting and resetting, so the animator has no chance to act on the
  // trigger.
  a->ResetTrigger("Jump");
  Frame(0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsOwnState) {
  Animator* a = Make();
  a->SetBool("Walk", true);
  Frame(0.1);
  a->SetBool("Die", true);
  Frame(0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Die");
  // Die stays true throughout, so the any-state transition's condition holds in each of these
  // frames; a restart would bring the time back towards 0.
  Frames(20, 0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Die");
  // The tolerance covers the rounding from adding 0.1 twenty times, as 0.1 has no exact binary
  // form.
  EXPECT_NEAR(a->GetCurrentAnimatorStateInfo().normalizedTime, 2.0f, 1e-4);  // kept running, never restarted
  a->SetBool("Walk", false);
  Frame(0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Die");
}

TEST_F(AnimatorTest, ExitTimeOnALoopHoldsOnlyWhenALoopPassesIt) {
  Animator* a = Make();
  a->SetInteger("Count", 3);
  Frame(0.1);
  ASSERT_EQ(a->GetCurrentStateName(), "Talk");
  // With Count still 3, the condition that led to Talk would hold again once Idle is back.
  a->SetInteger("Count", 0);
  Frames(6, 0.1);  // 0.6: past the exit time with Stop still false
  a->SetBool("Stop", true);
  Frames(8, 0.1);  // 1.4: the next pass has not reached 0.5 yet
  EXPECT_EQ(a->GetCurrentStateName(), "Talk");
  // These frames take Talk from 1.4 to 1.6, across 1.5, where the second loop reaches exit time
  // 0.5. Two frames keep the result clear of rounding at 1.5 itself.
  Frames(2, 0.1);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ExitTimeIsNotSkippedByALongFrame) {
  Animator* a = Make();
  a->SetFloat("Speed", 2);
  a->SetInteger("Count", -1);
  Frame(0.1);
  ASSERT_EQ(a->GetCurrentStateName(), "Pick");  // both conditions hold
  Frame(0.3);  // Pick is 1 s at speed 2: 0.6
  EXPECT_EQ(a->GetCurrentStateName(), "Pick");
  // The step from 0.6 to 1.2 jumps over the exit time, so what counts is that the frame passed it.
  // The state is checked right away: Speed and Count are unchanged, so a further frame could lead
  // back to Pick.
  Frame(0.3);  // 1.2, well past the exit time in one step
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TimeFollowsSpeedTimeScaleAndUpdateMode) {
  Animator* scaled = Make();
  Animator* unscaled = Make();
  unscaled->updateMode = AnimatorUpdateMode::UnscaledTime;
  Animator* fast = Make();
  fast->speed = 2;
  Time::timeScale = 0.5f;
  // One second of frames: `scaled` gets 0.5 s, a quarter of Idle's 2 s; `unscaled` gets the full 1
  // s; `fast` gets 1 x 0.5 x 2, again 1 s.
  Frames(4, 0.25);
  EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);  // Idle is 2 s
  EXPECT_FLOAT_EQ(unscaled->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  EXPECT_FLOAT_EQ(fast->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
  Time::timeScale = 0;
  // With timeScale 0, `unscaled` still moves on to 2 s in all. Its normalized time then reads 1.0
  // and not 0: finished passes are counted, not wrapped away.
  Frames(4, 0.25);
  EXPECT_FLOAT_EQ(scaled->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(unscaled->GetCurrentAnimatorStateInfo().normalizedTime, 1.0f);
}

TEST_F(AnimatorTest, SwitchedOffOrInactiveHoldsStateAndTime) {
  Animator* a = Make();
  Frames(2, 0.25);
  a->set_enabled(false);
  a->SetBool("Walk", true);  // still accepted
  Frames(10, 0.25);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a->set_enabled(true);
  // No frame runs between enabling and deactivating, so the pending Walk is not taken yet and this
  // half tests the inactive object alone.
  a->gameObject()->SetActive(false);
  Frames(10, 0.25);
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);
  a->gameObject()->SetActive(true);
  // One frame is enough to act on the Walk that was set while the animator was off; the value
  // outlived both pauses.
  Frame(0.25);
  EXPECT_EQ(a->GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, UnknownParametersAndStatesChangeNothing) {
  Animator* a = Make();
  a->SetBool("Nervous", true);
  a->SetBool("Nervous", true);
  a->SetTrigger("Walk");    // a bool, not a trigger
  a->SetFloat("Count", 9);  // an int, not a float
  a->SetInteger("Speed", 9);
  EXPECT_FALSE(a->GetBool("Nervous"));
  EXPECT_FALSE(a->GetBool("Walk"));
  EXPECT_EQ(a->GetInteger("Count"), 1);
  EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.5f);
  int nervousLines = 0;
  for (const std::string& l : LogLines()) nervousLines += l.find("\"Nervous\"") != std::string::npos;
  EXPECT_EQ(nervousLines, 1);  // one line per name, not per call
  // Half a second moves Idle to 0.25, so a failed Play that restarted the state would be noticed.
  Frames(2, 0.25);
  a->Play("Sleep");
  EXPECT_EQ(a->GetCurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.25f);

  // Without a controller everything is ignored and nothing advances.
  Animator* bare = GameObject::Create("Bare")->AddComponent<Animator>();
  bare->SetBool("Walk", true);
  Frame(0.1);
  EXPECT_EQ(bare->GetCurrentStateName(), "");
}

TEST_F(AnimatorTest, PlayJumpsToAStateAndDropsATransition) {
  Animator* a = Make();
  a->SetBool("Walk", true);
  Frame(0.1);
  a->SetBool("Walk", false);
  Frame(0.1);
  ASSERT_TRUE(a->IsInTransition());
  // The second argument is the normalized time to start at. The jump happens within the call, with
  // no frame needed.
  a->Play("Talk", 0.5f);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_EQ(a->GetCurrentStateName(), "Talk");
  EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo().normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, SceneFileSetsStartValuesAndReflectionReadsTheState) {
  Scene* scene = SceneManager::CreateScene("Anim");
  data::BuildScene(data::ReadJsonFile(std::filesystem::path(SNIPER_TEST_FIXTURES) / "anim/scene.json"), "scene.json",
                   scene);
  Animator* a = GameObject::Find("Guard")->GetComponent<Animator>();
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->GetBool("Walk"));
  EXPECT_EQ(a->GetInteger("Count"), 0);
  Frame(0.25);
  const TypeInfo* t = a->type();
  EXPECT_EQ(t->FindField("state")->get(a).ToString(), "\"Walk\"");
  Frame(0.25);
  EXPECT_FLOAT_EQ(float(t->FindField("normalizedTime")->get(a).number()), 0.5f);  // speed 2
  EXPECT_NE(t->FindField("parameters")->get(a).ToString().find("[\"Walk\", true]"), std::string::npos);
  t->FindOp("SetTrigger")->call(a, Value("Jump"));
  EXPECT_TRUE(a->GetTrigger("Jump"));

  // A clone starts afresh in the default state with the same parameter values.
  Animator* copy = Instantiate(a);
  // The copy has Walk set too, but no frame has run for it, so it is still in Idle while the
  // original is in Walk.
  EXPECT_EQ(copy->GetCurrentStateName(), "Idle");
  EXPECT_TRUE(copy->GetBool("Walk"));
  EXPECT_EQ(copy->controller(), "anim/basic.json");
}

TEST_F(AnimatorTest, BadControllerFilesNameTheFileAndTheField) {
  // `mentions` holds the place and the cause. "transitions[0] (Idle -> Wlak)", for example, gives
  // the index in the list and the two states joined, then the field at fault.
  struct Case {
    const char* file;
    const char* mentions;
  } cases[] = {
      {"invalid.json", "JSON parse error at line 2"},
      {"unknown_state.json", "transitions[0] (Idle -> Wlak): field \"to\": no state named \"Wlak\""},
      {"unknown_parameter.json", "conditions[0]: field \"parameter\": no parameter named \"walk\""},
      {"trigger_compared.json", "a trigger condition takes no comparison"},
      {"bad_length.json", "states[0] \"Idle\": field \"length\""},
      {"bad_type.json", "parameters[0] \"Walk\": field \"type\""},
      {"no_condition.json", "transitions[0] (Idle -> Walk): a transition needs"},
      {"typo_field.json", "unknown field \"lenght\""},
      {"missing.json", "cannot be read"},
  };
  // One animator serves all cases, and Walk is moved off its default of false, so a failed load
  // that reset the parameters would show in the checks at the end.
  Animator* a = Make();
  a->SetBool("Walk", true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    try {
      a->set_controller(std::string("anim/bad/") + c.file);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
    }
  }
  // The animator keeps the controller and values it had.
  EXPECT_EQ(a->controller(), "anim/basic.json");
  EXPECT_TRUE(a->GetBool("Walk"));
}

TEST_F(AnimatorTest, SceneErrorsNameTheSceneObjectAndField) {
  struct Case {
    const char* file;
    const char* mentions;
  } cases[] = {
      {"scene_missing_controller.json", "nowhere.json"},
      {"scene_sets_state.json", "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Scene* scene = SceneManager::CreateScene("Anim");
    // Read outside the try block, so a file that cannot be read ends the test instead of passing
    // for the expected error.
    auto doc = data::ReadJsonFile(std::filesystem::path(SNIPER_TEST_FIXTURES) / "anim/bad" / c.file);
    try {
      data::BuildScene(doc, c.file, scene);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.file), std::string::npos) << msg;
      EXPECT_NE(msg.find("Guard"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
    }
    // A failed build must leave no half-built object behind, in this case or for the next one to
    // find.
    EXPECT_EQ(GameObject::Find("Guard"), nullptr);
  }
}

}  // namespace
