#pragma once
// Drawing the UI off-screen and reading the pixels back, with y up like the UI's screen space.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/ui/rect.h"

namespace uidraw {

struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows from the top
  const uint8_t* at(int x, int y) const { return &rgba[(size_t(height - 1 - y) * size_t(width) + size_t(x)) * 4]; }
  bool lit(int x, int y) const {
    const uint8_t* p = at(x, y);
    return p[0] > 40 || p[1] > 40 || p[2] > 40;
  }
  // The smallest rectangle of lit pixels (y up), empty when none is lit.
  engine::Rect LitBounds() const {
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (lit(x, y)) {
          x0 = std::min(x0, x), x1 = std::max(x1, x);
          y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
  }
  int LitCount() const {
    int n = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) n += lit(x, y);
    return n;
  }
};

// Draws the open scenes' frame and reads it back; with SNIPER_UI_SHOTS set, also writes it there
// as <name>.png to look at.
inline Pixels Draw(const std::string& name) {
  engine::gl::RenderFrame();
  Pixels p{engine::gl::FrameTarget::width(), engine::gl::FrameTarget::height(), engine::gl::FrameTarget::ReadPixels()};
  if (const char* dir = std::getenv("SNIPER_UI_SHOTS"))
    engine::gl::WritePng(std::filesystem::path(dir) / (name + ".png"), p.width, p.height, p.rgba);
  return p;
}

// An off-screen context and a target the size of the screen.
inline void OpenTarget(int w, int h) {
  std::string why;
  ASSERT_TRUE(engine::gl::Context::CreateOffscreen(&why)) << why;
  engine::Screen::SetResolution(w, h);
  engine::gl::FrameTarget::UseOffscreen(w, h);
}

}  // namespace uidraw
