#pragma once
// Scenario files: the real game driven headless, line by line, the way a player would, with
// checks of what happens. Exit codes: 0 every expectation held, 1 one failed, 2 the file is
// wrong (unknown command, bad path, bad value).
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sniper {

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
};

struct ScenarioError {
  int line;
  std::string message;
};

// Splits a line into tokens: words and double-quoted texts (\" and \\ inside), a # outside a
// text starts a comment. Throws ScenarioError (line 0) on an unterminated text.
std::vector<Token> Tokenize(const std::string& line);

// Parses a whole file; every error is reported before anything runs.
struct ParseResult {
  std::vector<Command> commands;
  std::vector<ScenarioError> errors;
};
ParseResult ParseScenario(const std::string& text);

struct RunOptions {
  std::filesystem::path file;
  std::optional<std::filesystem::path> saveDir;  // none: a fresh, empty store in memory
  uint32_t seed = 1;
};

// Runs a scenario on the real game and prints its transcript to `out`. Returns the exit code.
int RunScenario(const RunOptions& options, std::ostream& out);

}  // namespace sniper
