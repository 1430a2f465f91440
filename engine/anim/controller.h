#pragma once
// An animator controller: the parameters, states and transitions of a state machine, read from a
// JSON file under the content root (content/anim/*.json).
//
//   { "parameters": [ { "name": "Walk", "type": "bool", "default": false },
//                     { "name": "turn_run_0", "type": "trigger" },
//                     { "name": "Speed", "type": "float", "default": 1.5 },
//                     { "name": "Lives", "type": "int", "default": 3 } ],
//     "states": [ { "name": "Idle", "length": 2.0, "speed": 1, "loop": true } ],
//     "defaultState": "Idle",
//     "transitions": [
//       { "from": "Idle", "to": "Walk", "duration": 0.25,
//         "conditions": [ { "parameter": "Walk", "equals": true } ] },
//       { "from": "*", "to": "Die", "conditions": [ { "parameter": "Die", "equals": true } ] },
//       { "from": "Pick", "to": "Idle", "exitTime": 1.0 } ] }
//
// A condition names a parameter and, by its kind: a bool "equals" true or false; a trigger
// nothing (it holds while the trigger is set); an int or float "greater", "less", "equals" or
// "notEquals" a number. "from": "*" is any state. "exitTime" is in normalised time of the source
// state (on a looping state it holds each time a loop passes it); "duration" is the cross-fade in
// seconds (default 0); "offset" the normalised time the destination starts at (default 0);
// "canTransitionToSelf" (default false) lets an any-state transition restart the state it leads
// to. A transition needs a condition or an exit time. The first state is the default unless
// "defaultState" names one.
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Trigger, Int, Float };

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultBool = false;
  int defaultInt = 0;
  float defaultFloat = 0;
};

struct AnimatorStateDef {
  std::string name;
  float length = 1;  // clip length in seconds
  float speed = 1;
  bool loop = true;
};

enum class AnimatorConditionMode { IsTrue, IsFalse, TriggerSet, Greater, Less, Equals, NotEquals };

struct AnimatorCondition {
  int parameter = -1;
  AnimatorConditionMode mode = AnimatorConditionMode::IsTrue;
  float threshold = 0;
};

struct AnimatorTransitionDef {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;
  float duration = 0;
  float offset = 0;
  bool canTransitionToSelf = false;
};

class AnimatorController {
 public:
  // The controller at a content path ("anim/person.json"), read once and kept until ResetAll.
  // ContentError naming the file and the field when it cannot be read or is not valid.
  static std::shared_ptr<const AnimatorController> Load(std::string_view contentPath);
  // Builds one from a parsed document; `file` names it in errors.
  static std::shared_ptr<const AnimatorController> Parse(const nlohmann::json& doc, std::string file);

  const std::string& file() const { return file_; }
  const std::vector<AnimatorParameterDef>& parameters() const { return parameters_; }
  const std::vector<AnimatorStateDef>& states() const { return states_; }
  const std::vector<AnimatorTransitionDef>& transitions() const { return transitions_; }
  int defaultState() const { return defaultState_; }

  // Indices into transitions(): the any-state ones and those of one state, in file order.
  const std::vector<int>& AnyStateTransitions() const { return fromAny_; }
  const std::vector<int>& TransitionsFrom(int state) const { return fromState_[state]; }

  int FindState(std::string_view name) const;      // -1 when none
  int FindParameter(std::string_view name) const;  // -1 when none

 private:
  std::string file_;
  std::vector<AnimatorParameterDef> parameters_;
  std::vector<AnimatorStateDef> states_;
  std::vector<AnimatorTransitionDef> transitions_;
  int defaultState_ = 0;
  std::vector<int> fromAny_;
  std::vector<std::vector<int>> fromState_;
};

}  // namespace engine
