// BodyPose: the joints of a person's model act out the animator's state, on the animator's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/data/scene_file.h"
#include "game/base/verdict.h"
#include "game/effects/body_pose.h"
#include "game/game_content.h"

using namespace engine;
using game::BodyPose;

namespace {

// The paths have to name joints that Make() builds, because Snapshot() uses what Find() returns
// without a check. The Face, Hand and Sole markers are left out: they hang from these joints and
// have no motion of their own to record.
constexpr const char* kJoints[] = {"Model", "Model/Spine", "Model/Spine/Neck", "Model/Spine/Shoulder_L",
                                   "Model/Spine/Shoulder_R", "Model/Spine/Shoulder_L/Elbow_L",
                                   "Model/Spine/Shoulder_R/Elbow_R", "Model/Hip_L", "Model/Hip_R",
                                   "Model/Hip_L/Knee_L", "Model/Hip_R/Knee_R", "Model/Hip_L/Knee_L/Ankle_L",
                                   "Model/Hip_R/Knee_R/Ankle_R"};

// Make() builds a bare skeleton whose bone lengths are known, so the tests can state expected
// heights and reaches in metres. The helpers read whatever person and anim point at, and a further
// Make() moves both pointers to the new person.
class BodyPoseTest : public coretest::CoreTest {
 protected:
  gametest::GameContent content_;
  GameObject* person = nullptr;
  // Stays null after Make(false), so Enter() and PlayFor() need a person made with an animator.
  Animator* anim = nullptr;

  // The joints of the person model with marker points where the face, hands and soles are.
  void Make(bool withAnimator = true) {
    person = GameObject::Create("Person");
    auto add = [](Transform* parent, const char* name, Vec3 pos) {
      GameObject* go = GameObject::Create(name);
      go->transform()->SetParent(parent, false);
      go->transform()->set_localPosition(pos);
      return go->transform();
    };
    // The offsets add up to a standing figure with its soles on the ground: 0.92 - 0.06 - 0.42 -
    // 0.37 - 0.07 = 0. The face is at 0.92 + 0.04 + 0.52 + 0.15 = 1.63, the shoulders at 1.42 and
    // the hanging hands at 1.42 - 0.29 - 0.30 = 0.83. The limits in the tests are chosen against
    // these heights, so a changed offset means checking them again.
    Transform* pelvis = add(person->transform(), "Model", {0, 0.92f, 0});
    Transform* spine = add(pelvis, "Spine", {0, 0.04f, 0});
    add(add(spine, "Neck", {0, 0.52f, 0}), "Face", {0, 0.15f, 0});
    // Side 0 is left, at negative x, and side 1 is right; Hand(), Sole() and Knee() take the same
    // index.
    for (int s = 0; s < 2; ++s) {
      std::string side = s ? "R" : "L";
      float x = s ? 1.0f : -1.0f;
      Transform* shoulder = add(spine, ("Shoulder_" + side).c_str(), {0.27f * x, 0.46f, 0});
      add(add(shoulder, ("Elbow_" + side).c_str(), {0, -0.29f, 0}), ("Hand_" + side).c_str(), {0, -0.3f, 0});
      Transform* hip = add(pelvis, ("Hip_" + side).c_str(), {0.1f * x, -0.06f, 0});
      Transform* ankle = add(add(hip, ("Knee_" + side).c_str(), {0, -0.42f, 0}), ("Ankle_" + side).c_str(), {0, -0.37f, 0});
      add(ankle, ("Sole_" + side).c_str(), {0, -0.07f, 0});
    }
    if (withAnimator) {
      anim = person->AddComponent<Animator>();
      anim->set_controller("anim/person.json");
    }
    // A fixed phase makes the timed checks meet the same part of the cycle on each run.
    // PeopleSideBySideDoNotMoveInStep sets -1 instead.
    person->AddComponent<BodyPose>()->phase = 0;
  }

