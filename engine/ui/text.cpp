#include "engine/ui/text.h"

#include <algorithm>

#include "engine/ui/enum_codec.h"
#include "engine/ui/font.h"

ENGINE_UI_ENUM(engine::FontStyle, 4, {"Normal", engine::FontStyle::Normal}, {"Bold", engine::FontStyle::Bold},
               {"Italic", engine::FontStyle::Italic}, {"BoldAndItalic", engine::FontStyle::BoldAndItalic});
ENGINE_UI_ENUM(engine::TextAnchor, 9, {"UpperLeft", engine::TextAnchor::UpperLeft},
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

std::vector<Line> Measure(const Text& t) {
  std::vector<Line> lines(1);
  for (const TextRun& r : t.Runs()) {
    const Font* f = Font::Get(t.font, r.style.bold);
    size_t start = 0;
    while (true) {
      size_t nl = r.text.find('\n', start);
      std::string_view part = std::string_view(r.text).substr(start, nl == std::string::npos ? nl : nl - start);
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

float Text::preferredHeight() const {
  const Font* f = Font::Get(font, false);
  if (!f) return 0;
  float h = 0;
  for (const Line& l : Measure(*this)) h += f->LineHeight(float(l.size ? l.size : fontSize)) * lineSpacing;
  return h;
}

void Text::Describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text)
      .field("supportRichText", &Text::supportRichText)
      .field("font", &Text::font)
      .field("fontSize", &Text::fontSize)
      .field("fontStyle", &Text::fontStyle)
      .field("alignment", &Text::alignment)
      .field("lineSpacing", &Text::lineSpacing);
}

ENGINE_REGISTER(Text, Graphic);

}  // namespace engine
