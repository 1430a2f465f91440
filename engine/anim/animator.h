#pragma once
// Animator: runs the state machine of a controller asset on one object. Scripts drive it through
// its parameters; it advances in the animate phase by the frame's scaled time (unscaled with
// updateMode UnscaledTime), times its own `speed`.
//
// While a transition runs, the current state is still its source (GetCurrentAnimatorStateInfo);
// the destination is the next state and becomes current when the cross-fade ends. Transitions are
// tried once a frame while none runs: any-state transitions first, then those of the current
// state, in file order; the first whose conditions (and exit time) hold is taken and consumes
// the triggers it tested. An any-state transition that holds but leads to the state already
// current keeps it there (unless it may restart it), so any-state transitions in file order
// act as priorities. A trigger nothing consumed stays set. Switched off (or on an inactive
// object) nothing advances; parameters may still be set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AnimatorUpdateMode, {"Normal", engine::AnimatorUpdateMode::Normal},
                  {"UnscaledTime", engine::AnimatorUpdateMode::UnscaledTime});

namespace engine {

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0;  // loops counted in the integer part
  float length = 0;          // clip length in seconds
  float speed = 1;
  bool loop = true;
  bool IsName(std::string_view n) const;  // "Walk" or "Base Layer.Walk"
};

struct AnimatorTransitionInfo {
  float normalizedTime = 0;  // 0 at the start of the cross-fade, 1 at its end
  float duration = 0;
};

// Parameter values as the scenario runner reads them: [[name, value], ...]; in a content file an
// object { "Walk": true, "Speed": 2 } of starting values.
struct AnimatorParameterValues {
  std::vector<std::pair<std::string, Value>> values;
};

class Animator : public Component {
 public:
  Animator();
  ~Animator() override;

  // Content path of the controller asset; setting it loads the asset (ContentError naming the
  // asset file and its field; the animator keeps what it had) and restarts in the default state
  // with default parameter values.
  const std::string& controller() const { return controllerPath_; }
  void set_controller(const std::string& contentPath);
  void SetController(std::shared_ptr<const AnimatorController> c);
  const AnimatorController* runtimeController() const { return ctrl_.get(); }

  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // Unknown names and parameters of another kind are ignored (logged once per name).
  void SetBool(std::string_view name, bool v);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool GetTrigger(std::string_view name) const;
  void SetInteger(std::string_view name, int v);
  int GetInteger(std::string_view name) const;
  void SetFloat(std::string_view name, float v);
  float GetFloat(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  // Jumps to a state at a normalised time, dropping a running transition; an unknown state is
  // logged and changes nothing.
  void Play(std::string_view stateName, float normalizedTime = 0);

  AnimatorStateInfo GetCurrentAnimatorStateInfo() const;
  AnimatorStateInfo GetNextAnimatorStateInfo() const;  // empty name when no transition runs
  AnimatorTransitionInfo GetAnimatorTransitionInfo() const;
  bool IsInTransition() const { return inTransition_; }
  std::string GetCurrentStateName() const;
  bool IsInState(std::string_view name) const { return GetCurrentAnimatorStateInfo().IsName(name); }
  // Pose weights for drawing: the current state's and, during a cross-fade, the next state's.
  float currentWeight() const;
  float nextWeight() const { return 1 - currentWeight(); }

  // Advances by `dt` seconds of the animator's clock (before `speed`). The animate phase calls it.
  void Advance(float dt);

  float currentNormalizedTime() const { return GetCurrentAnimatorStateInfo().normalizedTime; }
  AnimatorParameterValues parameterValues() const;
  void set_parameterValues(const AnimatorParameterValues& v);

  static void Describe(TypeBuilder<Animator>& t);
  static void AdvanceAll();

 private:
  // Reflected operations and read-only views.
  void PlayOp(std::string s) { Play(s); }
  void SetTriggerOp(std::string s) { SetTrigger(s); }
  void ResetTriggerOp(std::string s) { ResetTrigger(s); }

  struct Param {
    bool b = false;
    int i = 0;
    float f = 0;
  };
  Param* Find(std::string_view name, AnimatorParameterType type);
  const Param* Find(std::string_view name, AnimatorParameterType type) const;
  void ResetToDefaults();
  bool Holds(const AnimatorTransitionDef& t, float prev, float now) const;
  void Take(const AnimatorTransitionDef& t);
  void Ignored(std::string_view name) const;
  AnimatorStateInfo Info(int state, float norm) const;

  std::string controllerPath_;
  std::shared_ptr<const AnimatorController> ctrl_;
  std::vector<Param> params_;
  std::vector<std::pair<std::string, Value>> startValues_;  // from a content file
  int state_ = -1;
  float norm_ = 0;
  bool inTransition_ = false;
  int next_ = -1;
  float nextNorm_ = 0;
  float fadeElapsed_ = 0, fadeDuration_ = 0;
  mutable std::vector<std::string> ignored_;
};

}  // namespace engine