  // A marker or joint in the person's own space (feet at the origin, facing +Z).
  Vec3 At(const std::string& path) const {
    Transform* t = person->transform()->Find(path);
    // A wrong path fails the test here with its name, and the origin is returned so that the
    // remaining checks can still run.
    EXPECT_NE(t, nullptr) << path;
    return t ? person->transform()->InverseTransformPoint(t->position()) : Vec3(0);
  }
  Vec3 Face() const { return At("Model/Spine/Neck/Face"); }
  Vec3 Hand(int s) const { return At(s ? "Model/Spine/Shoulder_R/Elbow_R/Hand_R" : "Model/Spine/Shoulder_L/Elbow_L/Hand_L"); }
  Vec3 Sole(int s) const { return At(s ? "Model/Hip_R/Knee_R/Ankle_R/Sole_R" : "Model/Hip_L/Knee_L/Ankle_L/Sole_L"); }
  Vec3 Knee(int s) const { return At(s ? "Model/Hip_R/Knee_R" : "Model/Hip_L/Knee_L"); }

  // Every joint's local placement, to tell whether anything moved.
  std::vector<float> Snapshot() const {
    std::vector<float> v;
    for (const char* j : kJoints) {
      Transform* t = person->transform()->Find(j);
      Quat q = t->localRotation();
      Vec3 p = t->localPosition();
      // Seven numbers for each joint, in the order of kJoints, so two snapshots can be compared
      // index by index.
      v.insert(v.end(), {q.w, q.x, q.y, q.z, p.x, p.y, p.z});
    }
    return v;
  }
  // The largest change in any single number, not a sum, so the limit doesn't depend on how many
  // joints there are. Both lists have to come from Snapshot(), since b is read up to the length of
  // a.
  static float Distance(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
  }

  // Sets the state's parameter (the person controller names them alike), clearing the one set
  // before, and steps until the state is current.
  void Enter(const char* state) {
    // Without this the previous state's parameter would stay true beside the new one and could
    // keep the animator from settling in the wanted state.
    if (!set_.empty()) anim->SetBool(set_, false);
    anim->SetBool(state, true);
    set_ = state;
    // Waits at most 60 frames, one second, and steps none if the state is already current. A state
    // that can't be reached therefore fails the check below instead of hanging the test.
    for (int i = 0; i < 60 && !anim->IsInState(state); ++i) coretest::Frames(1);
    EXPECT_TRUE(anim->IsInState(state)) << state;
  }
  // Enters a state and stays in it for `seconds`.
  void PlayFor(const char* state, float seconds) {
    Enter(state);
    // Rounded rather than cut off, so a float product slightly under a whole number doesn't lose a
    // frame. 0.6 s gives 36 frames.
    coretest::Frames(int(std::lround(seconds * 60)));
  }
  // The parameter Enter() last set to true. A test that replaces the person and calls Enter()
  // again has to empty it, or the old name is applied to the new animator.
  std::string set_;

