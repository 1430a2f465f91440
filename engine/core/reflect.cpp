/*
 * Turns reflected values into text and checked arguments, reads JSON into field types, and keeps
 * the registry of described component classes. Static initialisers only queue registrations; the
 * first registry lookup builds the type table from that queue, and later lookups go straight to
 * the maps. Field, operation and static lookups then climb from a class through its bases. Bad
 * content raises ContentError, while a bad operation argument raises std::invalid_argument.
 */
#include "engine/core/reflect.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

#include "engine/core/gameobject.h"
#include "engine/core/transform.h"

namespace engine {

using json = nlohmann::json;

// ---- values ----

double Value::number() const {
  // Int and float both widen to double without loss. A bool is not a number here and ends in the
  // throw.
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  throw std::invalid_argument("not a number: " + ToString());
}

// Mostly feeds error messages, so strings are quoted but not escaped. Lists recurse through
// ToString: a list of 1, "a" and an empty value gives [1, "a", null].
std::string Value::ToString() const {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(int i) const { return std::to_string(i); }
    std::string operator()(float f) const { return fmt::format("{}", f); }
    std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
    std::string operator()(Object* o) const {
      if (!o) return "null";
      if (auto* g = dynamic_cast<GameObject*>(o)) return "object \"" + g->name() + "\"";
      // type() can be null for a class that has no description, hence the fallback word.
      if (auto* c = dynamic_cast<Component*>(o))
        return (c->type() ? c->type()->name : std::string("component")) + " on \"" + c->name() + "\"";
      return "object";
    }
    std::string operator()(const Value::List& l) const {
      std::string s = "[";
      for (size_t i = 0; i < l.size(); ++i) s += (i ? ", " : "") + l[i].ToString();
      return s + "]";
    }
  };
  return std::visit(V{}, v);
}

int ArgInt(const Value& v) {
  if (auto* i = std::get_if<int>(&v.v)) return *i;
  // Whole floats pass, so 3.0 gives 3 and 3.5 is refused. The upper bound is strict because
  // 2147483648.0f is exactly 2^31, one past the largest int, which float cannot represent. NaN
  // fails the floor comparison and infinity fails the bounds, so the cast stays defined.
  if (auto* f = std::get_if<float>(&v.v); f && std::floor(*f) == *f && *f >= -2147483648.0f && *f < 2147483648.0f)
    return int(*f);
  if (auto* b = std::get_if<bool>(&v.v)) return *b ? 1 : 0;
  throw std::invalid_argument("expected an int argument, got " + v.ToString());
}
// Ints are accepted too, but above 2^24 they may round: 16777217 becomes 16777216.
float ArgFloat(const Value& v) {
  if (v.isNumber()) return float(v.number());
  throw std::invalid_argument("expected a float argument, got " + v.ToString());
}
bool ArgBool(const Value& v) {
  if (auto* b = std::get_if<bool>(&v.v)) return *b;
  // Only 0 and 1 stand in for a bool. Any other int is refused, and so is a float, even 1.0.
  if (auto* i = std::get_if<int>(&v.v); i && (*i == 0 || *i == 1)) return *i == 1;
  throw std::invalid_argument("expected a bool argument, got " + v.ToString());
}
std::string ArgString(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v.v)) return *s;
  throw std::invalid_argument("expected a string argument, got " + v.ToString());
}

// ---- json access for field loaders ----

bool LoadContext::IsNull(const json& j) { return j.is_null(); }
bool LoadContext::IsString(const json& j) { return j.is_string(); }

// The enum loader passes a name already wrapped in quotes and a number bare, so the text is
// inserted as it comes. The loader has nothing to assign after this call and relies on it not
// returning.
void detail::UnknownEnumValue(const std::string& got, const std::vector<std::string_view>& names) {
  std::string known;
  for (std::string_view n : names) known += (known.empty() ? "" : ", ") + std::string(n);
  throw ContentError("unknown value " + got + " (expected one of " + known + ")");
}

bool LoadContext::IsArray(const json& j) { return j.is_array(); }
size_t LoadContext::Size(const json& j) { return j.size(); }
const json& LoadContext::At(const json& j, size_t i) { return j.at(i); }

bool LoadContext::Bool(const json& j) {
  if (!j.is_boolean()) throw ContentError("expected true or false, got " + j.dump());
  return j.get<bool>();
}
int LoadContext::Int(const json& j) {
  if (j.is_number_integer()) {
    auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) throw ContentError("integer out of range: " + j.dump());
    return int(v);
  }
  // A number written as 3.0 loads as 3, while 3.5 falls through to the error below.
  if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
    double d = j.get<double>();
    // Double holds both int limits exactly, so inclusive limits work here, unlike the float check
    // in ArgInt.
    if (d < INT32_MIN || d > INT32_MAX) throw ContentError("integer out of range: " + j.dump());
    return int(d);
  }
  throw ContentError("expected an integer, got " + j.dump());
}
float LoadContext::Float(const json& j) {
  if (!j.is_number()) throw ContentError("expected a number, got " + j.dump());
  return j.get<float>();
}
std::string LoadContext::String(const json& j) {
  if (!j.is_string()) throw ContentError("expected a string, got " + j.dump());
  return j.get<std::string>();
}

namespace {
// Both limits are inclusive, and callers index the result without further checks, relying on at
// least min elements. A non-numeric element throws from Float.
std::vector<float> Numbers(const json& j, size_t min, size_t max, const char* what) {
  if (!j.is_array() || j.size() < min || j.size() > max)
    throw ContentError(fmt::format("expected {} as a list of {} to {} numbers, got {}", what, min, max, j.dump()));
  std::vector<float> out;
  for (const json& e : j) out.push_back(LoadContext::Float(e));
  return out;
}
}  // namespace

