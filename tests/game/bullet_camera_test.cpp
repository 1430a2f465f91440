/*
 * Drives a bullet from launch to the aim point and checks what its flight, its contacts and its
 * arrival change in the scene. The flight tests let game time run; the tables for contacts,
 * finishers and camera drift call the handler directly on a launched bullet, so each row tests one
 * step alone. The hold state `a`, the flags `DeadFlag` and `flag`, and the global time scale link
 * these stages: a contact ends the flight early, while reaching the aim point starts slow motion
 * and schedules the level's finisher.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/bullet_fixture.h"
#include "kit/tween/tween_components.h"

namespace bullettest {
namespace {

using game::bullet_follow_action;

class BulletFlightTest : public BulletTest {};

// Follows one flight through its stages in order; each wait starts where the last one ended, so
// changing one duration shifts all later checks. Three frames are too early for the shot, 0.1 s
// more is enough, and the next two waits lie on either side of the 0.9 s start of the repeating
// step.
TEST_F(BulletFlightTest, CreepsHoldsAt36mUntilFreedThenSlowsTimeAtTheAimPoint) {
  keys::gun.set(2);
  auto* b = Launch(Vec3(0, 0, 70));
  EXPECT_EQ(bullet_follow_action::instance.get(), b);
  EXPECT_EQ(b->muzzle.get(), marker);
  EXPECT_TRUE(holder->children()[2]->activeSelf());
  EXPECT_FALSE(holder->children()[1]->activeSelf());
  EXPECT_TRUE(holder->children()[7]->activeSelf());  // flash 2
  EXPECT_EQ(holder->transform()->parent(), nullptr);
  EXPECT_TRUE(model->activeSelf());
  EXPECT_FALSE(b->rotatbullet->enabled());
  EXPECT_FALSE(gunView->enabled());

  Frames(3);
  EXPECT_FALSE(b->isShoot);
  RunGame(0.1f);
  EXPECT_TRUE(b->isShoot);
  EXPECT_TRUE(b->rotatbullet->enabled());
  EXPECT_FLOAT_EQ(b->bulletSpeed, 0.01f);  // creeping until the repeating step starts at 0.9 s
  RunGame(0.75f);
  EXPECT_FLOAT_EQ(b->bulletSpeed, 0.01f);
  RunGame(0.2f);
  // About 0.2 s of stepping at 1.5 per second gives ten steps of 0.03, so roughly 0.31. The
  // tolerance allows for one step more or less.
  EXPECT_NEAR(b->bulletSpeed, 0.01f + 0.03f * 10, 0.035f);  // 1.5 per second from 0.9 s

  EXPECT_FALSE(rigAnim->enabled());
  ASSERT_TRUE(RunUntil([&] { return b->timecheck; }, 1));
  EXPECT_NEAR(b->timer, 1.5f, 0.02f);
  EXPECT_TRUE(rigAnim->enabled());

  // The hold begins on the first frame with the distance under 36, so the value is a little below
  // that and not exact.
  ASSERT_TRUE(RunUntil([&] { return b->a == 1; }, 3));
  EXPECT_LT(b->dis, 36);
  EXPECT_GT(b->dis, 34);
  EXPECT_TRUE(b->distancecheck);
  // Held: the bullet stays and its speed is frozen although the step keeps running.
  const float held = b->bulletSpeed;
  const Vec3 at = root->transform()->position();
  RunGame(0.5f);
  EXPECT_FLOAT_EQ(b->bulletSpeed, held);
  EXPECT_EQ(root->transform()->position(), at);

  // The hold does not end by itself: `RunBullet` sets `a` from 1 back to 0, and only then does the
  // bullet go on.
  rig->AddComponent<game::StopBullet>()->RunBullet();
  EXPECT_EQ(b->a, 0);
  EXPECT_TRUE(engine::LogContains("a value .........0"));
  Frames(1);
  EXPECT_NEAR(b->bulletSpeed, 3.5f, 0.031f);  // set each frame; the step may add 0.03 after it
  // The final run closes 3.5 of the gap per real second: 36 m to 0.5 m in about 1.2 s.
  ASSERT_TRUE(RunUntil([&] { return b->dis < 0.5f; }, 1.4f));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  EXPECT_TRUE(closeUp->activeSelf());
  EXPECT_TRUE(arrival->activeSelf());
  EXPECT_FALSE(b->flag);
  EXPECT_TRUE(b->Tid);
  EXPECT_TRUE(engine::LogContains("Dist<<<<<0"));
  EXPECT_TRUE(b->IsInvoking("DoThis1"));
  // Unscaled: slow motion does not slow the bullet.
  const float before = b->dis;
  // At 3.5 per real second, three frames of 1/60 s leave about 84% of the gap. Scaled by 0.2 they
  // would leave about 97% and miss the 90% limit.
  Frames(3);
  EXPECT_LT(b->dis, before * 0.9f);
}

TEST_F(BulletFlightTest, ContactBeforeTheAimPointStopsTheBulletWithoutFinisherOrSlowMotion) {
  GameObject* target = Person("Target", "floor", 50, 200);
  auto* b = Launch(Vec3(0, 0, 52), Vec3(0, 0, 40));  // the aim point lies behind the body
  ASSERT_TRUE(RunUntil([&] { return b->a == 1; }, 3));
  // The bullet is held on its way here too, so it must be freed before it can reach the body.
  rig->AddComponent<game::StopBullet>()->RunBullet();
  ASSERT_TRUE(RunUntil([&] { return !b->DeadFlag; }, 3));
  EXPECT_EQ(Hp(target), 100);
  EXPECT_EQ(b->a, 1);
  const Vec3 at = root->transform()->position();
  // Longer than the roughly 1.2 s the final run needs, so a bullet that was still moving would
  // have reached the aim point and changed `flag` and the time scale.
  RunGame(1.5f);
  EXPECT_EQ(root->transform()->position(), at);
  EXPECT_GT(b->dis, 0.5f);
  EXPECT_TRUE(b->flag);
  EXPECT_FALSE(b->Tid);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  EXPECT_FALSE(closeUp->activeSelf());
  EXPECT_FALSE(engine::LogContains("Dist<<<<<0"));
}

TEST_F(BulletFlightTest, ALevelWithoutFinisherSchedulesNothingThatRuns) {
  keys::level_num1.set(8);
  GameObject* paths = GameObject::Create("Paths Run");
  Child(paths, "Path 0")->SetActive(false);
  Child(paths, "Path 1")->SetActive(false);
  // A gap of 0.3 is already under the 0.5 arrival limit, so the first frames go straight to the
  // arrival code without a flight.
  auto* b = Launch(Vec3(0, 0, 0.3f));  // already at the aim point
  Frames(2);
  EXPECT_FALSE(b->flag);
  EXPECT_TRUE(engine::LogContains("Dist<<<<<0"));
  RunGame(0.2f);
  // The finisher's name is the level number plus one, so level 8 asks for `DoThis9`. No such
  // operation is registered; the request must leave nothing pending, change no path and log no
  // complaint.
  EXPECT_FALSE(b->IsInvoking("DoThis9"));
  EXPECT_FALSE(paths->children()[1]->activeSelf());
  EXPECT_EQ(TypeOf<bullet_follow_action>()->FindOp("DoThis9"), nullptr);
  for (const std::string& line : engine::LogLines()) EXPECT_EQ(line.find("missing"), std::string::npos) << line;
}

TEST_F(BulletFlightTest, AMissingAimPointIsLoggedAndTheBulletStaysPut) {
  // Without its tag the marker cannot be found as the aim point. The two seconds that follow go
  // well past the 0.9 s at which the repeating step would have started.
  marker->set_tag("Untagged");
  root = GameObject::Create("Bullet");
  auto* b = root->AddComponent<bullet_follow_action>();
  RunGame(2);
  EXPECT_FALSE(b->IsInvoking());
  EXPECT_EQ(root->transform()->position(), Vec3(0, 0, 0));
  EXPECT_TRUE(b->flag);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  EXPECT_TRUE(engine::LogContains("missing aim point"));
}

// ---- contacts ----

struct ContactCase {
  const char* tag;
  // Goes into `TotalEnemies` before the launch; it decides whether a contact with an enemy tag
  // stops the bullet.
  int tally;
  // Taken from a starting health of 200, more than the largest loss of 101, so the exact loss can
  // be read from what remains.
  int hpLost;
  bool hit;  // the bullet holds and counts as having hit
  int bodyBlood, headBlood;
  bool headshot;
};

class BulletContactTest : public BulletTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(BulletContactTest, TheTagDecidesDamageBloodAndWhetherTheBulletStops) {
  const ContactCase& c = GetParam();
  counter->TotalEnemies = c.tally;
  GameObject* person = Person("Person", c.tag, 60, 200);
  auto* b = Launch(Vec3(0, 0, 70));
  RunGame(0.2f);
  Collider* zone = Zone(person);
  // The contact is made by hand, so the outcome does not depend on when the flight would reach the
  // person.
  b->OnTriggerEnter(zone);

  EXPECT_EQ(Hp(person), 200 - c.hpLost);
  // Any damage switches the struck collider off, even when the bullet flies on, as with "Criminal"
  // at tally 2.
  EXPECT_EQ(zone->enabled(), c.hpLost == 0);
  EXPECT_EQ(b->a, c.hit ? 1 : 0);
  EXPECT_EQ(b->DeadFlag, !c.hit);
  EXPECT_EQ(CountNamed("BloodBody(Clone)"), c.bodyBlood);
  EXPECT_EQ(CountNamed("BloodHead(Clone)"), c.headBlood);
  EXPECT_EQ(headshotImg->activeSelf(), c.headshot);
  EXPECT_EQ(model->GetComponent<Renderer>()->enabled(), !c.hit);
  EXPECT_EQ(model->children()[0]->GetComponent<Renderer>()->enabled(), !c.hit);
  EXPECT_EQ(modelAudio->enabled(), !c.hit);
  EXPECT_EQ(root->children()[1]->activeSelf(), !c.hit);
  const bool enemy = std::string(c.tag) == "Criminal" || std::string(c.tag) == "Head1";
  // Depends on the tag alone: an enemy contact turns this sound off even when the bullet does not
  // stop.
  EXPECT_EQ(ownAudio->enabled(), !enemy);
  // The target branches turn the GameManager's sound on a second later.
  RunGame(0.9f);
  EXPECT_FALSE(gmAudio->enabled());
  // The two waits add up to 1.1 s, so they enclose the one second delay. Enemy rows must stay
  // silent past it.
  RunGame(0.2f);
  EXPECT_EQ(gmAudio->enabled(), !enemy && c.hit);
}

// "Criminal" and "Head1" stop the bullet only at tally 1; at 2 or 3 they still cost 101 health but
// show no blood and no headshot image. "floor1" has no effect at all.
INSTANTIATE_TEST_SUITE_P(Tags, BulletContactTest,
                         ::testing::Values(ContactCase{"floor", 1, 100, true, 1, 0, false},
                                           ContactCase{"Head", 1, 100, true, 0, 0, true},
                                           ContactCase{"Criminal", 1, 101, true, 1, 0, false},
                                           ContactCase{"Head1", 1, 101, true, 0, 1, true},
                                           ContactCase{"Criminal", 2, 101, false, 0, 0, false},
                                           ContactCase{"Head1", 3, 101, false, 0, 0, false},
                                           ContactCase{"floor1", 1, 0, false, 0, 0, false}),
                         [](const auto& info) {
                           // The tally is part of the name because "Criminal" and "Head1" each
                           // occur twice, and gtest needs unique names within a suite.
                           return std::string(info.param.tag) + "_tally" + std::to_string(info.param.tally);
                         });

TEST_F(BulletFlightTest, TimedIsScheduledOnceAfterTheHitAndRestoresNormalTime) {
  GameObject* target = Person("Target", "Head", 60);
  auto* b = Launch(Vec3(0, 0, 70));
  RunGame(1.0f);  // the repeating step runs
  Time::timeScale = 0.2f;
  b->OnTriggerEnter(Zone(target));
  // The schedule is made by the next repeating step after the hit, not by the contact itself. `Vm`
  // turns false at that point and keeps later steps from scheduling again.
  RunGame(0.05f);
  EXPECT_FALSE(b->Vm);
  EXPECT_TRUE(b->IsInvoking("Timed"));
  RunGame(0.5f);
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  RunGame(0.1f);
  EXPECT_FLOAT_EQ(Time::timeScale, 1);
  // The step keeps running but never schedules it again.
  Time::timeScale = 0.2f;
  // Time is slowed by hand once more, so a second `Timed` would show by setting the scale back to
  // 1.
  RunGame(1.5f);
  EXPECT_FALSE(b->IsInvoking("Timed"));
  EXPECT_FLOAT_EQ(Time::timeScale, 0.2f);
  EXPECT_TRUE(b->IsInvoking("MyFun1"));
}

// ---- finishers ----

struct FinisherCase {
  // The number after `DoThis` in the operation's name.
  int n;
  int var1;
  int paths, people;  // children of "Paths Run" and "Characters"
  std::vector<int> activePaths;
  // A person missing from the map must keep a disabled animator with no parameter set.
  std::map<int, std::string> released;  // person -> the parameter set
};

class BulletFinisherTest : public BulletTest, public ::testing::WithParamInterface<FinisherCase> {};

TEST_P(BulletFinisherTest, ReleasesTheListedPathsAndPeople) {
  const FinisherCase& c = GetParam();
  GameObject* paths = GameObject::Create("Paths Run");
  for (int i = 0; i < c.paths; ++i) Child(paths, "Path " + std::to_string(i))->SetActive(false);
  GameObject* people = GameObject::Create("Characters");
  // Paths start inactive and animators disabled, so whatever is on afterwards was switched on by
  // the finisher.
  for (int i = 0; i < c.people; ++i) AddAnimator(Child(people, "Person " + std::to_string(i)))->set_enabled(false);
  auto* b = Launch(Vec3(0, 0, 70));
  game::Gun::Var1 = c.var1;
  CallOp(b, "DoThis" + std::to_string(c.n));

  std::vector<int> active;
  for (int i = 0; i < c.paths; ++i)
    if (paths->children()[size_t(i)]->activeSelf()) active.push_back(i);
  EXPECT_EQ(active, c.activePaths);
  std::map<int, std::string> released;
  for (int i = 0; i < c.people; ++i) {
    auto* anim = people->children()[size_t(i)]->GetComponent<Animator>();
    std::string set;
    // Names are joined in this order, so a person given both "Run" and "Rub" would yield "RunRub"
    // and fail the comparison.
    for (const char* p : {"Run", "Nervous", "Rub"})
      if (anim->GetBool(p)) set += p;
    if (anim->enabled()) released[i] = set;
    else EXPECT_EQ(set, "") << "person " << i;
  }
  EXPECT_EQ(released, c.released);
}

const std::map<int, std::string> kRunFrom1 = {{1, "Run"}, {2, "Run"}, {3, "Run"}, {4, "Run"}, {5, "Run"}};
const std::map<int, std::string> kRunFrom0 = {{0, "Run"}, {1, "Run"}, {2, "Run"}, {3, "Run"}, {4, "Run"}, {5, "Run"}};

// `Var1` at 4 suppresses finishers 1 and 12 but not 3, 10 or 35. In the last two rows, finisher 1
// with a single path stops at path 1 before it reaches any person, and finisher 16 with three
// people releases 1 and 2, then stops at 3.
INSTANTIATE_TEST_SUITE_P(
    Table, BulletFinisherTest,
    ::testing::Values(
        // Level 0: one bystander and his path; the dead target stays frozen.
        FinisherCase{1, 1, 5, 6, {1}, {{1, "Run"}}}, FinisherCase{1, 4, 5, 6, {}, {}},
        FinisherCase{3, 4, 5, 6, {1, 2, 3, 4}, kRunFrom1}, FinisherCase{4, 4, 5, 6, {}, {}},
        FinisherCase{7, 1, 5, 6, {1, 2, 3, 4}, kRunFrom0}, FinisherCase{12, 1, 5, 6, {0, 1, 2, 3, 4}, kRunFrom0},
        FinisherCase{12, 4, 5, 6, {}, {}},
        FinisherCase{16, 1, 5, 6, {1, 2}, {{1, "Run"}, {2, "Run"}, {3, "Nervous"}, {4, "Nervous"}}},
        FinisherCase{18, 1, 5, 6, {0, 1, 2, 3, 4}, {{1, "Run"}, {2, "Run"}, {3, "Rub"}, {4, "Run"}, {5, "Run"}}},
        FinisherCase{22, 1, 5, 6, {1, 2, 3, 4}, {{1, "Run"}, {2, "Run"}, {3, "Rub"}, {4, "Run"}}},
        FinisherCase{35, 4, 5, 6, {1, 2, 3, 4}, kRunFrom0}, FinisherCase{10, 4, 5, 6, {1}, {{1, "Run"}}},
        // Too few children: what came before the missing index stays done.
        FinisherCase{1, 1, 1, 6, {}, {}}, FinisherCase{16, 1, 5, 3, {1, 2}, {{1, "Run"}, {2, "Run"}}}));

TEST_F(BulletFlightTest, ScheduledFinisherRunsInSlowMotionAndLevel19TipsTheBikeHalfASecondLater) {
  keys::level_num1.set(19);
  game::Gun::Var1 = 1;
  GameObject* paths = GameObject::Create("Paths Run");
  for (int i = 0; i < 4; ++i) Child(paths, "Path " + std::to_string(i))->SetActive(false);
  GameObject* people = GameObject::Create("Characters");
  for (int i = 0; i < 4; ++i) AddAnimator(Child(people, "Person " + std::to_string(i)))->set_enabled(false);
  auto* tween = GameObject::Create("SportBike")->AddComponent<kit::TweenRotation>();
  tween->set_enabled(false);

  Launch(Vec3(0, 0, 0.3f));
  Frames(1);
  ASSERT_FLOAT_EQ(Time::timeScale, 0.2f);
  // This wait counts game time: 0.02 s at scale 0.2 is 0.1 s of real time, enough for the finisher
  // but not for the bike.
  RunGame(0.02f);
  EXPECT_TRUE(paths->children()[3]->activeSelf());
  EXPECT_TRUE(people->children()[2]->GetComponent<Animator>()->GetBool("Rub"));
  // 0.5 s of game time at 0.2 is 2.5 s of real time.
  RunUntil([] { return false; }, 2.3f);
  EXPECT_FALSE(tween->enabled());
  // Real waits of 2.3 s and up to 0.4 s enclose the 2.5 s at which the tween is due.
  RunUntil([&] { return tween->enabled(); }, 0.4f);
  EXPECT_TRUE(tween->enabled());
}

TEST_F(BulletFlightTest, Level10ShowsTheLimoCarsChild) {
  GameObject* limo = GameObject::Create("Limo Car");
  Child(limo, "Driver")->SetActive(false);
  auto* b = Launch(Vec3(0, 0, 70));
  // The same bullet is called twice, so `Var1` is the only difference between the refused call and
  // the one that shows the child.
  game::Gun::Var1 = 4;
  CallOp(b, "DoThis11");
  EXPECT_FALSE(limo->children()[0]->activeSelf());
  game::Gun::Var1 = 1;
  CallOp(b, "DoThis11");
  EXPECT_TRUE(limo->children()[0]->activeSelf());
}

// ---- camera drift ----

struct DriftCase {
  const char* op;
  // Stored inverted in `DeadFlag`, which is true while nothing has been hit.
  bool hit;
  Vec3 from;
  float smoothFrom;
  Vec3 to;
  float smoothTo;
};

class BulletDriftTest : public BulletTest, public ::testing::WithParamInterface<DriftCase> {};

TEST_P(BulletDriftTest, MovesTheRidingCameraBeforeAndAfterTheHit) {
  const DriftCase& c = GetParam();
  auto* b = Launch(Vec3(0, 0, 70));
  b->DeadFlag = !c.hit;
  b->smoothSpeed = c.smoothFrom;
  rig->transform()->set_localPosition(c.from);
  // One call is one step, so the table holds the change of a single tick.
  CallOp(b, c.op);
  Vec3 p = rig->transform()->localPosition();
  EXPECT_NEAR(p.x, c.to.x, 1e-5f);
  EXPECT_NEAR(p.y, c.to.y, 1e-5f);
  EXPECT_NEAR(p.z, c.to.z, 1e-5f);
  EXPECT_NEAR(b->smoothSpeed, c.smoothTo, 1e-5f);
  // `DummyX` must match the local x even in rows where the camera has reached its limit.
  EXPECT_NEAR(b->DummyX, c.to.x, 1e-5f);
}

// Before a hit a step adds 0.0025 to x and 0.01 to z, so -0.5 and -2 become -0.4975 and -1.99;
// after a hit it adds 0.005 to x and takes 0.05 from z. Rows with equal start and end sit at a
// limit. In the `MyFun8` row only the smoothing is at its limit, and the camera still moves.
INSTANTIATE_TEST_SUITE_P(
    Steps, BulletDriftTest,
    ::testing::Values(DriftCase{"MyFun2", false, {-0.5f, 0.3f, -2}, 0.4f, {-0.4975f, 0.3f, -1.99f}, 0.41f},
                      DriftCase{"MyFun2", false, {-0.2f, 0.3f, -1}, 0.41f, {-0.2f, 0.3f, -1}, 0.41f},
                      DriftCase{"MyFun5", false, {-0.5f, 0.3f, -2}, 0.41f, {-0.4975f, 0.3f, -1.99f}, 0.42f},
                      DriftCase{"MyFun8", false, {-0.5f, 0.3f, -2}, 0.76f, {-0.4975f, 0.3f, -1.99f}, 0.76f},
                      DriftCase{"MyFun3", true, {0, 0.3f, -5}, 0.1f, {0.005f, 0.3f, -5.05f}, 0.1f},
                      DriftCase{"MyFun7", true, {2.3f, 0.3f, -12}, 0.1f, {2.3f, 0.3f, -12}, 0.1f}));

}  // namespace
}  // namespace bullettest
