#pragma once
// Rasterised glyphs for drawing text, packed into atlas textures on first use and dropped with
// the context. Glyphs of every font and pixel size share the atlas pages, so consecutive texts
// usually draw from one texture.
#include <epoxy/gl.h>

#include <cstdint>

namespace engine {
class Font;
}

namespace engine::gl {

struct AtlasGlyph {
  GLuint texture = 0;     // 0: nothing to draw (a blank)
  float u0 = 0, v0 = 0;   // texture coordinates of the bitmap's top-left corner
  float u1 = 0, v1 = 0;   // and of its bottom-right corner
  int width = 0, height = 0;
  int x0 = 0, y0 = 0;     // top-left corner from the pen on the baseline, pixels, y down
};

// The glyph of `cp` in `font` at `pixelSize` pixels to the em.
const AtlasGlyph& Glyph(const Font& font, int pixelSize, uint32_t cp);

// Atlas pages made so far.
int GlyphAtlasPages();

}  // namespace engine::gl
