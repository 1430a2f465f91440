#pragma once
// Reflection: each component class describes its fields (scene files set them, the scenario
// runner reads them), its operations (parameterless or with one int, float, bool or string
// argument: delayed calls, buttons, animation events and the runner call them by name) and its
// static fields (process-wide state, reset in one call for tests).
//
//   class GameStat : public engine::Behaviour {
//    public:
//     int TotalEnemies = 0;
//     static inline engine::Ref<GameStat> _instance;
//     void CompleteFun();
//     static void Describe(engine::TypeBuilder<GameStat>& t) {
//       t.field("TotalEnemies", &GameStat::TotalEnemies)
//           .op("CompleteFun", &GameStat::CompleteFun)
//           .static_field("_instance", &GameStat::_instance);
//     }
//   };
//   ENGINE_REGISTER(GameStat, engine::Behaviour);   // in the .cpp
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <limits>
#include <tuple>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class GameObject;
struct TypeInfo;

// A value read through reflection.
struct Value {
  using List = std::vector<Value>;
  std::variant<std::monostate, bool, int, float, std::string, Object*, List> v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(i) {}
  Value(float f) : v(f) {}
  Value(double d) : v(float(d)) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(Object* o) : v(o) {}
  Value(List l) : v(std::move(l)) {}

  bool isNull() const { return std::holds_alternative<std::monostate>(v) || (isObject() && !object()); }
  bool isNumber() const { return std::holds_alternative<int>(v) || std::holds_alternative<float>(v); }
  bool isObject() const { return std::holds_alternative<Object*>(v); }
  double number() const;  // int or float; throws otherwise
  Object* object() const { return isObject() ? std::get<Object*>(v) : nullptr; }
  const List* list() const { return std::get_if<List>(&v); }
  std::string ToString() const;
};

// Content file error: says which file, object path and field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using CloneMap = std::unordered_map<const Object*, Object*>;

// What a field loader may ask of the file being read. References are paths, resolved once
// every object of the file exists.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves `path` (objects by name path, "path:Class" for a component), turns what it found
  // into the field's kind with `convert` and hands it to `assign`; a path that resolves to
  // nothing of that kind is an error naming the field.
  virtual void DeferReference(std::string path, std::function<void(Object*)> assign,
                              Object* (*convert)(Object*)) = 0;

  static bool IsNull(const nlohmann::json& j);
  static bool IsArray(const nlohmann::json& j);
  static bool IsString(const nlohmann::json& j);
  static size_t Size(const nlohmann::json& j);
  static const nlohmann::json& At(const nlohmann::json& j, size_t i);
  static bool Bool(const nlohmann::json& j);
  static int Int(const nlohmann::json& j);
  static float Float(const nlohmann::json& j);
  static std::string String(const nlohmann::json& j);
  static Vec3 Vector3(const nlohmann::json& j);
  static Vec2 Vector2(const nlohmann::json& j);
  static Color ColorValue(const nlohmann::json& j);  // [r,g,b(,a)] or "#rrggbb(aa)"
};

namespace detail {
// Loads a property's value into a holder that outlives the call: a reference resolved later
// lands in the holder and goes through the setter again.
class PropertyLoadContext : public LoadContext {
 public:
  PropertyLoadContext(LoadContext& inner, std::function<void()> reapply)
      : inner_(inner), reapply_(std::move(reapply)) {}
  void DeferReference(std::string path, std::function<void(Object*)> assign,
                      Object* (*convert)(Object*)) override {
    inner_.DeferReference(
        std::move(path),
        [assign = std::move(assign), reapply = reapply_](Object* o) {
          assign(o);
          reapply();
        },
        convert);
  }

 private:
  LoadContext& inner_;
  std::function<void()> reapply_;
};
}  // namespace detail

