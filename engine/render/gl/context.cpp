/*
 * Owns the process's one GL context and the framebuffer that frames go to, all in a single State.
 * CreateOffscreen or AdoptCurrent makes the context ready; UseWindow or UseOffscreen then only
 * records the target, and Bind does the GL work. ReadPixels binds the same target and returns it
 * top row first, as WritePng takes it. Destroy undoes everything in reverse and also runs on an
 * engine reset, after which a new context can be made.
 */
#include "engine/render/gl/context.h"

#include <algorithm>

#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine::gl {

namespace {

struct State {
  bool ready = false;
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  // The target.
  bool offscreen = false;
  int width = 0, height = 0;
  GLuint fbo = 0, color = 0, depth = 0;
  int fboWidth = 0, fboHeight = 0;
  std::vector<void (*)()> lostHooks;
};

// Built on first use, because other files add their lost hooks from static initialisers, which may
// run before this file's own.
State& S() {
  static State s;
  return s;
}

// Returns false so that a caller can set the reason and leave in one statement; `why` may be null.
bool Fail(std::string* why, std::string what) {
  if (why) *why = std::move(what);
  return false;
}

void DropFramebuffer() {
  State& s = S();
  if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
  if (s.color) glDeleteRenderbuffers(1, &s.color);
  if (s.depth) glDeleteRenderbuffers(1, &s.depth);
  // Zeroed names and sizes make the next EnsureFramebuffer build anew instead of binding deleted
  // objects.
  s.fbo = s.color = s.depth = 0;
  s.fboWidth = s.fboHeight = 0;
}

void EnsureFramebuffer(int w, int h) {
  State& s = S();
  // Bind comes here several times a frame, so an unchanged size must cost nothing. Any other size
  // rebuilds all three objects and loses the picture.
  if (s.fbo && s.fboWidth == w && s.fboHeight == h) return;
  DropFramebuffer();
  glGenFramebuffers(1, &s.fbo);
  glGenRenderbuffers(1, &s.color);
  glGenRenderbuffers(1, &s.depth);
  glBindRenderbuffer(GL_RENDERBUFFER, s.color);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, s.depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    LogError(fmt::format("off-screen framebuffer {}x{} is incomplete", w, h));
  s.fboWidth = w;
  s.fboHeight = h;
}

}  // namespace

bool Context::CreateOffscreen(std::string* why) {
  State& s = S();
  // Also true after AdoptCurrent, so a window's context is kept and no second one is made.
  if (s.ready) return true;
  s.display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (s.display == EGL_NO_DISPLAY) return Fail(why, "no EGL surfaceless display (Mesa's EGL is needed)");
  EGLint major = 0, minor = 0;
  if (!eglInitialize(s.display, &major, &minor)) return Fail(why, "EGL could not be initialised");
  // Must come before eglCreateContext: EGL's default API is OpenGL ES, and the attributes below
  // ask for a desktop core profile.
  if (!eglBindAPI(EGL_OPENGL_API)) return Fail(why, "EGL has no desktop OpenGL");
  const EGLint attrs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                          EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
  s.context = eglCreateContext(s.display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attrs);
  if (s.context == EGL_NO_CONTEXT)
    return Fail(why, fmt::format("no OpenGL 3.3 core context (EGL error 0x{:x})", eglGetError()));
  // No surfaces are needed, since off-screen drawing goes to our own framebuffer object.
  if (!eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, s.context))
    return Fail(why, fmt::format("the off-screen context cannot be made current (EGL error 0x{:x})", eglGetError()));
  // Set only once the context is current. After an earlier failure the display and context stay in
  // the State, where Destroy releases them even though ready is false.
  s.ready = true;
  return true;
}

// The display and context stay unset, which is how Destroy knows to leave the window's context
// alone.
void Context::AdoptCurrent() { S().ready = true; }

bool Context::Ready() { return S().ready; }

void Context::Destroy() {
  State& s = S();
  if (s.ready) {
    // The hooks delete GL objects, so they run before the context is released. The list is kept:
    // its entries register once and must serve the next context too.
    for (auto hook : s.lostHooks) hook();
    DropFramebuffer();
  }
  if (s.context != EGL_NO_CONTEXT) {
    // EGL puts off destroying a context that is still current, so it is released first.
    eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(s.display, s.context);
    s.context = EGL_NO_CONTEXT;
  }
  if (s.display != EGL_NO_DISPLAY) {
    eglTerminate(s.display);
    eglReleaseThread();
    s.display = EGL_NO_DISPLAY;
  }
  s.ready = false;
  s.width = s.height = 0;
}

std::string Context::Describe() {
  if (!Ready()) return {};
  auto str = [](GLenum e) {
    // glGetString gives null on an error, which must not reach std::string.
    const GLubyte* v = glGetString(e);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
  };
  return str(GL_VERSION) + ", " + str(GL_RENDERER);
}

void AddContextLostHook(void (*hook)()) { S().lostHooks.push_back(hook); }

namespace {
// Registered during static initialisation, so a reset drops the context without any caller having
// to ask for it.
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Context::Destroy(); });
  return true;
}();
}  // namespace

void FrameTarget::UseWindow(int width, int height) {
  State& s = S();
  s.offscreen = false;
  s.width = width;
  s.height = height;
}

void FrameTarget::UseOffscreen(int width, int height) {
  State& s = S();
  s.offscreen = true;
  s.width = width;
  s.height = height;
}

int FrameTarget::width() { return S().width; }
int FrameTarget::height() { return S().height; }

void FrameTarget::Bind() {
  State& s = S();
  if (s.offscreen) {
    // The off-screen buffers are made here, on the first Bind after a size is chosen, and not in
    // UseOffscreen, which therefore needs no context.
    EnsureFramebuffer(s.width, s.height);
    glBindFramebuffer(GL_FRAMEBUFFER, s.fbo);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  glViewport(0, 0, s.width, s.height);
}

std::vector<uint8_t> FrameTarget::ReadPixels() {
  State& s = S();
  std::vector<uint8_t> px(size_t(s.width) * size_t(s.height) * 4);
  // Without a context the result is a zeroed picture of the full size, not an empty one.
  if (!s.ready || px.empty()) return px;
  Bind();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, s.width, s.height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  // GL's rows run from the bottom.
  const size_t row = size_t(s.width) * 4;
  // Swaps rows from the outside in. With 5 rows, 0 goes with 4 and 1 with 3, and the middle row
  // stays.
  for (int y = 0; y < s.height / 2; ++y)
    std::swap_ranges(px.begin() + long(size_t(y) * row), px.begin() + long(size_t(y + 1) * row),
                     px.begin() + long(size_t(s.height - 1 - y) * row));
  return px;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<uint8_t>& rgba,
              std::string* why) {
  // The signs are tested first, as a negative size cast to size_t would turn huge. A 2x2 picture
  // needs 16 bytes.
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4)
    return Fail(why, "no pixels to write");
  if (!stbi_write_png(file.string().c_str(), width, height, 4, rgba.data(), width * 4))
    return Fail(why, "cannot write " + file.string());
  return true;
}

}  // namespace engine::gl
