// Tween components from scene files: playing when switched on, reverse play by name, colours
// through reflected fields, finished calls and bad fields.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/scene_file.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "kit/tween/tween_components.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Counts calls and carries a colour.
class TweenProbe : public engine::Behaviour {
 public:
  int hits = 0, sum = 0;
  engine::Color color{1, 1, 1, 1};
  void Hit() { ++hits; }
  void Add(int n) { sum += n; }
  static void Describe(engine::TypeBuilder<TweenProbe>& t) {
    // Registration by name is what lets a scene file set color, an onFinished entry call Hit or
    // Add, and FindColor reach the colour. sum is not registered, so the tests read it through the
    // probe pointer.
    t.field("hits", &TweenProbe::hits).field("color", &TweenProbe::color).op("Hit", &TweenProbe::Hit).op("Add", &TweenProbe::Add);
  }
};
ENGINE_REGISTER(TweenProbe, engine::Behaviour);

// At this step 30 frames are half a second. A fresh run spends its first frame starting, with no
// time passed, so a one-second tween needs 61 frames.
constexpr double kFrame = 1.0 / 60.0;
void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Frame(kFrame);
}

class TweenComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    engine::ResetAll();
  }
  void TearDown() override { engine::ResetAll(); }

  // The file name only labels the document. The bad-field test passes its own name and expects to
  // find it in the error text.
  void Load(const char* json, const char* file = "tweens.json") {
    engine::data::BuildScene(nlohmann::json::parse(json), file, engine::SceneManager::CreateScene("Tweens"));
  }
  // Goes through the type's operation table instead of calling the method, so the registered name
  // is tested too. A failed ASSERT leaves only this helper, not the calling test.
  static void CallOp(engine::Component* c, const char* op) {
    const engine::OpInfo* o = c->type()->FindOp(op);
    ASSERT_NE(o, nullptr) << op;
    o->call(c, {});
  }
};

TEST_F(TweenComponentTest, PlaysWhenSwitchedOnHoldsWhenOffAndCallsItsFinishedList) {
  Load(R"({"objects": [
      {"name": "Watcher", "components": [{"type": "TweenProbe"}]},
      {"name": "Dot", "active": false, "components": [{"type": "TweenPosition", "fields": {
          "from": [0, 0, 0], "to": [0, 10, 0], "duration": 1, "delay": 0.5, "ease": "Linear",
          "onFinished": [{"target": "Watcher:TweenProbe", "method": "Hit"},
                         {"target": "Watcher:TweenProbe", "method": "Add", "arg": 3}]}}]}]})");
  // Index 1 is the second object in the JSON above, so the order of the objects there matters.
  GameObject* dot = engine::SceneManager::GetActiveScene()->roots()[1].get();
  auto* probe = GameObject::Find("Watcher")->GetComponent<TweenProbe>();
  // A position that is neither from nor to, so a single write by the tween would show.
  dot->transform()->set_localPosition({7, 7, 7});
  Frames(30);
  EXPECT_EQ(dot->transform()->localPosition(), Vec3(7, 7, 7)) << "off: nothing plays";

  dot->SetActive(true);
  Frames(31);  // start, then the half-second delay
  EXPECT_NEAR(dot->transform()->localPosition().y, 0, 1e-3);
  EXPECT_EQ(dot->transform()->localPosition().x, 0.0f) << "from applied";
  // The delay is used up, so these 30 frames are half of the one-second linear run and y reaches 5
  // of 10.
  Frames(30);
  EXPECT_NEAR(dot->transform()->localPosition().y, 5, 1e-3);
  dot->SetActive(false);
  Frames(60);
  EXPECT_NEAR(dot->transform()->localPosition().y, 5, 1e-3) << "held while off";
  EXPECT_EQ(probe->hits, 0);

  dot->SetActive(true);  // from the start again, delay included
  // One frame is enough to bring back from: it is applied as the run starts and held through the
  // delay, replacing the y of 5 left from before.
  Frames(1);
  EXPECT_EQ(dot->transform()->localPosition(), Vec3(0, 0, 0));
  Frames(30);
  EXPECT_NEAR(dot->transform()->localPosition().y, 0, 1e-3);
  // The delay has just run out, so 60 frames play the whole run. Each finished entry fires once:
  // hits becomes 1 and Add brings sum to 3.
  Frames(60);
  EXPECT_EQ(dot->transform()->localPosition(), Vec3(0, 10, 0));
  EXPECT_EQ(probe->hits, 1);
  EXPECT_EQ(probe->sum, 3);

  // Carrying on instead of restarting.
  auto* tp = dot->GetComponent<kit::TweenPosition>();
  tp->restartOnEnable = false;
  tp->Restart();
  // One start frame, 30 frames of delay and 30 of movement leave y at 5. After the off and on
  // below, 30 more frames can reach 10 only if neither the delay nor the run begins again.
  Frames(61);
  dot->SetActive(false);
  dot->SetActive(true);
  Frames(30);
  EXPECT_NEAR(dot->transform()->localPosition().y, 10, 1e-3) << "delay was spent before";
  EXPECT_EQ(probe->hits, 2);
}

