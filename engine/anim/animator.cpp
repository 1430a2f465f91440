/*
 * Runs a controller's state machine for one component: parameters steer transitions between
 * states, and time is counted in normalized units of a state's length. The controller is shared
 * and const, while the parameter values, current state and running cross-fade belong to the
 * component. SetController and ResetToDefaults set these up, and setters change parameters between
 * frames. The animate phase then calls AdvanceAll, and Advance moves the time, asks Holds which
 * transition applies and lets Take carry it out. At most one transition is taken per call.
 */
#include "engine/anim/animator.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

using json = nlohmann::json;


// Reading and writing use different shapes: Get yields a list of name and value pairs, Load
// expects a JSON object.
template <>
struct FieldCodec<AnimatorParameterValues> : PlainCodec<AnimatorParameterValues> {
  static Value Get(const AnimatorParameterValues& p) {
    Value::List l;
    for (const auto& [name, v] : p.values) l.push_back(Value::List{Value(name), v});
    return l;
  }
  static void Load(AnimatorParameterValues& p, const json& j, LoadContext&) {
    if (!j.is_object()) throw ContentError("expected an object of parameter names and values, got " + j.dump());
    p.values.clear();
    for (auto& [name, v] : j.items()) {
      // The order of the tests matters, since is_number is true for integers as well. 3 is stored
      // as an int and 3.0 as a float, and set_parameterValues later tells them apart.
      if (v.is_boolean()) p.values.emplace_back(name, Value(v.get<bool>()));
      else if (v.is_number_integer()) p.values.emplace_back(name, Value(v.get<int>()));
      else if (v.is_number()) p.values.emplace_back(name, Value(v.get<float>()));
      else throw ContentError("parameter \"" + name + "\": expected true, false or a number, got " + v.dump());
    }
  }
};

namespace {

// Non-owning; the constructor adds and the destructor removes. Being function-local, it is ready
// at its first use during static initialisation.
std::vector<Animator*>& All() {
  static std::vector<Animator*> all;
  return all;
}

[[maybe_unused]] const bool kSystem = [] {
  AddSystem(Phase::Animate, "animator", [] { Animator::AdvanceAll(); });
  return true;
}();

}  // namespace

// Accepts the bare name or a dotted path ending in it. For the state Run, "Base.Run" matches
// because the character before the suffix is a dot, while "FastRun" does not. The default info,
// returned when there is no state, has an empty name and matches nothing.
bool AnimatorStateInfo::IsName(std::string_view n) const {
  if (name.empty()) return false;
  if (n == name) return true;
  return n.size() > name.size() && n.ends_with(name) && n[n.size() - name.size() - 1] == '.';
}

Animator::Animator() { All().push_back(this); }

Animator::~Animator() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void Animator::AdvanceAll() {
  auto& all = All();
  // By index: an animation event or a script may add animators while this runs.
  for (size_t i = 0; i < all.size(); ++i) {
    Animator* a = all[i];
    if (!a->gameObject() || !a->isActiveAndEnabled() || a->destroying()) continue;
    // Animators in unscaled mode take their step from the unscaled clock, the others from the
    // scaled one.
    a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
  }
}

// An empty path removes the controller, after which the animator stands still and parameters read
// as false or 0.
void Animator::set_controller(const std::string& contentPath) {
  if (contentPath.empty()) {
    controllerPath_.clear();
    SetController(nullptr);
    return;
  }
  auto c = AnimatorController::Load(contentPath);  // throws before anything changes
  controllerPath_ = contentPath;
  SetController(std::move(c));
}

// Restarts the machine: parameters go back to the controller's defaults, then the start values are
// laid over them. Start values outlive a change of controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  ctrl_ = std::move(c);
  if (ctrl_ && controllerPath_.empty()) controllerPath_ = ctrl_->file();
  // Names already reported are forgotten, because they may be missing or present under the new
  // controller.
  ignored_.clear();
  ResetToDefaults();
  if (!ctrl_) return;
  for (const auto& [name, v] : startValues_) {
    int p = ctrl_->FindParameter(name);
    // A start value this controller has no parameter for is skipped without a message.
    if (p < 0) continue;
    switch (ctrl_->parameters()[p].type) {
      case AnimatorParameterType::Bool: params_[p].b = ArgBool(v); break;
      case AnimatorParameterType::Trigger: params_[p].b = ArgBool(v); break;
      case AnimatorParameterType::Int: params_[p].i = ArgInt(v); break;
      case AnimatorParameterType::Float: params_[p].f = ArgFloat(v); break;
    }
  }
}

