#pragma once
// Which parts of a sprite draw fully opaque (the pixels beneath an opaque image need no world
// drawn under them), which draw at all (blending a clear texel changes nothing) and which are of
// one opaque colour (drawn in a colour alone, no texel fetched).
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine {
struct Sprite;
}

namespace engine::gl {

// Rectangles of the sprite in texels (x from its left edge, y down from its top row) where
// linear filtering reads only fully opaque texels, the edge texels repeated past the border as
// the UI's textures repeat them. Cells of a coarse grid, merged into few rectangles; kept per
// sprite.
const std::vector<Rect>& OpaqueParts(const std::shared_ptr<const Sprite>& sprite);
// A part of a sprite to draw, in texels as above; `samples` false where filtering reads texels
// of one opaque colour only, `colour`, so that the image's colour times that draws it untextured.
struct SpritePart {
  Rect texels;
  bool samples = true;
  Color colour;
  bool operator==(const SpritePart&) const = default;
};
// What drawing the sprite at a target pixel or more per texel changes: when it is mostly clear,
// the cells where filtering reads any texel that is not wholly clear, merged by colour; else its
// largest rectangle of one colour, when that is worth drawing apart, and the rest. Null when
// nearly all of it shows and little is of one colour, so it is drawn whole.
const std::vector<SpritePart>* DrawnParts(const std::shared_ptr<const Sprite>& sprite);
// Whether every texel is opaque white, so that filtering at any scale reads exactly white.
bool Solid(const std::shared_ptr<const Sprite>& sprite);

}  // namespace engine::gl
