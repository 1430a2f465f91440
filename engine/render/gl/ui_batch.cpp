/*
 * Gathers a frame's quads and triangles as vertices plus a list of runs, then draws one call per
 * run. Begin empties both lists; SetClip and SetTexture only record state, which Current compares
 * with the last run whenever Quad or Triangle adds vertices. Flush uploads all the vertices at
 * once and walks the runs in order. The programs, vertex array and buffer sit in G(), shared by
 * every batch, and are built by the first Flush that has something to draw.
 */
#include "engine/render/gl/ui_batch.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame_parts.h"
#include "engine/render/gl/program.h"

namespace engine::gl {

namespace {

// Screen pixels to clip space without a flip, so y stays up: on a screen 800 wide, x = 200 gives
// 200 / 800 * 2 - 1 = -0.5. Both programs use this shader, so one vertex array with its attribute
// locations serves them both.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

// Untextured runs: the colour alone, no texture fetch (the software renderer's costliest step).
const char* kColourFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

struct GpuState {
  Program program, colourProgram;
  GLuint vao = 0, vbo = 0;
  size_t capacity = 0;  // vertices the buffer holds
  bool failed = false;
};

GpuState& G() {
  static GpuState g;
  return g;
}

[[maybe_unused]] const bool kHook = [] {
  AddContextLostHook([] {
    GpuState& g = G();
    g.program.Release();
    g.colourProgram.Release();
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    g.vao = g.vbo = 0;
    g.capacity = 0;
    // A new context gets a fresh attempt at building the shaders.
    g.failed = false;
  });
  return true;
}();

bool Ready() {
  GpuState& g = G();
  if (g.program.built()) return true;
  if (g.failed) return false;
  std::string log;
  if (!g.program.Build(kVertex, kFragment, &log) || !g.colourProgram.Build(kVertex, kColourFragment, &log)) {
    LogError("UI shader: " + log);
    g.failed = true;
    return false;
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  // Must be bound before the attribute pointers are set: each pointer records the buffer bound at
  // that moment.
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
  glEnableVertexAttribArray(2);
  // Normalised, so the bytes 0 to 255 reach the shader as 0 to 1, undoing Byte.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, r)));
  glBindVertexArray(0);
  return true;
}

// Clamps before scaling, so a colour outside 0 to 1 saturates instead of wrapping: 0.5 gives
// 127.5, rounded to 128, and 1.2 gives 255.
uint8_t Byte(float f) { return uint8_t(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

void UIBatch::Begin(int width, int height, int targetWidth, int targetHeight) {
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
  vertices_.clear();
  runs_.clear();
  width_ = width;
  height_ = height;
  texture_ = 0;
  // Kept in target pixels as x, y, width, height, the form glScissor takes.
  clip_[0] = clip_[1] = 0;
  clip_[2] = targetWidth;
  clip_[3] = targetHeight;
}

void UIBatch::SetClip(const Rect& clip) {
  // Whole target pixels whose centres lie inside the clip.
  const float sx = scale().x, sy = scale().y;
  // The edges are rounded, not the size, so clips that share an edge neither overlap nor leave a
  // gap. At scale 1, x = 10.4 and width 5.2 give edges 10 and 16, six pixels.
  int x0 = std::clamp(int(std::lround(clip.x * sx)), 0, targetWidth_);
  int y0 = std::clamp(int(std::lround(clip.y * sy)), 0, targetHeight_);
  int x1 = std::clamp(int(std::lround((clip.x + clip.width) * sx)), 0, targetWidth_);
  int y1 = std::clamp(int(std::lround((clip.y + clip.height) * sy)), 0, targetHeight_);
  clip_[0] = x0;
  clip_[1] = y0;
  clip_[2] = std::max(0, x1 - x0);
  clip_[3] = std::max(0, y1 - y0);
}

void UIBatch::SetTexture(GLuint texture) { texture_ = texture; }

Vec2 UIBatch::scale() const {
  // An empty screen counts as scale 1, which avoids dividing by zero.
  return {width_ > 0 ? float(targetWidth_) / float(width_) : 1, height_ > 0 ? float(targetHeight_) / float(height_) : 1};
}

Rect UIBatch::InTarget(const Rect& screen) const {
  const float sx = scale().x, sy = scale().y;
  // Unlike SetClip this keeps fractions; only the clip it intersects with is in whole pixels.
  float x0 = std::max(screen.x * sx, float(clip_[0])), y0 = std::max(screen.y * sy, float(clip_[1]));
  float x1 = std::min((screen.x + screen.width) * sx, float(clip_[0] + clip_[2]));
  float y1 = std::min((screen.y + screen.height) * sy, float(clip_[1] + clip_[3]));
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

UIBatch::Run& UIBatch::Current(uint8_t alpha) {
  // Untextured and fully opaque, a triangle replaces what is beneath: no blending needed.
  const bool blend = texture_ != 0 || alpha < 255;
  // Only the last run is considered, because joining an earlier one would change the drawing
  // order. A new run starts at the current vertex count, so callers must come here before adding
  // their vertices.
  if (runs_.empty() || runs_.back().texture != texture_ || runs_.back().blend != blend ||
      !std::equal(clip_, clip_ + 4, runs_.back().clip))
    runs_.push_back({texture_, blend, {clip_[0], clip_[1], clip_[2], clip_[3]}, vertices_.size(), 0});
  // Valid only until the next call, which may grow the vector and move the runs.
  return runs_.back();
}

void UIBatch::Quad(const Vec2 (&p)[4], const Vec2 (&uv)[4], const Color& c) {
  // Leaves before Current, so an invisible quad neither adds vertices nor splits a run. Alpha is
  // tested as the byte that would be stored: 0.001 rounds to 0 and is dropped.
  if (clip_[2] <= 0 || clip_[3] <= 0 || Byte(c.a) == 0) return;
  Run& run = Current(Byte(c.a));
  UIVertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, uv[i].x, uv[i].y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
  // Two triangles sharing the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(v[i]);
  run.count += 6;
}

void UIBatch::Triangle(const Vec2 (&p)[3], const Vec2 (&uv)[3], const Color& c) {
  if (clip_[2] <= 0 || clip_[3] <= 0 || Byte(c.a) == 0) return;
  Run& run = Current(Byte(c.a));
  for (int i = 0; i < 3; ++i)
    vertices_.push_back({p[i].x, p[i].y, uv[i].x, uv[i].y, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)});
  run.count += 3;
}

void UIBatch::Flush() {
  drawCalls_ = 0;
  // The vertices stay after drawing, so vertexCount still holds until the next Begin.
  if (vertices_.empty() || !Ready()) return;
  GpuState& g = G();
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  if (vertices_.size() > g.capacity) {
    // At least doubles: from 600, a frame of 700 vertices gets room for 1200 and one of 2000 gets
    // 2000.
    g.capacity = std::max(vertices_.size(), g.capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.capacity * sizeof(UIVertex)), nullptr, GL_STREAM_DRAW);
  } else {
    // Orphaned, so the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.capacity * sizeof(UIVertex)), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertices_.size() * sizeof(UIVertex)), vertices_.data());

  g.colourProgram.Use();
  // Uniforms belong to a program, so each needs the screen size set while it is in use.
  glUniform2f(g.colourProgram.Uniform("uScreen"), float(width_), float(height_));
  g.program.Use();
  glUniform2f(g.program.Uniform("uScreen"), float(width_), float(height_));
  glUniform1i(g.program.Uniform("uTexture"), 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor of one, so an opaque target stays opaque: 0.5 over 1 gives 0.5
  // + 0.5 * 1 = 1, where GL_SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_SCISSOR_TEST);
  GLuint bound = ~0u;
  // These must match the state set above, with the textured program in use and blending on, since
  // the loop only issues changes.
  bool sampling = true, blending = true;
  for (const Run& r : runs_) {
    if (!r.count) continue;
    if ((r.texture != 0) != sampling) {
      sampling = !sampling;
      (sampling ? g.program : g.colourProgram).Use();
    }
    if (r.blend != blending) {
      blending = r.blend;
      blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    // An untextured run leaves the binding alone, so going back to the same texture needs no new
    // bind.
    if (r.texture && r.texture != bound) glBindTexture(GL_TEXTURE_2D, bound = r.texture);
    glScissor(r.clip[0], r.clip[1], r.clip[2], r.clip[3]);
    glDrawArrays(GL_TRIANGLES, GLint(r.first), GLsizei(r.count));
    ++drawCalls_;
    Drew(r.count / 3);
  }
  // Scissor and depth mask also limit glClear, so leaving them set would affect later clears.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

}  // namespace engine::gl