TEST_F(TweenComponentTest, ADoorOpensForwardsAndClosesInReverseByName) {
  Load(R"({"objects": [{"name": "Door", "components": [{"type": "TweenRotation", "fields": {
      "from": [0, 0, 0], "to": [0, 90, 0], "duration": 1, "ease": "InOutSine"}}]}]})");
  auto* tr = GameObject::Find("Door")->GetComponent<kit::TweenRotation>();
  int finished = 0;
  tr->onFinished.AddListener([&] { ++finished; });
  // Half a second in, InOutSine is exactly at its midpoint, so 90 degrees gives 45 whatever the
  // curve does on either side.
  Frames(31);
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 45, 1e-2);
  Frames(40);
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(finished, 1);
  // The tween has already started, so the reverse run loses no frame to starting: 30 frames bring
  // it from 90 back to 45. Arriving at the start also counts as finishing, which takes finished to
  // 2.
  CallOp(tr, "PlayReverse");
  Frames(30);
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 45, 1e-2);
  EXPECT_TRUE(tr->isReversed());
  Frames(40);
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 0, 1e-3);
  EXPECT_EQ(finished, 2);
  CallOp(tr, "PlayForward");
  Frames(15);
  EXPECT_GT(tr->transform()->localEulerAngles().y, 1);

  // Reverse on a tween that never played runs from its end to its start.
  GameObject* lid = GameObject::Create("Lid");
  // The object is off while the component is added, so playOnEnable can be cleared before
  // switching on would start a run.
  lid->SetActive(false);
  auto* ts = lid->AddComponent<kit::TweenScale>();
  ts->playOnEnable = false;
  ts->from = Vec3(1);
  ts->to = Vec3(3);
  lid->SetActive(true);
  Frames(5);
  EXPECT_EQ(lid->transform()->localScale(), Vec3(1)) << "does not play by itself";
  ts->PlayReverse();
  // PlayReverse writes the end value at once, before a frame has run. Half a second later the
  // scale is midway between 3 and 1.
  EXPECT_EQ(lid->transform()->localScale(), Vec3(3));
  Frames(30);
  EXPECT_NEAR(lid->transform()->localScale().x, 2, 1e-3);

  // Switched on again and reversed in the same breath: closes from open, not a snap shut.
  tr->disableWhenFinished = true;
  CallOp(tr, "Restart");
  Frames(62);
  ASSERT_FALSE(tr->enabled());
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 90, 1e-3);
  // Enabling alone sets up a forward run from 0 degrees. The reverse call comes before the next
  // frame and must replace it with a run from 90, so 30 frames give 45. Reversing from time zero
  // would leave the door shut at 0.
  tr->set_enabled(true);
  CallOp(tr, "PlayReverse");
  Frames(30);
  EXPECT_NEAR(tr->transform()->localEulerAngles().y, 45, 1e-2);
}

