#pragma once
// --screenshot FILE --after SECONDS: a PNG of what the window shows once the game's clock
// (unscaled time since launch) reaches SECONDS. Headless runs draw into an off-screen target of
// the screen's size; the window draws into its own framebuffer.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace sniper {

// The exit code of a run whose screenshot could not be made (no OpenGL, the file could not be
// written, or the run ended before its moment).
inline constexpr int kScreenshotFailed = 3;

struct ScreenshotRequest {
  std::filesystem::path file;
  double after = 0;  // seconds of game time
};

// Why `file` cannot be written, as far as can be known before the game runs: no file name, a
// folder, a folder that is missing or not writable. Empty when it can.
std::string ScreenshotPathProblem(const std::filesystem::path& file);

// One screenshot, taken once the game's clock reaches its moment.
class Screenshot {
 public:
  explicit Screenshot(ScreenshotRequest request) : request_(std::move(request)) {}
  bool Due() const;
  // Draws the frame into the bound target and writes it; says so on `out`, or why not on `err`.
  void Take(std::ostream& out, std::ostream& err);
  bool taken() const { return taken_; }
  // When the run is over: 0 when the file was written, else kScreenshotFailed with the reason
  // on `err`.
  int Finish(std::ostream& err) const;

 private:
  ScreenshotRequest request_;
  bool taken_ = false;
  std::string error_;
};

// Runs a headless game (`run` returns its exit code) with the screenshot taken after the frame
// at which it is due. Makes the off-screen context first. Returns run's code when it is not 0,
// else kScreenshotFailed when the picture could not be made, else 0.
int RunWithHeadlessScreenshot(const ScreenshotRequest& request, std::ostream& out, std::ostream& err,
                              const std::function<int()>& run);

}  // namespace sniper
