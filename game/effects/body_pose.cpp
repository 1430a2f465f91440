#include "game/effects/body_pose.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "game/base/verdict.h"

namespace game {

namespace {

using engine::Vec3;
using Pose = BodyPose::Pose;
using Clock = BodyPose::Clock;

constexpr float kTau = 6.28318531f;
constexpr const char* kJointPaths[BodyPose::kJoints] = {
    "Model",           "Model/Spine",     "Model/Spine/Neck", "Model/Spine/Shoulder_L", "Model/Spine/Shoulder_R",
    "Model/Spine/Shoulder_L/Elbow_L", "Model/Spine/Shoulder_R/Elbow_R", "Model/Hip_L", "Model/Hip_R",
    "Model/Hip_L/Knee_L", "Model/Hip_R/Knee_R", "Model/Hip_L/Knee_L/Ankle_L", "Model/Hip_R/Knee_R/Ankle_R"};

// Joint indices by side: 0 left, 1 right. Sideways angles (Y, Z) of a right limb mirror a left one's.
constexpr int kShoulder[2] = {BodyPose::kShoulderL, BodyPose::kShoulderR};
constexpr int kElbow[2] = {BodyPose::kElbowL, BodyPose::kElbowR};
constexpr int kHip[2] = {BodyPose::kHipL, BodyPose::kHipR};
constexpr int kKnee[2] = {BodyPose::kKneeL, BodyPose::kKneeR};
constexpr float kOut[2] = {-1, 1};  // Z (and Y) towards the outside of each side

float Wave(float cycles, float perCycle, float offset = 0) { return std::sin(kTau * (cycles * perCycle + offset)); }
float Clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
float Smooth(float x) {
  x = Clamp01(x);
  return x * x * (3 - 2 * x);
}
// Once-played states run their motion over the first loop and then hold it.
float Once(const Clock& c) { return Clamp01(c.cycles); }

Vec3& J(Pose& p, int joint) { return p.angles[joint]; }

// Arms hanging a little away from the body, elbows soft.
void Base(Pose& p) {
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]).z = 6 * kOut[s];
    J(p, kElbow[s]).x = -8;
    J(p, kKnee[s]).x = 2;
  }
}

void Idle(const Clock& c, Pose& p) {
  Base(p);
  float breath = Wave(c.cycles, 1);
  J(p, BodyPose::kSpine).x += 1.5f * breath;
  J(p, BodyPose::kNeck).x -= 1.0f * breath;
  J(p, BodyPose::kPelvis).z = 1.2f * Wave(c.cycles, 0.5f);
  for (int s = 0; s < 2; ++s) J(p, kShoulder[s]).z += 1.5f * breath * kOut[s];
  p.pelvisOffset.y = 0.004f * breath;
}

// `rate` stride cycles (two steps each) per loop of the state: legs swing `legs` degrees either
// way, arms `arms` against them, knees bend by up to `knee` while their leg swings forward.
void Stride(const Clock& c, Pose& p, float rate, float legs, float knee, float arms, float elbow, float lean, float bob) {
  Base(p);
  float s = Wave(c.cycles, rate), co = Wave(c.cycles, rate, 0.25f);
  float sign[2] = {1, -1};  // the left leg leads while s > 0
  for (int i = 0; i < 2; ++i) {
    J(p, kHip[i]).x = -legs * s * sign[i];
    J(p, kKnee[i]).x = 5 + knee * std::max(0.0f, co * sign[i]);
    J(p, kShoulder[i]).x = arms * s * sign[i];
    J(p, kElbow[i]).x = elbow;
  }
  J(p, BodyPose::kSpine).x = lean;
  J(p, BodyPose::kSpine).y = 0.2f * legs * s;
  J(p, BodyPose::kNeck).x = -0.5f * lean;
  p.pelvisOffset.y = -bob * s * s;
}

