/*
 * Turns the JSON document of a controller into a read-only AnimatorController and keeps one per
 * content path. Load looks in the cache and, on a miss, reads the file and hands it to Parse.
 * Parse goes through parameters, states, default state and transitions in that order, because
 * transitions and their conditions are stored as indices into the lists built before them. Reader
 * checks each value and throws a ContentError at the first fault, so a caller gets either a
 * complete controller or none. The last step sorts the transition indices by source state, which
 * is what AnyStateTransitions and TransitionsFrom return.
 */
#include "engine/anim/controller.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <initializer_list>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"

namespace engine {

using json = nlohmann::json;

namespace {

// A static inside a function is built on first use, so the cache exists whatever order the
// program's static objects start in. std::less<> lets Load search with a string_view without
// building a string.
std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
  static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
  return cache;
}

// Registered during static initialisation. After a reset the next Load reads the file again, while
// a controller that somebody still holds lives on through its shared_ptr.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Cache().clear(); });
  return true;
}();

// Reads one document, naming the file and the place in it in every error.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}

  // Being [[noreturn]] matters to the callers: they use a value straight after its check, and
  // ParameterType ends in this call instead of a return.
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw ContentError(file_ + ": " + where + ": " + what);
  }

  // Fields outside the list are refused so that a misspelt optional one, say "lenght", is reported
  // instead of quietly leaving the default in place.
  void OnlyKeys(const json& obj, const std::string& where, std::initializer_list<std::string_view> keys) const {
    for (auto& [key, v] : obj.items()) {
      bool known = false;
      for (std::string_view k : keys) known |= key == k;
      if (!known) Fail(where, "unknown field \"" + key + "\"");
    }
  }

  // The reference points into `obj`, so the document has to outlive it. The test must come first:
  // operator[] on a const json object has no defined result for a missing key.
  const json& Need(const json& obj, const std::string& where, const char* key) const {
    if (!obj.contains(key)) Fail(where, std::string("field \"") + key + "\" is missing");
    return obj[key];
  }

  // An empty string is refused like a wrong type, so parameter and state names are never empty.
  std::string String(const json& v, const std::string& where, const char* key) const {
    if (!v.is_string() || v.get<std::string>().empty())
      Fail(where, std::string("field \"") + key + "\": expected a non-empty string, got " + v.dump());
    return v.get<std::string>();
  }

  // The range is checked on the JSON value, before it is narrowed to float.
  float Number(const json& v, const std::string& where, const char* key) const {
    if (!v.is_number()) Fail(where, std::string("field \"") + key + "\": expected a number, got " + v.dump());
    if (auto bad = data::NumberOutOfRange(v, data::kMaxNumber)) Fail(where, std::string("field \"") + key + "\": " + *bad);
    return v.get<float>();
  }

  bool Bool(const json& v, const std::string& where, const char* key) const {
    if (!v.is_boolean()) Fail(where, std::string("field \"") + key + "\": expected true or false, got " + v.dump());
    return v.get<bool>();
  }

  // The JSON library counts a number written as 3.0 as a float, so it is refused here and only 3
  // passes. The range check precedes the conversion to int, which does no checking of its own.
  int Int(const json& v, const std::string& where, const char* key) const {
    if (!v.is_number_integer()) Fail(where, std::string("field \"") + key + "\": expected an integer, got " + v.dump());
    if (auto bad = data::NumberOutOfRange(v, data::kMaxNumber)) Fail(where, std::string("field \"") + key + "\": " + *bad);
    return v.get<int>();
  }

 private:
  std::string file_;
};

// Matching is exact and case-sensitive. A value that is not a string is already reported by
// String.
AnimatorParameterType ParameterType(const Reader& r, const json& v, const std::string& where) {
  std::string t = r.String(v, where, "type");
  if (t == "bool") return AnimatorParameterType::Bool;
  if (t == "trigger") return AnimatorParameterType::Trigger;
  if (t == "int") return AnimatorParameterType::Int;
  if (t == "float") return AnimatorParameterType::Float;
  r.Fail(where, "field \"type\": expected \"bool\", \"trigger\", \"int\" or \"float\", got " + v.dump());
}

}  // namespace

// A linear search for the exact name. Parse also calls it while the list is still growing, where
// it sees just the states added so far; that is how it finds duplicates.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == name) return int(i);
  return -1;
}

