// Spline paths (curve through the waypoints, arc length) and followers carrying objects along them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/data/scene_file.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"

using engine::GameObject;
using engine::Vec3;
using kit::Direction;
using kit::EndBehaviour;
using kit::SplineFollower;
using kit::SplinePath;

namespace {

// Counts the operations a follower calls.
class SplineProbe : public engine::Behaviour {
 public:
  int ends = 0, starts = 0;
  void AtEnd() { ++ends; }
  void AtStart() { ++starts; }
  static void Describe(engine::TypeBuilder<SplineProbe>& t) {
    // These names are what the "method" entries of a scene file's onEnd and onBeginning lists
    // refer to.
    t.op("AtEnd", &SplineProbe::AtEnd).op("AtStart", &SplineProbe::AtStart);
  }
};
// Registering the type lets a scene file create it by the name "SplineProbe".
ENGINE_REGISTER(SplineProbe, engine::Behaviour);

// Sixty frames make one second, so a follower at speed 3 moves 0.05 per frame.
constexpr double kFrame = 1.0 / 60.0;

void Frames(int n) {
  for (int i = 0; i < n; ++i) engine::Frame(kFrame);
}

// Compares axis by axis, so a failure tells which one is off. It is reported at these lines and
// not at the caller's.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class SplineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    // Reset both before and after, so a test starts without objects left by an earlier one and
    // leaves none behind.
    engine::ResetAll();
  }
  void TearDown() override { engine::ResetAll(); }

  // A path from local points with a follower on the same object carrying a separate object.
  SplineFollower* MakeFollower(std::vector<Vec3> pts, float speed, EndBehaviour end = EndBehaviour::Stop) {
    pathGo = GameObject::Create("Path");
    SplinePath* p = pathGo->AddComponent<SplinePath>();
    p->points = std::move(pts);
    carried = GameObject::Create("Runner");
    // No path is assigned here: the follower uses the SplinePath on its own object. One that sits
    // elsewhere needs its path field set.
    SplineFollower* f = pathGo->AddComponent<SplineFollower>();
    f->target = carried;
    f->speed = speed;
    f->endBehaviour = end;
    return f;
  }

  // Both point at objects the engine owns. They go stale at ResetAll and are set again by the next
  // MakeFollower.
  GameObject* pathGo = nullptr;
  GameObject* carried = nullptr;
};

// A bent path: two straight legs and a turn.
const std::vector<Vec3> kBent = {{0, 0, 0}, {10, 0, 0}, {15, 0, 5}, {15, 0, 15}, {5, 2, 20}};

