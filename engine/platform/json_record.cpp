#include "engine/platform/json_record.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine::detail {

std::string JsonKindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return fmt::format("the integer {}", j.dump());
    case nlohmann::json::value_t::number_float: return fmt::format("the number {}", j.dump());
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::object: return "an object";
    default: return "an unsupported value";
  }
}

void ThrowWrongType(const std::string& path, const char* expected, const nlohmann::json& j) {
  throw JsonError(JsonErrorKind::WrongType, path,
                  fmt::format("field \"{}\": expected {}, got {}", path, expected, JsonKindName(j)));
}

std::string FieldPath(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

nlohmann::json ParseJson(std::string_view text) {
  try {
    return nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // e.byte is 1-based: the character at which parsing stopped.
    size_t stop = e.byte == 0 ? 0 : std::min(e.byte - 1, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < stop; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string what = e.what();
    // Keep nlohmann's explanation without its own prefix and position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    throw JsonError(JsonErrorKind::Parse, "",
                    fmt::format("JSON parse error at line {}, column {}: {}", line, column, what), line, column);
  }
}

}  // namespace engine::detail
