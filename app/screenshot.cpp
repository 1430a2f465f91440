/*
 * Takes one picture of the game at a requested game time and turns the outcome into an exit code.
 * RunWithHeadlessScreenshot sets up off-screen drawing, then installs an after-frame hook that
 * asks the Screenshot whether it is due and has it write the file. Once the caller's run returns,
 * Finish judges from the state Take left behind.
 */
#include "app/screenshot.h"

#include <unistd.h>

#include <fmt/format.h>

#include <ostream>
#include <system_error>

#include "app/frame_step.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"

namespace sniper {

namespace fs = std::filesystem;

std::string ScreenshotPathProblem(const fs::path& file) {
  if (file.empty() || !file.has_filename()) return "\"" + file.string() + "\" names no file";
  // With an error_code these checks do not throw; a folder that cannot be examined counts as
  // missing.
  std::error_code ec;
  if (fs::is_directory(file, ec)) return "\"" + file.string() + "\" is a folder";
  // A bare name such as shot.png has an empty parent path, which means the current folder.
  const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (!fs::exists(dir, ec)) return "the folder \"" + dir.string() + "\" does not exist";
  if (!fs::is_directory(dir, ec)) return "\"" + dir.string() + "\" is not a folder";
  if (::access(dir.c_str(), W_OK) != 0) return "the folder \"" + dir.string() + "\" is not writable";
  return {};
}

bool Screenshot::Due() const {
  // A frame's worth of slack for the clock's rounding: "after 5" is the frame that ends at 5 s.
  return !taken_ && engine::Time::unscaledTimeAsDouble() >= request_.after - 1e-6;
}

void Screenshot::Take(std::ostream& out, std::ostream& err) {
  // Set before the attempt, so a failed write is not tried again on later frames.
  taken_ = true;
  std::string why;
  if (!engine::gl::SaveScreenshot(request_.file, &why)) {
    // Must not stay empty: Finish reads an empty error_ as success.
    error_ = why.empty() ? "it could not be written" : why;
    err << "sniper: screenshot " << request_.file.string() << " failed: " << error_ << std::endl;
    return;
  }
  out << fmt::format("screenshot {} ({}x{}) at {:.2f} s", request_.file.string(), engine::gl::FrameTarget::width(),
                     engine::gl::FrameTarget::height(), engine::Time::unscaledTimeAsDouble())
      << std::endl;
}

int Screenshot::Finish(std::ostream& err) const {
  if (taken_ && error_.empty()) return 0;
  // Take has already reported a failed write.
  if (!taken_)
    err << fmt::format("sniper: no screenshot: the run ended at {:.2f} s of game time, before {} s\n",
                       engine::Time::unscaledTimeAsDouble(), request_.after);
  return kScreenshotFailed;
}

int RunWithHeadlessScreenshot(const ScreenshotRequest& request, std::ostream& out, std::ostream& err,
                              const std::function<int()>& run) {
  std::string why;
  if (!engine::gl::Context::CreateOffscreen(&why)) {
    err << "sniper: --screenshot needs OpenGL 3.3, and there is none: " << why << "\n";
    return kScreenshotFailed;
  }
  engine::gl::FrameTarget::UseOffscreen(engine::Screen::width(), engine::Screen::height());
  Screenshot shot(request);
  SetAfterFrame([&] {
    if (!shot.Due()) return;
    engine::gl::FrameTarget::UseOffscreen(engine::Screen::width(), engine::Screen::height());
    shot.Take(out, err);
  });
  int code = run();
  // The hook holds references to this call's locals, so it is removed before they go.
  SetAfterFrame({});
  const int shotCode = shot.Finish(err);
  // The run's own failure wins: 1 stays 1 even without a picture, while 0 becomes
  // kScreenshotFailed.
  return code != 0 ? code : shotCode;
}

}  // namespace sniper
