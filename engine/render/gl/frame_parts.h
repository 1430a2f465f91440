#pragma once
// A frame handed to the GL in parts. Mesa's software rasteriser bins every draw until a flush
// before it rasterises any, so a busy frame holds the binned triangles of all its draws at once
// (a few hundred bytes each) while the rasteriser threads wait for the game's thread to finish
// drawing. Instead, once some thousands of triangles are drawn the part is flushed, to be
// rasterised while the next is drawn, and the part before it is waited for: at most two parts
// are held at a time, and binning and rasterising overlap.
#include <cstddef>

namespace engine::gl {

// Triangles per part (tests make it small); 0 hands the frame over whole.
void SetPartTriangles(size_t triangles);
size_t PartTriangles();
// A frame begins: its first part starts with its first triangle, wherever the last frame ended.
void BeginFrameParts();
// Counts triangles drawn; ends the part once enough have been.
void Drew(size_t triangles);
// Parts ended since the context was made (tests and benchmarks).
size_t PartsEnded();
// Triangles counted since the context was made.
size_t TrianglesDrawn();

}  // namespace engine::gl
