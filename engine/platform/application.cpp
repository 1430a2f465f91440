/*
 * Provides the quit flag, link opening through a child process, and the memory size with its
 * overrides. OpenURL checks the address, then offers it to the hook, and only then considers
 * starting a program. Started openers are remembered by pid and collected without blocking, at
 * each frame's start and before the next launch. Launch state and test overrides are cleared by
 * separate reset hooks.
 */
#include "engine/platform/application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/http.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kDefaultOpener = "xdg-open";

struct Links {
  std::string program = kDefaultOpener;
  Application::LinkOpenerHook hook;
  std::vector<pid_t> children;  // openers not yet reaped
};
Links& L() {
  static Links l;
  return l;
}

int memoryOverride = 0;

// With WNOHANG, waitpid returns 0 for an opener still running, which stays listed. One that has
// exited, or is no longer our child (ECHILD), is dropped. Without this, finished openers would
// remain as zombies.
void ReapOpeners() {
  auto& kids = L().children;
  std::erase_if(kids, [](pid_t pid) {
    int status = 0;
    pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

bool Spawn(const std::vector<std::string>& argv) {
  // These pointers borrow the strings in argv, and the list must end in a null pointer.
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  // posix_spawnp returns the error number itself, so strerror takes rc and not errno. Zero does
  // not tell whether the link opened.
  if (rc != 0) {
    LogWarning(fmt::format("OpenURL: could not start {}: {}", argv[0], std::strerror(rc)));
    return false;
  }
  L().children.push_back(pid);
  return true;
}

[[maybe_unused]] const bool kInit = [] {
  AddSystem(Phase::BeginFrame, "link openers", [] { ReapOpeners(); });
  return true;
}();

}  // namespace

// A named struct because Application befriends it, which lets the hook reach the private quit_.
struct ApplicationReset {
  ApplicationReset() {
    AddResetHook([] {
      Application::quit_ = false;
      Application::targetFrameRate = -1;
    });
    // The device and the desktop outlive a launch.
    AddResetHook(
        [] {
          L().hook = nullptr;
          memoryOverride = 0;
        },
        ResetScope::Outside);
  }
};
namespace {
const ApplicationReset kReset;
}

void Application::Quit() {
  // Repeated calls before a reset log only once.
  if (!quit_) Log("Application.Quit");
  quit_ = true;
}

bool Application::OpenURL(std::string_view url) {
  if (!IsHttpUrl(url)) {
    LogWarning(fmt::format("OpenURL refused, only http and https links open: \"{}\"", url));
    return false;
  }
  Log(fmt::format("OpenURL: {}", url));
  std::vector<std::string> argv{L().program, std::string(url)};
  // The hook comes before the headless test, so headless runs can still observe the argv.
  if (L().hook) {
    L().hook(argv);
    return true;
  }
  if (headless_) return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no session.
  if (!(x11 && *x11) && !(wayland && *wayland)) {
    Log("OpenURL: no desktop session to open the link in");
    return true;
  }
  ReapOpeners();
  return Spawn(argv);
}

void Application::SetLinkOpenerProgram(std::string program) {
  L().program = program.empty() ? kDefaultOpener : std::move(program);
}

void Application::SetLinkOpenerHook(LinkOpenerHook hook) { L().hook = std::move(hook); }

int SystemInfo::DetectedMemorySize() {
  std::ifstream in("/proc/meminfo");
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with("MemTotal:")) continue;
    // Skips the 9 characters of "MemTotal:". The value is in kB, so 16384000 gives 16000 MB.
    std::istringstream fields(line.substr(9));
    long long kb = 0;
    if (fields >> kb && kb > 0) return int(kb / 1024);
  }
  long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
  // Widening before the multiplication avoids overflow where long has 32 bits.
  if (pages > 0 && size > 0) return int((long long)pages * size / (1024 * 1024));
  return 0;
}

int SystemInfo::systemMemorySize() {
  if (memoryOverride > 0) return memoryOverride;
  if (const char* env = std::getenv("SNIPER_SYSTEM_MEMORY_MB"); env && *env) {
    int mb = 0;
    auto [end, ec] = std::from_chars(env, env + std::strlen(env), mb);
    // The whole text must parse: "4096" is accepted, while "4096MB" stops at the M and falls
    // through to the detected size.
    if (ec == std::errc() && *end == '\0' && mb > 0) return mb;
    LogWarning(fmt::format("SNIPER_SYSTEM_MEMORY_MB=\"{}\" is not a positive number of MB; ignored", env));
  }
  return DetectedMemorySize();
}

// Zero is stored for "no override", so negative sizes collapse to it.
void SystemInfo::SetSystemMemorySize(int mb) { memoryOverride = mb > 0 ? mb : 0; }

}  // namespace engine