// A walk covers about 1.3 m/s; runs take quicker strides (about 4.5 m/s) to keep up with the
// fleeing people's paths.
void Walk(const Clock& c, Pose& p) { Stride(c, p, 1, 24, 40, 20, -18, 3, 0.03f); }
void Run(const Clock& c, Pose& p) {
  Stride(c, p, 1.6f, 42, 80, 42, -85, 16, 0.05f);
  p.pelvisOffset.y -= 0.04f;
}
void Jog(const Clock& c, Pose& p) {
  Stride(c, p, 1.3f, 30, 60, 0, -50, 8, 0.04f);
  for (int s = 0; s < 2; ++s) J(p, kShoulder[s]).x = -45;  // carrying in front
}
void RifleRun(const Clock& c, Pose& p) {
  Stride(c, p, 1.6f, 40, 75, 0, 0, 14, 0.05f);
  J(p, BodyPose::kShoulderR).x = -40;
  J(p, BodyPose::kElbowR).x = -75;
  J(p, BodyPose::kShoulderL).x = -65;
  J(p, BodyPose::kShoulderL).y = 30;
  J(p, BodyPose::kElbowL).x = -55;
  p.pelvisOffset.y -= 0.04f;
}

void CrouchWalk(const Clock& c, Pose& p) {
  Base(p);
  float s = Wave(c.cycles, 1), co = Wave(c.cycles, 1, 0.25f);
  float sign[2] = {1, -1};
  constexpr float kFlex = 42;  // thigh forward; the knee bends twice that, keeping the feet below
  for (int i = 0; i < 2; ++i) {
    J(p, kHip[i]).x = -kFlex - 14 * s * sign[i];
    J(p, kKnee[i]).x = 2 * kFlex + 18 * std::max(0.0f, co * sign[i]);
    J(p, kShoulder[i]).x = -25 + 8 * s * sign[i];
    J(p, kElbow[i]).x = -35;
  }
  J(p, BodyPose::kSpine).x = 28;
  J(p, BodyPose::kNeck).x = -22;
  p.pelvisOffset.y = -c.height * (1 - std::cos(kFlex * 0.0174533f)) - 0.02f * s * s;
}

void Talking(const Clock& c, Pose& p) {
  Base(p);
  J(p, BodyPose::kShoulderR).x = -25 - 15 * (0.5f + 0.5f * Wave(c.cycles, 2));
  J(p, BodyPose::kShoulderR).y = -10;
  J(p, BodyPose::kElbowR).x = -70 - 20 * Wave(c.cycles, 3);
  J(p, BodyPose::kShoulderL).x = -12 - 10 * Wave(c.cycles, 1, 0.15f);
  J(p, BodyPose::kElbowL).x = -45 - 15 * Wave(c.cycles, 2, 0.4f);
  J(p, BodyPose::kSpine).y = 6 * Wave(c.cycles, 1);
  J(p, BodyPose::kNeck).y = 10 * Wave(c.cycles, 2, 0.1f);
  J(p, BodyPose::kNeck).x = 3 * Wave(c.cycles, 4);
}

// Talking on a phone held to the right ear.
void CellTalk(const Clock& c, Pose& p) {
  Base(p);
  J(p, BodyPose::kShoulderR) = {-70, -15, 20};
  J(p, BodyPose::kElbowR) = {-150, -30, 0};
  J(p, BodyPose::kShoulderL).x = -10 - 8 * Wave(c.cycles, 1);
  J(p, BodyPose::kElbowL).x = -40 - 20 * Wave(c.cycles, 2, 0.3f);
  J(p, BodyPose::kNeck).z = -8;
  J(p, BodyPose::kNeck).y = 8 * Wave(c.cycles, 1, 0.2f);
  J(p, BodyPose::kPelvis).z = 1.5f * Wave(c.cycles, 1);
}

