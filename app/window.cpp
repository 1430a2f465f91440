/*
 * Opens an SDL window with an OpenGL context and runs the engine's frames in it until the window
 * closes or the game quits. Each pass of the loop drains SDL events, turns the elapsed time into
 * fixed steps, runs them and presents once. Surface holds the measured window and drawable sizes;
 * resize events refresh it, and both rendering and touch mapping read it. Setup order matters:
 * video subsystem, GL attributes, window, context, then the engine's screen, audio and saved
 * store. Teardown resets the engine before the Video guard destroys the context.
 */
#include "app/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include "app/frame_step.h"
#include "app/window_input.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/platform/application.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"

namespace sniper {

namespace {

// The window and its context, given back in order on every way out.
struct Video {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // The listener holds the raw window pointer, so it is cleared before the window is destroyed.
  // The context goes before its window, and the subsystem last. The null checks cover the early
  // returns, where only some of the members were filled in.
  ~Video() {
    engine::Screen::SetModeListener(nullptr);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::string SdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

// Both sizes are needed: SDL reports the mouse in window coordinates, while drawing is in pixels.
Surface Measure(SDL_Window* w) {
  Surface s;
  SDL_GetWindowSize(w, &s.windowWidth, &s.windowHeight);
  SDL_GL_GetDrawableSize(w, &s.pixelWidth, &s.pixelHeight);
  return s;
}

// The game draws into, and reads the size of, what the window shows now.
void Follow(const Surface& s) {
  engine::gl::FrameTarget::UseWindow(s.pixelWidth, s.pixelHeight);
  engine::Screen::SetResolution(s.pixelWidth, s.pixelHeight);
}

// Key repeats are ignored, otherwise holding F5 would flip the mode over and over.
bool IsF5(const SDL_Event& e) { return e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.sym == SDLK_F5; }

}  // namespace

std::optional<int> RunWindow(const WindowOptions& options, std::ostream& out, std::ostream& err, std::string* why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SdlError("no video");
    return std::nullopt;
  }
  // Made only after the subsystem has started, so its destructor's quit matches one successful
  // init.
  Video video;
  // SDL applies these attributes when the window and its context are made, so they must be set
  // before SDL_CreateWindow.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  video.window = SDL_CreateWindow("Sniper", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, engine::Screen::kDefaultWidth,
                                  engine::Screen::kDefaultHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
  if (!video.window) {
    if (why) *why = SdlError("no window");
    return std::nullopt;
  }
  video.context = SDL_GL_CreateContext(video.window);
  if (!video.context || SDL_GL_MakeCurrent(video.window, video.context) != 0) {
    if (why) *why = SdlError("no OpenGL 3.3 core context");
    return std::nullopt;
  }
  // Adaptive sync where the driver has it, else plain; the loop paces itself either way.
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  engine::gl::Context::AdoptCurrent();

  Surface surface = Measure(video.window);
  Follow(surface);
  SDL_DisplayMode mode;
  // SDL_GetWindowDisplayIndex gives a negative number on failure; max turns that into display 0.
  if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(video.window)), &mode) == 0)
    engine::Screen::SetDisplayResolution({mode.w, mode.h, mode.refresh_rate});
  engine::Screen::ApplySleepTimeout();
  // The size to come back to from full screen.
  int windowedW = surface.windowWidth, windowedH = surface.windowHeight;
  engine::Screen::SetModeListener([w = video.window](int width, int height, bool fullScreen) {
    if (fullScreen) {
      SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      // Full screen must be left first: the size applies to a normal window.
      SDL_SetWindowFullscreen(w, 0);
      SDL_SetWindowSize(w, width, height);
    }
  });
  engine::Log("window " + std::to_string(surface.pixelWidth) + "x" + std::to_string(surface.pixelHeight) + ", OpenGL " +
              engine::gl::Context::Describe());

  engine::Audio::OpenDevice();
  engine::Random::InitState(options.seed);
  // The window never waits for a worker: scene files and HTTP answers come when they are ready.
  engine::SetBackgroundWork(engine::BackgroundWork::Streaming);
  // Links go to the desktop's browser from here on.
  engine::Application::SetHeadless(false);

  int code = 0;
  std::optional<Screenshot> shot;
  if (options.screenshot) shot.emplace(*options.screenshot);
  TouchScreen touch;
  AppFocus focus;
  try {
    engine::PlayerPrefs::OpenDirectory(options.saveDir ? *options.saveDir : engine::PlayerPrefs::DefaultDirectory());
    engine::SceneManager::LoadSceneNow(0);
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    FrameClock clock;
    bool open = true;
    // Closing the window only clears `open`, so that pass still runs its frames and presents
    // before the loop ends. A quit from the game also stops the frames still owed in the pass.
    while (open && !engine::Application::quitRequested()) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          surface = Measure(video.window);
          Follow(surface);
          engine::Log("window " + std::to_string(surface.pixelWidth) + "x" + std::to_string(surface.pixelHeight));
        }
        if (IsF5(e)) {
          if (!engine::Screen::fullScreen()) {
            // Saved in window coordinates because SDL_SetWindowSize takes those. With a 1280x720
            // window of 2560x1440 pixels, saving the pixel size would bring the window back twice
            // as large.
            windowedW = surface.windowWidth;
            windowedH = surface.windowHeight;
            const engine::Resolution d = engine::Screen::currentResolution();
            engine::Screen::SetResolution(d.width, d.height, true);
          } else {
            engine::Screen::SetResolution(windowedW, windowedH, false);
          }
        }
        if (std::optional<bool> changed = focus.Feed(e)) AppStateChanged(*changed);
        touch.Feed(e, surface);
      }

      const auto now = Clock::now();
      // Time is counted from pass to pass, so a pass that yields no frame still hands its elapsed
      // time to the clock.
      const int frames = clock.Advance(std::chrono::duration<double>(now - last).count());
      last = now;
      for (int i = 0; i < frames && !engine::Application::quitRequested(); ++i) engine::Frame(kHeadlessFrame);
      // No step is due yet: sleep briefly instead of spinning, and present nothing, since the game
      // has not moved on.
      if (frames == 0) {
        SDL_Delay(1);
        continue;
      }
      engine::gl::FrameTarget::UseWindow(surface.pixelWidth, surface.pixelHeight);
      if (shot && shot->Due())
        shot->Take(out, err);  // draws the frame it writes
      else
        engine::gl::RenderFrame();
      SDL_GL_SwapWindow(video.window);
    }
    engine::Log(open ? "the game quit" : "the window was closed");
  } catch (const std::exception& e) {
    err << "sniper: " << e.what() << "\n";
    code = 2;
  }
  // Only a clean run asks the screenshot for its result. After an exception the code stays 2 and
  // is not replaced by kScreenshotFailed.
  if (shot && code == 0) code = shot->Finish(err);

  if (engine::Audio::deviceOpen())
    engine::Log("sound: " + std::to_string(engine::Audio::framesMixed()) + " frames mixed");
  engine::Audio::CloseDevice();
  // The scenes and our GL objects go while the window's context is still current.
  engine::ResetAll();
  engine::PlayerPrefs::Close();
  return code;
}

}  // namespace sniper
