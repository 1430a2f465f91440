// Legacy animation clips: play, cross-fade, wrap modes and events.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animation.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"

using namespace engine;
using coretest::Frames;

namespace {

// Records the events it receives.
class EventProbe : public Behaviour {
 public:
  // Entries stay in call order, so comparing the whole vector checks the order, count and
  // arguments of the events at once. Tests clear it to look at one stretch of time.
  std::vector<std::string> got;
  void Step() { got.push_back("Step@" + fmt::format("{:.2f}", Time::time())); }
  void Count(int n) { got.push_back("Count" + std::to_string(n)); }
  void Say(std::string s) { got.push_back("Say " + s); }
  // Throws so that a test can check that a faulty handler is logged and the events after it still
  // arrive.
  void Boom() { throw std::runtime_error("boom"); }
  static void Describe(TypeBuilder<EventProbe>& t) {
    t.op("Step", &EventProbe::Step).op("Count", &EventProbe::Count).op("Say", &EventProbe::Say).op("Boom", &EventProbe::Boom);
  }
};

}  // namespace

namespace engine {
ENGINE_REGISTER(EventProbe, Behaviour);
}

namespace {

class AnimationTest : public coretest::CoreTest {
 protected:
  Animation* anim = nullptr;
  EventProbe* probe = nullptr;
  // GoogleTest builds a new fixture for each test, so clips added in one test do not reach the
  // next. The probe sits on the same object as the animation, which is where the events are
  // delivered. Idle is 2 s long, the other three 1 s.
  void SetUp() override {
    CoreTest::SetUp();
    GameObject* go = GameObject::Create("Rifle");
    probe = go->AddComponent<EventProbe>();
    anim = go->AddComponent<Animation>();
    anim->AddClip({"Idle", 2, WrapMode::Loop, 1, {}});
    anim->AddClip({"Shoot", 1, WrapMode::Once, 1, {}});
    anim->AddClip({"Aim", 1, WrapMode::ClampForever, 1, {}});
    anim->AddClip({"Sway", 1, WrapMode::PingPong, 1, {}});
  }
};

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEnd) {
  // `time` is what the state has counted, `pose` where that falls inside the clip. Idle after 10
  // frames has counted 2.5 s, and 2.5 - 2 gives pose 0.5; Sway at 1.5 s has turned at 1 and is
  // back at 0.5.
  struct Case {
    const char* clip;
    int frames;  // of 0.25 s
    bool playing;
    float time, pose;
  } cases[] = {
      {"Shoot", 3, true, 0.75f, 0.75f},
      {"Shoot", 4, false, 0.0f, 0.0f},  // stops and rewinds
      {"Aim", 6, true, 1.5f, 1.0f},     // holds the last pose
      {"Idle", 10, true, 2.5f, 0.5f},   // time keeps counting
      {"Sway", 6, true, 1.5f, 0.5f},    // on the way back
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip + std::string(" x") + std::to_string(c.frames));
    ASSERT_TRUE(anim->Play(c.clip));
    // 0.25 is exact in binary, so the sums carry no rounding error and Shoot reaches its end at
    // exactly 1.0 on the fourth frame.
    Frames(c.frames, 0.25);
    AnimationState* s = anim->GetState(c.clip);
    EXPECT_EQ(anim->IsPlaying(c.clip), c.playing);
    EXPECT_FLOAT_EQ(s->time, c.time);
    EXPECT_FLOAT_EQ(s->poseTime(), c.pose);
    anim->Stop();
  }
}

TEST_F(AnimationTest, PlayStopsOthersAndKeepsARunningClipsTime) {
  anim->Play("Idle");
  Frames(2, 0.25);
  anim->Play("Idle");
  EXPECT_FLOAT_EQ(anim->GetState("Idle")->time, 0.5f);
  anim->Play("Aim");
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(anim->GetState("Idle")->time, 0.0f);
  EXPECT_FLOAT_EQ(anim->GetState("Aim")->weight, 1.0f);
  anim->GetState("Aim")->speed = 2;
  Frame(0.25);
  EXPECT_FLOAT_EQ(anim->GetState("Aim")->normalizedTime(), 0.5f);
  anim->Stop("Aim");
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_FALSE(anim->Play("Missing"));
  EXPECT_FALSE(anim->isPlaying());

  // Switched off, nothing advances.
  anim->Play("Idle");
  anim->set_enabled(false);
  Frames(4, 0.25);
  EXPECT_FLOAT_EQ(anim->GetState("Idle")->time, 0.0f);
}

