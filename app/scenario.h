#pragma once
// Scenario files: the real game driven headless, line by line, the way a player would, with
// checks of what happens. Exit codes: 0 every expectation held, 1 one failed, 2 the file is
// wrong (unknown command, bad path, bad value, a number out of its range, a file or line too
// long).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sniper {

// The bounds of a scenario file: its size, its lines, and the game time one command may run
// (wait, frames, until ... within).
inline constexpr size_t kMaxScenarioFileBytes = size_t(1) << 20;
inline constexpr size_t kMaxScenarioLineBytes = 4096;
inline constexpr double kMaxScenarioSeconds = 3600;
// The same in words, for the runner's help.
inline constexpr const char* kScenarioBounds =
    "Scenario files: at most 1 MB, each line at most 4096 bytes. One wait, frames or until ... within runs\n"
    "at most an hour of game time (3600 s, 216000 frames). Every number must lie in its command's range\n"
    "(a level number 0 to 36, whole numbers within 32 bits, an operation's own range), else the file is wrong.";

struct Token {
  std::string text;
  bool quoted = false;
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };

// The part of an `expect` line after the word, also the condition of `until`.
struct Expectation {
  std::string kind;         // pref, active, inactive, gone, shown, hidden, enabled, ... count
  std::string prefType;     // pref: int, float or string
  std::string subject;      // the key, path or text the check is about
  CompareOp op = CompareOp::Eq;
  Token value;              // the right-hand side, where there is one
  std::string source;       // as written, for messages
};

struct Command {
  int line = 0;
  std::string source;       // the line as written, without its comment
  std::string name;
  std::vector<Token> args;  // what follows the name (for `until`: the expectation's tokens)
  Expectation expect;       // expect and until
  double within = 30;       // until
  std::vector<double> numbers;  // the numbers among the arguments, as read, each within its range
};

struct ScenarioError {
  int line;
  std::string message;
};

// Splits a line into tokens: words and double-quoted texts (\" and \\ inside), a # outside a
// text starts a comment. Throws ScenarioError (line 0) on an unterminated text.
std::vector<Token> Tokenize(const std::string& line);

// Parses a whole file, line by line; errors are reported before anything runs (the first 50,
// then how many more). Line 0: the file as a whole.
struct ParseResult {
  std::vector<Command> commands;
  std::vector<ScenarioError> errors;
  size_t unlisted = 0;  // errors past the first 50
};
ParseResult ParseScenario(std::istream& in);
ParseResult ParseScenario(const std::string& text);

struct RunOptions {
  std::filesystem::path file;
  std::optional<std::filesystem::path> saveDir;  // none: a fresh, empty store in memory
  uint32_t seed = 1;
};

// Runs a scenario on the real game and prints its transcript to `out`. Returns the exit code.
int RunScenario(const RunOptions& options, std::ostream& out);

}  // namespace sniper