TEST_F(SplineTest, CurvePassesThroughEveryWaypointAndIsMeasuredAlongTheArc) {
  kit::SplineCurve c;
  c.Build(kBent, false);
  ASSERT_EQ(c.segmentCount(), 4);
  float chords = 0;
  for (size_t i = 0; i < kBent.size(); ++i) {
    // Evaluate counts in waypoints, so 2 gives the third one exactly and 2.5 would lie between the
    // third and fourth.
    ExpectNear(c.Evaluate(float(i)), kBent[i]);
    if (i) chords += glm::length(kBent[i] - kBent[i - 1]);
  }
  // The straight legs add up to 10 + 7.07 + 10 + 11.36 = 38.43. The curve bows outside them, so it
  // must be longer, but by less than a tenth (42.27).
  EXPECT_GT(c.length(), chords);
  EXPECT_LT(c.length(), chords * 1.1f);
  ExpectNear(c.PointAtDistance(0), kBent.front());
  ExpectNear(c.PointAtDistance(c.length()), kBent.back());
  ExpectNear(c.PointAtDistance(-5), kBent.front());  // clamped on an open curve

  // Two points: a straight segment, arc length = chord, midpoint in the middle.
  kit::SplineCurve line;
  line.Build({{0, 0, 0}, {0, 0, 8}, {0, 0, 8}}, false);  // the duplicate is merged
  // Three points went in and two remain. A segment of no length would have no direction to take a
  // tangent from.
  EXPECT_EQ(line.pointCount(), 2);
  EXPECT_NEAR(line.length(), 8, 1e-3);
  ExpectNear(line.PointAtDistance(2), {0, 0, 2});
  ExpectNear(line.TangentAtDistance(8), {0, 0, 1});

  // Closed: the end meets the start and the tangent carries on smoothly there.
  kit::SplineCurve loop;
  loop.Build({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, true);
  // Four points on a closed curve give four segments, the last one leading from (0,0,10) back to
  // the first point.
  EXPECT_EQ(loop.segmentCount(), 4);
  ExpectNear(loop.PointAtDistance(loop.length()), {0, 0, 0});
  // A closed curve wraps a distance past its end, where the open one above clamps.
  ExpectNear(loop.PointAtDistance(loop.length() + 1), loop.PointAtDistance(1));
  // Samples just after and just before the seam; for unit tangents, a dot product above 0.99 means
  // they differ by less than about 8 degrees.
  EXPECT_GT(glm::dot(loop.TangentAtDistance(0.001f), loop.TangentAtDistance(loop.length() - 0.001f)), 0.99f);

  // Nothing to follow: no length, a fixed point.
  kit::SplineCurve one;
  one.Build({{1, 2, 3}}, false);
  EXPECT_EQ(one.length(), 0);
  ExpectNear(one.PointAtDistance(4), {1, 2, 3});
}

TEST_F(SplineTest, ChildWaypointsInWorldSpaceAndTheTableRebuildsOnlyWhenTheyMove) {
  GameObject* go = GameObject::Create("Path");
  go->transform()->set_position({100, 0, 0});
  SplinePath* p = go->AddComponent<SplinePath>();
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  // Passing false keeps the child's local position, so A lands on the path object at (100,0,0) in
  // world space instead of staying at the world origin.
  a->transform()->SetParent(go->transform(), false);
  b->transform()->SetParent(go->transform(), false);
  b->transform()->set_localPosition({0, 0, 10});
  EXPECT_NEAR(p->length(), 10, 1e-3);
  // Half way between A and B at local z 0 and 10, moved by the path object's x of 100.
  ExpectNear(p->PointAt(0.5f), {100, 0, 5});
  // Taken after the first reads have built the table, so the two calls below must be answered from
  // it.
  int built = p->builds();
  p->PointAt(0.2f);
  p->TangentAt(0.7f);
  EXPECT_EQ(p->builds(), built);
  b->transform()->set_localPosition({0, 0, 20});
  EXPECT_NEAR(p->length(), 20, 1e-3);
  // The move is noticed at the next read, and costs one rebuild.
  EXPECT_EQ(p->builds(), built + 1);
  // Local points take precedence and follow the path object's transform.
  p->points = {{0, 0, 0}, {0, 0, 4}};
  go->transform()->set_eulerAngles({0, 90, 0});
  // The 90 degree yaw turns local z into world x, so the end at local (0,0,4) comes out at 100 +
  // 4.
  ExpectNear(p->PointAt(1), {104, 0, 0});
}

TEST_F(SplineTest, FollowerSitsAtItsFractionFacingAlongThePath) {
  // With speed 0 and no frames run, set_position itself has to place and turn the carried object.
  SplineFollower* f = MakeFollower(kBent, 0);
  SplinePath* p = pathGo->GetComponent<SplinePath>();
  for (float frac : {0.0f, 0.3f, 0.5f, 1.0f}) {
    f->set_position(frac);
    ExpectNear(carried->transform()->position(), p->PointAt(frac));
    ExpectNear(carried->transform()->forward(), p->TangentAt(frac));
    EXPECT_NEAR(f->distance(), frac * p->length(), 1e-3);
  }
  f->set_position(1.7f);
  EXPECT_EQ(f->position(), 1.0f) << "clamped";
}

TEST_F(SplineTest, SpeedIsUniformAlongTheArc) {
  SplineFollower* f = MakeFollower(kBent, 3);
  SplinePath* p = pathGo->GetComponent<SplinePath>();
  Frames(1);
  // Equal times give equal chords between successive positions, on the straights and the turns.
  Vec3 last = carried->transform()->position();
  float travelled = 0, minStep = 1e9f, maxStep = 0;
  for (int i = 0; i < 60; ++i) {
    // Six frames at speed 3 cover 0.3 of arc, the step expected below.
    Frames(6);
    Vec3 now = carried->transform()->position();
    float step = glm::length(now - last);
    minStep = std::min(minStep, step);
    maxStep = std::max(maxStep, step);
    travelled += step;
    last = now;
  }
  // The allowance is 2 percent, because on a bend the straight line between two samples is a
  // little shorter than the arc.
  EXPECT_NEAR(maxStep, 0.3f, 0.006f);
  EXPECT_NEAR(minStep, 0.3f, 0.006f);
  // The frame before the loop counts too: 361 frames at speed 3 make 18.05, well short of the end.
  EXPECT_NEAR(f->position() * p->length(), 3.0f * (1 + 360) / 60.0f, 1e-2);
  // Speed changes at any time.
  f->speed = 6;
  float before = f->distance();
  Frames(30);
  // Thirty frames at the new speed 6 add 3; distance() is used here since it needs no conversion
  // from a fraction.
  EXPECT_NEAR(f->distance() - before, 3.0f, 1e-2);
}

TEST_F(SplineTest, EndsStopLoopOrBounce) {
  struct Case {
    EndBehaviour end;
    Direction dir;
    float start;        // fraction of a 10 m straight path
    float expected;     // after one 0.1 s step at 10 m/s (1 m)
    Direction after;
    int ends, starts;   // arrival callbacks
  };
  // Each step is a tenth of the path. From 0.95 it would reach 1.05: Stop cuts that to 1, Loop
  // carries the 0.05 over to the start, and PingPong folds it back to 0.95 and turns the direction
  // round.
  const Case cases[] = {
      {EndBehaviour::Stop, Direction::Forward, 0.95f, 1.0f, Direction::Forward, 1, 0},
      {EndBehaviour::Stop, Direction::Forward, 1.0f, 1.0f, Direction::Forward, 0, 0},  // already there
      {EndBehaviour::Stop, Direction::Backward, 0.05f, 0.0f, Direction::Backward, 0, 1},
      {EndBehaviour::Loop, Direction::Forward, 0.95f, 0.05f, Direction::Forward, 1, 0},
      {EndBehaviour::Loop, Direction::Backward, 0.05f, 0.95f, Direction::Backward, 0, 1},
      {EndBehaviour::PingPong, Direction::Forward, 0.95f, 0.95f, Direction::Backward, 1, 0},
      {EndBehaviour::PingPong, Direction::Backward, 0.05f, 0.05f, Direction::Forward, 0, 1},
      {EndBehaviour::PingPong, Direction::Forward, 0.5f, 0.6f, Direction::Forward, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "end " << int(c.end) << " from " << c.start);
    engine::ResetAll();
    SplineFollower* f = MakeFollower({{0, 0, 0}, {10, 0, 0}}, 10, c.end);
    f->direction = c.dir;
    // Set before the callbacks are attached, so that they count arrivals made by the step alone.
    // The case that starts at 1.0 expects none.
    f->set_position(c.start);
    int ends = 0, starts = 0;
    f->onEndReached.push_back([&](SplineFollower&) { ++ends; });
    f->onBeginningReached.push_back([&](SplineFollower&) { ++starts; });
    // Advance is called directly, without running a frame, so exactly one step of 0.1 s is
    // measured.
    f->Advance(0.1f);
    EXPECT_NEAR(f->position(), c.expected, 1e-4);
    EXPECT_EQ(f->direction, c.after);
    EXPECT_EQ(ends, c.ends);
    EXPECT_EQ(starts, c.starts);
    EXPECT_NEAR(carried->transform()->position().x, c.expected * 10, 1e-3);
  }
}

TEST_F(SplineTest, PingPongNeverLeavesThePathAndStopHoldsAtTheEnd) {
  SplineFollower* f = MakeFollower({{0, 0, 0}, {0, 0, 7}, {3, 0, 9}}, 13, EndBehaviour::PingPong);
  int bounces = 0;
  f->onEndReached.push_back([&](SplineFollower&) { ++bounces; });
  f->onBeginningReached.push_back([&](SplineFollower&) { ++bounces; });
  // The starting values are the wrong way round on purpose, so the first reading replaces both.
  float lo = 1, hi = 0;
  for (int i = 0; i < 300; ++i) {
    Frames(1);
    lo = std::min(lo, f->position());
    hi = std::max(hi, f->position());
  }
  EXPECT_GE(lo, 0.0f);
  EXPECT_LE(hi, 1.0f);
  // A frame moves 13/60 = 0.22, about 2 percent of the path, so some sample must fall within 5
  // percent of each end.
  EXPECT_GT(hi, 0.95f);
  EXPECT_LT(lo, 0.05f);
  float len = pathGo->GetComponent<SplinePath>()->length();
  // 300 frames at speed 13 travel 65. Each full path length ends in one bounce, so the count is 65
  // divided by the length, rounded down.
  EXPECT_EQ(bounces, int(13 * 5.0f / len)) << "one callback per bounce";

  f->endBehaviour = EndBehaviour::Stop;
  // The last bounce may have left it running backward, and Stop would then hold it at the start.
  f->direction = Direction::Forward;
  // Two seconds cover 26, more than twice the path, so most of these frames test that it stays
  // put.
  Frames(120);
  EXPECT_EQ(f->position(), 1.0f);
  ExpectNear(carried->transform()->position(), {3, 0, 9});
}

TEST_F(SplineTest, RotationOffsetTurnsTheCarriedObjectAgainstThePathDirection) {
  SplineFollower* f = MakeFollower({{0, 0, 0}, {10, 0, 0}}, 2);
  Frames(2);
  ExpectNear(carried->transform()->forward(), {1, 0, 0});
  // Direction alone does not turn the object: it faces along the path's tangent, and the half turn
  // is what makes it face backward travel.
  f->rotationOffset = {0, 180, 0};
  f->direction = Direction::Backward;
  Frames(2);
  ExpectNear(carried->transform()->forward(), {-1, 0, 0});  // faces where it is going
  f->rotationOffset = {0, 90, 0};
  Frames(1);
  // The offset is applied on top of the path's facing: a yaw of 90 takes +x to -z.
  ExpectNear(carried->transform()->forward(), {0, 0, -1});
  f->faceDirection = false;
  carried->transform()->set_eulerAngles({0, 45, 0});
  Frames(1);
  // With faceDirection off the follower leaves the rotation alone, so the 45 set by hand survives
  // a frame.
  EXPECT_NEAR(carried->transform()->eulerAngles().y, 45, 1e-3);
}

TEST_F(SplineTest, DeactivatedPathHoldsItsFollowerWhichResumesWhereItStood) {
  SplineFollower* f = MakeFollower({{0, 0, 0}, {30, 0, 0}}, 6);
  Frames(60);
  float at = f->position();
  EXPECT_NEAR(at, 0.2f, 1e-3);
  pathGo->SetActive(false);
  Frames(60);
  // Compared exactly, because not even a small step may run while the path is off.
  EXPECT_EQ(f->position(), at);
  EXPECT_NEAR(carried->transform()->position().x, 6, 1e-3);
  pathGo->SetActive(true);
  Frames(30);
  // Half a second at speed 6 adds 3 of 30. The second spent switched off is not made up for.
  EXPECT_NEAR(f->position(), 0.3f, 1e-3);
  f->set_enabled(false);  // the component itself switched off
  Frames(30);
  EXPECT_NEAR(f->position(), 0.3f, 1e-3);
  f->set_enabled(true);
  // A follower on another object stops with the path's object too.
  GameObject* other = GameObject::Create("Driver");
  SplineFollower* g = other->AddComponent<SplineFollower>();
  g->path = pathGo->GetComponent<SplinePath>();
  g->speed = 3;
  // Stops the first follower without switching it off, leaving the second as the one under test.
  f->follow = false;
  pathGo->SetActive(false);
  Frames(10);
  // Its own object is active all along; the path's object being off is what holds it.
  EXPECT_EQ(g->position(), 0.0f);
  pathGo->SetActive(true);
  Frames(10);
  EXPECT_NEAR(g->position(), 0.5f / 30, 1e-4);
}

TEST_F(SplineTest, WritingThePositionMidRunTeleportsAndCarriesOnFromThere) {
  SplineFollower* f = MakeFollower({{0, 0, 0}, {0, 0, 20}}, 4);
  Frames(30);
  f->set_position(0.75f);
  // The carried object moves within the call, before another frame runs.
  ExpectNear(carried->transform()->position(), {0, 0, 15});
  Frames(30);
  // Half a second at speed 4 is 2 of 20, so 0.1 is added to the 0.75 written and not to the 0.1
  // reached earlier.
  EXPECT_NEAR(f->position(), 0.85f, 1e-3);
  // Time scale 0 holds it; scaled time moves it.
  engine::Time::timeScale = 0;
  Frames(30);
  EXPECT_NEAR(f->position(), 0.85f, 1e-3);
}

// The turn-back manoeuvre a level script runs on its escape paths: stop, jump to the end with a
// bounce, then put the follower back where it was with a half-turn offset and a stop at the start.
TEST_F(SplineTest, SceneFileFollowersTurnBackAndRunToTheStart) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Characters", "children": [{"name": "Man"}]},
      {"name": "Paths Run", "children": [
        {"name": "Path0", "active": false, "components": [
          {"type": "SplinePath", "fields": {"points": [[0,0,0], [0,0,20], [10,0,30]]}},
          {"type": "SplineFollower", "fields": {"target": "Characters/Man", "speed": 5,
                                                "endBehaviour": "Stop", "position": 0}}]}]}]})");
  engine::data::BuildScene(doc, "turnback.json", engine::SceneManager::CreateScene("Turn"));
  // Path0 starts switched off and Find passes over inactive objects, so it is reached through its
  // parent.
  GameObject* path = GameObject::Find("Paths Run")->transform()->GetChild(0)->gameObject();
  auto* f = path->GetComponent<SplineFollower>();
  GameObject* man = GameObject::Find("Characters/Man");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->target.get(), man);

  path->SetActive(true);
  Frames(120);  // 10 m along
  path->SetActive(false);
  float dis = f->position();
  EXPECT_GT(dis, 0.25f);
  Frames(6);
  // The position is written while the path is off and must still be there when it comes back on.
  f->set_position(1);
  f->endBehaviour = EndBehaviour::PingPong;
  path->SetActive(true);
  Frames(6);
  // Standing at the end with PingPong, the first step bounces, and that is what reverses the
  // direction.
  EXPECT_EQ(f->direction, Direction::Backward);
  // Putting it back changes the place but not the direction, so it now runs backward from where it
  // had stopped.
  f->set_position(dis);
  f->rotationOffset = {0, 180, 0};
  // Without this it would bounce at the start and run out again.
  f->endBehaviour = EndBehaviour::Stop;
  Vec3 before = man->transform()->position();
  Frames(2);
  Vec3 travel = glm::normalize(man->transform()->position() - before);
  EXPECT_GT(glm::dot(man->transform()->forward(), travel), 0.99f) << "faces the way back";
  // Ten seconds at speed 5 allow 50, far more than the 10 or so back to the start.
  Frames(600);
  EXPECT_EQ(f->position(), 0.0f);
  ExpectNear(man->transform()->position(), {0, 0, 0});

  // Reflected fields read back as the scenario runner sees them.
  const engine::TypeInfo* t = f->type();
  // The enum reads back as its name, the same text a scene file uses to set it.
  EXPECT_EQ(engine::ArgString(t->FindField("endBehaviour")->get(f)), "Stop");
  EXPECT_EQ(t->FindField("position")->get(f).number(), 0.0);
}