// Quick glances about, hands wringing, weight shifting.
void Nervous(const Clock& c, Pose& p) {
  Base(p);
  J(p, BodyPose::kNeck).y = 45 * std::clamp(3 * Wave(c.cycles, 1), -1.0f, 1.0f) + 10 * Wave(c.cycles, 3);
  J(p, BodyPose::kNeck).x = 4;
  J(p, BodyPose::kSpine).x = 6;
  J(p, BodyPose::kSpine).y = 8 * Wave(c.cycles, 1);
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]) = {-22, -20 * kOut[s], 4 * kOut[s]};
    J(p, kElbow[s]).x = -60 - 15 * Wave(c.cycles, 4, 0.5f * float(s));
  }
  p.pelvisOffset.x = 0.025f * Wave(c.cycles, 1, 0.25f);
  J(p, BodyPose::kPelvis).z = 2 * Wave(c.cycles, 1, 0.25f);
}

// Arms raised forward to a rifle's stock at the right shoulder; `kick` (0..1) the recoil.
void AimPose(Pose& p, float kick) {
  Base(p);
  J(p, BodyPose::kShoulderR) = {-80 - 8 * kick, -15, 0};
  J(p, BodyPose::kElbowR).x = -20;
  J(p, BodyPose::kShoulderL) = {-85 - 8 * kick, 35, 0};
  J(p, BodyPose::kElbowL).x = -10;
  J(p, BodyPose::kSpine).y = 10;
  J(p, BodyPose::kSpine).x = -3 * kick;
  J(p, BodyPose::kNeck) = {6, -8, 0};
}
float Kick(float cycles, float shotsPerCycle) {
  float f = cycles * shotsPerCycle;
  return std::max(0.0f, 1 - (f - std::floor(f)) * 6);
}
void Aim(const Clock&, Pose& p) { AimPose(p, 0); }
void Shoot(const Clock& c, Pose& p) { AimPose(p, Kick(c.cycles, 1)); }
void FiringRifle(const Clock& c, Pose& p) { AimPose(p, Kick(c.cycles, 4)); }
void DrawGun(const Clock& c, Pose& p) {
  Pose from, to;
  Base(from);
  AimPose(to, 0);
  float w = Smooth(Once(c));
  for (int i = 0; i < BodyPose::kJoints; ++i) p.angles[i] = from.angles[i] + (to.angles[i] - from.angles[i]) * w;
}

void HandsUp(const Clock& c, Pose& p) {
  Base(p);
  float tremble = 2 * Wave(c.cycles, 6);
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]) = {-160 + tremble, 0, 22 * kOut[s]};
    J(p, kElbow[s]).x = -30;
  }
  J(p, BodyPose::kNeck).x = -4;
}

// Falls over backwards about the feet within 0.6 s, then lies still on the back.
void Die(const Clock& c, Pose& p) {
  Base(p);
  float f = Clamp01(c.seconds / 0.6f);
  float fall = 1 - std::cos(f * kTau / 4);  // gathering speed
  float tilt = 90 * fall * 0.0174533f;
  J(p, BodyPose::kPelvis).x = -90 * fall;
  p.pelvisOffset = {0, c.height * (std::cos(tilt) - 1) + 0.12f * std::sin(tilt), -c.height * std::sin(tilt)};
  float mid = std::sin(f * kTau / 2);  // limbs fling, then settle
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]) = {-50 * mid, 0, (6 + 44 * f) * kOut[s]};
    J(p, kElbow[s]).x = -8 - 30 * mid;
    J(p, kHip[s]).x = -20 * mid;
    J(p, kKnee[s]).x = 2 + 35 * mid;
  }
  J(p, BodyPose::kNeck).x = -20 * mid;
}

void Pick(const Clock& c, Pose& p) {
  Base(p);
  float u = std::sin(Once(c) * kTau / 2);  // down and back up
  J(p, BodyPose::kSpine).x = 65 * u;
  J(p, BodyPose::kNeck).x = -15 * u;
  for (int s = 0; s < 2; ++s) {
    J(p, kHip[s]).x = -30 * u;
    J(p, kKnee[s]).x = 2 + 55 * u;
  }
  J(p, BodyPose::kShoulderR).x = -55 * u;
  p.pelvisOffset.y = -0.18f * u;
}