TEST_F(AnimationTest, CrossFadeMovesWeightsAndStopsTheFadedClipAtTheEnd) {
  // Both modes go through the same fade and differ at its end. The second round needs Idle back at
  // full weight, since the first leaves it at 0.
  for (FadeMode mode : {FadeMode::StopOthers, FadeMode::KeepOthers}) {
    SCOPED_TRACE(mode == FadeMode::StopOthers ? "stop others" : "keep others");
    anim->Play("Idle");
    Frame(0.25);
    anim->CrossFade("Aim", 0.5f, mode);
    // Half of the 0.5 s fade: Aim rises from 0 to 0.5 while Idle falls from 1 to 0.5.
    Frame(0.25);
    AnimationState* idle = anim->GetState("Idle");
    AnimationState* aim = anim->GetState("Aim");
    EXPECT_FLOAT_EQ(aim->weight, 0.5f);
    EXPECT_FLOAT_EQ(idle->weight, 0.5f);
    EXPECT_FLOAT_EQ(aim->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(idle->normalizedTime(), 0.25f);  // 0.5 s of a 2 s clip: still running
    Frame(0.25);
    EXPECT_FLOAT_EQ(aim->weight, 1.0f);
    EXPECT_FLOAT_EQ(idle->weight, 0.0f);
    EXPECT_EQ(anim->IsPlaying("Idle"), mode == FadeMode::KeepOthers);
    EXPECT_FLOAT_EQ(idle->time, mode == FadeMode::KeepOthers ? 0.75f : 0.0f);
    anim->Stop();
  }
  // A zero fade is a cut.
  anim->Play("Idle");
  // No frame runs between this call and the checks, so the cut has to take effect inside CrossFade
  // itself.
  anim->CrossFade("Shoot", 0);
  EXPECT_FALSE(anim->IsPlaying("Idle"));
  EXPECT_FLOAT_EQ(anim->GetState("Shoot")->weight, 1.0f);
}

TEST_F(AnimationTest, EventsFireOncePerPassOfTheirTime) {
  // The later event is listed first, yet the expected order follows time, not the list. The event
  // at 0.0 fires in the first frame, so a frame's stretch includes the time it starts from.
  anim->AddClip({"Walk", 1, WrapMode::Loop, 1, {{0.5f, "Step", {}}, {0.0f, "Count", Value(7)}}});
  anim->Play("Walk");
  Frames(3, 0.2);  // 0 .. 0.6
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Count7", "Step@0.60"}));
  probe->got.clear();
  Frames(3, 0.2);  // 0.6 .. 1.2: wraps once
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Count7"}));
  probe->got.clear();
  // A long frame passing 1.5, 2.0 and 2.5 fires each event once per pass, in order.
  Time::maximumDeltaTime = 2;
  // The maximumDeltaTime of 2 leaves room for this frame and for the 1.5 s one below. All three
  // calls come from one frame, so both Step entries carry its end time, 2.55.
  Frame(1.35);  // 1.2 .. 2.55
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Step@2.55", "Count7", "Step@2.55"}));

  // A clip that plays once: an event at its very end fires, and once only, even if one frame
  // jumps past everything.
  probe->got.clear();
  anim->AddClip({"Bolt", 1, WrapMode::Once, 1, {{1.0f, "Say", Value("end")}, {0.2f, "Say", Value("start")}}});
  anim->Play("Bolt");
  Frame(1.5);
  Frames(3, 0.5);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Say start", "Say end"}));
}

TEST_F(AnimationTest, PingPongEventsFireOnTheWayOutAndBack) {
  anim->AddClip({"Swing", 1, WrapMode::PingPong, 1, {{0.25f, "Count", Value(1)}, {1.0f, "Count", Value(2)}}});
  anim->Play("Swing");
  // The ninth frame ends exactly on 2.25, where the next pass of the 0.25 event lies, yet the
  // expected list ends with the pass at 1.75. A frame's stretch thus leaves out the time it ends
  // on, and that event waits for the next frame.
  Frames(9, 0.25);  // 0 .. 2.25: out (0.25), turn (1.0), back (1.75)
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Count1", "Count2", "Count1"}));
}

TEST_F(AnimationTest, EventsReachEveryComponentAndSurviveFaults) {
  EventProbe* second = anim->gameObject()->AddComponent<EventProbe>();
  // Both probes throw in Boom, neither has a Nobody, and the last Count gets a string. What
  // remains for each probe is the Count without an argument, hence one entry per list.
  anim->AddClip({"Fire", 1, WrapMode::Once, 1,
                 {{0.1f, "Boom", {}}, {0.2f, "Nobody", {}}, {0.3f, "Count", {}}, {0.4f, "Count", Value("x")}}});
  anim->Play("Fire");
  Frames(5, 0.1);
  EXPECT_EQ(probe->got, (std::vector<std::string>{"Count0"}));  // no argument: the default
  EXPECT_EQ(second->got, (std::vector<std::string>{"Count0"}));
  EXPECT_TRUE(LogContains("boom"));
  EXPECT_TRUE(LogContains("expected an int argument"));
}

TEST_F(AnimationTest, ContentFileDefinesClipsAndPlaysTheDefault) {
  nlohmann::json doc = nlohmann::json::parse(R"({ "name": "A", "objects": [ { "name": "Hand", "components": [
      { "type": "EventProbe" },
      { "type": "Animation", "fields": { "clip": "Wave", "cullingType": "AlwaysAnimate", "clips": [
        { "name": "Wave", "length": 0.5, "wrapMode": "Loop", "events": [ { "time": 0.25, "function": "Count", "int": 4 } ] },
        { "name": "Rest", "length": 1 } ] } } ] } ] })");
  data::BuildScene(doc, "hand.json", SceneManager::CreateScene("A"));
  Animation* a = GameObject::Find("Hand")->GetComponent<Animation>();
  // The "clip" field starts Wave by itself: it is playing before any frame has run and without a
  // call to Play.
  EXPECT_TRUE(a->IsPlaying("Wave"));
  EXPECT_EQ(a->GetState("Rest")->wrapMode, WrapMode::Once);  // the component's default
  Frames(4, 0.25);  // passes 0.25 and 0.75
  EXPECT_EQ(a->GetComponent<EventProbe>()->got, (std::vector<std::string>{"Count4", "Count4"}));
  EXPECT_EQ(a->type()->FindField("playing")->get(a).ToString(), "[\"Wave\"]");

  // Each text becomes the whole "fields" object of the same small scene; `mentions` is the part of
  // the message that must point to the cause.
  struct Case {
    const char* fields;
    const char* mentions;
  } cases[] = {
      {R"({ "clips": [ { "name": "A", "length": 1, "wrapMode": "Forever" } ] })", "expected one of Default, Once"},
      {R"({ "clips": [ { "name": "A", "length": 0 } ] })", "field \"length\""},
      {R"({ "clips": [ { "name": "A", "events": [ { "time": 2, "function": "F" } ] } ] })", "outside the clip"},
      {R"({ "clips": [ { "name": "A", "events": [ { "time": 0.5 } ] } ] })", "\"function\" is missing"},
      {R"({ "clips": [ { "name": "A" }, { "name": "A" } ] })", "two clips named \"A\""},
      {R"({ "isPlaying": true })", "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    nlohmann::json bad = nlohmann::json::parse(R"({ "objects": [ { "name": "Hand2", "components": [ { "type": "Animation" } ] } ] })");
    bad["objects"][0]["components"][0]["fields"] = nlohmann::json::parse(c.fields);
    try {
      data::BuildScene(bad, "bad_hand.json", SceneManager::GetActiveScene());
      // Reached when BuildScene accepts the bad fields. ADD_FAILURE marks the test as failed
      // without leaving it, so the remaining cases still run.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("bad_hand.json"), std::string::npos) << msg;
      EXPECT_NE(msg.find("Hand2"), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
    }
  }
}

}  // namespace
