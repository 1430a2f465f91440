/*
 * Loads TrueType faces through stb_truetype and turns their metrics and outlines into pixel
 * measures and coverage bitmaps. Font::Get hands out pointers from a process-wide cache, which
 * keeps ownership until a reset clears it, so a caller must not hold a pointer across a reset.
 * Metrics stay in font units and are scaled on each call, so one loaded face serves every size.
 * Advances and kerning pairs are remembered in mutable maps, which is how const measuring calls
 * can fill them.
 */
#include "engine/ui/font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/ui/utf8.h"

namespace engine {

// Defined here so that the header needs no stb types; the metrics are in font units.
struct Font::Info {
  stbtt_fontinfo font;
  int ascent = 0, descent = 0, lineGap = 0;
};

namespace {
// Missing files stay null, so the error is logged once.
std::map<std::string, std::unique_ptr<Font>, std::less<>>& Cache() {
  static std::map<std::string, std::unique_ptr<Font>, std::less<>> c;
  return c;
}
// Exists for its side effect: initialising it registers the hook that empties the cache on reset.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Cache().clear(); });
  return true;
}();
}  // namespace

// Must stay in this file, where Info is complete, because unique_ptr needs the full type to delete
// it.
Font::~Font() = default;

const Font* Font::Get(std::string_view name, bool bold) {
  std::string key = std::string(name) + (bold ? "-Bold" : "");
  auto& cache = Cache();
  if (auto it = cache.find(key); it != cache.end()) {
    // A null entry under a bold key means the face failed before, so the lookup falls back to the
    // regular one without touching the disk again.
    if (it->second || !bold) return it->second.get();
    return Get(name, false);
  }
  auto file = Content::File("fonts/" + key + ".ttf");
  std::ifstream in(file, std::ios::binary);
  std::unique_ptr<Font> f;
  if (in) {
    f.reset(new Font());
    f->name_ = key;
    // The stb font info keeps a pointer into these bytes, so data_ must be filled before
    // stbtt_InitFont and left unchanged afterwards.
    f->data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    f->info_ = std::make_unique<Info>();
    int offset = stbtt_GetFontOffsetForIndex(f->data_.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&f->info_->font, f->data_.data(), offset)) {
      LogError("font " + file.string() + " is not a TrueType font");
      f.reset();
    } else {
      stbtt_GetFontVMetrics(&f->info_->font, &f->info_->ascent, &f->info_->descent, &f->info_->lineGap);
      f->unitsToEm_ = stbtt_ScaleForMappingEmToPixels(&f->info_->font, 1.0f);
    }
  } else if (!bold) {
    LogError("font " + file.string() + " cannot be read");
  }
  const Font* out = f.get();
  // Failures are stored too, as null; the entry must be in place before the fallback below
  // returns.
  cache[key] = std::move(f);
  if (!out && bold) return Get(name, false);  // no bold face: the regular one
  return out;
}

// With 2048 units to the em, an advance of 1024 units at size 20 gives 1024 / 2048 * 20 = 10
// pixels.
float Font::Advance(uint32_t cp, float size) const {
  auto it = advances_.find(cp);
  if (it == advances_.end()) {
    int adv = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&info_->font, int(cp), &adv, &lsb);
    it = advances_.emplace(cp, adv).first;
  }
  return float(it->second) * unitsToEm_ * size;
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
  // The first character takes the high 32 bits, so the pairs (a, b) and (b, a) get separate
  // entries.
  uint64_t key = (uint64_t(a) << 32) | b;
  auto it = kerning_.find(key);
  if (it == kerning_.end()) it = kerning_.emplace(key, stbtt_GetCodepointKernAdvance(&info_->font, int(a), int(b))).first;
  return float(it->second) * unitsToEm_ * size;
}

// Em mapping is linear in the size.
float Font::Ascent(float size) const { return float(info_->ascent) * unitsToEm_ * size; }
float Font::Descent(float size) const { return float(info_->descent) * unitsToEm_ * size; }
float Font::LineHeight(float size) const {
  // Descent is negative, so subtracting it adds the depth below the baseline.
  return float(info_->ascent - info_->descent + info_->lineGap) * unitsToEm_ * size;
}

float Font::LineWidth(std::string_view text, float size) const {
  float w = 0;
  uint32_t prev = 0;
  for (uint32_t cp : utf8::Decode(text)) {
    // Zero marks the start of the line, where there is no pair to kern.
    if (prev) w += Kerning(prev, cp, size);
    w += Advance(cp, size);
    prev = cp;
  }
  return w;
}

}  // namespace engine

namespace engine {

GlyphBitmap Font::Rasterise(uint32_t cp, float size) const {
  GlyphBitmap g;
  float scale = unitsToEm_ * size;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&info_->font, int(cp), scale, scale, &x0, &y0, &x1, &y1);
  // An empty box means there is nothing to draw, and the bitmap goes back with zero size and no
  // coverage.
  if (x1 <= x0 || y1 <= y0) return g;
  g.width = x1 - x0;
  g.height = y1 - y0;
  g.x0 = x0;
  g.y0 = y0;
  g.coverage.assign(size_t(g.width) * size_t(g.height), 0);
  // The stride equals the width, so rows are packed without padding.
  stbtt_MakeCodepointBitmap(&info_->font, g.coverage.data(), g.width, g.height, g.width, scale, scale, int(cp));
  return g;
}

}  // namespace engine