void LaptopClose(const Clock& c, Pose& p) {
  Base(p);
  float shut = Smooth((Once(c) - 0.5f) * 3);
  for (int s = 0; s < 2; ++s) J(p, kShoulder[s]) = {-35, -10 * kOut[s], 0};
  J(p, BodyPose::kElbowL).x = -55;
  J(p, BodyPose::kElbowR).x = -55 - 35 * std::sin(shut * kTau / 2);
  J(p, BodyPose::kSpine).x = 12;
  J(p, BodyPose::kNeck).x = 20;
}

void EnteringCar(const Clock& c, Pose& p) {
  Base(p);
  float w = Smooth(Once(c));
  J(p, BodyPose::kSpine).x = 40 * w;
  J(p, BodyPose::kNeck).x = -10 * w;
  J(p, BodyPose::kHipR).x = -55 * std::sin(Once(c) * kTau / 2);
  J(p, BodyPose::kKneeR).x = 2 + 60 * w;
  J(p, BodyPose::kKneeL).x = 2 + 35 * w;
  J(p, BodyPose::kHipL).x = -15 * w;
  J(p, BodyPose::kShoulderR).x = -50 * w;
  p.pelvisOffset.y = -0.15f * w;
}

// Hands together in front; `elbow` their bend, `rub` the back-and-forth.
void HandsTogether(Pose& p, float shoulder, float elbow, float rub) {
  Base(p);
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]) = {shoulder, -25 * kOut[s], 0};
    J(p, kElbow[s]).x = elbow + rub * (s ? 1.0f : -1.0f);
  }
}
void Rub(const Clock& c, Pose& p) { HandsTogether(p, -35, -75, 10 * Wave(c.cycles, 4)); }
void Pray(const Clock& c, Pose& p) {
  HandsTogether(p, -40, -105, 0);
  J(p, BodyPose::kNeck).x = 25;
  J(p, BodyPose::kSpine).x = 8 + 3 * Wave(c.cycles, 1);
}

void HandShake(const Clock& c, Pose& p) {
  Base(p);
  J(p, BodyPose::kShoulderR).x = -45;
  J(p, BodyPose::kElbowR).x = -35 + 12 * Wave(c.cycles, 4);
  J(p, BodyPose::kSpine).x = 5;
}
void HandsShaken(const Clock& c, Pose& p) {
  Base(p);
  float w = 1 - Smooth(Once(c));
  J(p, BodyPose::kShoulderR).x = -45 * w;
  J(p, BodyPose::kElbowR).x = -8 - 27 * w;
}

// Arms folded, weight shifting from foot to foot.
void WaitShift(const Clock& c, Pose& p) {
  Base(p);
  for (int s = 0; s < 2; ++s) {
    J(p, kShoulder[s]) = {-25, -30 * kOut[s], 0};
    J(p, kElbow[s]).x = -105;
  }
  float w = Wave(c.cycles, 1);
  p.pelvisOffset.x = 0.04f * w;
  J(p, BodyPose::kPelvis).z = 3 * w;
  J(p, BodyPose::kSpine).z = -3 * w;
  J(p, BodyPose::kNeck).y = 15 * Wave(c.cycles, 0.5f);
}

void RopeClimb(const Clock& c, Pose& p) {
  Base(p);
  float s = Wave(c.cycles, 1);
  float sign[2] = {1, -1};
  for (int i = 0; i < 2; ++i) {
    J(p, kShoulder[i]).x = -150 - 20 * s * sign[i];
    J(p, kElbow[i]).x = -30 - 30 * std::max(0.0f, s * sign[i]);
    J(p, kHip[i]).x = -40 + 20 * s * sign[i];
    J(p, kKnee[i]).x = 60 - 20 * s * sign[i];
  }
  J(p, BodyPose::kNeck).x = -20;
}

