/*
 * Draws a frame by running the registered passes in order over a cleared target. Passes add
 * themselves through AddPass, and RenderFrame does nothing until a context is ready and the target
 * has a size.
 */
#include "engine/render/gl/frame.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render/gl/context.h"
#include "engine/render/gl/frame_parts.h"

namespace engine::gl {

namespace {
// Built on first use, since passes may register during static initialisation.
std::vector<std::pair<int, void (*)()>>& Passes() {
  static std::vector<std::pair<int, void (*)()>> passes;
  return passes;
}
}  // namespace

void AddPass(int order, void (*pass)()) {
  auto& p = Passes();
  // upper_bound puts a pass after those of equal order, so they run as registered.
  p.insert(std::upper_bound(p.begin(), p.end(), order, [](int o, const auto& e) { return o < e.first; }),
           {order, pass});
}

void RenderFrame() {
  if (!Context::Ready() || FrameTarget::width() <= 0 || FrameTarget::height() <= 0) return;
  FrameTarget::Bind();
  BeginFrameParts();
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  for (const auto& [order, pass] : Passes()) {
    // Bound again for each pass, as the one before may have changed the framebuffer or viewport.
    FrameTarget::Bind();
    pass();
  }
}

bool SaveScreenshot(const std::filesystem::path& file, std::string* why) {
  if (!Context::Ready()) {
    if (why) *why = "no OpenGL context";
    return false;
  }
  RenderFrame();
  return WritePng(file, FrameTarget::width(), FrameTarget::height(), FrameTarget::ReadPixels(), why);
}

}  // namespace engine::gl
