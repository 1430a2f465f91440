#include "engine/core/log.h"

#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <memory>

namespace engine {
namespace {

struct LogState {
  std::vector<std::string> lines;
  bool echo = true;
  std::string (*prefix)() = nullptr;
  std::shared_ptr<spdlog::logger> console;

  LogState() {
    console = std::make_shared<spdlog::logger>("game", std::make_shared<spdlog::sinks::stdout_sink_mt>());
    console->set_pattern("%v");
    console->set_level(spdlog::level::info);
    console->flush_on(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void Log(std::string_view line, LogLevel level) {
  LogState& s = State();
  s.lines.emplace_back(line);
  if (!s.echo) return;
  std::string pre = s.prefix ? s.prefix() : std::string();
  switch (level) {
    case LogLevel::Info: s.console->info("{}{}", pre, line); break;
    case LogLevel::Warning: s.console->warn("{}warning: {}", pre, line); break;
    case LogLevel::Error: s.console->error("{}error: {}", pre, line); break;
  }
}

const std::vector<std::string>& LogLines() { return State().lines; }

bool LogContains(std::string_view needle) {
  for (const std::string& l : State().lines)
    if (l.find(needle) != std::string::npos) return true;
  return false;
}

void ClearLog() { State().lines.clear(); }
void SetLogEcho(bool on) { State().echo = on; }
void SetLogPrefix(std::string (*prefix)()) { State().prefix = prefix; }

}  // namespace engine
