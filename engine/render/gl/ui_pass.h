#pragma once
// The UI pass: every graphic of ui::DrawList() back to front over the world, clipped to its
// masks. Images draw their sprite (untextured without one) in their colour, simple or filled;
// texts draw their laid-out lines with the fonts' glyphs.
#include <cstddef>

namespace engine::gl {

struct UIPassStats {
  int items = 0;      // graphics drawn
  int drawCalls = 0;
  size_t vertices = 0;
};

// Draws the UI into the bound target (the pass registered at kUIPass does this every frame).
void DrawUI();
// What the last DrawUI did.
UIPassStats LastUIPassStats();

}  // namespace engine::gl
