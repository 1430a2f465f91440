/*
 * Packs glyphs and small sprites into shared texture pages, so that UI drawing can keep to few
 * textures. Glyph and SpriteRegion look in their cache first; on a miss they get the pixels, take
 * a spot from Place, upload them and remember the region. Entries are never evicted: pages only
 * grow in number until the context goes, when the hook drops pages and caches together. A miss
 * needs a current context.
 */
#include "engine/render/gl/ui_atlas.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/context.h"
#include "engine/render/gl/textures.h"
#include "engine/render/sprite.h"
#include "engine/ui/font.h"

namespace engine::gl {

namespace {

// A page: a screen's glyphs and small sprites fill a few hundred rows of it; more pages come as
// they are needed.
constexpr int kPageWidth = 1024, kPageHeight = 512;
constexpr int kPad = 1;           // texels around each entry, so filtering never reads a neighbour
constexpr int kLargestSprite = 256;  // larger sprites keep their own (mipmapped) texture

struct Page {
  GLuint texture = 0;
  int x = kPad, y = kPad, shelf = 0;  // shelf packing: the pen and the tallest entry of the row
};

struct GlyphKey {
  int font, size;
  uint32_t cp;
  bool operator==(const GlyphKey&) const = default;
};
struct GlyphHash {
  size_t operator()(const GlyphKey& k) const {
    // The code point fills the low 32 bits, the size starts at bit 32 and the font at bit 48.
    // Overlap from a huge size only costs a collision, since equality compares the whole key.
    return std::hash<uint64_t>()((uint64_t(uint32_t(k.font)) << 48) ^ (uint64_t(uint32_t(k.size)) << 32) ^ k.cp);
  }
};

struct Atlas {
  std::vector<Page> pages;
  std::unordered_map<std::string, int> fonts;  // font name to a small id
  std::unordered_map<GlyphKey, AtlasGlyph, GlyphHash> glyphs;
  std::unordered_map<std::string, AtlasRegion> sprites;
};

Atlas& A() {
  static Atlas a;
  return a;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (Page& p : A().pages)
      if (p.texture) glDeleteTextures(1, &p.texture);
    // The caches must go with the pages, or they would hand out regions of deleted textures.
    A() = Atlas();
  });
  return true;
}();

AtlasRegion RegionOf(const Page& p, int x, int y, int w, int h) {
  // Texels to texture coordinates: an entry 10 wide at x = 1 runs from 1/1024 to 11/1024.
  return {p.texture, float(x) / kPageWidth, float(y) / kPageHeight, float(x + w) / kPageWidth,
          float(y + h) / kPageHeight};
}

