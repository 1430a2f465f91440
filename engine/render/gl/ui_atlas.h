#pragma once
// The UI's atlas textures: rasterised glyphs of every font and pixel size and the small sprites,
// packed into shared pages on first use and dropped with the context. Most of a screen's textured
// UI so draws from one texture.
#include <epoxy/gl.h>

#include <cstdint>
#include <string_view>

namespace engine {
class Font;
}

namespace engine::gl {

// A part of a texture: coordinates of its top-left (u0, v0) and bottom-right (u1, v1) corners.
struct AtlasRegion {
  GLuint texture = 0;  // 0: nothing to draw
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

struct AtlasGlyph {
  AtlasRegion region;  // white with the glyph's coverage as alpha
  int width = 0, height = 0;
  int x0 = 0, y0 = 0;  // top-left corner from the pen on the baseline, pixels, y down
};

// The glyph of `cp` in `font` at `pixelSize` pixels to the em; no texture for a blank.
const AtlasGlyph& Glyph(const Font& font, int pixelSize, uint32_t cp);

// A sprite by content name: in the atlas when small, else its own texture (textures.h); no
// texture for a missing sprite.
AtlasRegion SpriteRegion(std::string_view name);

// Atlas pages made so far.
int AtlasPages();

}  // namespace engine::gl
