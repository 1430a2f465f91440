#pragma once
// The game's one logging path. Every line is kept in memory (tests and scenarios read it back)
// and written to the console through spdlog.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

void Log(std::string_view line, LogLevel level = LogLevel::Info);
inline void LogWarning(std::string_view line) { Log(line, LogLevel::Warning); }
inline void LogError(std::string_view line) { Log(line, LogLevel::Error); }

template <class... A>
void Logf(fmt::format_string<A...> f, A&&... args) {
  Log(fmt::format(f, std::forward<A>(args)...));
}

// Lines logged since start-up or the last ClearLog, without decoration.
std::vector<std::string> LogLines();  // a copy: other threads may be logging
bool LogContains(std::string_view needle);
void ClearLog();

// Console echo: on by default; tests may silence it. The prefix (game time in a scenario's
// transcript) is asked for each line.
void SetLogEcho(bool on);
void SetLogPrefix(std::string (*prefix)());

}  // namespace engine
