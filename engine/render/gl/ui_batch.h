#pragma once
// Coloured, textured triangles in screen pixels (origin at the lower-left corner), gathered for a
// whole frame into one vertex buffer and drawn in as few calls as the texture and clip changes
// allow, in the order they came. Blending is source-over, left off for untextured opaque runs.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/rect.h"

namespace engine::gl {

struct UIVertex {
  float x, y;
  float u, v;
  uint8_t r, g, b, a;
};

class UIBatch {
 public:
  // Starts a frame, unclipped and untextured, of a screen `width` x `height` pixels drawn over
  // the whole of a target `targetWidth` x `targetHeight` (the same unless a picture is taken at
  // another size).
  void Begin(int width, int height, int targetWidth, int targetHeight);
  void Begin(int width, int height) { Begin(width, height, width, height); }
  // Later triangles are clipped to `clip` (screen pixels) and take their colour from `texture`
  // times their vertex colour; with texture 0 from the vertex colour alone, through a program
  // that fetches no texel.
  void SetClip(const Rect& clip);
  void SetTexture(GLuint texture);
  // The part of a rectangle of screen pixels inside the current clip, in target pixels; empty
  // (zero width or height) when none of it is.
  Rect InTarget(const Rect& screen) const;
  // Target pixels per screen pixel.
  Vec2 scale() const;
  // Corners in order around the quad; uv per corner.
  void Quad(const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& c);
  void Triangle(const Vec2 (&p)[3], const Vec2 (&uv)[3], const Color& c);
  // Uploads and draws everything since Begin.
  void Flush();

  // The draw calls of the last Flush.
  int drawCalls() const { return drawCalls_; }
  size_t vertexCount() const { return vertices_.size(); }

 private:
  struct Run {
    GLuint texture;
    bool blend;
    int clip[4];
    size_t first, count;
  };
  // The run a triangle of vertex alpha `alpha` joins: the last one when it draws the same way.
  Run& Current(uint8_t alpha);
  std::vector<UIVertex> vertices_;
  std::vector<Run> runs_;
  GLuint texture_ = 0;
  int clip_[4] = {0, 0, 0, 0};
  int width_ = 0, height_ = 0;
  int targetWidth_ = 0, targetHeight_ = 0;
  int drawCalls_ = 0;
};

}  // namespace engine::gl
