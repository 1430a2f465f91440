#pragma once
// The cameras' world pass (registered with the frame's passes): every enabled camera in
// increasing depth into its viewport rect, cleared as its flags say, then its draw list: lit
// meshes, sprites and particle billboards, with fog. The depth of the opaque meshes large on
// screen goes first so each pixel's colour shades once, a mesh takes only the lamps that reach
// it, and nothing is drawn where the UI covers the target. The frame goes to the GL in parts
// (frame_parts.h). Counters of the last frame for tests and benchmarks.
#include <cstddef>

namespace engine::gl {

struct WorldPassStats {
  int cameras = 0;          // drawn this frame
  int camerasSkipped = 0;   // hidden entirely behind a later camera that clears its rect, or the UI
  int drawCalls = 0;        // meshes (a call per piece), sprites, particle systems and skies
  int depthDrawCalls = 0;   // opaque meshes' depth, laid down before their colours
  int coverRects = 0;       // rectangles of the target the UI covers, where no camera draws
  long pixelsLeftOut = 0;   // of the drawn cameras' rects, beyond the cover's rectangles across them
  int redrawnLater = 0;     // opaque meshes a later camera of the same view draws over
  int batches = 0;          // draws of small meshes merged (world_batches.h)
  int batchedMeshes = 0;    // the mesh parts they hold
  int particles = 0;
  int programSwitches = 0;
  int meshPrograms = 0;     // mesh program variants built and held
};

const WorldPassStats& LastWorldPassStats();

// Draws the world of every camera into the bound target; what the registered pass runs.
void DrawWorld();

}  // namespace engine::gl