TEST_F(TweenComponentTest, AlphaAndColourGoThroughTheTargetsColourOnUnscaledTime) {
  Load(R"({"objects": [
      {"name": "Panel", "components": [{"type": "TweenProbe", "fields": {"color": [1, 0, 0, 1]}}]},
      {"name": "Fader", "components": [{"type": "TweenAlpha", "fields": {
          "target": "Panel", "from": 1, "to": 0, "duration": 1, "loops": 2, "loopType": "Yoyo",
          "ignoreTimeScale": true}}]}]})");
  auto* probe = GameObject::Find("Panel")->GetComponent<TweenProbe>();
  auto* fader = GameObject::Find("Fader")->GetComponent<kit::TweenAlpha>();
  int finished = 0;
  fader->onFinished.AddListener([&] { ++finished; });
  engine::Time::timeScale = 0;
  // Time scale is zero, so only unscaled time moves the fader. Alpha reaches 0.5 here, 0 after 30
  // more frames and 1 again at the end of the second Yoyo run. The turn at 0 is not a finish, so
  // finished stays 0 until then.
  Frames(31);
  EXPECT_NEAR(probe->color.a, 0.5f, 1e-3);
  EXPECT_EQ(probe->color.r, 1.0f) << "alpha only";
  Frames(30);
  EXPECT_NEAR(probe->color.a, 0.0f, 1e-3);
  EXPECT_EQ(finished, 0);
  Frames(30);
  EXPECT_NEAR(probe->color.a, 0.5f, 1e-3);
  Frames(31);
  EXPECT_EQ(probe->color.a, 1.0f);
  EXPECT_EQ(finished, 1);

  // A whole colour; the component named explicitly.
  auto* tint = GameObject::Find("Panel")->AddComponent<kit::TweenColor>();
  // The fader has finished by now and no longer writes to the same colour. Restart comes after the
  // fields are set, so the run uses these values, and the time scale is still zero, hence
  // ignoreTimeScale.
  tint->component = "TweenProbe";
  tint->from = {0, 0, 0, 1};
  tint->to = {0, 1, 1, 0};
  tint->ignoreTimeScale = true;
  tint->Restart();
  Frames(31);
  EXPECT_NEAR(probe->color.g, 0.5f, 1e-3);
  EXPECT_NEAR(probe->color.b, 0.5f, 1e-3);
  EXPECT_NEAR(probe->color.a, 0.5f, 1e-3);

  // No colour to drive: one warning, nothing else.
  GameObject* bare = GameObject::Create("Bare");
  bare->AddComponent<kit::TweenAlpha>();
  // Thirty frames give the warning many chances to repeat; the count below must still be 1.
  Frames(30);
  int warnings = 0;
  for (const std::string& l : engine::LogLines()) warnings += l.find("no colour") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(TweenComponentTest, ColourAdaptersComeBeforeReflectedFields) {
  GameObject* go = GameObject::Create("Image");
  auto* probe = go->AddComponent<TweenProbe>();
  engine::Color tint{1, 1, 1, 1};
  // The adapter answers only for this probe's color field. Returning nullopt for the rest lets the
  // search go on to other sources.
  int adapter = kit::AddColorAdapter([&](engine::Component* c, std::string_view field) -> std::optional<kit::ColorAccessor> {
    if (c != probe || field != "color") return std::nullopt;
    return kit::ColorAccessor{[&] { return tint; }, [&](engine::Color x) { tint = x; }};
  });
  auto a = kit::FindColor(go);
  ASSERT_TRUE(a);
  // The write lands in tint and the probe's own alpha stays 1, which shows that the adapter was
  // asked before the reflected field.
  a->set({0, 0, 0, 0.25f});
  EXPECT_EQ(tint.a, 0.25f);
  EXPECT_EQ(probe->color.a, 1.0f);
  EXPECT_FALSE(kit::FindColor(go, "TweenProbe", "colour"));
  EXPECT_FALSE(kit::FindColor(go, "NoSuchClass"));
  // The adapter holds references to this test's locals, so it has to be removed before they go out
  // of scope.
  kit::RemoveColorAdapter(adapter);
  kit::FindColor(go)->set({0, 0, 0, 0.5f});
  EXPECT_EQ(probe->color.a, 0.5f) << "reflected field once the adapter is gone";
}

