// The shipped controllers of the game's people: each parameter leads where the game expects.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core_fixture.h"

using namespace engine;

namespace {

// 'b' sets a bool, 't' fires a trigger, 'w' runs half a second, 'e' runs half a second and
// expects the state, 'f' runs one frame and expects the state.
struct Step {
  // The letter picks a case in the test's switch, which has no default: a new letter needs a case
  // there, or its step does nothing.
  char op;
  // The parameter for 'b' and 't', the expected state for 'e' and 'f'; for 'w' it is just a label
  // in the failure trace.
  const char* name;
  // Read by 'b' alone, so {'b', "Run"} sets Run to true.
  bool value = true;
};

// One run of steps on a fresh animator; `story` goes into the failure trace. Steps build on those
// before them: a bool stays set until a later step clears it, so their order matters.
struct Script {
  const char* asset;
  const char* story;
  std::vector<Step> steps;
};

class AnimAssetsTest : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    Content::SetRoot(SNIPER_CONTENT_DIR);
  }
};

TEST_F(AnimAssetsTest, EveryShippedControllerLoads) {
  for (const char* asset : {"anim/person.json", "anim/shooter.json", "anim/civilian.json", "anim/dog.json",
                            "anim/display_gun.json"}) {
    SCOPED_TRACE(asset);
    // EXPECT keeps the loop going, so one broken file does not hide the others.
    EXPECT_NO_THROW(AnimatorController::Load(asset));
  }
  // Every parameter the game sets on its people is known to the person controller.
  auto person = AnimatorController::Load("anim/person.json");
  // FindParameter gives an index, and a result below 0 means the name is unknown. Case counts in
  // names: "Walk" and "walk" are two parameters.
  for (const char* p : {"Walk", "Run", "Nervous", "Shoot", "Die", "Death", "Rifle Run", "Laptop Close", "Crouch Walk",
                        "Talking", "Pick", "Hands Up", "Entering Car", "Firing Rifle", "Drunk", "Rub", "talk",
                        "cell_talk", "walk", "waitshift", "hand_shake", "shaking_hands_done", "rope_climb", "pray",
                        "aim", "villian", "victim", "hostage_run", "box_jog", "boom", "draw_gun", "turn_run_0"})
    EXPECT_GE(person->FindParameter(p), 0) << p;
}

