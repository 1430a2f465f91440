#pragma once
// TrueType fonts from content/fonts, for measuring and drawing text.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// A glyph's coverage bitmap, one byte a pixel, rows from the top. x0, y0 place its top-left
// corner from the pen position on the baseline, in pixels with y down.
struct GlyphBitmap {
  int width = 0, height = 0;
  int x0 = 0, y0 = 0;
  std::vector<unsigned char> coverage;
};

class Font {
 public:
  // "DejaVuSans" reads content/fonts/DejaVuSans.ttf once; with bold, "<name>-Bold.ttf" when there
  // is one. Null (with one error line in the log) for a missing or unreadable file.
  static const Font* Get(std::string_view name, bool bold = false);

  const std::string& name() const { return name_; }
  // In pixels for a font size of `size` pixels to the em.
  float Advance(uint32_t cp, float size) const;
  float Kerning(uint32_t a, uint32_t b, float size) const;
  float Ascent(float size) const;
  float Descent(float size) const;  // negative: below the baseline
  float LineHeight(float size) const;
  // Width of one line of text (no line breaks).
  float LineWidth(std::string_view utf8Text, float size) const;
  // The glyph of `cp` drawn at `size` pixels to the em; empty for blanks and missing glyphs.
  GlyphBitmap Rasterise(uint32_t cp, float size) const;
  const std::vector<unsigned char>& data() const { return data_; }

  ~Font();

 private:
  Font() = default;
  struct Info;
  std::string name_;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  float unitsToEm_ = 0;  // font units to pixels at size 1
  // In font units, filled as glyphs are asked for.
  mutable std::unordered_map<uint32_t, int> advances_;
  mutable std::unordered_map<uint64_t, int> kerning_;
};

}  // namespace engine
