#pragma once
// Rich-text markup in UI texts: <b>, <i>, <size=n>, <color=name>, <color=#rrggbb> and
// <color=#rrggbbaa>, nested. The string itself keeps its markup; parsing turns it into styled runs
// for drawing and measuring. A tag that is unknown, malformed, never closed or closed out of
// order is not markup: it shows as the characters it is.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct TextStyle {
  Color color{1, 1, 1, 1};
  bool bold = false;
  bool italic = false;
  int size = 14;
  bool operator==(const TextStyle&) const = default;
};

struct TextRun {
  std::string text;
  TextStyle style;
  bool operator==(const TextRun&) const = default;
};

// The runs of `text` starting from `base`; adjacent runs of one style are merged, empty ones
// dropped.
std::vector<TextRun> ParseRichText(std::string_view text, const TextStyle& base);

// "red", "orange", "#ff8000", "#ff800080"; nothing for anything else.
std::optional<Color> ParseRichTextColor(std::string_view value);

// The text without its markup (what a reader sees).
std::string StripRichText(std::string_view text);

}  // namespace engine
