/*
 * Stores each logged line in memory and, while echo is on, prints it to the console with a prefix
 * and a severity label. One lazily built LogState holds the lines, the settings and the console
 * logger, and its mutex guards each access to them.
 */
#include "engine/core/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <mutex>
#include <thread>

namespace engine {
namespace {

// Any thread may log (workers of HTTP, audio and the ad network); one lock keeps the lines whole.
struct LogState {
  std::mutex mutex;
  std::vector<std::string> lines;
  bool echo = true;
  std::string (*prefix)() = nullptr;
  std::thread::id prefixThread;  // the prefix reads that thread's state (the game clock)
  std::shared_ptr<spdlog::logger> console;

  LogState() {
    console = std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    console->set_pattern("%v");
    console->set_level(spdlog::level::info);
    console->flush_on(spdlog::level::info);
  }
};

LogState& State() {
  // Built on first use, so logging already works during static initialisation of other files.
  static LogState state;
  return state;
}

}  // namespace

void Log(std::string_view line, LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.emplace_back(line);
  if (!s.echo) return;
  // The prefix function runs with the lock held, so it must not log or call anything else here
  // that takes the lock. Lines from other threads print without a prefix.
  std::string pre = s.prefix && std::this_thread::get_id() == s.prefixThread ? s.prefix() : std::string();
  switch (level) {
    case LogLevel::Info: s.console->info("{}{}", pre, line); break;
    case LogLevel::Warning: s.console->warn("{}warning: {}", pre, line); break;
    case LogLevel::Error: s.console->error("{}error: {}", pre, line); break;
  }
}

std::vector<std::string> LogLines() {
  std::lock_guard lock(State().mutex);
  return State().lines;
}

// Searches the text as passed to Log: the prefix and the "error: " label are not in it.
bool LogContains(std::string_view needle) {
  std::lock_guard lock(State().mutex);
  for (const std::string& l : State().lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

void ClearLog() {
  std::lock_guard lock(State().mutex);
  State().lines.clear();
}
void SetLogEcho(bool on) {
  std::lock_guard lock(State().mutex);
  State().echo = on;
}
void SetLogPrefix(std::string (*prefix)()) {
  std::lock_guard lock(State().mutex);
  State().prefix = prefix;
  State().prefixThread = std::this_thread::get_id();
}

}  // namespace engine