Vec3 LoadContext::Vector3(const json& j) {
  auto n = Numbers(j, 3, 3, "a vector");
  return {n[0], n[1], n[2]};
}
Vec2 LoadContext::Vector2(const json& j) {
  auto n = Numbers(j, 2, 2, "a vector");
  return {n[0], n[1]};
}
Color LoadContext::ColorValue(const json& j) {
  if (j.is_string()) {
    std::string s = j.get<std::string>();
    // Checking every character after the # first means stoi below cannot meet a sign, a space or a
    // non-digit.
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#' &&
        s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
      auto byte = [&](size_t at) { return float(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f; };
      // Each pair of digits maps 0..255 to 0..1: "#ff8000" gives 1, 128/255 (about 0.502), 0 and
      // alpha 1.
      return {byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f};
    }
    throw ContentError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + j.dump());
  }
  // List components are taken as written, with no division by 255 and no clamping. A missing alpha
  // means opaque.
  auto n = Numbers(j, 3, 4, "a colour");
  return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

// ---- registry ----

bool TypeInfo::IsA(const TypeInfo& other) const {
  // Comparing addresses is enough because the registry keeps one TypeInfo per class. A class
  // counts as being its own kind.
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

// Searches the class itself before its bases, so a derived field hides a base field of the same
// name. ForEachField goes the other way and visits both.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == n) return &o;
  return nullptr;
}

const StaticFieldInfo* TypeInfo::FindStatic(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const StaticFieldInfo& s : t->statics)
      if (s.name == n) return &s;
  return nullptr;
}

namespace {

// types owns the descriptions and both maps borrow from it. Holding them by unique_ptr keeps their
// addresses fixed while the vector grows, which the maps and the base links depend on.
struct RegistryState {
  std::vector<detail::Registration> pending;
  std::vector<std::unique_ptr<TypeInfo>> types;
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::unordered_map<std::type_index, TypeInfo*> byType;
};

// A function-local static, because registrars in other source files may run before this file's own
// globals are initialised.
RegistryState& R() {
  static RegistryState r;
  return r;
}

// Types are described on first use, after every static initialiser has run, so the start-up
// values of static fields are the ones captured.
void Build() {
  RegistryState& r = R();
  if (r.pending.empty()) return;
  // Bases are linked in a second pass, since a derived class may be registered before its base.
  std::vector<std::pair<TypeInfo*, std::type_index>> bases;
  for (detail::Registration& reg : r.pending) {
    if (r.byName.count(reg.name)) throw std::logic_error("class registered twice: " + reg.name);
    auto t = std::make_unique<TypeInfo>();
    t->name = reg.name;
    t->type = reg.type;
    t->create = std::move(reg.create);
    t->hooks = reg.hooks;
    if (reg.describe) reg.describe(*t);
    // Must follow describe, which is what adds the statics to capture.
    for (StaticFieldInfo& s : t->statics) s.capture();
    r.byName[t->name] = t.get();
    r.byType[t->type] = t.get();
    bases.push_back({t.get(), reg.base});
    r.types.push_back(std::move(t));
  }
  r.pending.clear();
  for (auto& [t, base] : bases) {
    // void marks a root class, whose base stays null and ends the upward walks.
    if (base == std::type_index(typeid(void))) continue;
    auto it = r.byType.find(base);
    if (it == r.byType.end()) throw std::logic_error("base class of " + t->name + " is not registered");
    t->base = it->second;
  }
}

}  // namespace

// Only queues the registration. Describing here could capture a static field before its own
// initialiser had run.
void detail::Register(Registration reg) { R().pending.push_back(std::move(reg)); }

const TypeInfo* Registry::Find(std::string_view name) {
  Build();
  auto it = R().byName.find(name);
  return it == R().byName.end() ? nullptr : it->second;
}

// Gives null for a class that was never registered, as Find does for an unknown name.
const TypeInfo* Registry::Of(std::type_index t) {
  Build();
  auto it = R().byType.find(t);
  return it == R().byType.end() ? nullptr : it->second;
}

// Types come in registration order, and the pointers remain owned by the registry.
std::vector<const TypeInfo*> Registry::All() {
  Build();
  std::vector<const TypeInfo*> out;
  for (auto& t : R().types) out.push_back(t.get());
  return out;
}

// Building first ensures the start-up values have been captured before they are written back.
void Registry::ResetStatics() {
  Build();
  for (auto& t : R().types)
    for (StaticFieldInfo& s : t->statics) s.reset();
}

// ---- the engine's own classes ----

namespace {
// These go through getters and setters, so loading or copying a transform runs the setters instead
// of writing members directly. Rotation is written in content as Euler angles in degrees.
struct TransformDescription {
  static void Describe(TypeBuilder<Transform>& t) {
    t.property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .property("localRotation", &Transform::localRotation, &Transform::set_localRotation)
        .property("localScale", &Transform::localScale, &Transform::set_localScale);
  }
};
}  // namespace

ENGINE_REGISTER_ROOT(Component);
ENGINE_REGISTER(Behaviour, Component);

// Registered by hand so that the describe step runs TransformDescription, where Registrar would
// look for a Describe member on the class. The constant exists to make the lambda run during
// static initialisation.
static const bool kTransformRegistered = [] {
  detail::Register({"Transform", typeid(Transform), typeid(Component),
                    [] { return std::unique_ptr<Component>(new Transform()); }, 0, [](TypeInfo& t) {
                      TypeBuilder<Transform> b(t);
                      TransformDescription::Describe(b);
                    }});
  return true;
}();

}  // namespace engine