// How a field type is read, loaded and copied. Specialise for new field types.
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
struct PlainCodec {
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};
template <>
struct FieldCodec<bool> : PlainCodec<bool> {
  static Value Get(const bool& v) { return v; }
  static void Load(bool& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::Bool(j); }
};
template <>
struct FieldCodec<int> : PlainCodec<int> {
  static Value Get(const int& v) { return v; }
  static void Load(int& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::Int(j); }
};
template <>
struct FieldCodec<float> : PlainCodec<float> {
  static Value Get(const float& v) { return v; }
  static void Load(float& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::Float(j); }
};
template <>
struct FieldCodec<std::string> : PlainCodec<std::string> {
  static Value Get(const std::string& v) { return v; }
  static void Load(std::string& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::String(j); }
};
template <>
struct FieldCodec<Vec3> : PlainCodec<Vec3> {
  static Value Get(const Vec3& v) { return Value::List{v.x, v.y, v.z}; }
  static void Load(Vec3& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::Vector3(j); }
};
template <>
struct FieldCodec<Vec2> : PlainCodec<Vec2> {
  static Value Get(const Vec2& v) { return Value::List{v.x, v.y}; }
  static void Load(Vec2& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::Vector2(j); }
};
template <>
struct FieldCodec<Color> : PlainCodec<Color> {
  static Value Get(const Color& c) { return Value::List{c.r, c.g, c.b, c.a}; }
  static void Load(Color& f, const nlohmann::json& j, LoadContext&) { f = LoadContext::ColorValue(j); }
};
// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> : PlainCodec<Quat> {
  static Value Get(const Quat& q) {
    Vec3 e = ToEuler(q);
    return Value::List{e.x, e.y, e.z};
  }
  static void Load(Quat& f, const nlohmann::json& j, LoadContext&) { f = Euler(LoadContext::Vector3(j)); }
};
// The names by which content files write an enum's values, declared with ENGINE_ENUM_NAMES
// before the enum's fields are described. A named enum reads a name or a listed number and
// reads back as its name; one without names is a plain number.
template <class E>
struct EnumNames {};
template <class E>
concept NamedEnum = requires { EnumNames<E>::values; };

namespace detail {
// Throws ContentError listing the names.
[[noreturn]] void UnknownEnumValue(const std::string& got, const std::vector<std::string_view>& names);
}  // namespace detail

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : PlainCodec<E> {
  static Value Get(const E& v) {
    if constexpr (NamedEnum<E>)
      for (const auto& [n, e] : EnumNames<E>::values)
        if (e == v) return Value(std::string(n));
    return int(v);
  }
  static void Load(E& f, const nlohmann::json& j, LoadContext&) {
    if constexpr (NamedEnum<E>) {
      bool byName = LoadContext::IsString(j);
      std::string s = byName ? LoadContext::String(j) : std::string();
      int i = byName ? 0 : LoadContext::Int(j);
      for (const auto& [n, e] : EnumNames<E>::values)
        if (byName ? n == s : int(e) == i) {
          f = e;
          return;
        }
      std::vector<std::string_view> names;
      for (const auto& entry : EnumNames<E>::values) names.push_back(entry.first);
      detail::UnknownEnumValue(byName ? "\"" + s + "\"" : std::to_string(i), names);
    } else {
      f = E(LoadContext::Int(j));
    }
  }
};

// The object a reference field of type Ref<T> takes from a resolved object or component.
template <class T>
Object* PickForRef(Object* found);

// A reference to an object or a component, by path ("Canvas/FailPanel", "GameManager:GameStat").
template <class T>
struct FieldCodec<Ref<T>> {
  static Value Get(const Ref<T>& r) { return Value(static_cast<Object*>(r.get())); }
  static void Load(Ref<T>& f, const nlohmann::json& j, LoadContext& ctx) {
    if (LoadContext::IsNull(j)) {
      f.reset();
      return;
    }
    ctx.DeferReference(
        LoadContext::String(j), [&f](Object* o) { f = Ref<T>(static_cast<T*>(o)); },
        &PickForRef<T>);
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) {
    T* p = s.get();
    auto it = p ? m.find(p) : m.end();
    d = it != m.end() ? Ref<T>(static_cast<T*>(it->second)) : s;
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static Value Get(const std::vector<T>& v) {
    Value::List l;
    for (const T& e : v) l.push_back(FieldCodec<T>::Get(e));
    return l;
  }
  static void Load(std::vector<T>& f, const nlohmann::json& j, LoadContext& ctx) {
    if (!LoadContext::IsArray(j)) throw ContentError("expected a list");
    f.clear();
    f.resize(LoadContext::Size(j));  // sized first: element loaders may keep references
    for (size_t i = 0; i < f.size(); ++i) FieldCodec<T>::Load(f[i], LoadContext::At(j, i), ctx);
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<T>::Copy(d[i], s[i], m);
  }
};

struct FieldInfo {
  std::string name;
  std::function<Value(const Object*)> get;
  std::function<void(Object*, const nlohmann::json&, LoadContext&)> load;
  std::function<void(Object*, const Object*, const CloneMap&)> copy;
};

struct StaticFieldInfo {
  std::string name;
  std::function<Value()> get;
  std::function<void()> capture;  // remembers the value at start-up
  std::function<void()> reset;    // restores it
};

struct OpInfo {
  enum Arg { None, Int, Float, Bool, String };
  std::string name;
  Arg arg = None;
  // The whole numbers an Int argument may take, where the class documents a narrower range.
  int minInt = std::numeric_limits<int>::min();
  int maxInt = std::numeric_limits<int>::max();
  bool routine = false;  // the operation returns a routine, started under its own name
  std::function<void(Object*, const Value&)> call;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for abstract classes
  uint32_t hooks = 0;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  std::vector<StaticFieldInfo> statics;

