/*
 * Parses JSON text into an nlohmann document under a nesting limit, and words the errors and field
 * paths for the record readers in the header. ParseJson feeds parser events through
 * BoundedBuilder, which forwards them to nlohmann's builder. When parsing fails, a kept fault
 * supplies the offset and reason; no fault means the depth check refused, and TooDeepAt scans the
 * text again for the bracket. The offset then becomes a line and column.
 */
#include "engine/platform/json_record.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <tuple>

namespace engine::detail {

// Numbers show their value because range failures are worded here too: 5000000000 read into an int
// gives "got the integer 5000000000".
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

// The root has an empty path, so its members get no leading dot; "items[2]" and "name" give
// "items[2].name".
std::string FieldPath(const std::string& parent, std::string_view name) {
  return parent.empty() ? std::string(name) : parent + "." + std::string(name);
}

}  // namespace engine::detail

namespace engine {
namespace {

using json = nlohmann::json;

// nlohmann's own document builder, with the nesting counted and the first fault kept.
class BoundedBuilder {
 public:
  explicit BoundedBuilder(json& root) : dom_(root, false) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool key(json::string_t& k) { return dom_.key(k); }
  // The count rises before the test, so level 512 passes and level 513 returns false, which stops
  // the parser without a parse_error call and leaves fault_ empty.
  bool start_object(std::size_t n) { return ++depth_ <= kMaxJsonDepth && dom_.start_object(n); }
  bool start_array(std::size_t n) { return ++depth_ <= kMaxJsonDepth && dom_.start_array(n); }
  bool end_object() { return --depth_, dom_.end_object(); }
  bool end_array() { return --depth_, dom_.end_array(); }

  // Positions count the bytes read, so a syntax error at position 5 is offset 4. In `[1e999]` the
  // overflow (id 406) comes at position 6 with a 5-character token, giving offset 1, where the
  // number starts.
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) {
    std::string what = e.what();
    // Keep nlohmann's explanation without its own prefix and position.
    if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
    else if (auto q = what.find("] "); q != std::string::npos) what = what.substr(q + 2);
    // A syntax error stops at the character it could not take; an overflowing number at its end.
    fault_ = {e.id == 406 ? position - std::min(position, token.size()) : (position == 0 ? 0 : position - 1), what};
    return false;
  }

  // Where parsing stopped (a 0-based offset) and why, when the text is at fault; empty when the
  // nesting is.
  const std::optional<std::pair<size_t, std::string>>& fault() const { return fault_; }

 private:
  nlohmann::detail::json_sax_dom_parser<json> dom_;
  size_t depth_ = 0;
  std::optional<std::pair<size_t, std::string>> fault_;
};

// The offset of the bracket that opens level kMaxJsonDepth + 1 of a text that is valid up to it.
size_t TooDeepAt(std::string_view text) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Skips the escaped character, so the quote in `\"` does not end the string and brackets
      // after it stay uncounted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return text.size();
}

}  // namespace

json ParseJson(std::string_view text) {
  json doc;
  BoundedBuilder builder(doc);
  if (json::sax_parse(text.begin(), text.end(), &builder)) return doc;
  size_t stop;
  std::string what;
  if (builder.fault()) {
    std::tie(stop, what) = *builder.fault();
  } else {
    stop = TooDeepAt(text);
    what = fmt::format("nesting deeper than {} levels", kMaxJsonDepth);
  }
  stop = std::min(stop, text.size());
  size_t line = 1, column = 1;
  for (size_t i = 0; i < stop; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  throw JsonError(JsonErrorKind::Parse, "", fmt::format("JSON parse error at line {}, column {}: {}", line, column, what),
                  line, column);
}

}  // namespace engine
