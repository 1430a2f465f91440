#pragma once
// Application services: quitting, opening links, the frame-rate target, and the device's memory.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Application {
 public:
  // Asks the app loop to stop after the current frame (the loop reads quitRequested()).
  static void Quit();
  static bool quitRequested() { return quit_; }

  // Opens an http or https link in the desktop's browser. Anything else (file:, javascript:, no
  // scheme) is refused with a log line and false. The link goes to the opener program as its one
  // argument, unchanged, without a shell. Headless (the default until a window opens) the link is
  // only logged, and so it is without a desktop session (no DISPLAY or WAYLAND_DISPLAY). Every
  // accepted link is logged as "OpenURL: <url>".
  static bool OpenURL(std::string_view url);

  // Headless runs never start programs. The windowed game turns this off once its window is up.
  static void SetHeadless(bool headless) { headless_ = headless; }
  static bool isHeadless() { return headless_; }

  // The program links are handed to: "xdg-open" by default, looked up in PATH.
  static void SetLinkOpenerProgram(std::string program);
  // Receives the argv an opener would be started with, instead of starting it (tests). An empty
  // function restores the default. ResetAll restores it too (a new launch, ResetProcess, keeps it).
  using LinkOpenerHook = std::function<void(const std::vector<std::string>& argv)>;
  static void SetLinkOpenerHook(LinkOpenerHook hook);

  // Frames per second the app loop aims for; -1 means the platform's default (the display's
  // refresh with a window, as fast as possible headless).
  static inline int targetFrameRate = -1;

 private:
  static inline bool quit_ = false;
  static inline bool headless_ = true;
  friend struct ApplicationReset;
};

class SystemInfo {
 public:
  // The device's memory in MB: the override if one is set, else $SNIPER_SYSTEM_MEMORY_MB, else
  // MemTotal of /proc/meminfo (sysconf as a fallback).
  static int systemMemorySize();
  // Pretends the device has `mb` MB (the scenario runner's "memory" command). 0 or less clears
  // it. ResetAll clears it; a new launch (ResetProcess) keeps it, as the device stays.
  static void SetSystemMemorySize(int mb);
  // What the machine reports, ignoring overrides.
  static int DetectedMemorySize();
};

}  // namespace engine