// A gunman's stance: weapon held low at the right hip, head turning slowly.
void Villain(const Clock& c, Pose& p) {
  Base(p);
  J(p, BodyPose::kShoulderR) = {-25, -10, 6};
  J(p, BodyPose::kElbowR).x = -55;
  J(p, BodyPose::kShoulderL).x = -10;
  J(p, BodyPose::kElbowL).x = -40;
  J(p, BodyPose::kSpine).x = -3;
  J(p, BodyPose::kNeck).y = 20 * Wave(c.cycles, 1);
  J(p, BodyPose::kPelvis).z = 1.5f * Wave(c.cycles, 1, 0.25f);
}

// Cowering, hands before the face, trembling.
void Victim(const Clock& c, Pose& p) {
  HandsTogether(p, -60, -115, 0);
  float tremble = 1.5f * Wave(c.cycles, 8);
  J(p, BodyPose::kSpine) = {20, 0, tremble};
  J(p, BodyPose::kNeck).x = 20;
  for (int s = 0; s < 2; ++s) {
    J(p, kHip[s]).x = -12;
    J(p, kKnee[s]).x = 24;
  }
  p.pelvisOffset.y = -0.03f;
}

void Drunk(const Clock& c, Pose& p) {
  Base(p);
  float w = Wave(c.cycles, 1);
  J(p, BodyPose::kSpine).z = 10 * w;
  J(p, BodyPose::kPelvis).z = -5 * w;
  J(p, BodyPose::kNeck).x = 15 + 8 * Wave(c.cycles, 2);
  J(p, BodyPose::kNeck).z = 8 * w;
  for (int s = 0; s < 2; ++s) J(p, kShoulder[s]).x = 10 * Wave(c.cycles, 1, 0.5f * float(s));
  p.pelvisOffset.x = 0.05f * w;
}

constexpr std::pair<std::string_view, BodyPose::PoseFn> kPoses[] = {
    {"Idle", Idle},
    {"Walk", Walk},
    {"walk", Walk},
    {"Run", Run},
    {"RunT", Run},
    {"hostage_run", Run},
    {"turn_run", Run},
    {"Rifle Run", RifleRun},
    {"box_jog", Jog},
    {"Crouch Walk", CrouchWalk},
    {"Talking", Talking},
    {"talk", Talking},
    {"cell_talk", CellTalk},
    {"Nervous", Nervous},
    {"Shoot", Shoot},
    {"Fire", Shoot},
    {"Firing Rifle", FiringRifle},
    {"aim", Aim},
    {"WeaponReady", Aim},
    {"draw_gun", DrawGun},
    {"Hands Up", HandsUp},
    {"Die", Die},
    {"Death", Die},
    {"boom", Die},
    {"Pick", Pick},
    {"Laptop Close", LaptopClose},
    {"Entering Car", EnteringCar},
    {"Rub", Rub},
    {"pray", Pray},
    {"hand_shake", HandShake},
    {"shaking_hands_done", HandsShaken},
    {"waitshift", WaitShift},
    {"rope_climb", RopeClimb},
    {"villian", Villain},
    {"victim", Victim},
    {"Drunk", Drunk},
};

// Four legs. Standing: legs straight under the body, breathing, the head looking about.
void DogIdle(const Clock& c, Pose& p) {
  float breath = Wave(c.cycles, 1);
  J(p, BodyPose::kSpine).x = 1.0f * breath;
  J(p, BodyPose::kNeck).x = -1.5f * breath;
  J(p, BodyPose::kNeck).y = 20 * Wave(c.cycles, 0.5f);
  p.pelvisOffset.y = 0.003f * breath;
}

