#pragma once
// The OpenGL 3.3 core context frames are drawn with. A window makes its own context current and
// adopts it here; without a window an off-screen context is made through EGL on Mesa's
// surfaceless platform, which needs no display server. Either way drawing goes to a target
// (below): the window's framebuffer or an off-screen one of a given size.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::gl {

class Context {
 public:
  // Makes an off-screen context current on this thread; false (with the reason) when the
  // machine has none.
  static bool CreateOffscreen(std::string* why = nullptr);
  // A context that the window made current on this thread.
  static void AdoptCurrent();
  static bool Ready();
  // Drops every GL object of ours and the off-screen context (the window's is the window's).
  static void Destroy();
  // "4.5 (Core Profile) Mesa 22.3.6, llvmpipe ..."; empty before a context is ready.
  static std::string Describe();
};

// Where a frame is drawn. Size in pixels.
class FrameTarget {
 public:
  // The window's own framebuffer.
  static void UseWindow(int width, int height);
  // An off-screen colour and depth buffer of this size (made or resized as needed).
  static void UseOffscreen(int width, int height);
  static int width();
  static int height();
  // Binds the target for drawing, with the whole of it as the viewport.
  static void Bind();
  // What the target shows, RGBA, rows from the top.
  static std::vector<uint8_t> ReadPixels();
};

// Writes RGBA pixels (rows from the top) as a PNG; false (with the reason) when it cannot.
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* why = nullptr);

// Registered by GL users: called by Destroy while the context is still current, to drop their
// GL objects; and ids become invalid after it.
void AddContextLostHook(void (*hook)());

}  // namespace engine::gl
