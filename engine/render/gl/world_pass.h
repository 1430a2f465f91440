#pragma once
// The cameras' world pass (registered with the frame's passes): every enabled camera in
// increasing depth into its viewport rect, cleared as its flags say, then its draw list: lit
// meshes, sprites and particle billboards, with fog. Counters of the last frame for tests and
// benchmarks.
#include <cstddef>

namespace engine::gl {

struct WorldPassStats {
  int cameras = 0;          // drawn this frame
  int camerasSkipped = 0;   // hidden entirely behind a later camera that clears its rect
  int drawCalls = 0;        // meshes, sprites, particle systems and skies
  int particles = 0;
  int programSwitches = 0;
};

const WorldPassStats& LastWorldPassStats();

// Draws the world of every camera into the bound target; what the registered pass runs.
void DrawWorld();

}  // namespace engine::gl
