/*
 * Reads enum fields from JSON against a fixed table of names and values. ENGINE_UI_ENUM
 * specialises FieldCodec for one enum, and its Load passes the table to LoadWith, which either
 * assigns a listed value or throws ContentError and leaves the field untouched.
 */
#pragma once
// Enum fields of the UI classes read from scene files by name ("Filled") or by number (3).
#include <nlohmann/json.hpp>

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/reflect.h"

namespace engine::event_detail {

// N must equal the number of pairs: spare entries would hold an empty name and the value 0, and
// both would be accepted.
template <class E, size_t N>
struct NamedEnumCodec : PlainCodec<E> {
  using Names = std::array<std::pair<std::string_view, E>, N>;
  static Value Get(const E& v) { return int(v); }
  // Names must match exactly, including case. Numbers are checked too: with values 0 to 2 listed,
  // 3 throws instead of being cast.
  static void LoadWith(const Names& names, E& f, const nlohmann::json& j) {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      for (auto& [n, e] : names)
        if (n == s) {
          f = e;
          return;
        }
      std::string known;
      for (auto& [n, e] : names) known += (known.empty() ? "" : ", ") + std::string(n);
      throw ContentError("unknown value \"" + s + "\" (expected one of " + known + ")");
    }
    int i = LoadContext::Int(j);
    for (auto& [n, e] : names)
      if (int(e) == i) {
        f = e;
        return;
      }
    throw ContentError("value " + std::to_string(i) + " is out of range");
  }
};

}  // namespace engine::event_detail

// Declares the scene-file codec of an enum from a list of {"Name", Enum::Name} pairs.
#define ENGINE_UI_ENUM(E, N, ...)                                                              \
  template <>                                                                                  \
  struct engine::FieldCodec<E> : engine::event_detail::NamedEnumCodec<E, N> {                     \
    static void Load(E& f, const nlohmann::json& j, engine::LoadContext&) {                    \
      static const Names names{{__VA_ARGS__}};                                                 \
      LoadWith(names, f, j);                                                                   \
    }                                                                                          \
  }