void Upload(const Page& p, int x, int y, int w, int h, const void* rgba) {
  glBindTexture(GL_TEXTURE_2D, p.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

Page& NewPage() {
  Page p;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  // Cleared, so the padding between entries is transparent rather than undefined.
  std::vector<uint8_t> clear(size_t(kPageWidth) * kPageHeight * 4, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageWidth, kPageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
  // Pages have no mipmaps, so the filter must not ask for any.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  A().pages.push_back(p);
  // The reference holds only until another page is added, which may move the vector.
  return A().pages.back();
}

// A place for a w x h entry (padding included by the caller): its page and corner.
Page& Place(int w, int h, int* x, int* y) {
  // Only the last page is tried; room left on earlier ones is not used again. The height is not
  // checked on a new page, so callers must keep w within 1022 and h within 510.
  Atlas& a = A();
  if (!a.pages.empty()) {
    Page& p = a.pages.back();
    // An entry 100 wide with the pen at 950 would end past 1024, so it starts a new row. If the
    // row at y = 1 had a tallest entry of 40, the next begins at 42.
    if (p.x + w + kPad > kPageWidth) {
      p.x = kPad;
      p.y += p.shelf + kPad;
      p.shelf = 0;
    }
    if (p.y + h + kPad <= kPageHeight) {
      *x = p.x;
      *y = p.y;
      p.x += w + kPad;
      p.shelf = std::max(p.shelf, h);
      return p;
    }
  }
  Page& p = NewPage();
  if (p.x + w + kPad > kPageWidth) {
    p.x = kPad;
    p.y += p.shelf + kPad;
    p.shelf = 0;
  }
  *x = p.x;
  *y = p.y;
  p.x += w + kPad;
  p.shelf = std::max(p.shelf, h);
  return p;
}

int FontId(const Font& f) {
  auto& fonts = A().fonts;
  // The size is read before the insertion, so new names get 0, 1, 2 and so on; a known name keeps
  // its id.
  return fonts.emplace(f.name(), int(fonts.size())).first->second;
}

}  // namespace

const AtlasGlyph& Glyph(const Font& font, int pixelSize, uint32_t cp) {
  Atlas& a = A();
  GlyphKey key{FontId(font), pixelSize, cp};
  if (auto it = a.glyphs.find(key); it != a.glyphs.end()) return it->second;
  AtlasGlyph g;
  GlyphBitmap bmp = font.Rasterise(cp, float(pixelSize));
  // A glyph larger than a page is not drawn.
  if (bmp.width > 0 && bmp.height > 0 && bmp.width + 2 * kPad <= kPageWidth && bmp.height + 2 * kPad <= kPageHeight) {
    // White texels with the coverage as alpha, so the glyph's shape is in the alpha alone.
    std::vector<uint8_t> rgba(bmp.coverage.size() * 4, 255);
    for (size_t i = 0; i < bmp.coverage.size(); ++i) rgba[i * 4 + 3] = bmp.coverage[i];
    int x = 0, y = 0;
    Page& p = Place(bmp.width, bmp.height, &x, &y);
    Upload(p, x, y, bmp.width, bmp.height, rgba.data());
    g.region = RegionOf(p, x, y, bmp.width, bmp.height);
    g.width = bmp.width;
    g.height = bmp.height;
    g.x0 = bmp.x0;
    g.y0 = bmp.y0;
  }
  // Glyphs without pixels are cached as well, so a space is rasterised once. The reference
  // survives later insertions, as unordered_map does not move its elements, but not the loss of
  // the context.
  return a.glyphs.emplace(key, g).first->second;
}

AtlasRegion SpriteRegion(std::string_view name) {
  Atlas& a = A();
  if (name.empty()) return {};
  if (auto it = a.sprites.find(std::string(name)); it != a.sprites.end()) return it->second;
  AtlasRegion r;
  auto s = Sprite::Find(name);
  if (s && s->width > 0 && s->height > 0) {
    // A 256x256 sprite still goes into a page, as 258x258 with its border; one 257 wide does not.
    if (s->width > kLargestSprite || s->height > kLargestSprite) {
      r.texture = SpriteTexture(name);
    } else {
      // Its edge texels repeated once around it, so filtering at its border reads itself.
      int w = s->width + 2, h = s->height + 2;
      std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // For a sprite 4 wide, x runs from 0 to 5 and reads columns 0, 0, 1, 2, 3, 3.
          int sx = std::clamp(x - 1, 0, s->width - 1), sy = std::clamp(y - 1, 0, s->height - 1);
          std::copy_n(&s->rgba[(size_t(sy) * size_t(s->width) + size_t(sx)) * 4], 4, &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]);
        }
      int x = 0, y = 0;
      Page& p = Place(w, h, &x, &y);
      Upload(p, x, y, w, h, rgba.data());
      // The region leaves out the border, which only filtering may reach.
      r = RegionOf(p, x + 1, y + 1, s->width, s->height);
    }
  }
  // A sprite that was not found is remembered too, as an empty region.
  a.sprites.emplace(std::string(name), r);
  return r;
}

int AtlasPages() { return int(A().pages.size()); }

}  // namespace engine::gl
