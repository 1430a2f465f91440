#include "engine/render/gl/frame_parts.h"

#include <epoxy/gl.h>

#include "engine/render/gl/context.h"

namespace engine::gl {

namespace {

// Binned, a triangle costs llvmpipe some 300 to 500 bytes: a part of 10000 holds 3 to 5 MB.
// Smaller parts hold less but leave the rasteriser threads waiting between them.
constexpr size_t kDefaultPartTriangles = 10000;

struct Parts {
  size_t perPart = kDefaultPartTriangles;
  size_t drawn = 0;          // triangles of the part being drawn
  GLsync previous = nullptr;  // the end of the part before it
  size_t ended = 0;
  size_t total = 0;  // triangles drawn since the context was made
};

Parts& P() {
  static Parts p;
  return p;
}

void Forget() {
  Parts& p = P();
  if (p.previous) glDeleteSync(p.previous);
  p.previous = nullptr;
  p.drawn = 0;
  p.ended = 0;
  p.total = 0;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook(Forget);
  return true;
}();

}  // namespace

void SetPartTriangles(size_t triangles) { P().perPart = triangles; }
size_t PartTriangles() { return P().perPart; }
size_t PartsEnded() { return P().ended; }
size_t TrianglesDrawn() { return P().total; }

// The frame's end handed over what was drawn: parts count from its first draw.
void BeginFrameParts() { P().drawn = 0; }

void Drew(size_t triangles) {
  Parts& p = P();
  p.drawn += triangles;
  p.total += triangles;
  if (p.perPart == 0 || p.drawn < p.perPart) return;
  p.drawn = 0;
  ++p.ended;
  if (p.previous) {
    glClientWaitSync(p.previous, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(p.previous);
  }
  p.previous = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  glFlush();
}

}  // namespace engine::gl
