#pragma once
// The UI pass: every graphic of ui::DrawList() back to front over the world, clipped to its
// masks. Images draw their sprite (untextured without one) in their colour, simple or filled;
// texts draw their laid-out lines with the fonts' glyphs.
#include <cstddef>
#include <vector>

#include "engine/ui/rect.h"

namespace engine::gl {

struct UIPassStats {
  int items = 0;      // graphics drawn
  int drawCalls = 0;
  size_t vertices = 0;
};

// Lays out this frame's UI into its triangles and notes what of the target it hides (the pass
// registered at kUIGatherPass, before the world, does this every frame).
void GatherUI();
// Draws what GatherUI gathered into the bound target, gathering first when it has not run since
// the last draw (the pass registered at kUIPass does this every frame).
void DrawUI();
// What the last DrawUI did.
UIPassStats LastUIPassStats();

// Rectangles of the target, in pixels from its lower-left corner, that the gathered UI covers
// with fully opaque pixels: nothing drawn beneath them shows. Empty once the UI is drawn.
const std::vector<Rect>& UICover();

}  // namespace engine::gl