TEST_F(TweenComponentTest, APulseThatSwitchesItselfOffReplaysEachTimeItIsSwitchedOn) {
  GameObject* muzzle = GameObject::Create("Muzzle");
  muzzle->SetActive(false);
  auto* ts = muzzle->AddComponent<kit::TweenScale>();
  ts->from = Vec3(1);
  ts->to = Vec3(2);
  ts->duration = 0.25f;
  ts->disableWhenFinished = true;
  muzzle->SetActive(true);
  for (int round = 0; round < 3; ++round) {
    ts->set_enabled(true);
    // The start frame plus 7/60 s is about 0.117 s of the 0.25 s run, slightly short of halfway,
    // hence the wide tolerance. Ten more frames pass the end, where the component switches itself
    // off at exactly 2.
    Frames(8);
    EXPECT_NEAR(muzzle->transform()->localScale().x, 1.5f, 0.05f) << round;
    Frames(10);
    EXPECT_FALSE(ts->enabled()) << round;
    EXPECT_EQ(muzzle->transform()->localScale(), Vec3(2));
  }
}

TEST_F(TweenComponentTest, DestroyedObjectsEndTheirTweensQuietly) {
  GameObject* a = GameObject::Create("A");
  a->AddComponent<kit::TweenPosition>()->to = Vec3(5);
  GameObject* moved = GameObject::Create("Moved");
  GameObject* b = GameObject::Create("B");
  auto* tb = b->AddComponent<kit::TweenPosition>();
  tb->target = moved;
  tb->to = Vec3(0, 0, 9);
  Frames(10);
  // Each component runs one tween. The one on B belongs to B, not to its target: it outlives Moved
  // without moving anything, and ends only when B is destroyed.
  EXPECT_EQ(kit::Tween::ActiveCount(), 2);
  engine::Destroy(a);
  engine::Destroy(moved);
  Frames(30);
  EXPECT_EQ(kit::Tween::ActiveCount(), 1);
  EXPECT_EQ(b->transform()->position(), Vec3(0)) << "a dead target is not replaced by the own object";
  engine::Destroy(b);
  Frames(2);
  EXPECT_EQ(kit::Tween::ActiveCount(), 0);
}

TEST_F(TweenComponentTest, BadFieldsAreNamedWithTheFile) {
  struct Case {
    const char* fields;
    const char* mentions;
  };
  const Case cases[] = {
      {R"({"ease": "Quadratic"})", "ease"},
      {R"({"loopType": "PingPong"})", "loopType"},
      {R"({"onFinished": [{"target": "W"}]})", "onFinished"},
      {R"({"onFinished": [{"target": "W:TweenProbe", "method": "NoSuchOperation"}]})", "NoSuchOperation"},
      {R"({"onFinished": [{"target": "W:TweenProbe", "method": "Hit", "colour": 1}]})", "colour"},
      {R"({"onFinished": [{"target": "W:TweenProbe", "method": "Add", "arg": [1]}]})", "onFinished"},
      {R"({"target": "Nowhere"})", "target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // Drops the scene of the previous case, so that W and T exist only once in each round.
    engine::ResetAll();
    std::string doc = std::string(R"({"objects": [{"name": "W"}, {"name": "T", "components": [)") +
                      R"({"type": "TweenScale", "fields": )" + c.fields + "}]}]}";
    // A catch block is used instead of EXPECT_THROW because the message has to name both the file
    // and the offending field. An exception of another type is not caught here and fails the test.
    try {
      Load(doc.c_str(), "broken.json");
      ADD_FAILURE() << "no error";
    } catch (const engine::ContentError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find("broken.json"), std::string::npos) << m;
      EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
    }
  }
}

}  // namespace

namespace {
TEST_F(TweenComponentTest, AMeshRenderersColourIsItsOwnMaterials) {
  GameObject* body = GameObject::Create("Body");
  auto* r = body->AddComponent<engine::MeshRenderer>();
  r->sharedMaterials.push_back(std::make_shared<engine::Material>());
  // Keeps hold of the original material, so the last check looks at that object even if the
  // renderer's list changes.
  engine::MaterialRef shared = r->sharedMaterials[0];
  auto main = kit::FindColor(body);
  auto glow = kit::FindColor(body, "MeshRenderer", "_EmissionColor");
  ASSERT_TRUE(main && glow);
  // Both accessors write to the renderer's own material. The second write must not bring in a
  // fresh copy, or the red set first would be lost.
  main->set({1, 0, 0, 0.5f});
  glow->set({0, 1, 0, 1});
  EXPECT_EQ(r->material()->color, (engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(r->material()->GetColor("_EmissionColor"), (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(shared->color, (engine::Color{})) << "the shared material stays as it was";
  EXPECT_EQ(main->get().a, 0.5f);
}
}  // namespace
