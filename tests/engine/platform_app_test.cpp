// Application services: links, quitting, device memory, quality presets and the screen's mode.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core_fixture.h"
#include "engine/platform/application.h"
#include "engine/platform/quality.h"
#include "engine/platform/screen.h"

namespace {

namespace fs = std::filesystem;
using engine::Application;
using engine::QualitySettings;
using engine::Screen;
using engine::SystemInfo;

// Tests here change process-wide state: static settings of the application, screen and quality
// classes, the log, and environment variables. Whatever a test sets must be undone, here or in its
// own last lines, or the next test in the same process starts from it.
class PlatformAppTest : public coretest::CoreTest {
 protected:
  // Runs even when a failed ASSERT leaves the test body early, so the memory variable is cleared
  // although the test's own unsetenv was skipped.
  void TearDown() override {
    Application::SetHeadless(true);
    Application::SetLinkOpenerProgram("");
    unsetenv("SNIPER_SYSTEM_MEMORY_MB");
    coretest::CoreTest::TearDown();
  }
};

// Shell metacharacters of every kind; a shell would split, substitute or redirect.
std::string HostileLink(const fs::path& marker) {
  // ${IFS} stands in for the space after touch, because a literal space would get the link refused
  // by OpenURL. Either substitution, if a shell expanded it, would create the marker file, so the
  // file's absence can be tested.
  return "https://example.com/a;b|c&d?q=$(touch${IFS}" + marker.string() + ")&r=`touch${IFS}" + marker.string() +
         "`&s='x'\"y\"<z>w*%20#frag";
}

TEST_F(PlatformAppTest, OnlyHttpAndHttpsLinksReachTheOpener) {
  std::vector<std::vector<std::string>> calls;
  // The hook receives the argument vector, so the test can compare exactly what would be run. It
  // holds a reference to calls, which must outlive every OpenURL below.
  Application::SetLinkOpenerHook([&](const std::vector<std::string>& argv) { calls.push_back(argv); });
  // Covers other schemes in lower and mixed case, links with no scheme, the empty string, and
  // http(s) links that contain a raw space or newline.
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(document.cookie)", "JavaScript://%0aalert(1)",
                          "data:text/html,hi", "mailto:someone@example.com", "example.com/page", "//example.com/x",
                          "", "https://example.com/a b", "http://example.com/\nx"}) {
    SCOPED_TRACE(bad);
    // Cleared on each pass so that the refusal logged for the previous link cannot satisfy this
    // one's check.
    engine::ClearLog();
    EXPECT_FALSE(Application::OpenURL(bad));
    EXPECT_TRUE(engine::LogContains("OpenURL refused"));
  }
  EXPECT_TRUE(calls.empty());

  fs::path marker = fs::temp_directory_path() / "sniper_openurl_marker";
  // The upper-case scheme must be accepted yet handed on with its case untouched, since the
  // recorded argument is compared with the original string.
  const std::string links[] = {"http://example.com/", "HTTPS://Example.com/store?id=com.x", HostileLink(marker)};
  for (const std::string& link : links) EXPECT_TRUE(Application::OpenURL(link)) << link;
  ASSERT_EQ(calls.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(calls[i], (std::vector<std::string>{"xdg-open", links[i]}));
  EXPECT_TRUE(engine::LogContains("OpenURL: " + links[2]));
}