// A walk that ends by switching its path off, which a level script watches for.
TEST_F(SplineTest, SceneFileEndCallsAndAPathThatSwitchesItselfOffAtTheEnd) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "Script", "components": [{"type": "SplineProbe"}]},
      {"name": "Dog"},
      {"name": "DogPath", "components": [
        {"type": "SplinePath", "fields": {"points": [[0,0,0], [3,0,0]]}},
        {"type": "SplineFollower", "fields": {"target": "Dog", "speed": 3, "endBehaviour": "PingPong",
            "onEnd": [{"target": "Script:SplineProbe", "method": "AtEnd"}],
            "onBeginning": [{"target": "Script:SplineProbe", "method": "AtStart"}]}}]}]})");
  engine::data::BuildScene(doc, "dog.json", engine::SceneManager::CreateScene("Dog"));
  auto* probe = GameObject::Find("Script")->GetComponent<SplineProbe>();
  GameObject* path = GameObject::Find("DogPath");
  auto* f = path->GetComponent<SplineFollower>();
  // The path takes 60 frames one way, so 151 frames reach the end, return to the start and stand
  // about half way out again.
  Frames(61 + 60 + 30);  // to the end, back to the start, half way again
  EXPECT_EQ(probe->ends, 1);
  EXPECT_EQ(probe->starts, 1);
  EXPECT_TRUE(path->activeSelf());
  f->endBehaviour = EndBehaviour::Stop;
  f->deactivateWhenStopped = true;
  // About 1.5 is left at 0.05 per frame, or 30 frames, so 40 are enough to arrive and stop.
  Frames(40);
  // The end call still goes out on the arrival that switches the path off.
  EXPECT_EQ(probe->ends, 2);
  EXPECT_FALSE(path->activeSelf());
  ExpectNear(GameObject::Find("Dog")->transform()->position(), {3, 0, 0});
}

TEST_F(SplineTest, BadEndBehaviourInASceneFileNamesTheField) {
  nlohmann::json doc = nlohmann::json::parse(R"({"objects": [
      {"name": "P", "components": [{"type": "SplinePath"},
        {"type": "SplineFollower", "fields": {"endBehaviour": "Bounce"}}]}]})");
  try {
    engine::data::BuildScene(doc, "bad.json", engine::SceneManager::CreateScene("Bad"));
    ADD_FAILURE() << "no error";
  } catch (const engine::ContentError& e) {
    std::string m = e.what();
    EXPECT_NE(m.find("bad.json"), std::string::npos) << m;
    EXPECT_NE(m.find("endBehaviour"), std::string::npos) << m;
    // The file says "Bounce", so finding "PingPong" shows that the message names an accepted
    // value.
    EXPECT_NE(m.find("PingPong"), std::string::npos) << m;
  }
}

}  // namespace
