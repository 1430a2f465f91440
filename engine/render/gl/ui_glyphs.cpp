/*
 * Rasterises each glyph once, copies its coverage into a shared page texture and remembers where
 * it went. Glyph looks in the map first; on a miss it asks Place for room, which opens a new page
 * when the last one is full. Pages and map live in A() and are emptied together when the context
 * is lost, since the map's entries hold the pages' texture names.
 */
#include "engine/render/gl/ui_glyphs.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/gl/context.h"
#include "engine/ui/font.h"

namespace engine::gl {

namespace {

constexpr int kPageSize = 1024;
constexpr int kPad = 1;  // empty texels between glyphs, so filtering never reads a neighbour

struct Page {
  GLuint texture = 0;
  int x = kPad, y = kPad, shelf = 0;  // shelf packing: the pen and the tallest glyph of the row
};

struct Atlas {
  std::vector<Page> pages;
  std::unordered_map<std::string, AtlasGlyph> glyphs;
};

Atlas& A() {
  static Atlas a;
  return a;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    for (Page& p : A().pages)
      if (p.texture) glDeleteTextures(1, &p.texture);
    A().pages.clear();
    A().glyphs.clear();
  });
  return true;
}();

Page NewPage() {
  Page p;
  glGenTextures(1, &p.texture);
  glBindTexture(GL_TEXTURE_2D, p.texture);
  // Zeroed because the padding is never written later, and filtering at a glyph's edge must read
  // no coverage there.
  std::vector<unsigned char> zero(size_t(kPageSize) * kPageSize, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSize, kPageSize, 0, GL_RED, GL_UNSIGNED_BYTE, zero.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Coverage is alpha over white, so the UI's one shader tints glyphs like sprites.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  return p;
}

// A place for a w x h bitmap: its page and corner.
Page& Place(int w, int h, int* x, int* y) {
  // Only the last page is tried. With padding 1, a 20 x 30 glyph lands at (1, 1) and moves the pen
  // to x = 22; if the next is too wide for the row, it starts at y = 1 + 30 + 1 = 32.
  Atlas& a = A();
  if (!a.pages.empty()) {
    Page& p = a.pages.back();
    if (p.x + w + kPad > kPageSize) {
      p.x = kPad;
      p.y += p.shelf + kPad;
      p.shelf = 0;
    }
    if (p.y + h + kPad <= kPageSize) {
      *x = p.x;
      *y = p.y;
      p.x += w + kPad;
      p.shelf = std::max(p.shelf, h);
      return p;
    }
  }
  // Needs no size check, as Glyph only asks for bitmaps that fit an empty page, at most 1022
  // texels a side.
  a.pages.push_back(NewPage());
  Page& p = a.pages.back();
  *x = p.x;
  *y = p.y;
  p.x += w + kPad;
  p.shelf = h;
  return p;
}

}  // namespace

const AtlasGlyph& Glyph(const Font& font, int pixelSize, uint32_t cp) {
  Atlas& a = A();
  // Name, size and code point, as in name/24/65 for an A at 24 pixels.
  std::string key = font.name() + '/' + std::to_string(pixelSize) + '/' + std::to_string(cp);
  if (auto it = a.glyphs.find(key); it != a.glyphs.end()) return it->second;
  AtlasGlyph g;
  GlyphBitmap bmp = font.Rasterise(cp, float(pixelSize));
  // A glyph larger than a page is not drawn.
  if (bmp.width > 0 && bmp.height > 0 && bmp.width + 2 * kPad <= kPageSize && bmp.height + 2 * kPad <= kPageSize) {
    int x = 0, y = 0;
    Page& p = Place(bmp.width, bmp.height, &x, &y);
    glBindTexture(GL_TEXTURE_2D, p.texture);
    // Rows are tightly packed bytes; the default alignment of 4 would misread widths that are not
    // a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bmp.width, bmp.height, GL_RED, GL_UNSIGNED_BYTE, bmp.coverage.data());
    g.texture = p.texture;
    g.u0 = float(x) / kPageSize;
    g.v0 = float(y) / kPageSize;
    g.u1 = float(x + bmp.width) / kPageSize;
    g.v1 = float(y + bmp.height) / kPageSize;
    g.width = bmp.width;
    g.height = bmp.height;
    g.x0 = bmp.x0;
    g.y0 = bmp.y0;
  }
  // Blanks are stored too, so they are not rasterised again. The reference survives later
  // insertions, as unordered_map does not move its elements, but not the loss of the context.
  return a.glyphs.emplace(std::move(key), g).first->second;
}

int GlyphAtlasPages() { return int(A().pages.size()); }

}  // namespace engine::gl