// `where` starts as a bare index and gains the name once that has been read, so later errors say
// for example: states[1] "Walk". Items are only ever appended, which keeps the indices handed out
// along the way valid.
std::shared_ptr<const AnimatorController> AnimatorController::Parse(const json& doc, std::string file) {
  Reader r(file);
  auto c = std::make_shared<AnimatorController>();
  c->file_ = file;
  if (!doc.is_object()) r.Fail("top level", "expected an object with \"parameters\", \"states\" and \"transitions\"");
  r.OnlyKeys(doc, "top level", {"parameters", "states", "transitions", "defaultState", "comment"});

  if (doc.contains("parameters")) {
    const json& ps = doc["parameters"];
    if (!ps.is_array()) r.Fail("top level", "field \"parameters\": expected a list");
    for (size_t i = 0; i < ps.size(); ++i) {
      std::string where = fmt::format("parameters[{}]", i);
      const json& p = ps[i];
      if (!p.is_object()) r.Fail(where, "expected an object");
      r.OnlyKeys(p, where, {"name", "type", "default"});
      AnimatorParameterDef def;
      def.name = r.String(r.Need(p, where, "name"), where, "name");
      where += " \"" + def.name + "\"";
      // Looked up before `def` is appended, otherwise each parameter would find itself.
      if (c->FindParameter(def.name) >= 0) r.Fail(where, "field \"name\": a second parameter of that name");
      def.type = ParameterType(r, r.Need(p, where, "type"), where);
      if (p.contains("default")) {
        const json& d = p["default"];
        // The default must have the JSON type of the declared kind. The Trigger case needs no
        // break because Fail does not return.
        switch (def.type) {
          case AnimatorParameterType::Bool: def.defaultBool = r.Bool(d, where, "default"); break;
          case AnimatorParameterType::Trigger: r.Fail(where, "field \"default\": a trigger starts unset");
          case AnimatorParameterType::Int: def.defaultInt = r.Int(d, where, "default"); break;
          case AnimatorParameterType::Float: def.defaultFloat = r.Number(d, where, "default"); break;
        }
      }
      c->parameters_.push_back(std::move(def));
    }
  }

  const json& ss = r.Need(doc, "top level", "states");
  if (!ss.is_array() || ss.empty()) r.Fail("top level", "field \"states\": expected a list of at least one state");
  for (size_t i = 0; i < ss.size(); ++i) {
    std::string where = fmt::format("states[{}]", i);
    const json& s = ss[i];
    if (!s.is_object()) r.Fail(where, "expected an object");
    r.OnlyKeys(s, where, {"name", "length", "speed", "loop"});
    AnimatorStateDef def;
    def.name = r.String(r.Need(s, where, "name"), where, "name");
    where += " \"" + def.name + "\"";
    if (c->FindState(def.name) >= 0) r.Fail(where, "field \"name\": a second state of that name");
    if (s.contains("length")) def.length = r.Number(s["length"], where, "length");
    // Stands outside the `if` above, so it also covers the default length of 1, which passes. Code
    // that uses states() can rely on a length above 0.
    if (def.length <= 0) r.Fail(where, "field \"length\": must be above 0 seconds");
    if (s.contains("speed")) def.speed = r.Number(s["speed"], where, "speed");
    if (s.contains("loop")) def.loop = r.Bool(s["loop"], where, "loop");
    c->states_.push_back(std::move(def));
  }

  // Needs the full state list. Without the field defaultState_ stays 0, the first state, which
  // exists because an empty list was refused above.
  if (doc.contains("defaultState")) {
    std::string name = r.String(doc["defaultState"], "top level", "defaultState");
    c->defaultState_ = c->FindState(name);
    if (c->defaultState_ < 0) r.Fail("top level", "field \"defaultState\": no state named \"" + name + "\"");
  }

  if (doc.contains("transitions")) {
    const json& ts = doc["transitions"];
    if (!ts.is_array()) r.Fail("top level", "field \"transitions\": expected a list");
    for (size_t i = 0; i < ts.size(); ++i) {
      std::string where = fmt::format("transitions[{}]", i);
      const json& t = ts[i];
      if (!t.is_object()) r.Fail(where, "expected an object");
      r.OnlyKeys(t, where, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"});
      AnimatorTransitionDef def;
      std::string from = r.String(r.Need(t, where, "from"), where, "from");
      std::string to = r.String(r.Need(t, where, "to"), where, "to");
      where += " (" + from + " -> " + to + ")";
      // For "*" the lookup is skipped and `from` keeps its initial kAnyState (-1). Any other name
      // must resolve, so -1 can stand for nothing else.
      if (from != "*") {
        def.from = c->FindState(from);
        if (def.from < 0) r.Fail(where, "field \"from\": no state named \"" + from + "\"");
      }
      def.to = c->FindState(to);
      if (def.to < 0) r.Fail(where, "field \"to\": no state named \"" + to + "\"");
      // Left unset when absent, which differs from an exit time of 0. Values above 1 are accepted.
      if (t.contains("exitTime")) {
        def.exitTime = r.Number(t["exitTime"], where, "exitTime");
        if (*def.exitTime < 0) r.Fail(where, "field \"exitTime\": must not be negative");
      }
      if (t.contains("duration")) def.duration = r.Number(t["duration"], where, "duration");
      if (def.duration < 0) r.Fail(where, "field \"duration\": must not be negative");
      if (t.contains("offset")) def.offset = r.Number(t["offset"], where, "offset");
      if (t.contains("canTransitionToSelf"))
        def.canTransitionToSelf = r.Bool(t["canTransitionToSelf"], where, "canTransitionToSelf");
      if (t.contains("conditions")) {
        const json& cs = t["conditions"];
        if (!cs.is_array()) r.Fail(where, "field \"conditions\": expected a list");
        for (size_t k = 0; k < cs.size(); ++k) {
          // Extends the transition's place, giving for example: transitions[2] (Idle -> Walk),
          // conditions[0].
          std::string cw = where + fmt::format(", conditions[{}]", k);
          const json& cj = cs[k];
          if (!cj.is_object()) r.Fail(cw, "expected an object");
          r.OnlyKeys(cj, cw, {"parameter", "equals", "notEquals", "greater", "less"});
          std::string pname = r.String(r.Need(cj, cw, "parameter"), cw, "parameter");
          AnimatorCondition cond;
          cond.parameter = c->FindParameter(pname);
          if (cond.parameter < 0) r.Fail(cw, "field \"parameter\": no parameter named \"" + pname + "\"");
          AnimatorParameterType type = c->parameters_[cond.parameter].type;
          int ops = 0;
          // Counts the comparisons present, 0 to 4. A condition holding both "greater" and "less"
          // gives 2 and is refused: a range is written as two conditions on the same parameter.
          for (const char* k2 : {"equals", "notEquals", "greater", "less"}) ops += cj.contains(k2);
          if (type == AnimatorParameterType::Trigger) {
            if (ops) r.Fail(cw, "a trigger condition takes no comparison: it holds while \"" + pname + "\" is set");
            cond.mode = AnimatorConditionMode::TriggerSet;
          } else if (type == AnimatorParameterType::Bool) {
            if (ops != 1 || !cj.contains("equals"))
              r.Fail(cw, "a bool condition needs \"equals\": true or false");
            // The expected value is folded into the mode, so a bool condition leaves the threshold
            // unused at 0.
            cond.mode = r.Bool(cj["equals"], cw, "equals") ? AnimatorConditionMode::IsTrue : AnimatorConditionMode::IsFalse;
          } else {
            if (ops != 1) r.Fail(cw, "a number condition needs one of \"greater\", \"less\", \"equals\", \"notEquals\"");
            // Exactly one of the four keys is present by now, so one of the calls below sets the
            // condition and the others return at once. For an int parameter the number must be an
            // integer too, though it is stored as a float.
            auto pick = [&](const char* key, AnimatorConditionMode m) {
              if (!cj.contains(key)) return;
              cond.mode = m;
              cond.threshold = type == AnimatorParameterType::Int ? float(r.Int(cj[key], cw, key)) : r.Number(cj[key], cw, key);
            };
            pick("greater", AnimatorConditionMode::Greater);
            pick("less", AnimatorConditionMode::Less);
            pick("equals", AnimatorConditionMode::Equals);
            pick("notEquals", AnimatorConditionMode::NotEquals);
          }
          def.conditions.push_back(cond);
        }
      }
      // Tests whether an exit time was given, not its value, so "exitTime": 0 is enough on its
      // own.
      if (def.conditions.empty() && !def.exitTime)
        r.Fail(where, "a transition needs \"conditions\" or an \"exitTime\"");
      // Stricter than the check above: from any state, an exit time alone does not do.
      if (def.from == AnimatorTransitionDef::kAnyState && def.conditions.empty())
        r.Fail(where, "an any-state transition needs \"conditions\"");
      c->transitions_.push_back(std::move(def));
    }
  }
  // Every state gets a list, even an empty one, since TransitionsFrom indexes without a check.
  // Going through the transitions in order keeps file order, which decides priority. With Idle ->
  // Walk, * -> Die and Idle -> Run, Idle's list is {0, 2} and the any-state list {1}.
  c->fromState_.resize(c->states_.size());
  for (size_t i = 0; i < c->transitions_.size(); ++i) {
    int from = c->transitions_[i].from;
    (from == AnimatorTransitionDef::kAnyState ? c->fromAny_ : c->fromState_[from]).push_back(int(i));
  }
  return c;
}

// The key is the path as given, so two spellings of one path make two entries. If reading or
// parsing throws, nothing is stored and the next call tries again.
std::shared_ptr<const AnimatorController> AnimatorController::Load(std::string_view contentPath) {
  auto& cache = Cache();
  if (auto it = cache.find(contentPath); it != cache.end()) return it->second;
  std::string file = Content::File(contentPath).string();
  auto c = Parse(data::ReadJsonFile(file), file);
  cache.emplace(std::string(contentPath), c);
  return c;
}

}  // namespace engine
