#pragma once
// Which parts of a sprite draw fully opaque (the pixels beneath an opaque image need no world
// drawn under them) and which draw at all (blending a clear texel changes nothing).
#include <memory>
#include <vector>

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
// The same for the cells where filtering reads any texel that is not wholly clear: what drawing
// the sprite changes. Null when that is most of it, so it is drawn whole.
const std::vector<Rect>* ShownParts(const std::shared_ptr<const Sprite>& sprite);

}  // namespace engine::gl