  // Over one cycle of a looping state: how far the knees swing forward and back, and whether
  // the legs were always on opposite sides when apart.
  struct Swing {
    // Both start beyond the reach of a 0.42 m thigh and on the wrong side, so the first frame
    // replaces them.
    float forward = -1, back = 1;
    bool inTurn = true;
  };
  // The cycle is in seconds: 1.1 gives 66 frames. Watching one whole cycle catches both ends of
  // the swing wherever in it the watching begins. Only the left knee is measured for the extent;
  // the right one serves the check of opposite sides.
  Swing StrideOf(const char* state, float cycle) {
    Enter(state);
    Swing s;
    for (int i = 0; i < int(cycle * 60); ++i) {
      coretest::Frames(1);
      float l = Knee(0).z, r = Knee(1).z;
      s.forward = std::max(s.forward, l);
      s.back = std::min(s.back, l);
      // A positive product means both knees are on the same side of the hips: 0.2 and 0.1 fail,
      // 0.2 and -0.2 pass. Within 5 cm of the middle the legs are passing each other and the signs
      // say nothing, so 0.2 and 0.03 are not judged.
      if (std::abs(l) > 0.05f && std::abs(r) > 0.05f && l * r > 0) s.inTurn = false;
    }
    return s;
  }
};

TEST_F(BodyPoseTest, WalkSwingsTheLegsInTurnAndRunSwingsWiderLeaningForward) {
  Make();
  Swing walk = StrideOf("Walk", 1.1f);
  EXPECT_GT(walk.forward, 0.12f);
  EXPECT_LT(walk.back, -0.12f);
  EXPECT_TRUE(walk.inTurn);
  // Arms swing against the legs: the left hand goes back while the left knee goes forward.
  PlayFor("Walk", 0.275f - 0.2f);  // a quarter cycle in (the cross-fade took 0.2 s): the left leg at its front
  EXPECT_GT(Knee(0).z, 0.1f);
  EXPECT_LT(Hand(0).z, -0.05f);
  EXPECT_GT(Hand(1).z, 0.05f);
  float walkLean = Face().z;

  Swing run = StrideOf("Run", 0.5f);
  // The run is measured against the walk rather than fixed numbers, so the two poses can be tuned
  // together as long as the run stays clearly wider.
  EXPECT_GT(run.forward, walk.forward + 0.05f);
  EXPECT_LT(run.back, walk.back - 0.05f);
  EXPECT_TRUE(run.inTurn);
  EXPECT_GT(Face().z, walkLean + 0.1f) << "a runner leans forward";

  // The lower-case walk of some levels is the same stride.
  Swing lower = StrideOf("walk", 1.1f);
  EXPECT_NEAR(lower.forward, walk.forward, 0.02f);
}

TEST_F(BodyPoseTest, CrouchWalkLowersTheHipsWithTheFeetStillOnTheGround) {
  Make();
  PlayFor("Crouch Walk", 0.6f);
  EXPECT_LT(At("Model").y, 0.92f - 0.15f);
  for (int s = 0; s < 2; ++s) {
    EXPECT_GT(Knee(s).z, 0.15f) << "knees bend forward";
    // Lowered hips would push straight legs through the floor, so the bend of the knees has to
    // take up the difference.
    EXPECT_NEAR(Sole(s).y, 0, 0.08f) << "side " << s;
    EXPECT_LT(std::abs(Sole(s).z), 0.35f) << "side " << s;
    Vec3 toes = person->transform()->InverseTransformDirection(
        person->transform()->Find(s ? "Model/Hip_R/Knee_R/Ankle_R" : "Model/Hip_L/Knee_L/Ankle_L")->forward());
    // The ankle's forward direction has length 1, so a y below 0.1 means a tilt of less than about
    // 6 degrees.
    EXPECT_LT(std::abs(toes.y), 0.1f) << "the foot stays flat, side " << s;
  }
}

TEST_F(BodyPoseTest, DieFallsOverBackwardsWithinAboutHalfASecondThenLiesStill) {
  Make();
  coretest::Frames(30);  // idle
  // Set directly rather than through Enter(), which steps an unknown number of frames; the times
  // below count from this moment.
  anim->SetBool("Die", true);
  coretest::Frames(18);  // 0.3 s: on the way down
  // The standing face is at 1.63, so these two limits catch both a fall that hasn't begun and one
  // that is already over.
  EXPECT_LT(Face().y, 1.55f);
  EXPECT_GT(Face().y, 0.5f);
  coretest::Frames(30);  // 0.8 s: down
  EXPECT_TRUE(anim->IsInState("Die"));
  EXPECT_LT(Face().y, 0.35f);
  // The person faces +Z, so a negative z is behind the feet.
  EXPECT_LT(Face().z, -1.2f) << "falls backwards";
  for (int s = 0; s < 2; ++s) EXPECT_LT(glm::length(Sole(s)), 0.6f) << "the feet stay where they stood";
  std::vector<float> lying = Snapshot();
  coretest::Frames(120);
  // Die must hold its last pose: a pose that looped or drifted would show within these two
  // seconds.
  EXPECT_LT(Distance(Snapshot(), lying), 1e-5f);
}

TEST_F(BodyPoseTest, ArmPosesOfTheStates) {
  Make();
  // Aiming states raise both arms forward at shoulder height.
  for (const char* state : {"Shoot", "Firing Rifle", "aim", "WeaponReady", "draw_gun"}) {
    PlayFor(state, 1.1f);
    for (int s = 0; s < 2; ++s) {
      // An arm is 0.59 m long from shoulder to hand, so 0.4 in front needs it largely stretched
      // out.
      EXPECT_GT(Hand(s).z, 0.4f) << state << " side " << s;
      EXPECT_GT(Hand(s).y, 1.15f) << state << " side " << s;
    }
  }
  PlayFor("cell_talk", 1);
  EXPECT_LT(glm::length(Hand(1) - Face()), 0.25f) << "the phone at the head";
  EXPECT_GT(Hand(1).y, 1.45f);
  // No other parameter is set, so the controller has to find its own way back to Idle. The name
  // left in set_ does no harm: the next Enter() only clears it once more.
  anim->SetBool(set_, false);
  coretest::Frames(60);
  EXPECT_TRUE(anim->IsInState("Idle"));
  for (int s = 0; s < 2; ++s) EXPECT_LT(Hand(s).y, 1.0f) << "idle arms hang";
  PlayFor("Hands Up", 0.5f);  // final: nothing leaves it
  // This check has to stay last, because the person can't be brought into another state
  // afterwards.
  for (int s = 0; s < 2; ++s) EXPECT_GT(Hand(s).y, Face().y + 0.2f) << "Hands Up side " << s;
}

TEST_F(BodyPoseTest, TalkingGesturesAndNervousGlances) {
  Make();
  Enter("Talking");
  // Starting values outside the hand's range, so the first frame sets both.
  float lo = 9, hi = -9;
  float turnL = 0, turnR = 0;
  for (int i = 0; i < 180; ++i) {
    coretest::Frames(1);
    lo = std::min(lo, Hand(1).y);
    hi = std::max(hi, Hand(1).y);
  }
  EXPECT_GT(hi - lo, 0.08f) << "the talker's hand moves";
  EXPECT_GT(hi, 0.95f) << "raised in front";
  Enter("Nervous");
  for (int i = 0; i < 120; ++i) {
    coretest::Frames(1);
    Vec3 look = person->transform()->InverseTransformDirection(person->transform()->Find("Model/Spine/Neck")->forward());
    // The angle is 0 when looking straight ahead and positive towards +X, the right side; equal x
    // and z give 45. The factor 57.3 turns radians into degrees.
    float yaw = std::atan2(look.x, look.z) * 57.3f;
    turnL = std::min(turnL, yaw);
    turnR = std::max(turnR, yaw);
  }
  EXPECT_LT(turnL, -30);
  EXPECT_GT(turnR, 30);
}

TEST_F(BodyPoseTest, PeopleSideBySideDoNotMoveInStep) {
  std::vector<GameObject*> people;
  for (float x : {0.0f, 1.3f, -2.1f}) {
    Make();
    person->transform()->set_position({x, 0.2f, 70});
    // Set after the position and before the first frame, so the pose starts with the person
    // already in place.
    person->GetComponent<BodyPose>()->phase = -1;  // from where they stand
    anim->SetBool("Talking", true);
    people.push_back(person);
  }
  coretest::Frames(60);
  std::vector<std::vector<float>> seen;
  for (GameObject* go : people) {
    // Snapshot() reads the person member, which after the loop above still points at the last one
    // made.
    person = go;
    seen.push_back(Snapshot());
  }
  // Snapshots hold local placements, so the distance between the people adds nothing and a
  // difference can only come from the pose.
  EXPECT_GT(Distance(seen[0], seen[1]), 0.02f);
  EXPECT_GT(Distance(seen[1], seen[2]), 0.02f);
  EXPECT_GT(Distance(seen[0], seen[2]), 0.02f);
}

TEST_F(BodyPoseTest, PoseRunsOnGameTime) {
  Make();
  Enter("Walk");
  coretest::Frames(30);
  std::vector<float> normal = Snapshot();

  ResetAll();
  // The parameter name belongs to the person that ResetAll() removed.
  set_.clear();
  Make();
  Enter("Walk");
  // Slowed only after Enter(), so both runs reach Walk at normal speed. From there 150 frames at
  // 0.2 equal the 30 frames of the first run.
  Time::timeScale = 0.2f;
  coretest::Frames(150);  // the same game time in slow motion
  EXPECT_LT(Distance(Snapshot(), normal), 1e-3f);

  Time::timeScale = 0;
  std::vector<float> held = Snapshot();
  coretest::Frames(30);
  // Exact equality: with no game time passing, the pose must not creep even by rounding.
  EXPECT_EQ(Snapshot(), held);
  Time::timeScale = 1;
  coretest::Frames(5);
  EXPECT_GT(Distance(Snapshot(), held), 1e-3f);
}

TEST_F(BodyPoseTest, CrossFadeMovesSmoothly) {
  Make();
  coretest::Frames(30);
  anim->SetBool("Run", true);
  Vec3 prev = Hand(0);
  float jump = 0;
  for (int i = 0; i < 30; ++i) {
    coretest::Frames(1);
    // The limit of 0.12 m in one frame is about 7 m/s at 60 frames a second: room for a quick arm
    // swing, but not for a snap from one pose to the next.
    jump = std::max(jump, glm::length(Hand(0) - prev));
    prev = Hand(0);
  }
  EXPECT_TRUE(anim->IsInState("Run"));
  EXPECT_LT(jump, 0.12f) << "a hand jumps between frames";
}

TEST_F(BodyPoseTest, EveryStateOfThePeopleHasItsOwnPose) {
  Make();
  // The names come from the controller itself, so a state added there without a pose of its own
  // fails here: PoseFor() answers unknown names with the Idle pose.
  for (const AnimatorStateDef& st : anim->runtimeController()->states()) {
    if (st.name != "Idle") {
      EXPECT_NE(BodyPose::PoseFor(st.name), BodyPose::PoseFor("Idle")) << st.name;
    }
  }
  EXPECT_EQ(BodyPose::PoseFor("Base Layer.Walk"), BodyPose::PoseFor("Walk"));
  EXPECT_EQ(BodyPose::PoseFor("no such state"), BodyPose::PoseFor("Idle"));
}

TEST_F(BodyPoseTest, WithoutAnAnimatorNothingMoves) {
  Make(false);
  std::vector<float> rest = Snapshot();
  coretest::Frames(60);
  EXPECT_EQ(Snapshot(), rest);
}

TEST_F(BodyPoseTest, ThePersonPrefabIsRiggedAndItsDeadBodiesLieDown) {
  GameObject* p = Instantiate(data::LoadPrefab("prefabs/people/person"));
  coretest::Frames(1);
  auto* pose = p->GetComponent<BodyPose>();
  ASSERT_NE(pose, nullptr);
  EXPECT_TRUE(pose->rigged()) << coretest::LogText();
  Quat rest = p->transform()->Find("Model/Hip_L")->localRotation();
  p->GetComponent<Animator>()->SetBool("Walk", true);
  coretest::Frames(30);
  // The dot product of two unit rotations is the cosine of half the angle between them, so 0.999
  // stands for a turn of about 5 degrees. The absolute value is needed because q and -q are the
  // same rotation.
  EXPECT_LT(std::abs(glm::dot(rest, p->transform()->Find("Model/Hip_L")->localRotation())), 0.999f) << "the walk swings the hips";
  // The head's part is where the "Head" collider is.
  p->GetComponent<Animator>()->SetBool("Walk", false);
  // Time for the fade back to Idle, so the head is compared at rest.
  coretest::Frames(90);
  EXPECT_LT(glm::length(p->transform()->Find("Model/Spine/Neck/Face")->position() - p->transform()->Find("Head")->position()), 0.05f);
  // Crouching, the head's hit zone goes down with the drawn head.
  const float standing = p->transform()->Find("Head")->position().y;
  p->GetComponent<Animator>()->SetBool("Crouch Walk", true);
  coretest::Frames(40);
  EXPECT_LT(p->transform()->Find("Head")->position().y, standing - 0.1f);
  EXPECT_LT(glm::length(p->transform()->Find("Model/Spine/Neck/Face")->position() - p->transform()->Find("Head")->position()), 0.05f);
  // Under a killing shot's bullet the zone stays put, though the drawn head rises and runs.
  const Vec3 shotAt = p->transform()->Find("Head")->position();
  game::GunShared::dummyVar = 1;
  p->GetComponent<Animator>()->SetBool("Crouch Walk", false);
  p->GetComponent<Animator>()->SetBool("Run", true);
  coretest::Frames(40);
  EXPECT_GT(p->transform()->Find("Model/Spine/Neck/Face")->position().y, shotAt.y + 0.1f);
  // Compared exactly, since the zone must not be written at all while dummyVar is 1.
  EXPECT_EQ(p->transform()->Find("Head")->position(), shotAt);
  // The variable is static and would carry over into later tests.
  game::GunShared::dummyVar = 0;
  p->GetComponent<Animator>()->SetBool("Run", false);

  for (const char* pose : {"back", "front", "head"}) {
    GameObject* body = Instantiate(data::LoadPrefab(std::string("prefabs/people/dead_body_") + pose));
    Transform* face = body->transform()->Find("Corpse/Model/Spine/Neck/Face");
    ASSERT_NE(face, nullptr) << pose;
    // No frame is stepped after Instantiate(), so the body has to be lying as soon as it exists. A
    // low face more than 1.2 m from the root means it is stretched out, not folded up on the spot.
    EXPECT_LT(face->position().y, 0.4f) << pose;
    EXPECT_GT(glm::length(face->position() - body->transform()->position()), 1.2f) << pose;
  }
}

// The dog: trotting, each front paw moves with the opposite hind paw and against the other
// front paw; barking throws the head up and down; its feet stay on the ground throughout.
TEST_F(BodyPoseTest, TheDogTrotsOnDiagonalPairsAndJerksItsHeadWhenItBarks) {
  GameObject* dog = Instantiate(data::LoadPrefab("prefabs/people/dog"));
  coretest::Frames(1);
  ASSERT_TRUE(dog->GetComponent<BodyPose>()->rigged()) << coretest::LogText();
  auto paw = [&](const char* path) { return dog->transform()->InverseTransformPoint(dog->transform()->Find(path)->position()); };
  const char* frontL = "Model/Spine/Shoulder_L/Elbow_L/Paw_L";
  const char* frontR = "Model/Spine/Shoulder_R/Elbow_R/Paw_R";
  const char* hindR = "Model/Hip_R/Knee_R/Ankle_R/Hind Paw_R";
  const char* nose = "Model/Spine/Neck/Nose";
  // Taken after the first frame and before any parameter is set; the swings below are offsets from
  // these points.
  const Vec3 frontRest = paw(frontL), hindRest = paw(hindR), noseRest = paw(nose);
  Animator* anim = dog->GetComponent<Animator>();
  anim->SetBool("Run", true);
  // Leaves the start of the run out of the measurement, so the blend from the resting pose doesn't
  // count.
  coretest::Frames(15);
  float together = 0, against = 0, swing = 0;
  for (int i = 0; i < 36; ++i) {  // one trot cycle
    coretest::Frames(1);
    const float fl = paw(frontL).z - frontRest.z, fr = paw(frontR).z - frontRest.z, hr = paw(hindR).z - hindRest.z;
    // Each product is positive when both paws are on the same side of their rest points: 0.1 and
    // 0.08 add 0.008, while 0.1 and -0.1 add -0.01. The sign of the sum over the cycle tells
    // whether a pair moves together, even if single frames disagree.
    together += fl * hr;
    against += fl * fr;
    swing = std::max(swing, std::abs(fl));
    EXPECT_LT(paw(frontL).y, 0.12f) << "the paw stays low, frame " << i;
  }
  EXPECT_GT(swing, 0.08f) << "the legs swing";
  EXPECT_GT(together, 0) << "front left and hind right swing together";
  EXPECT_LT(against, 0) << "the front legs swing in turn";

  // Run is still set, so Barking has to take over from a running dog.
  anim->SetBool("Barking", true);
  coretest::Frames(20);
  EXPECT_TRUE(anim->IsInState("Barking"));
  float low = 1, high = -1;
  for (int i = 0; i < 60; ++i) {
    coretest::Frames(1);
    low = std::min(low, paw(nose).y);
    high = std::max(high, paw(nose).y);
  }
  EXPECT_GT(high, noseRest.y + 0.05f) << "the head goes up";
  EXPECT_GT(high - low, 0.04f) << "and comes down between barks";
}

}  // namespace