// A trot: each front leg swings with the opposite hind leg, the hind knees and front elbows fold
// as their leg comes forward; the body bobs twice a stride.
void DogRun(const Clock& c, Pose& p) {
  float s = Wave(c.cycles, 1), co = Wave(c.cycles, 1, 0.25f);
  float sign[2] = {1, -1};
  for (int i = 0; i < 2; ++i) {
    J(p, kShoulder[i]).x = -32 * s * sign[i];
    J(p, kElbow[i]).x = 45 * std::max(0.0f, co * sign[i]);
    J(p, kHip[i]).x = 32 * s * sign[i];
    J(p, kKnee[i]).x = 35 * std::max(0.0f, -co * sign[i]);
  }
  J(p, BodyPose::kNeck).x = 6 * Wave(c.cycles, 2);
  J(p, BodyPose::kSpine).x = -2 * Wave(c.cycles, 2);
  p.pelvisOffset.y = -0.025f * s * s;
}

// Barking: front legs braced forward, the head thrown up and snapping down with each bark
// (three a cycle), the chest rising with it.
void DogBark(const Clock& c, Pose& p) {
  float f = c.cycles * 3;
  float bark = std::max(0.0f, 1 - (f - std::floor(f)) * 4);  // a quick jerk at each bark
  for (int i = 0; i < 2; ++i) {
    J(p, kShoulder[i]).x = -14;
    J(p, kElbow[i]).x = 6;
    J(p, kHip[i]).x = 8;
    J(p, kKnee[i]).x = 10;
  }
  J(p, BodyPose::kSpine).x = -6 - 5 * bark;
  J(p, BodyPose::kNeck).x = -12 - 22 * bark;
  p.pelvisOffset.y = -0.02f;
}

constexpr std::pair<std::string_view, BodyPose::PoseFn> kDogPoses[] = {
    {"Idle", DogIdle},
    {"Run", DogRun},
    {"Barking", DogBark},
};

void Evaluate(BodyPose::PoseFn fn, const engine::AnimatorStateInfo& info, float height, float phase, Pose& out) {
  Clock c;
  c.cycles = info.normalizedTime + (info.loop ? phase : 0);
  c.seconds = info.normalizedTime * info.length;
  c.height = height;
  fn(c, out);
  out.angles[BodyPose::kAnkleL].x = -(out.angles[BodyPose::kHipL].x + out.angles[BodyPose::kKneeL].x);
  out.angles[BodyPose::kAnkleR].x = -(out.angles[BodyPose::kHipR].x + out.angles[BodyPose::kKneeR].x);
}

std::vector<engine::Ref<BodyPose>>& Live() {
  static std::vector<engine::Ref<BodyPose>> live;
  return live;
}

// After the animate phase, where the animators advance: the render phase comes next, before any
// drawing, so the pose shown is the state of this frame.
[[maybe_unused]] const bool kSystem = [] {
  engine::AddSystem(engine::Phase::Render, "body poses", [] { BodyPose::PoseAll(); });
  engine::AddResetHook([] { Live().clear(); });
  return true;
}();

}  // namespace

void BodyPose::OnEnable() { Live().push_back(this); }

void BodyPose::OnDisable() {
  auto& live = Live();
  live.erase(std::remove_if(live.begin(), live.end(), [this](const engine::Ref<BodyPose>& r) { return !r || r.get() == this; }),
             live.end());
}

void BodyPose::PoseAll() {
  auto& live = Live();
  for (size_t i = 0; i < live.size(); ++i)
    if (BodyPose* p = live[i].get(); p && p->started()) p->ApplyState();
}

BodyPose::PoseFn BodyPose::PoseFor(std::string_view state, bool fourLegged) {
  if (auto dot = state.rfind('.'); dot != std::string_view::npos) state.remove_prefix(dot + 1);  // "Base Layer.Walk"
  if (fourLegged) {
    for (const auto& [name, fn] : kDogPoses)
      if (name == state) return fn;
    return DogIdle;
  }
  for (const auto& [name, fn] : kPoses)
    if (name == state) return fn;
  return Idle;
}

