/*
 * Turns a text component's string into styled runs, measures them and breaks them into lines for
 * drawing. Runs feeds both paths: Measure splits at newlines alone and serves the preferred sizes,
 * while Layout also wraps at spaces to a given width. Both choose a font by boldness for widths,
 * but take line heights from the regular font and the largest size on the line. A missing font
 * gives zero sizes instead of failing.
 */
#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/font.h"

ENGINE_ENUM_NAMES(engine::FontStyle, {"Normal", engine::FontStyle::Normal}, {"Bold", engine::FontStyle::Bold},
               {"Italic", engine::FontStyle::Italic}, {"BoldAndItalic", engine::FontStyle::BoldAndItalic});
ENGINE_ENUM_NAMES(engine::HorizontalWrapMode, {"Wrap", engine::HorizontalWrapMode::Wrap},
               {"Overflow", engine::HorizontalWrapMode::Overflow});
ENGINE_ENUM_NAMES(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
               {"UpperCenter", engine::TextAnchor::UpperCenter}, {"UpperRight", engine::TextAnchor::UpperRight},
               {"MiddleLeft", engine::TextAnchor::MiddleLeft}, {"MiddleCenter", engine::TextAnchor::MiddleCenter},
               {"MiddleRight", engine::TextAnchor::MiddleRight}, {"LowerLeft", engine::TextAnchor::LowerLeft},
               {"LowerCenter", engine::TextAnchor::LowerCenter}, {"LowerRight", engine::TextAnchor::LowerRight});

namespace engine {

std::vector<TextRun> Text::Runs() const {
  TextStyle base;
  base.color = color;
  base.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
  base.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
  base.size = fontSize;
  if (!supportRichText) {
    // Keeps to ParseRichText's rule that there are no empty runs.
    if (text.empty()) return {};
    return {{text, base}};
  }
  return ParseRichText(text, base);
}

namespace {
struct Line {
  float width = 0;
  int size = 0;  // the largest font size on the line
};

// Starts with one line, so empty text still has the height of a line. A line can be made of
// several runs, and each newline opens another.
std::vector<Line> Measure(const Text& t) {
  std::vector<Line> lines(1);
  for (const TextRun& r : t.Runs()) {
    const Font* f = Font::Get(t.font, r.style.bold);
    size_t start = 0;
    while (true) {
      size_t nl = r.text.find('\n', start);
      std::string_view part = std::string_view(r.text).substr(start, nl == std::string::npos ? nl : nl - start);
      // A newline counts towards the line it ends, so a blank line gets the size of the run its
      // newline is in. A line with neither keeps 0, which preferredHeight replaces by fontSize.
      if (!part.empty() || nl != std::string::npos) lines.back().size = std::max(lines.back().size, r.style.size);
      if (f) lines.back().width += f->LineWidth(part, float(r.style.size));
      if (nl == std::string::npos) break;
      lines.emplace_back();
      start = nl + 1;
    }
  }
  return lines;
}
}  // namespace

float Text::preferredWidth() const {
  float w = 0;
  for (const Line& l : Measure(*this)) w = std::max(w, l.width);
  return w;
}

// Depends on explicit newlines and not on the rectangle's width, so lines added by wrapping are
// not counted.
float Text::preferredHeight() const {
  const Font* f = Font::Get(font, false);
  if (!f) return 0;
  float h = 0;
  for (const Line& l : Measure(*this)) h += f->LineHeight(float(l.size ? l.size : fontSize)) * lineSpacing;
  return h;
}

namespace {
void AppendRun(TextLine& line, std::string_view text, const TextStyle& style) {
  if (text.empty()) return;
  // Joins neighbouring pieces of one style, so the words and spaces Layout cut apart become one
  // run again.
  if (line.runs.empty() || line.runs.back().style != style) line.runs.push_back({std::string(), style});
  line.runs.back().text += text;
}
}  // namespace

// Fills lines greedily, one piece at a time, where a piece is a stretch of spaces or of other
// characters. A word is placed when it is reached; spaces are held back, and are dropped if the
// line ends before another word.
std::vector<TextLine> Text::Layout(float width) const {
  const Font* regular = Font::Get(font, false);
  // The height is taken once at size 1 and multiplied by each line's largest size.
  float lineHeightPerSize = regular ? regular->LineHeight(1) * lineSpacing : 0;
  bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
  std::vector<TextLine> lines(1);
  int lineSize = 0;  // largest font size on the current line
  // Spaces wait until the next word shows whether they stay on this line.
  std::vector<std::pair<std::string, TextStyle>> spaces;
  float spacesWidth = 0;
  auto endLine = [&] {
    lines.back().height = lineHeightPerSize * float(lineSize ? lineSize : fontSize);
    lines.emplace_back();
    lineSize = 0;
    spaces.clear();
    spacesWidth = 0;
  };
  for (const TextRun& r : Runs()) {
    const Font* f = Font::Get(font, r.style.bold);
    auto measure = [&](std::string_view s) { return f ? f->LineWidth(s, float(r.style.size)) : 0.0f; };
    std::string_view rest = r.text;
    while (!rest.empty()) {
      if (rest.front() == '\n') {
        lineSize = std::max(lineSize, r.style.size);
        endLine();
        rest.remove_prefix(1);
        continue;
      }
      size_t n = 0;
      bool space = rest.front() == ' ';
      while (n < rest.size() && rest[n] != '\n' && (rest[n] == ' ') == space) ++n;
      std::string_view piece = rest.substr(0, n);
      rest.remove_prefix(n);
      float w = measure(piece);
      if (space) {
        // Copied because spaces left at the end are used after the loop, when the runs they came
        // from are gone.
        spaces.push_back({std::string(piece), r.style});
        spacesWidth += w;
        continue;
      }
      TextLine* line = &lines.back();
      // At width 100, a line of 60 with a space of 5 takes a word of 35 but not one of 40. A line
      // without runs accepts its word however wide, since a new line would offer no more space.
      if (wrap && !line->runs.empty() && line->width + spacesWidth + w > width) {
        endLine();
        // Fetched again because adding a line can move the vector's elements.
        line = &lines.back();
      } else {
        for (auto& [sp, st] : spaces) AppendRun(*line, sp, st);
        line->width += spacesWidth;
      }
      spaces.clear();
      spacesWidth = 0;
      AppendRun(*line, piece, r.style);
      line->width += w;
      lineSize = std::max(lineSize, r.style.size);
    }
  }
  // Trailing spaces stay on the last line.
  for (auto& [sp, st] : spaces) AppendRun(lines.back(), sp, st);
  lines.back().width += spacesWidth;
  lines.back().height = lineHeightPerSize * float(lineSize ? lineSize : fontSize);
  return lines;
}

std::vector<TextLine> Text::Layout() const {
  RectTransform* rt = rectTransform();
  // Without a rectangle the width is 0, so wrapping text puts each word that has a width on a line
  // of its own.
  return Layout(rt ? rt->rect().width : 0);
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("supportRichText", &Text::supportRichText)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("lineSpacing", &Text::lineSpacing)
      .field("horizontalOverflow", &Text::horizontalOverflow);
}

ENGINE_REGISTER(Text, Graphic);

}  // namespace engine