  const FieldInfo* FindField(std::string_view n) const;
  const OpInfo* FindOp(std::string_view n) const;
  const StaticFieldInfo* FindStatic(std::string_view n) const;
  bool IsA(const TypeInfo& other) const;
  // Fields of the base classes first.
  template <class F>
  void ForEachField(F&& f) const {
    if (base) base->ForEachField(f);
    for (const FieldInfo& fi : fields) f(fi);
  }
};

namespace Registry {
const TypeInfo* Find(std::string_view name);
const TypeInfo* Of(std::type_index t);
std::vector<const TypeInfo*> All();
// Restores every registered static field to its start-up value.
void ResetStatics();
}  // namespace Registry

template <class T>
const TypeInfo* TypeOf() {
  return Registry::Of(typeid(T));
}

// Converts a reflected argument; throws std::invalid_argument when it does not fit.
int ArgInt(const Value& v);
float ArgFloat(const Value& v);
bool ArgBool(const Value& v);
std::string ArgString(const Value& v);

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& t) : t_(t) {}

  template <class M, class Owner>
  TypeBuilder& field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, C>);
    FieldInfo f;
    f.name = std::move(name);
    f.get = [member](const Object* o) { return FieldCodec<M>::Get(static_cast<const C*>(o)->*member); };
    f.load = [member](Object* o, const nlohmann::json& j, LoadContext& ctx) {
      FieldCodec<M>::Load(static_cast<C*>(o)->*member, j, ctx);
    };
    f.copy = [member](Object* d, const Object* s, const CloneMap& m) {
      FieldCodec<M>::Copy(static_cast<C*>(d)->*member, static_cast<const C*>(s)->*member, m);
    };
    t_.fields.push_back(std::move(f));
    return *this;
  }

  // A value reached through a getter and a setter.
  template <class G, class S>
  TypeBuilder& property(std::string name, G getter, S setter) {
    using M = std::decay_t<decltype((std::declval<const C&>().*getter)())>;
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const Object* o) { return FieldCodec<M>::Get((static_cast<const C*>(o)->*getter)()); };
    f.load = [setter](Object* o, const nlohmann::json& j, LoadContext& ctx) {
      C* c = static_cast<C*>(o);
      auto v = std::make_shared<M>();
      detail::PropertyLoadContext pctx(ctx, [c, v, setter] { (c->*setter)(*v); });
      FieldCodec<M>::Load(*v, j, pctx);
      (c->*setter)(*v);
    };
    f.copy = [getter, setter](Object* d, const Object* s, const CloneMap& m) {
      M v{};
      FieldCodec<M>::Copy(v, (static_cast<const C*>(s)->*getter)(), m);
      (static_cast<C*>(d)->*setter)(v);
    };
    t_.fields.push_back(std::move(f));
    return *this;
  }

  // A value worked out at run time: scripts and the scenario runner read it; a content file
  // that sets it is an error naming the field; copying an object leaves it to the copy.
  template <class G>
  TypeBuilder& readonly(std::string name, G getter) {
    using M = std::decay_t<decltype((std::declval<const C&>().*getter)())>;
    FieldInfo f;
    f.name = std::move(name);
    f.get = [getter](const Object* o) { return FieldCodec<M>::Get((static_cast<const C*>(o)->*getter)()); };
    f.load = [](Object*, const nlohmann::json&, LoadContext&) {
      throw ContentError("read-only: it is worked out at run time");
    };
    f.copy = [](Object*, const Object*, const CloneMap&) {};
    t_.fields.push_back(std::move(f));
    return *this;
  }

  template <class T>
  TypeBuilder& static_field(std::string name, T* ptr) {
    auto initial = std::make_shared<T>();
    StaticFieldInfo f;
    f.name = std::move(name);
    f.get = [ptr] { return FieldCodec<T>::Get(*ptr); };
    f.capture = [ptr, initial] { *initial = *ptr; };
    f.reset = [ptr, initial] { *ptr = *initial; };
    t_.statics.push_back(std::move(f));
    return *this;
  }

  template <class R, class Owner, class... A>
  TypeBuilder& op(std::string name, R (Owner::*fn)(A...)) {
    static_assert(std::is_base_of_v<Owner, C>);
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    OpInfo o;
    o.name = name;
    if constexpr (sizeof...(A) == 1) {
      using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
      if constexpr (std::is_same_v<Arg, int>) o.arg = OpInfo::Int;
      else if constexpr (std::is_same_v<Arg, float>) o.arg = OpInfo::Float;
      else if constexpr (std::is_same_v<Arg, bool>) o.arg = OpInfo::Bool;
      else if constexpr (std::is_same_v<Arg, std::string>) o.arg = OpInfo::String;
      else static_assert(sizeof(Arg) == 0, "argument must be int, float, bool or string");
    }
    if constexpr (std::is_same_v<R, Routine>) {
      static_assert(sizeof...(A) == 0, "routine operations take no argument");
      o.routine = true;
      o.call = [fn, name](Object* obj, const Value&) {
        C* c = static_cast<C*>(obj);
        c->StartCoroutine((c->*fn)(), name);
      };
    } else {
      o.call = [fn](Object* obj, const Value& v) {
        C* c = static_cast<C*>(obj);
        if constexpr (sizeof...(A) == 0) {
          (void)v;
          (c->*fn)();
        } else {
          using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
          if constexpr (std::is_same_v<Arg, int>) (c->*fn)(ArgInt(v));
          else if constexpr (std::is_same_v<Arg, float>) (c->*fn)(ArgFloat(v));
          else if constexpr (std::is_same_v<Arg, bool>) (c->*fn)(ArgBool(v));
          else (c->*fn)(ArgString(v));
        }
      };
    }
    t_.ops.push_back(std::move(o));
    return *this;
  }
  // The range of the whole number that the operation just added takes; a call outside it throws
  // std::invalid_argument.
  TypeBuilder& takes(int lo, int hi) {
    if (t_.ops.empty() || t_.ops.back().arg != OpInfo::Int || lo > hi)
      throw std::logic_error(t_.name + ": takes() follows an operation with a whole-number argument");
    OpInfo& o = t_.ops.back();
    o.minInt = lo;
    o.maxInt = hi;
    o.call = [call = std::move(o.call), lo, hi, name = o.name](Object* obj, const Value& v) {
      const int n = ArgInt(v);
      if (n < lo || n > hi)
        throw std::invalid_argument(name + " takes " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " +
                                    std::to_string(n));
      call(obj, v);
    };
    return *this;
  }

 private:
  TypeInfo& t_;
};