// Builds `params_` in the order of the controller's parameters, so one index serves both lists;
// Find and Holds depend on that.
void Animator::ResetToDefaults() {
  params_.clear();
  inTransition_ = false;
  next_ = -1;
  norm_ = nextNorm_ = fadeElapsed_ = fadeDuration_ = 0;
  // -1 means no state. Advance and Info test for it before they index the controller's states.
  state_ = -1;
  if (!ctrl_) return;
  for (const AnimatorParameterDef& d : ctrl_->parameters()) params_.push_back({d.defaultBool, d.defaultInt, d.defaultFloat});
  state_ = ctrl_->defaultState();
}

void Animator::Ignored(std::string_view name) const {
  // Reports a name once per controller, since scripts may set or read a parameter each frame and
  // would flood the log.
  if (std::find(ignored_.begin(), ignored_.end(), name) != ignored_.end()) return;
  ignored_.emplace_back(name);
  Log("Animator on \"" + (gameObject() ? gameObject()->name() : std::string("?")) + "\": no parameter \"" +
      std::string(name) + "\" of that kind" + (ctrl_ ? " in " + ctrl_->file() : std::string(" (no controller)")) +
      "; ignored");
}

// A parameter of another kind is treated like a missing one: reported and null. The pointer leads
// into `params_` and lasts until ResetToDefaults rebuilds it.
const Animator::Param* Animator::Find(std::string_view name, AnimatorParameterType type) const {
  int p = ctrl_ ? ctrl_->FindParameter(name) : -1;
  if (p < 0 || ctrl_->parameters()[p].type != type) {
    Ignored(name);
    return nullptr;
  }
  return &params_[p];
}

Animator::Param* Animator::Find(std::string_view name, AnimatorParameterType type) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->Find(name, type));
}

