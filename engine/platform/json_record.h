#pragma once
// JSON objects read into C++ records. A record describes its fields once:
//
//   struct AdStatusResponse {
//     bool Ad_Status = false;
//     static void Describe(engine::JsonRecord<AdStatusResponse>& r) {
//       r.optional("Ad_Status", &AdStatusResponse::Ad_Status);
//     }
//   };
//   AdStatusResponse a = engine::FromJson<AdStatusResponse>(body);   // throws JsonError
//
// Field types: bool, int, int64_t, float, double, std::string, std::vector<T>, std::optional<T>
// (null reads as empty) and nested records. Integers must be JSON integers that fit; floats take
// any number. Members the record does not describe are ignored; a missing optional field keeps
// the record's default. Reading builds a fresh record, so a failed read changes nothing.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

// Deeper nesting is refused when parsing, so nothing that walks a parsed document recurses
// without end. The deepest real document (a scene) nests about 20 levels.
inline constexpr size_t kMaxJsonDepth = 512;

enum class JsonErrorKind { Parse, NotAnObject, MissingField, WrongType };

class JsonError : public std::runtime_error {
 public:
  JsonError(JsonErrorKind kind, std::string field, std::string message, size_t line = 0, size_t column = 0)
      : std::runtime_error(std::move(message)), kind(kind), field(std::move(field)), line(line), column(column) {}
  JsonErrorKind kind;
  std::string field;  // path of the field ("items[2].name"); empty for the document itself
  size_t line, column;  // where a parse error was found (1-based), else 0
};

template <class T>
class JsonRecord;

namespace detail {

template <class T>
concept JsonRecordType = requires(JsonRecord<T>& r) { T::Describe(r); };

std::string JsonKindName(const nlohmann::json& j);
[[noreturn]] void ThrowWrongType(const std::string& path, const char* expected, const nlohmann::json& j);
std::string FieldPath(const std::string& parent, std::string_view name);

template <class T>
struct JsonCodec;

template <>
struct JsonCodec<bool> {
  static void Read(const nlohmann::json& j, bool& out, const std::string& path) {
    if (!j.is_boolean()) ThrowWrongType(path, "a boolean", j);
    out = j.get<bool>();
  }
};

template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct JsonCodec<I> {
  static void Read(const nlohmann::json& j, I& out, const std::string& path) {
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v > uint64_t(std::numeric_limits<I>::max())) ThrowWrongType(path, "an integer in range", j);
      out = I(v);
    } else if (j.is_number_integer()) {
      auto v = j.get<int64_t>();
      if (v < int64_t(std::numeric_limits<I>::min()) ||
          (v > 0 && uint64_t(v) > uint64_t(std::numeric_limits<I>::max())))
        ThrowWrongType(path, "an integer in range", j);
      out = I(v);
    } else {
      ThrowWrongType(path, "an integer", j);
    }
  }
};

template <class F>
  requires std::is_floating_point_v<F>
struct JsonCodec<F> {
  static void Read(const nlohmann::json& j, F& out, const std::string& path) {
    if (!j.is_number()) ThrowWrongType(path, "a number", j);
    if (!(std::abs(j.get<double>()) <= double(std::numeric_limits<F>::max()))) ThrowWrongType(path, "a number in range", j);
    out = j.get<F>();
  }
};

template <>
struct JsonCodec<std::string> {
  static void Read(const nlohmann::json& j, std::string& out, const std::string& path) {
    if (!j.is_string()) ThrowWrongType(path, "a string", j);
    out = j.get<std::string>();
  }
};

template <class T>
struct JsonCodec<std::vector<T>> {
  static void Read(const nlohmann::json& j, std::vector<T>& out, const std::string& path) {
    if (!j.is_array()) ThrowWrongType(path, "an array", j);
    std::vector<T> v(j.size());
    for (size_t i = 0; i < j.size(); ++i) JsonCodec<T>::Read(j[i], v[i], path + "[" + std::to_string(i) + "]");
    out = std::move(v);
  }
};

template <class T>
struct JsonCodec<std::optional<T>> {
  static void Read(const nlohmann::json& j, std::optional<T>& out, const std::string& path) {
    if (j.is_null()) {
      out.reset();
      return;
    }
    T v{};
    JsonCodec<T>::Read(j, v, path);
    out = std::move(v);
  }
};

template <JsonRecordType T>
struct JsonCodec<T> {
  static void Read(const nlohmann::json& j, T& out, const std::string& path) {
    if (!j.is_object()) {
      if (path.empty())
        throw JsonError(JsonErrorKind::NotAnObject, path, "expected a JSON object, got " + JsonKindName(j));
      ThrowWrongType(path, "an object", j);
    }
    JsonRecord<T>::Read(j, out, path);
  }
};

}  // namespace detail

// Parses a JSON text. JsonError (Parse) gives the line and column of the first fault: a syntax
// error, a number too large for a double (1e999) or nesting deeper than kMaxJsonDepth.
nlohmann::json ParseJson(std::string_view text);

template <class T>
class JsonRecord {
 public:
  // A member that must be present.
  template <class M>
  JsonRecord& required(std::string name, M T::*member) {
    return add(std::move(name), member, true);
  }
  // A member that keeps the record's default when absent.
  template <class M>
  JsonRecord& optional(std::string name, M T::*member) {
    return add(std::move(name), member, false);
  }

  static void Read(const nlohmann::json& j, T& out, const std::string& path) {
    for (const Field& f : Fields()) {
      std::string fp = detail::FieldPath(path, f.name);
      auto it = j.find(f.name);
      if (it == j.end()) {
        if (f.required) throw JsonError(JsonErrorKind::MissingField, fp, "missing field \"" + fp + "\"");
        continue;
      }
      f.read(*it, out, fp);
    }
  }

 private:
  struct Field {
    std::string name;
    bool required;
    std::function<void(const nlohmann::json&, T&, const std::string&)> read;
  };

  template <class M>
  JsonRecord& add(std::string name, M T::*member, bool required) {
    fields_.push_back({std::move(name), required, [member](const nlohmann::json& j, T& out, const std::string& p) {
                         detail::JsonCodec<M>::Read(j, out.*member, p);
                       }});
    return *this;
  }

  static const std::vector<Field>& Fields() {
    static const std::vector<Field> fields = [] {
      JsonRecord r;
      T::Describe(r);
      return std::move(r.fields_);
    }();
    return fields;
  }

  std::vector<Field> fields_;
};

// Reads a parsed value or a JSON text into a new record; throws JsonError.
template <detail::JsonRecordType T, class J>
  requires std::is_same_v<J, nlohmann::json>
T FromJson(const J& j) {
  T out{};
  detail::JsonCodec<T>::Read(j, out, "");
  return out;
}
template <detail::JsonRecordType T>
T FromJson(std::string_view text) {
  return FromJson<T>(ParseJson(text));
}

}  // namespace engine
