// Bad screenshot, scope-shot and save-folder options end the run before anything is played, with exit code 2
// and a reason that names the option and what is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/cli.h"
#include "app/screenshot.h"
#include "engine/core/engine.h"

namespace {

// Runs the program's entry point inside the test process and returns its exit code, with
// everything it wrote to stderr in *err, which must not be null. The arguments are taken by value
// because "sniper" goes in front as argv[0]: {"--headless", "--after", "3"} gives an argc of 4.
int RunSniper(std::vector<std::string> args, std::string* err) {
  args.insert(args.begin(), "sniper");
  // These pointers lead into the strings of args, so args must not grow or change between here and
  // the end of RunMain.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // GoogleTest allows one stderr capture at a time, so each one has to be ended by
  // GetCapturedStderr before the next call.
  testing::internal::CaptureStderr();
  const int code = sniper::RunMain(int(argv.size()), argv.data());
  *err = testing::internal::GetCapturedStderr();
  return code;
}

TEST(CommandLine, BadScreenshotOptionsAreNamed) {
  // A folder that exists: alone it is the wrong kind of path for a picture, and as a parent it
  // leaves the other option as the one at fault.
  const std::string dir = std::filesystem::temp_directory_path().string();
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"--headless", "--after", "3"}, "--after requires --screenshot"},
      {{"--headless", "--screenshot", "/no-such-folder/shot.png"}, "--screenshot: the folder \"/no-such-folder\" does not exist"},
      {{"--headless", "--screenshot", dir}, "is a folder"},
      {{"--headless", "--screenshot", dir + "/shot.png", "--after", "-1"}, "--after: the screenshot's moment is 0 or more seconds, not -1"},
      {{"--headless", "--screenshot", dir + "/shot.png", "--after", "soon"}, "--after"},
      {{"--headless", "--screenshot", dir + "/shot.png", "--after", "inf"}, "--after: the screenshot's moment is 0 or more seconds, not inf"},
      {{"--headless", "--screenshot", dir + "/shot.png", "--after", "nan"}, "--after: the screenshot's moment is 0 or more seconds, not nan"},
      {{"--headless", "--screenshot"}, "--screenshot"},
      {{"--headless", "--scope-shot", dir + "/shot.png"}, "--scope-shot: the picture is taken at the autopilot's first shot, so it needs --autoplay"},
      {{"--headless", "--autoplay", "0", "--scope-shot", "/no-such-folder/shot.png"}, "--scope-shot: the folder \"/no-such-folder\" does not exist"},
      {{"--headless", "--autoplay", "0", "--scope-shot", dir + "/a.png", "--screenshot", dir + "/b.png"}, "excludes"},
  };
  for (const auto& c : cases) {
    std::string err;
    // EXPECT rather than ASSERT, so one failing row does not hide the rest.
    EXPECT_EQ(RunSniper(c.args, &err), 2) << c.says;
    EXPECT_NE(err.find(c.says), std::string::npos) << "wanted \"" << c.says << "\" in: " << err;
  }
  // RunMain shares this process with the later tests, so engine state is reset here.
  engine::ResetAll();
}

// Without a folder the progress would live in memory only, and nothing would say so.
TEST(CommandLine, AnEmptySaveDirIsRefused) {
  std::string err;
  EXPECT_EQ(RunSniper({"--headless", "--save-dir", ""}, &err), 2);
  EXPECT_NE(err.find("--save-dir: \"\" names no folder"), std::string::npos) << err;
  engine::ResetAll();
}

// An empty result means the path is usable; otherwise the text is the reason.
TEST(CommandLine, AScreenshotPathIsCheckedBeforeTheRun) {
  EXPECT_EQ(sniper::ScreenshotPathProblem(""), "\"\" names no file");
  EXPECT_EQ(sniper::ScreenshotPathProblem("shot.png"), "");  // the working folder
  // The parent exists here but is a regular file, unlike a missing folder.
  EXPECT_EQ(sniper::ScreenshotPathProblem("/etc/passwd/shot.png"), "\"/etc/passwd\" is not a folder");
}

}  // namespace