TEST_F(AnimAssetsTest, ParametersDriveTheStatesTheGameExpects) {
  // Bools set with no 'w', 'e' or 'f' between them reach the animator in the same frame, so {'b',
  // "Run", false}, {'b', "Nervous"} is a single change to it. A state expected twice in a row must
  // hold for another half second, not just be passed through. The shooter reaches Walk and Run
  // without a step that sets them to true, so its scripts rest on the controller's start values.
  std::vector<Script> scripts = {
      {"anim/person.json", "a target stops nervous, then runs on",
       {{'e', "Idle"}, {'b', "Run"}, {'e', "Run"}, {'b', "Run", false}, {'b', "Nervous"}, {'e', "Nervous"},
        {'b', "Nervous", false}, {'b', "Run"}, {'e', "Run"}}},
      {"anim/person.json", "survivors turn nervous, then scatter with Nervous still set",
       {{'b', "Nervous"}, {'e', "Nervous"}, {'b', "Crouch Walk"}, {'e', "Crouch Walk"}, {'e', "Crouch Walk"}}},
      {"anim/person.json", "a walker stops and turns nervous with Walk still set",
       {{'b', "Walk"}, {'e', "Walk"}, {'b', "Nervous"}, {'e', "Nervous"}, {'b', "Nervous", false}, {'e', "Walk"}}},
      {"anim/person.json", "the bag carrier walks, picks the bag up and walks on",
       {{'b', "Walk"}, {'e', "Walk"}, {'b', "Pick"}, {'b', "Walk", false}, {'e', "Pick"}, {'b', "Walk"},
        {'b', "Pick", false}, {'e', "Walk"}}},
      {"anim/person.json", "two talkers stop walking to talk and walk away together",
       {{'b', "Walk"}, {'b', "Talking"}, {'b', "Walk", false}, {'e', "Talking"}, {'b', "Talking", false},
        {'b', "Walk"}, {'e', "Walk"}}},
      {"anim/person.json", "gunmen go nervous, then fire",
       {{'b', "Firing Rifle"}, {'e', "Firing Rifle"}, {'b', "Firing Rifle", false}, {'b', "Nervous"},
        {'e', "Nervous"}, {'b', "Firing Rifle"}, {'b', "Nervous", false}, {'e', "Firing Rifle"}}},
      {"anim/person.json", "closing the laptop, then running",
       {{'b', "Laptop Close"}, {'e', "Laptop Close"}, {'b', "Run"}, {'e', "Run"}}},
      {"anim/person.json", "dying from any state and staying dead",
       {{'b', "Shoot"}, {'e', "Shoot"}, {'b', "Die"}, {'e', "Die"}, {'b', "Run"}, {'t', "turn_run_0"},
        {'e', "Die"}, {'e', "Die"}}},
      {"anim/person.json", "a death parameter of its own",
       {{'b', "Walk"}, {'e', "Walk"}, {'b', "Death"}, {'e', "Death"}}},
      {"anim/person.json", "bystanders talk until a near miss sends them running",
       {{'b', "talk"}, {'e', "talk"}, {'t', "turn_run_0"}, {'e', "turn_run"}, {'e', "turn_run"},
        {'t', "turn_run_0"}, {'f', "turn_run"}}},
      {"anim/person.json", "the armed man draws, then runs off",
       {{'b', "draw_gun"}, {'e', "draw_gun"}, {'t', "turn_run_0"}, {'e', "turn_run"}}},
      {"anim/person.json", "the boss puts his hands up and keeps them up",
       {{'b', "Walk"}, {'e', "Walk"}, {'b', "Hands Up"}, {'e', "Hands Up"}, {'b', "Nervous"}, {'e', "Hands Up"}}},
      {"anim/person.json", "the handshake",
       {{'b', "waitshift"}, {'b', "hand_shake"}, {'e', "hand_shake"}, {'b', "hand_shake", false},
        {'e', "waitshift"}, {'b', "waitshift", false}, {'b', "shaking_hands_done"}, {'e', "shaking_hands_done"}}},
      {"anim/person.json", "the hostage is freed",
       {{'b', "victim"}, {'e', "victim"}, {'b', "hostage_run"}, {'e', "hostage_run"}}},
      {"anim/shooter.json", "patrol, pause at a waypoint, walk on",
       {{'e', "Walk"}, {'b', "Idle"}, {'e', "Idle"}, {'b', "Idle", false}, {'e', "Walk"}}},
      {"anim/shooter.json", "alerted close by: fires; player dies: idle",
       {{'b', "Walk", false}, {'b', "Fire"}, {'e', "Fire"}, {'b', "Fire", false}, {'b', "Run", false},
        {'b', "Idle"}, {'e', "Idle"}}},
      {"anim/shooter.json", "alerted far away: runs after the player",
       {{'b', "Walk", false}, {'b', "Fire", false}, {'e', "Run"}, {'b', "Fire"}, {'w', "a stride"}, {'e', "Fire"},
        {'b', "Fire", false}, {'e', "Run"}}},
      {"anim/civilian.json", "startled, flees, rests at the safe point, walks on",
       {{'e', "Walk"}, {'b', "Run"}, {'e', "Run"}, {'b', "Run", false}, {'b', "RunT"}, {'e', "RunT"},
        {'b', "RunT", false}, {'b', "Idle"}, {'e', "Idle"}, {'b', "Idle", false}, {'e', "Walk"}}},
      {"anim/dog.json", "runs, barks, runs on",
       {{'b', "Run"}, {'e', "Run"}, {'b', "Barking"}, {'e', "Barking"}, {'b', "Barking", false}, {'e', "Run"}}},
      {"anim/display_gun.json", "fires and rests",
       {{'b', "Fire"}, {'e', "Fire"}, {'b', "Fire", false}, {'e', "Idle"}}},
  };
  for (const Script& s : scripts) {
    SCOPED_TRACE(std::string(s.asset) + ": " + s.story);
    // A new object for each script, so that no bool set in one story carries over into the next.
    GameObject* go = GameObject::Create("Person");
    Animator* a = go->AddComponent<Animator>();
    a->set_controller(s.asset);
    int i = 0;
    for (const Step& st : s.steps) {
      // Several steps of a script can share a name, so the trace gives the index too.
      SCOPED_TRACE("step " + std::to_string(i++) + " " + st.name);
      switch (st.op) {
        case 'b':
          // SetBool on an unknown name changes nothing, and the mistake would surface at some
          // later step. The ASSERT stops the whole test at the name itself.
          ASSERT_TRUE(a->HasParameter(st.name));
          a->SetBool(st.name, st.value);
          break;
        case 't': a->SetTrigger(st.name); break;
        case 'w': coretest::Frames(30); break;
        // The half second has to cover the cross-fade as well, since the source state stays
        // current until the fade ends.
        case 'e': coretest::Frames(30); EXPECT_EQ(a->GetCurrentStateName(), st.name); break;
        // A single frame after the trigger catches a restart that would pass through another state
        // first.
        case 'f': coretest::Frames(1); EXPECT_EQ(a->GetCurrentStateName(), st.name); break;
      }
    }
    Destroy(go);
    Frame(coretest::kFrame);
  }
}

TEST_F(AnimAssetsTest, ANearMissTwiceRestartsTheRun) {
  Animator* a = GameObject::Create("Bystander")->AddComponent<Animator>();
  a->set_controller("anim/person.json");
  a->SetTrigger("turn_run_0");
  coretest::Frames(60);
  ASSERT_EQ(a->GetCurrentStateName(), "turn_run");
  // Taken one second after the first trigger. Without a restart, 30 more frames would raise this
  // value; with one, the run has had half a second at most and must read less.
  float before = a->GetCurrentAnimatorStateInfo().normalizedTime;
  a->SetTrigger("turn_run_0");
  coretest::Frames(30);
  EXPECT_EQ(a->GetCurrentStateName(), "turn_run");
  EXPECT_LT(a->GetCurrentAnimatorStateInfo().normalizedTime, before);
  // The restart has to consume the trigger; left set, it would start the run over in later frames.
  EXPECT_FALSE(a->GetTrigger("turn_run_0"));
}

}  // namespace