// The real hand-off: a program started without a shell gets the link as its one argument.
TEST_F(PlatformAppTest, OpenerProgramGetsTheLinkUnchangedAsOneArgument) {
  // The process id keeps concurrent runs apart; removing the directory first clears leftovers from
  // an earlier process that had the same id.
  fs::path dir = fs::temp_directory_path() / ("sniper_openurl_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path out = dir / "args", marker = dir / "marker";
  // Set before OpenURL so that the started program inherits the path.
  setenv("SNIPER_TEST_ARGS_OUT", out.c_str(), 1);
  const char* display = std::getenv("DISPLAY");
  // Copied because a later setenv may invalidate the pointer getenv returned; after this, display
  // only tells whether the variable existed.
  std::string savedDisplay = display ? display : "";
  setenv("DISPLAY", ":99", 1);  // only ever read, never connected to: the opener is our script
  Application::SetHeadless(false);
  Application::SetLinkOpenerProgram(std::string(SNIPER_TEST_FIXTURES) + "/platform/record_args.sh");

  const std::string link = HostileLink(marker);
  ASSERT_TRUE(Application::OpenURL(link));
  // The opener runs on its own time, so poll for its output: up to 1000 turns of 5 ms, at least 5
  // s of waiting before giving up.
  for (int i = 0; i < 1000 && !fs::exists(out); ++i) {
    engine::Frame(coretest::kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(fs::exists(out)) << "the opener never ran";
  std::ifstream in(out);
  // The first line of the output is the argument count, the second the argument itself. A count of
  // 1 rules out splitting, and equality rules out any expansion or quoting.
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, link);
  EXPECT_FALSE(fs::exists(marker)) << "the link went through a shell";
  unsetenv("SNIPER_TEST_ARGS_OUT");
  if (display)
    setenv("DISPLAY", savedDisplay.c_str(), 1);
  else
    unsetenv("DISPLAY");
  fs::remove_all(dir);
}

// Headless, or windowed without a desktop session: the link is logged, no program starts.
TEST_F(PlatformAppTest, LinksWithoutADesktopAreOnlyLogged) {
  fs::path out = fs::temp_directory_path() / ("sniper_openurl_headless_" + std::to_string(getpid()));
  // A file left from before would fail the final check, which expects none.
  fs::remove(out);
  setenv("SNIPER_TEST_ARGS_OUT", out.c_str(), 1);
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  std::string savedDisplay = display ? display : "", savedWayland = wayland ? wayland : "";
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  Application::SetLinkOpenerProgram(std::string(SNIPER_TEST_FIXTURES) + "/platform/record_args.sh");
  // Both display variables stay unset in both passes, so the headless flag is the only difference.
  // OpenURL returns true either way: the result says the link was accepted, not that something
  // opened it.
  for (bool headless : {true, false}) {
    SCOPED_TRACE(headless ? "headless" : "no desktop session");
    Application::SetHeadless(headless);
    engine::ClearLog();
    EXPECT_TRUE(Application::OpenURL("https://example.com/privacy"));
    EXPECT_TRUE(engine::LogContains("OpenURL: https://example.com/privacy"));
    EXPECT_EQ(engine::LogContains("no desktop session"), !headless);
  }
  // A wrongly started program would write its file asynchronously; without this pause the check
  // could pass before it had the chance.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(fs::exists(out));
  unsetenv("SNIPER_TEST_ARGS_OUT");
  if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
  if (wayland) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

TEST_F(PlatformAppTest, QuitSetsTheFlagOnceAndResetClearsIt) {
  EXPECT_FALSE(Application::quitRequested());
  Application::Quit();
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  int lines = 0;
  // Adds 1 for each line that matches exactly, so a total of 1 shows that the second Quit logged
  // nothing.
  for (const auto& l : engine::LogLines()) lines += l == "Application.Quit";
  EXPECT_EQ(lines, 1);
  Application::targetFrameRate = 60;
  engine::ResetAll();
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(Application::targetFrameRate, -1);
}

TEST_F(PlatformAppTest, DeviceMemoryComesFromOverrideThenEnvironmentThenTheMachine) {
  int machine = SystemInfo::DetectedMemorySize();
  EXPECT_GT(machine, 64);
  EXPECT_EQ(SystemInfo::systemMemorySize(), machine);

  setenv("SNIPER_SYSTEM_MEMORY_MB", "2048", 1);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);
  SystemInfo::SetSystemMemorySize(1024);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 1024);
  // Zero withdraws the override instead of reporting 0 MB, so the 2048 from the environment shows
  // through again.
  SystemInfo::SetSystemMemorySize(0);
  EXPECT_EQ(SystemInfo::systemMemorySize(), 2048);

  // The whole value must be a positive number: "12MB" is rejected, not read as 12. Each bad value
  // falls back to the machine's size and logs the variable's name.
  for (const char* bad : {"lots", "-5", "12MB", "0"}) {
    SCOPED_TRACE(bad);
    engine::ClearLog();
    setenv("SNIPER_SYSTEM_MEMORY_MB", bad, 1);
    EXPECT_EQ(SystemInfo::systemMemorySize(), machine);
    EXPECT_TRUE(engine::LogContains("SNIPER_SYSTEM_MEMORY_MB"));
  }
  unsetenv("SNIPER_SYSTEM_MEMORY_MB");

  // With the variable already unset, only the override could hide the machine's size, so this
  // shows that the reset drops it.
  SystemInfo::SetSystemMemorySize(4097);
  engine::ResetAll();
  EXPECT_EQ(SystemInfo::systemMemorySize(), machine);
}

TEST_F(PlatformAppTest, QualityLevelsAreClampedAndNamed) {
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
  std::vector<std::string> names;
  for (int i = 0; i < QualitySettings::kLevelCount; ++i) names.emplace_back(QualitySettings::name(i));
  EXPECT_EQ(names, (std::vector<std::string>{"Low", "Medium", "High", "Ultra"}));
  // Cheaper presets never cost more than richer ones.
  for (int i = 1; i < QualitySettings::kLevelCount; ++i) {
    // Comparing neighbours is enough to order all the levels; equal values are allowed.
    EXPECT_LE(QualitySettings::preset(i - 1).antiAliasing, QualitySettings::preset(i).antiAliasing);
    EXPECT_LE(QualitySettings::preset(i - 1).shadowDistance, QualitySettings::preset(i).shadowDistance);
    EXPECT_LE(QualitySettings::preset(i - 1).maxParticles, QualitySettings::preset(i).maxParticles);
  }

  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::current().name, "Low");
  // Out-of-range levels go to the nearest end: 9 becomes 3, the last of the four, and -1 becomes
  // 0.
  QualitySettings::SetQualityLevel(9);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
  EXPECT_TRUE(engine::LogContains("quality level 9 out of range"));
  QualitySettings::SetQualityLevel(-1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

  EXPECT_EQ(QualitySettings::vSyncCount(), 1);
  QualitySettings::set_vSyncCount(2);
  EXPECT_EQ(QualitySettings::vSyncCount(), 2);
  // The sync count is capped as well: 2 is kept, 7 becomes 4.
  QualitySettings::set_vSyncCount(7);
  EXPECT_EQ(QualitySettings::vSyncCount(), 4);
  engine::ResetAll();
  EXPECT_EQ(QualitySettings::vSyncCount(), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
}

TEST_F(PlatformAppTest, ScreenModeChangesReachTheWindowAndReset) {
  std::vector<std::tuple<int, int, bool>> modes;
  Screen::SetModeListener([&](int w, int h, bool full) { modes.emplace_back(w, h, full); });
  EXPECT_FALSE(Screen::fullScreen());
  // Toggling as a desktop full-screen key would: to the display's resolution and back.
  auto toggle = [] {
    if (!Screen::fullScreen())
      Screen::SetResolution(Screen::currentResolution().width, Screen::currentResolution().height, true);
    else
      Screen::SetResolution(1280, 720, false);
  };
  // Starting windowed, three toggles give full screen, window, full screen. The call after them
  // repeats the current 1920x1080 mode, so the list stays at three entries.
  toggle();
  toggle();
  toggle();
  Screen::SetResolution(1920, 1080, true);  // no change: not reported
  EXPECT_EQ(modes, (std::vector<std::tuple<int, int, bool>>{{1920, 1080, true}, {1280, 720, false}, {1920, 1080, true}}));
  EXPECT_EQ(Screen::width(), 1920);

  Screen::set_sleepTimeout(engine::SleepTimeout::NeverSleep);
  EXPECT_EQ(Screen::sleepTimeout(), engine::SleepTimeout::NeverSleep);
  // A portrait request is not stored: the orientation still reads LandscapeLeft and the log says
  // why.
  Screen::set_orientation(engine::ScreenOrientation::Portrait);
  EXPECT_EQ(Screen::orientation(), engine::ScreenOrientation::LandscapeLeft);
  EXPECT_TRUE(engine::LogContains("landscape only"));

  engine::ResetAll();
  EXPECT_FALSE(Screen::fullScreen());
  EXPECT_EQ(Screen::width(), Screen::kDefaultWidth);
  EXPECT_EQ(Screen::sleepTimeout(), engine::SleepTimeout::SystemSetting);
  // The listener refers to the local modes, so it is removed before that vector goes out of scope.
  Screen::SetModeListener(nullptr);
}

}  // namespace