// The accessors below follow one pattern: Find checks name and kind, a failed setter does nothing
// and a failed getter returns false or 0. SetBool on a Trigger therefore has no effect.
void Animator::SetBool(std::string_view name, bool v) {
  if (Param* p = Find(name, AnimatorParameterType::Bool)) p->b = v;
}
bool Animator::GetBool(std::string_view name) const {
  const Param* p = Find(name, AnimatorParameterType::Bool);
  return p && p->b;
}
// The flag stays up across frames until a transition with a TriggerSet condition on it is taken or
// held, or until ResetTrigger or a reset of the machine.
void Animator::SetTrigger(std::string_view name) {
  if (Param* p = Find(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
  if (Param* p = Find(name, AnimatorParameterType::Trigger)) p->b = false;
}
bool Animator::GetTrigger(std::string_view name) const {
  const Param* p = Find(name, AnimatorParameterType::Trigger);
  return p && p->b;
}
void Animator::SetInteger(std::string_view name, int v) {
  if (Param* p = Find(name, AnimatorParameterType::Int)) p->i = v;
}
int Animator::GetInteger(std::string_view name) const {
  const Param* p = Find(name, AnimatorParameterType::Int);
  return p ? p->i : 0;
}
void Animator::SetFloat(std::string_view name, float v) {
  if (Param* p = Find(name, AnimatorParameterType::Float)) p->f = v;
}
float Animator::GetFloat(std::string_view name) const {
  const Param* p = Find(name, AnimatorParameterType::Float);
  return p ? p->f : 0;
}
// Looks at the name alone, whatever the kind, and logs nothing, so it suits probing for optional
// parameters.
bool Animator::HasParameter(std::string_view name) const { return ctrl_ && ctrl_->FindParameter(name) >= 0; }

void Animator::Play(std::string_view stateName, float normalizedTime) {
  int s = ctrl_ ? ctrl_->FindState(stateName) : -1;
  if (s < 0) {
    LogWarning("Animator on \"" + (gameObject() ? gameObject()->name() : std::string("?")) + "\": no state \"" +
               std::string(stateName) + "\" to play");
    return;
  }
  // Switches at once and drops a running cross-fade. Naming the current state restarts it at
  // normalizedTime; parameters and set triggers are left as they are.
  state_ = s;
  norm_ = normalizedTime;
  inTransition_ = false;
  next_ = -1;
}

// Returns a default info when there is no controller or state, so callers need no check of their
// own.
AnimatorStateInfo Animator::Info(int state, float norm) const {
  AnimatorStateInfo info;
  if (!ctrl_ || state < 0) return info;
  const AnimatorStateDef& d = ctrl_->states()[state];
  info.name = d.name;
  info.normalizedTime = norm;
  info.length = d.length;
  info.speed = d.speed;
  info.loop = d.loop;
  return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo() const { return Info(state_, norm_); }
AnimatorStateInfo Animator::GetNextAnimatorStateInfo() const {
  return inTransition_ ? Info(next_, nextNorm_) : AnimatorStateInfo{};
}
AnimatorTransitionInfo Animator::GetAnimatorTransitionInfo() const {
  if (!inTransition_) return {};
  // With 0.1 s of a 0.25 s fade elapsed the progress is 0.4, and currentWeight gives the outgoing
  // state the remaining 0.6.
  return {fadeDuration_ > 0 ? std::min(1.0f, fadeElapsed_ / fadeDuration_) : 1.0f, fadeDuration_};
}
std::string Animator::GetCurrentStateName() const { return GetCurrentAnimatorStateInfo().name; }
float Animator::currentWeight() const { return inTransition_ ? 1 - GetAnimatorTransitionInfo().normalizedTime : 1; }

// Tests a transition against the current state, whose normalized time went from `prev` to `now` in
// this frame. The exit time and the conditions must hold together; a transition with neither holds
// at once.
bool Animator::Holds(const AnimatorTransitionDef& t, float prev, float now) const {
  if (t.exitTime) {
    float e = *t.exitTime;
    const AnimatorStateDef& s = ctrl_->states()[state_];
    // With an exit time of 0.9, a step from 1.85 to 1.95 moves the floor from 0 to 1 and holds,
    // while one from 1.95 to 2.05 leaves it at 1 and does not. A state that does not loop holds in
    // each frame from the exit time on, so a condition met later can still let it leave.
    if (s.loop) {
      // Holds in the frame that passes e, e + 1, e + 2 ...
      if (now < e || std::floor(now - e) <= std::floor(prev - e)) return false;
    } else if (now < e) {
      return false;
    }
  }
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = params_[c.parameter];
    bool isInt = ctrl_->parameters()[c.parameter].type == AnimatorParameterType::Int;
    // Int parameters are compared as floats because thresholds are floats. For Bool and Trigger
    // parameters `v` is not used.
    float v = isInt ? float(p.i) : p.f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::IsTrue: ok = p.b; break;
      case AnimatorConditionMode::IsFalse: ok = !p.b; break;
      case AnimatorConditionMode::TriggerSet: ok = p.b; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEquals: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

void Animator::Take(const AnimatorTransitionDef& t) {
  // Uses up the triggers this transition asked for, so one SetTrigger does not cause a second
  // transition. Other triggers stay set.
  for (const AnimatorCondition& c : t.conditions)
    if (c.mode == AnimatorConditionMode::TriggerSet) params_[c.parameter].b = false;
  // Without a duration there is no fade to run, so the state changes within this call.
  if (t.duration <= 0) {
    state_ = t.to;
    norm_ = t.offset;
    return;
  }
  // `state_` remains the outgoing state during the fade; Advance makes `next_` current when the
  // fade is over.
  inTransition_ = true;
  next_ = t.to;
  nextNorm_ = t.offset;
  fadeElapsed_ = 0;
  fadeDuration_ = t.duration;
}

void Animator::Advance(float dt) {
  if (!ctrl_ || state_ < 0) return;
  float d = dt * speed;
  // Converts seconds to normalized time: 0.1 s in a state of length 0.5 at speed 2 is a step of
  // 0.4.
  auto step = [&](int s) {
    const AnimatorStateDef& def = ctrl_->states()[s];
    return d * def.speed / def.length;
  };
  // Kept from before the step because Holds needs both ends of it to see an exit time being
  // passed.
  float prev = norm_;
  norm_ += step(state_);
  if (inTransition_) {
    nextNorm_ += step(next_);
    // Uses the size of the step, so a fade also completes when the animator runs backwards. State
    // speeds do not affect it, and at animator speed 0 it pauses.
    fadeElapsed_ += std::abs(d);
    if (fadeElapsed_ >= fadeDuration_) {
      state_ = next_;
      // The incoming state keeps the time it gathered during the fade, so it does not jump when it
      // becomes current.
      norm_ = nextNorm_;
      inTransition_ = false;
      next_ = -1;
    }
    return;  // a running cross-fade is not interrupted
  }
  // Any-state transitions go first and so outrank those leaving the current state. Within a pass
  // the controller's order decides, and the first that holds ends the search.
  for (int pass = 0; pass < 2; ++pass)
    for (int index : pass == 0 ? ctrl_->AnyStateTransitions() : ctrl_->TransitionsFrom(state_)) {
      const AnimatorTransitionDef& t = ctrl_->transitions()[index];
      bool any = pass == 0;
      if (!Holds(t, prev, norm_)) continue;
      // An any-state transition into the state it leads to holds the machine there (it does
      // not restart it unless asked to): lower-priority transitions wait until it stops holding.
      if (any && !t.canTransitionToSelf && t.to == state_) {
        // The triggers are used up although the state does not change; left set, they could bring
        // about a transition in a later frame.
        for (const AnimatorCondition& c : t.conditions)
          if (c.mode == AnimatorConditionMode::TriggerSet) params_[c.parameter].b = false;
        return;
      }
      Take(t);
      return;
    }
}

// Reports the current values, not the start values that were assigned.
AnimatorParameterValues Animator::parameterValues() const {
  AnimatorParameterValues out;
  if (!ctrl_) return out;
  for (size_t i = 0; i < params_.size(); ++i) {
    const AnimatorParameterDef& d = ctrl_->parameters()[i];
    Value v;
    switch (d.type) {
      case AnimatorParameterType::Bool:
      case AnimatorParameterType::Trigger: v = Value(params_[i].b); break;
      case AnimatorParameterType::Int: v = Value(params_[i].i); break;
      case AnimatorParameterType::Float: v = Value(params_[i].f); break;
    }
    out.values.emplace_back(d.name, v);
  }
  return out;
}

// Checks the whole set before storing it, so an error leaves the old start values in force.
// Without a controller the values are stored unchecked and applied by a later SetController.
void Animator::set_parameterValues(const AnimatorParameterValues& v) {
  // Checked against the controller when there is one (content files set the controller first).
  if (ctrl_)
    for (const auto& [name, value] : v.values) {
      int p = ctrl_->FindParameter(name);
      if (p < 0) throw ContentError("no parameter \"" + name + "\" in " + ctrl_->file());
      AnimatorParameterType type = ctrl_->parameters()[p].type;
      // Bool and Trigger need a boolean and Int needs an integer, whereas Float takes either
      // number: 2 fits a Float, but 2.5 does not fit an Int.
      bool isBool = std::holds_alternative<bool>(value.v);
      if ((type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) != isBool ||
          (type == AnimatorParameterType::Int && !std::holds_alternative<int>(value.v)))
        throw ContentError("parameter \"" + name + "\": value " + value.ToString() + " does not fit its kind");
    }
  startValues_ = v.values;
  // Applies the values by restarting the machine, so the state returns to the default and
  // parameters not listed return to the controller's defaults.
  SetController(ctrl_);
}

void Animator::Describe(TypeBuilder<Animator>& t) {
  // Reading "parameters" gives the live values, but writing it restarts the state machine. To
  // change a single parameter while running, use the setters.
  t.property("controller", &Animator::controller, &Animator::set_controller)
      .property("parameters", &Animator::parameterValues, &Animator::set_parameterValues)
      .field("speed", &Animator::speed)
      .field("updateMode", &Animator::updateMode)
      .readonly("state", &Animator::GetCurrentStateName)
      .readonly("normalizedTime", &Animator::currentNormalizedTime)
      .readonly("inTransition", &Animator::IsInTransition)
      .op("Play", &Animator::PlayOp)
      .op("SetTrigger", &Animator::SetTriggerOp)
      .op("ResetTrigger", &Animator::ResetTriggerOp);
}

ENGINE_REGISTER(Animator, Component);

}  // namespace engine