void BodyPose::Rig() {
  rigged_ = true;
  for (int i = 0; i < kJoints; ++i) {
    engine::Transform* t = transform()->Find(kJointPaths[i]);
    if (!t) {
      engine::LogWarning("BodyPose on " + gameObject()->name() + ": no joint " + kJointPaths[i] + ", the pose stays still");
      rigged_ = false;
      return;
    }
    joints_[i] = t;
    rest_[i] = t->localRotation();
  }
  restPelvis_ = joints_[kPelvis].get()->localPosition();
  // A hit zone "Head" directly on the person moves with the neck, so a shot at the drawn head of
  // someone crouching or falling meets it.
  if (engine::Transform* head = transform()->Find("Head"); head && head->parent() == transform()) {
    head_ = head;
    headInNeck_ = joints_[kNeck].get()->InverseTransformPoint(head->position());
  }
}

void BodyPose::Start() {
  animator_ = GetComponent<engine::Animator>();
  if (phase < 0) {  // a fixed scatter of the standing place over [0, 1)
    engine::Vec3 at = transform()->position();
    float h = std::sin(at.x * 12.9898f + at.y * 4.1414f + at.z * 78.233f) * 43758.547f;
    phase = h - std::floor(h);
  }
  Rig();
}

BodyPose::PoseFn BodyPose::Cached(const engine::AnimatorStateInfo& info, int slot) {
  if (!fns_[slot] || names_[slot] != info.name) {
    names_[slot] = info.name;
    fns_[slot] = PoseFor(info.name, fourLegged);
  }
  return fns_[slot];
}

void BodyPose::ApplyState() {
  engine::Animator* animator = animator_.get();
  if (!rigged_ || !animator || !animator->isActiveAndEnabled() || !animator->runtimeController()) return;
  const float height = restPelvis_.y;
  Pose pose;
  const engine::AnimatorStateInfo current = animator->GetCurrentAnimatorStateInfo();
  Evaluate(Cached(current, 0), current, height, phase, pose);
  if (animator->IsInTransition()) {
    const engine::AnimatorStateInfo next = animator->GetNextAnimatorStateInfo();
    Pose to;
    Evaluate(Cached(next, 1), next, height, phase, to);
    const float w = Clamp01(animator->nextWeight());
    for (int i = 0; i < kJoints; ++i) pose.angles[i] += (to.angles[i] - pose.angles[i]) * w;
    pose.pelvisOffset += (to.pelvisOffset - pose.pelvisOffset) * w;
  }
  Apply(pose);
}

void BodyPose::Apply(const Pose& p) {
  // A pose that did not change leaves the joints untouched, so still people cost no matrices.
  bool moved = false;
  for (int i = 0; i < kJoints; ++i) {
    if (hasApplied_ && p.angles[i] == applied_.angles[i] && (i != kPelvis || p.pelvisOffset == applied_.pelvisOffset))
      continue;
    moved = true;
    engine::Transform* t = joints_[i].get();
    if (!t) continue;
    t->set_localRotation(rest_[i] * engine::Euler(p.angles[i]));
    if (i == kPelvis) t->set_localPosition(restPelvis_ + p.pelvisOffset);
  }
  applied_ = p;
  hasApplied_ = true;
  // Moves of under a centimetre (breathing, gestures) leave it be: moving a collider costs. Once
  // a killing shot is on its way the zone stays where the shot found it, under the bullet's aim
  // point, however the finisher sets the target moving before the bullet arrives.
  if (engine::Transform* head = head_.get(); head && moved && GunShared::dummyVar != 1)
    if (engine::Transform* neck = joints_[kNeck].get()) {
      const engine::Vec3 at = neck->TransformPoint(headInNeck_);
      if (glm::length(at - head->position()) > 0.01f) head->set_position(at);
    }
}

void BodyPose::Describe(engine::TypeBuilder<BodyPose>& t) {
  t.field("phase", &BodyPose::phase).field("fourLegged", &BodyPose::fourLegged);
}

ENGINE_REGISTER(BodyPose, engine::Behaviour);

}  // namespace game
