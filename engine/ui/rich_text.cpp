/*
 * Turns text with b, i, size and color tags into runs of uniformly styled text. Tokenize splits
 * the input into literals and recognised tags, Pair turns tags without a partner back into
 * literals, and ParseRichText walks the result with a stack of styles. Malformed markup is
 * therefore shown as written instead of raising an error. Tokens are views into the caller's text,
 * which must outlive the parse; the finished runs own their strings.
 */
#include "engine/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <utility>

namespace engine {
namespace {

// raw is kept for tags as well, so one that turns out to be unpaired can be shown unchanged.
struct Token {
  enum Kind { Literal, Open, Close } kind = Literal;
  std::string_view raw;   // as written
  std::string_view name;  // b, i, size, color
  TextStyle change;       // what an opening tag sets
  bool paired = false;
};

// The whole value must be a positive integer that fits an int: "12" passes, while "12px", "0" and
// "-3" are refused.
std::optional<int> ParseSize(std::string_view v) {
  int n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n <= 0) return std::nullopt;
  return n;
}

// Strips one pair of matching quotes; with a lone or mismatched quote the value stays as it is.
std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

// Reads the tag between '<' and '>'; Literal when it is not one we know.
Token ReadTag(std::string_view raw, std::string_view inner) {
  // Starts as Literal, so each early return below leaves an unknown tag or bad value as text.
  // Names must match exactly: "<B>" is not a tag.
  Token t;
  t.raw = raw;
  if (inner.starts_with('/')) {
    std::string_view n = inner.substr(1);
    if (n == "b" || n == "i" || n == "size" || n == "color") {
      t.kind = Token::Close;
      t.name = n;
    }
    return t;
  }
  if (inner == "b" || inner == "i") {
    t.kind = Token::Open;
    t.name = inner;
    return t;
  }
  size_t eq = inner.find('=');
  if (eq == std::string_view::npos) return t;
  std::string_view n = inner.substr(0, eq), v = Unquote(inner.substr(eq + 1));
  if (n == "size") {
    if (auto s = ParseSize(v)) {
      t.kind = Token::Open;
      t.name = n;
      t.change.size = *s;
    }
  } else if (n == "color") {
    if (auto c = ParseRichTextColor(v)) {
      t.kind = Token::Open;
      t.name = n;
      t.change.color = *c;
    }
  }
  return t;
}

std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> out;
  size_t i = 0, literalStart = 0;
  // Emits the text gathered since the last recognised tag; nothing is added when two tags are
  // adjacent.
  auto flush = [&](size_t end) {
    if (end <= literalStart) return;
    Token t;
    t.raw = text.substr(literalStart, end - literalStart);
    out.push_back(t);
  };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    size_t close = text.find('>', i + 1);
    size_t nextOpen = text.find('<', i + 1);
    // Another '<' before the next '>' means this one opens no tag. In "a < b <i>c</i>" the first
    // '<' stays text and "<i>" is still found.
    if (close == std::string_view::npos || (nextOpen != std::string_view::npos && nextOpen < close)) {
      ++i;  // a lone '<'
      continue;
    }
    Token t = ReadTag(text.substr(i, close - i + 1), text.substr(i + 1, close - i - 1));
    if (t.kind == Token::Literal) {
      i = close + 1;  // stays part of the literal text
      continue;
    }
    flush(i);
    out.push_back(t);
    i = close + 1;
    // Moved only after a recognised tag, so unknown ones stay joined to the text around them.
    literalStart = i;
  }
  flush(text.size());
  return out;
}

// Pairs each closing tag with the innermost open tag of its name; what stays unpaired is text.
void Pair(std::vector<Token>& tokens) {
  std::vector<size_t> open;
  for (size_t i = 0; i < tokens.size(); ++i) {
    Token& t = tokens[i];
    if (t.kind == Token::Open) {
      open.push_back(i);
    } else if (t.kind == Token::Close) {
      // Only the top of the stack is compared, so paired tags nest properly. In "<b><i></b></i>"
      // the "</b>" meets i and stays text, "</i>" then closes i, and "<b>" is left unpaired.
      if (!open.empty() && tokens[open.back()].name == t.name) {
        tokens[open.back()].paired = true;
        t.paired = true;
        open.pop_back();
      }
    }
  }
  // From here on the remaining Open and Close tokens balance, which ParseRichText relies on when
  // it pops its stack.
  for (Token& t : tokens)
    if (!t.paired) t.kind = Token::Literal;
}

}  // namespace

// Accepts '#' with 6 or 8 hex digits, or a lower-case name from the table. Quotes must already be
// removed, as ReadTag does.
std::optional<Color> ParseRichTextColor(std::string_view v) {
  static const std::pair<std::string_view, uint32_t> kNames[] = {
      {"aqua", 0x00ffffff},    {"black", 0x000000ff},   {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
      {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff},  {"green", 0x008000ff},
      {"grey", 0x808080ff},    {"gray", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},
      {"magenta", 0xff00ffff}, {"maroon", 0x800000ff},  {"navy", 0x000080ff},      {"olive", 0x808000ff},
      {"orange", 0xffa500ff},  {"purple", 0x800080ff},  {"red", 0xff0000ff},       {"silver", 0xc0c0c0ff},
      {"teal", 0x008080ff},    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
  };
  uint32_t rgba = 0;
  bool found = false;
  if (v.starts_with('#')) {
    std::string_view hex = v.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    // Checked up front because from_chars would stop quietly at the first bad digit and keep the
    // part before it.
    for (char c : hex)
      if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    std::from_chars(hex.data(), hex.data() + hex.size(), rgba, 16);
    // Colours are packed as red, green, blue, alpha from the high byte down. Six digits get full
    // alpha: "#ff8000" becomes 0xff8000ff.
    if (hex.size() == 6) rgba = (rgba << 8) | 0xff;
    found = true;
  } else {
    for (auto& [n, c] : kNames)
      if (n == v) {
        rgba = c;
        found = true;
      }
  }
  if (!found) return std::nullopt;
  auto byte = [&](int shift) { return float((rgba >> shift) & 0xff) / 255.0f; };
  return Color{byte(24), byte(16), byte(8), byte(0)};
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base) {
  std::vector<Token> tokens = Tokenize(text);
  Pair(tokens);
  std::vector<TextRun> runs;
  // The top is the style in force. The base stays at the bottom, since each pop matches an earlier
  // push.
  std::vector<TextStyle> stack{base};
  auto append = [&](std::string_view s) {
    if (s.empty()) return;
    // Starts a run only when the style changes, so "a<b></b>b" yields the single run "ab".
    if (runs.empty() || runs.back().style != stack.back()) runs.push_back({std::string(), stack.back()});
    runs.back().text += s;
  };
  for (const Token& t : tokens) {
    switch (t.kind) {
      case Token::Literal:
        append(t.raw);
        break;
      case Token::Open: {
        // Copies the enclosing style and changes one property, so nested tags add up and closing
        // one restores what was there before.
        TextStyle s = stack.back();
        if (t.name == "b") s.bold = true;
        else if (t.name == "i") s.italic = true;
        else if (t.name == "size") s.size = t.change.size;
        else s.color = t.change.color;
        stack.push_back(s);
        break;
      }
      case Token::Close:
        stack.pop_back();
        break;
    }
  }
  return runs;
}

// Uses the same parser, so it removes just the tags that would take effect: "<b>hi</b> <b>"
// becomes "hi <b>". The default base style has no influence on the text.
std::string StripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : ParseRichText(text, {})) out += r.text;
  return out;
}

}  // namespace engine