namespace detail {

struct Registration {
  std::string name;
  std::type_index type;
  std::type_index base;  // typeid(void) for a root class
  std::function<std::unique_ptr<Component>()> create;
  uint32_t hooks;
  std::function<void(TypeInfo&)> describe;
};
void Register(Registration r);

template <class C, class B>
struct Registrar {
  explicit Registrar(const char* name) {
    Registration r{name, typeid(C), std::is_void_v<B> ? std::type_index(typeid(void)) : std::type_index(typeid(B)),
                   nullptr, Behaviour::HookMaskOf<C>(), nullptr};
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
      r.create = [] { return std::unique_ptr<Component>(new C()); };
    if constexpr (requires(TypeBuilder<C>& b) { C::Describe(b); })
      r.describe = [](TypeInfo& t) {
        TypeBuilder<C> b(t);
        C::Describe(b);
      };
    Register(std::move(r));
  }
};

}  // namespace detail

}  // namespace engine

// ENGINE_ENUM_NAMES(FillMethod, {"Horizontal", FillMethod::Horizontal}, {"Vertical", ...}): at
// namespace scope, outside any namespace.
#define ENGINE_ENUM_NAMES(E, ...)                                                      \
  template <>                                                                          \
  struct engine::EnumNames<E> {                                                        \
    static constexpr std::pair<std::string_view, E> values[] = {__VA_ARGS__};          \
  }

#define ENGINE_REGISTER(Class, Base) \
  static const ::engine::detail::Registrar<Class, Base> engine_registrar_##Class(#Class)
#define ENGINE_REGISTER_ROOT(Class) \
  static const ::engine::detail::Registrar<Class, void> engine_registrar_##Class(#Class)
