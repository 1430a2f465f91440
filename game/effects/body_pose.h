#pragma once
// BodyPose: makes a person's jointed model act out its animator's state. Each frame, after the
// animators advanced and before drawing, it reads the Animator on the same object (the current
// state and, during a cross-fade, the next one, blended by their weights) and sets the local
// rotations of the joints under "Model" and the pelvis's position. The pose follows the
// animator's own clock (time in state), so it slows with the time scale and stands still at 0.
// Without an animator, or on a model that lacks the joints, nothing is touched.
//
// Joint paths below the object: Model (pelvis), Model/Spine, Model/Spine/Neck,
// Model/Spine/Shoulder_L|R, Model/Spine/Shoulder_L|R/Elbow_L|R, Model/Hip_L|R,
// Model/Hip_L|R/Knee_L|R, Model/Hip_L|R/Knee_L|R/Ankle_L|R. The ankles keep the feet level with
// the pelvis whatever the legs do. Angles follow the engine's Euler convention: a limb hanging
// down swings forward for negative X; positive Z turns it towards +X.
//
// A four-legged model (`fourLegged`, the dog) uses the same joints: the pelvis is the
// hindquarters, the spine the chest reaching forward, the neck the head, the shoulders and
// elbows the front legs, the hips, knees and ankles the hind legs. It has poses of its own:
// "Run" (a trot, diagonal legs together), "Barking" (the head jerking up with each bark, front
// legs braced) and a standing idle for any other state.
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"

namespace game {

class BodyPose : public engine::Behaviour {
 public:
  enum Joint { kPelvis, kSpine, kNeck, kShoulderL, kShoulderR, kElbowL, kElbowR, kHipL, kHipR, kKneeL, kKneeR, kAnkleL, kAnkleR, kJoints };

  // Euler angles (degrees) per joint on top of its rest rotation, and the pelvis's offset from
  // its rest position.
  struct Pose {
    engine::Vec3 angles[kJoints] = {};
    engine::Vec3 pelvisOffset{0, 0, 0};
  };
  // Time in a state: `cycles` is the state's normalised time (loops in the integer part), `seconds`
  // the same in seconds; `height` is the pelvis's rest height.
  struct Clock {
    float cycles = 0, seconds = 0, height = 0.92f;
  };
  using PoseFn = void (*)(const Clock&, Pose&);

  // Where in their loops this person's looping states start, in cycles, so that people side by
  // side do not sway and gesture in step; below 0 it is taken from where the person stands.
  float phase = -1;
  // The dog's poses instead of a person's.
  bool fourLegged = false;

  // The pose function of a state name; the idle sway for a name it does not know.
  static PoseFn PoseFor(std::string_view state, bool fourLegged = false);

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // Poses every enabled, started BodyPose; runs each frame after the animators advanced.
  static void PoseAll();

  // Whether every joint was found.
  bool rigged() const { return rigged_; }

  static void Describe(engine::TypeBuilder<BodyPose>& t);

 private:
  void Rig();
  void ApplyState();
  void Apply(const Pose& p);
  PoseFn Cached(const engine::AnimatorStateInfo& info, int slot);

  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Transform> joints_[kJoints];
  engine::Quat rest_[kJoints];
  engine::Vec3 restPelvis_{0, 0, 0};
  // The "Head" hit zone follows the drawn head: where it sits in the neck joint's space at rest.
  engine::Ref<engine::Transform> head_;
  engine::Vec3 headInNeck_{0, 0, 0};
  Pose applied_;
  bool hasApplied_ = false;
  bool rigged_ = false;
  // The last state names looked up (current, next) and their pose functions.
  std::string names_[2];
  PoseFn fns_[2] = {nullptr, nullptr};
};

}  // namespace game
