/*
 * Reads a scenario, a text file with one command a line, and plays it against the game frame by
 * frame. RunScenario parses the whole file first, so one bad line stops the run before any command
 * touches the game; then Runner::Run takes the commands in file order until one returns a nonzero
 * code. Parsing turns a line into tokens and the tokens into a Command with checked arguments, and
 * the runner indexes those arguments without testing them again. Paths are checked for syntax
 * while parsing but resolved anew at each use, because objects come and go. Code 1 means the game
 * was not as expected, code 2 that the file is wrong.
 */
#include "app/scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "app/aim.h"
#include "app/frame_step.h"
#include "app/game_setup.h"
#include "app/paths.h"
#include "app/screenshot.h"
#include "engine/core/engine.h"
#include "engine/data/scene_file.h"
#include "engine/data/content.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/audio/audio_source.h"
#include "engine/platform/analytics.h"
#include "engine/platform/application.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/prefs.h"
#include "engine/platform/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_driver.h"
#include "engine/platform/settings.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "kit/ads/simulation.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cstring>

#include <memory>
#include <optional>
#include <thread>

namespace sniper {

using engine::Value;

// ---- tokens ----

std::vector<Token> Tokenize(const std::string& line) {
  // Splits a line into bare words and quoted texts. The line `expect text Title == "a b" # note`
  // gives four bare tokens and the quoted token a b; the rest is dropped.
  std::vector<Token> out;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '#') {
      // A comment starts only where a token could start. Inside a bare word '#' is an ordinary
      // character, which is what keeps "tag:Criminal#2" whole.
      break;
    } else if (c == '"') {
      std::string text;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        // A backslash escapes just a quote or another backslash. Before other characters it is
        // kept, so "a\n" stays the four characters a, backslash, n without becoming a line break:
        // the text holds three characters.
        if (d == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
          text += line[i++];
        } else if (d == '"') {
          closed = true;
          break;
        } else {
          text += d;
        }
      }
      // The line number is not known here; ParseLine catches the error and reports it under its
      // own number.
      if (!closed) throw ScenarioError{0, "a text is not closed with \""};
      // Added even when the text is empty, so that "" counts as an argument. The flag is what
      // later tells the text "5" from the number 5.
      out.push_back({std::move(text), true});
    } else {
      // The first character is neither a space nor a quote, so at least one is consumed and the
      // outer loop moves on. A quote ends the word: ab"c d" is two tokens.
      size_t start = i;
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '"') ++i;
      out.push_back({line.substr(start, i - start), false});
    }
  }
  return out;
}

namespace {

// Puts back the escapes that Tokenize removes, so that a message shows the text as it can be
// written in a file.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string Written(const Token& t) { return t.quoted ? Quote(t.text) : t.text; }

// The whole token has to be a number: "12x" stops at x, short of the end, and fails. The reader
// accepts "inf" and "nan", which the isfinite test then refuses. On false, out may have been
// written to and must not be used.
bool ParseDouble(const Token& t, double& out) {
  if (t.quoted || t.text.empty()) return false;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

// Takes plain digits with an optional minus. "3.0" fails because reading stops at the point, and a
// number too large for long long fails as well.
bool ParseInt(const Token& t, long long& out) {
  if (t.quoted || t.text.empty()) return false;
  const char* b = t.text.data();
  const char* e = b + t.text.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

// What a command's number may be. The game's values are floats and ints, and no one command runs
// longer than an hour of game time.
struct Bound {
  // Both ends belong to the range.
  double lo, hi;
  bool whole;
  const char* words;  // for messages
};
constexpr Bound kSeconds{0, kMaxScenarioSeconds, false, "a number from 0 to 3600 (an hour of game time)"};
// Seconds times 60, the same rate at which the runner turns seconds into frames, so "frames" can
// run as long as "wait" and no longer.
constexpr Bound kFrameCount{0, kMaxScenarioSeconds * 60, true,
                            "a whole number from 0 to 216000 (an hour of game time at 60 frames a second)"};
constexpr Bound kLevelNumber{0, 36, true, "a level number from 0 to 36 (the mission the player sees as N + 1)"};
// A double holds both ends exactly, so the range test loses nothing at the edges and a later cast
// to int fits.
constexpr Bound kInt32{-2147483648.0, 2147483647.0, true, "a 32-bit whole number (-2147483648 to 2147483647)"};
constexpr Bound kFloat{-FLT_MAX, FLT_MAX, false, "a number from -3.4e38 to 3.4e38"};
constexpr Bound kMegabytes{1, 2147483647.0, true, "a whole number from 1 to 2147483647"};
constexpr Bound kPixels{-10000, 10000, false, "a number from -10000 to 10000 (pixels)"};
constexpr Bound kControlValue{-1e6, 1e6, false, "a number from -1000000 to 1000000"};

// Wholeness is judged by value and not by spelling: for a whole bound "5.0" and "1e3" pass, "5.5"
// does not.
bool ReadNumber(const Token& t, const Bound& b, double& out) {
  return ParseDouble(t, out) && (!b.whole || std::floor(out) == out) && out >= b.lo && out <= b.hi;
}

// On false op is left as it was. A quoted "==" is a text and no operator, and "contains" is
// accepted just where the caller compares texts.
bool ParseOp(const Token& t, CompareOp& op, bool allowContains) {
  static const std::map<std::string, CompareOp> ops = {{"==", CompareOp::Eq}, {"!=", CompareOp::Ne},
                                                      {"<", CompareOp::Lt},  {"<=", CompareOp::Le},
                                                      {">", CompareOp::Gt},  {">=", CompareOp::Ge}};
  if (t.quoted) return false;
  if (allowContains && t.text == "contains") {
    op = CompareOp::Contains;
    return true;
  }
  auto it = ops.find(t.text);
  if (it == ops.end()) return false;
  op = it->second;
  return true;
}

const char* OpText(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "==";
    case CompareOp::Ne: return "!=";
    case CompareOp::Lt: return "<";
    case CompareOp::Le: return "<=";
    case CompareOp::Gt: return ">";
    case CompareOp::Ge: return ">=";
    default: return "contains";
  }
}

// Commands and checks whose parts of the game are not built yet.
const std::map<std::string, std::string>& Unavailable() {
  // Maps a command's name to what it still needs. An entry here makes ParseCommand refuse the
  // command before its arguments are looked at; while the map is empty nothing is refused.
  static const std::map<std::string, std::string> m = {};
  return m;
}
const std::map<std::string, std::string>& UnavailableChecks() {
  // The same table for the check names of expect and until, consulted by ParseExpectation.
  static const std::map<std::string, std::string> m = {};
  return m;
}

// Checks the syntax alone. Whether the classes, fields and objects exist is found by Resolve when
// the command runs.
std::string CheckPath(const Token& t) {
  PathExpr p;
  std::string err = ParsePath(t.text, p);
  return err.empty() ? err : "bad path \"" + t.text + "\": " + err;
}

// A number on the right of a check: what the game's values can be compared with.
std::string CheckNumber(const Token& t, const Bound& b) {
  double d;
  return ReadNumber(t, b, d) ? "" : std::string("expected ") + b.words + ", got " + Written(t);
}

// Parses the tokens of an expectation; an error message or empty.
std::string ParseExpectation(const std::vector<Token>& a, Expectation& e) {
  // Sorts the tokens into kind, subject, op and value. The shape of the value is settled here, so
  // that Evaluate can turn it into a Value without a further test.
  if (a.empty()) return "an expectation is missing";
  const Token& k = a[0];
  if (k.quoted) return "expected a check name, got a text";
  e.kind = k.text;
  // Joined with single spaces and with quotes restored; this is the text a failed expectation is
  // reported with.
  for (size_t i = 0; i < a.size(); ++i) e.source += (i ? " " : "") + Written(a[i]);
  if (auto it = UnavailableChecks().find(e.kind); it != UnavailableChecks().end())
    return "the check \"" + e.kind + "\" is not available yet (it needs " + it->second + ")";
  // Counts the check's name too, so a check with one path needs 2. It has to pass before a[1] and
  // the later tokens are read.
  auto need = [&](size_t n, const char* shape) -> std::string {
    return a.size() == n ? "" : std::string("expected: ") + shape;
  };
  static const std::vector<std::string> pathChecks = {"active", "inactive", "gone", "shown", "hidden", "enabled",
                                                      "disabled", "interactable", "not-interactable"};
  if (std::find(pathChecks.begin(), pathChecks.end(), e.kind) != pathChecks.end()) {
    // The temporary string lives until the call has returned, by which time need has copied it
    // into its message.
    if (auto err = need(2, (e.kind + " PATH").c_str()); !err.empty()) return err;
    e.subject = a[1].text;
    return CheckPath(a[1]);
  }
  if (e.kind == "pref") {
    if (auto err = need(5, "pref int|float|string KEY OP VALUE"); !err.empty()) return err;
    e.prefType = a[1].text;
    e.subject = a[2].text;
    if (e.prefType != "int" && e.prefType != "float" && e.prefType != "string")
      return "the store's type must be int, float or string, not \"" + e.prefType + "\"";
    if (!ParseOp(a[3], e.op, false)) return "bad comparison \"" + a[3].text + "\"";
    e.value = a[4];
    // The number is held to the range of the stored type: 3000000000 is refused for an int and
    // accepted for a float.
    if (e.prefType == "int") return CheckNumber(e.value, kInt32);
    if (e.prefType == "float") return CheckNumber(e.value, kFloat);
    if (!e.value.quoted) return "expected a quoted text, got " + e.value.text;
    return {};
  }
  if (e.kind == "text" || e.kind == "value") {
    if (auto err = need(4, (e.kind + " PATH OP VALUE").c_str()); !err.empty()) return err;
    e.subject = a[1].text;
    if (auto err = CheckPath(a[1]); !err.empty()) return err;
    // "contains" makes sense for the text of a control, not for the number in one.
    if (!ParseOp(a[2], e.op, e.kind == "text")) return "bad comparison \"" + a[2].text + "\"";
    e.value = a[3];
    if (e.kind == "text" && !e.value.quoted) return "expected a quoted text, got " + e.value.text;
    if (e.kind == "value") return CheckNumber(e.value, kFloat);
    return {};
  }
  if (e.kind == "field" || e.kind == "count") {
    if (auto err = need(4, (e.kind + " PATH OP VALUE").c_str()); !err.empty()) return err;
    e.subject = a[1].text;
    if (auto err = CheckPath(a[1]); !err.empty()) return err;
    // A count is taken from the tag lookup, which the other kinds of path do not go through.
    if (e.kind == "count" && !a[1].text.starts_with("tag:")) return "count takes a tag: path";
    if (!ParseOp(a[2], e.op, e.kind == "field")) return "bad comparison \"" + a[2].text + "\"";
    e.value = a[3];
    if (e.kind == "count") return CheckNumber(e.value, kInt32);
    // A field may be of any kind, unknown until the run, so what is limited is the spelling: a
    // bare word other than these three has to be a number. An unquoted name is therefore caught
    // here.
    if (!e.value.quoted && e.value.text != "true" && e.value.text != "false" && e.value.text != "null") {
      double d;
      if (!ReadNumber(e.value, kFloat, d))
        return std::string("expected true, false, null, a quoted text or ") + kFloat.words + ", got " + e.value.text;
    }
    return {};
  }
  if (e.kind == "timescale" || e.kind == "volume") {
    if (auto err = need(3, (e.kind + " OP NUMBER").c_str()); !err.empty()) return err;
    if (!ParseOp(a[1], e.op, false)) return "bad comparison \"" + a[1].text + "\"";
    e.value = a[2];
    return CheckNumber(e.value, kFloat);
  }
  if (e.kind == "log" || e.kind == "no-log" || e.kind == "scene" || e.kind == "event") {
    if (auto err = need(2, (e.kind + " \"TEXT\"").c_str()); !err.empty()) return err;
    if (!a[1].quoted) return "expected a quoted text, got " + a[1].text;
    e.subject = a[1].text;
    // The build list is known before the game starts, so a mistyped scene name is an error in the
    // file and not an expectation that fails later.
    if (e.kind == "scene") {
      bool known = false;
      for (const auto& b : engine::SceneManager::buildList()) known |= b.name == e.subject;
      if (!known) return "no scene \"" + e.subject + "\" in the build";
    }
    return {};
  }
  return "unknown check \"" + e.kind + "\"";
}

// The class a `call` path names when it ends at a component of a named class, else none (an
// object or a field: its component is found when the line runs).
const engine::TypeInfo* CallClass(const PathExpr& p) {
  // "type:Gun" and "Player:Gun" both give Gun. "Player:Gun.target" gives none, since its last step
  // is a field whose object is known only at run time. A class that the registry does not know
  // gives null as well.
  std::string_view name;
  if (p.steps.empty() && (p.root == PathExpr::Type || p.root == PathExpr::Singleton)) name = p.rootText;
  else if (!p.steps.empty() && p.steps.back().kind == PathStep::Component) name = p.steps.back().text;
  return name.empty() ? nullptr : engine::Registry::Find(name);
}

// What is wrong with calling `op` with the value written (none: no value); empty when it fits.
std::string OperationValueProblem(const engine::OpInfo& op, const Token* value) {
  // The two sides differ when an operation without an argument got a value, or one with an
  // argument got none. Past this test a null value means that nothing more is to be checked.
  if ((op.arg == engine::OpInfo::None) != (value == nullptr))
    return "operation " + op.name + (op.arg == engine::OpInfo::None ? " takes no value" : " needs a value");
  if (!value) return {};
  const Token& t = *value;
  double d = 0;
  std::string takes;
  switch (op.arg) {
    case engine::OpInfo::Int:
      // The limits come from the operation itself, so they may be narrower than an int's own
      // range.
      if (ParseDouble(t, d) && std::floor(d) == d && d >= op.minInt && d <= op.maxInt) return {};
      takes = fmt::format("a whole number from {} to {}", op.minInt, op.maxInt);
      break;
    case engine::OpInfo::Float:
      if (ReadNumber(t, kFloat, d)) return {};
      takes = kFloat.words;
      break;
    case engine::OpInfo::Bool:
      if (!t.quoted && (t.text == "true" || t.text == "false" || t.text == "0" || t.text == "1")) return {};
      takes = "true or false";
      break;
    default:
      // What remains takes a text, which has to be quoted even when it is a single word.
      if (t.quoted) return {};
      takes = "a quoted text";
  }
  return "bad value for " + op.name + ": it takes " + takes + ", not " + Written(t);
}

// A call's operation and value as far as the file tells: the class's own operation when the path
// names the class, else some class's operation of that name.
std::string CheckCall(const std::vector<Token>& a) {
  if (a.size() != 2 && a.size() != 3) return "expected: call PATH Operation [VALUE]";
  if (a[1].quoted) return "the operation is a name, not a text";
  if (std::string err = CheckPath(a[0]); !err.empty()) return err;
  const Token* value = a.size() == 3 ? &a[2] : nullptr;
  PathExpr p;
  // CheckPath has just accepted the same text, so the result of this second parse needs no test.
  ParsePath(a[0].text, p);
  if (const engine::TypeInfo* cls = CallClass(p)) {
    const engine::OpInfo* op = cls->FindOp(a[1].text);
    if (!op) return cls->name + " has no operation \"" + a[1].text + "\"";
    return OperationValueProblem(*op, value);
  }
  // The object's class is unknown, so one operation of that name that takes the value is enough to
  // accept the line. If none does, the first problem found is reported. Runner::Call repeats the
  // check on the operation it really finds.
  std::string first;
  for (const engine::TypeInfo* t : engine::Registry::All())
    for (const engine::OpInfo& op : t->ops) {
      if (op.name != a[1].text) continue;
      std::string problem = OperationValueProblem(op, value);
      if (problem.empty()) return {};
      if (first.empty()) first = problem;
    }
  return first.empty() ? "no class has an operation \"" + a[1].text + "\"" : first;
}

// Parses one command's tokens into `c`; an error message or empty.
std::string ParseCommand(const std::vector<Token>& tokens, Command& c) {
  // Needs at least one token; ParseLine drops empty lines before it gets here.
  if (tokens[0].quoted) return "a line must start with a command, not a text";
  c.name = tokens[0].text;
  c.args.assign(tokens.begin() + 1, tokens.end());
  const auto& a = c.args;
  // The i-th argument as a number within its bound, kept in c.numbers.
  auto number = [&](size_t i, const Bound& b, const std::string& usage, const char* var) -> std::string {
    double d;
    if (!ReadNumber(a[i], b, d)) return "expected: " + usage + ", " + var + " " + b.words + "; got " + Written(a[i]);
    // Numbers are kept in the order they are checked and not by argument position: for "set PATH
    // 3" the 3 is args[1] but numbers[0]. The number of arguments has to be tested before this is
    // called, since a[i] is not.
    c.numbers.push_back(d);
    return {};
  };
  if (auto it = Unavailable().find(c.name); it != Unavailable().end())
    return "\"" + c.name + "\" is not available yet (it needs " + it->second + ")";
  if (c.name == "pref") {
    if (a.size() != 3) return "expected: pref int|float|string KEY VALUE";
    // The value is the third argument, yet it is the first number kept, so Run reads it as
    // numbers[0] for both int and float.
    if (a[0].text == "int") return number(2, kInt32, "pref int KEY N", "N");
    if (a[0].text == "float") return number(2, kFloat, "pref float KEY X", "X");
    if (a[0].text == "string") return a[2].quoted ? "" : "expected a quoted text, got " + a[2].text;
    return "the store's type must be int, float or string, not \"" + a[0].text + "\"";
  }
  if (c.name == "boot") return a.empty() ? "" : "boot takes nothing";
  if (c.name == "scene") {
    if (a.size() != 1 || !a[0].quoted) return "expected: scene \"NAME\"";
    for (const auto& b : engine::SceneManager::buildList())
      if (b.name == a[0].text) return {};
    return "no scene \"" + a[0].text + "\" in the build";
  }
  if (c.name == "level") {
    if (a.size() != 1) return std::string("expected: level N, N ") + kLevelNumber.words;
    return number(0, kLevelNumber, "level N", "N");
  }
  if (c.name == "aim") return a.size() != 1 ? "expected: aim PATH" : CheckPath(a[0]);
  if (c.name == "ads") {
    if (a.size() != 1 || a[0].quoted || (a[0].text != "fill" && a[0].text != "nofill")) return "expected: ads fill|nofill";
    return {};
  }
  if (c.name == "fire") return a.empty() ? "" : "fire takes nothing";
  if (c.name == "press" || c.name == "release") return a.size() == 1 ? "" : "expected: " + c.name + " NAME";
  if (c.name == "tap") return a.size() != 1 ? "expected: tap PATH" : CheckPath(a[0]);
  if (c.name == "drag") {
    if (a.size() != 2) return std::string("expected: drag DX DY, each ") + kPixels.words;
    // DX goes first, so that numbers[0] is DX and numbers[1] is DY when the drag runs.
    if (std::string err = number(0, kPixels, "drag DX DY", "DX"); !err.empty()) return err;
    return number(1, kPixels, "drag DX DY", "DY");
  }
  if (c.name == "set") {
    if (a.size() != 2) return std::string("expected: set PATH NUMBER, NUMBER ") + kControlValue.words;
    if (std::string err = number(1, kControlValue, "set PATH NUMBER", "NUMBER"); !err.empty()) return err;
    return CheckPath(a[0]);
  }
  if (c.name == "type") return a.size() != 2 || !a[1].quoted ? "expected: type PATH \"TEXT\"" : CheckPath(a[0]);
  if (c.name == "remote-switch") {
    if (a.size() != 1 || (!a[0].quoted && a[0].text != "true" && a[0].text != "false" && a[0].text != "unreachable"))
      return "expected: remote-switch true|false|unreachable|\"BODY\"";
    return {};
  }
  if (c.name == "screenshot") {
    if (a.size() != 1 || !a[0].quoted) return "expected: screenshot \"FILE\"";
    // The file name is checked while parsing, so that a bad one does not surface after minutes of
    // play.
    return ScreenshotPathProblem(a[0].text);
  }
  if (c.name == "memory") {
    if (a.size() != 1) return std::string("expected: memory MB, MB ") + kMegabytes.words;
    return number(0, kMegabytes, "memory MB", "MB");
  }
  if (c.name == "wait") {
    if (a.size() != 1) return std::string("expected: wait SECONDS, SECONDS ") + kSeconds.words;
    return number(0, kSeconds, "wait SECONDS", "SECONDS");
  }
  if (c.name == "frames") {
    if (a.size() != 1) return std::string("expected: frames N, N ") + kFrameCount.words;
    return number(0, kFrameCount, "frames N", "N");
  }
  if (c.name == "until") {
    // A copy, because the ending is cut off before the rest is read as an expectation. `until
    // active Door within 5` leaves `active Door` and puts 5 into c.within; without the ending
    // c.within keeps its default.
    std::vector<Token> cond = a;
    if (cond.size() >= 2 && !cond[cond.size() - 2].quoted && cond[cond.size() - 2].text == "within") {
      // The bound itself admits 0, so the second test is what demands a positive time.
      if (!ReadNumber(cond.back(), kSeconds, c.within) || c.within <= 0)
        return "expected a number of seconds after \"within\", more than 0 and at most 3600 (an hour of game "
               "time); got " + Written(cond.back());
      cond.resize(cond.size() - 2);
    }
    return ParseExpectation(cond, c.expect);
  }
  if (c.name == "expect") return ParseExpectation(a, c.expect);
  if (c.name == "call") return CheckCall(a);
  return "unknown command \"" + c.name + "\"";
}

std::string TooLarge() { return fmt::format("the file is larger than {} bytes (1 MB)", kMaxScenarioFileBytes); }

// Adds the error of one line, keeping at most kMaxListed of them.
void AddError(ParseResult& r, int line, std::string message) {
  // Errors past the fiftieth are just counted, so a file of another kind given by mistake does not
  // flood the output. With 60 bad lines, 50 are listed and unlisted is 10.
  constexpr size_t kMaxListed = 50;
  if (r.errors.size() < kMaxListed) r.errors.push_back({line, std::move(message)});
  else ++r.unlisted;
}

void ParseLine(std::string& raw, int number, ParseResult& r) {
  // Drops the carriage return of files with Windows line ends; otherwise it would count as a
  // space, and inside an unclosed text as a character.
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  std::vector<Token> tokens;
  try {
    tokens = Tokenize(raw);
  } catch (const ScenarioError& e) {
    // The parser goes on with the next line after an error, so one run reports the mistakes of the
    // whole file up to the listing limit.
    AddError(r, number, e.message);
    return;
  }
  if (tokens.empty()) return;
  Command c;
  c.line = number;
  // The command as it is echoed during the run: single spaces, no comment, quotes restored.
  for (size_t i = 0; i < tokens.size(); ++i) c.source += (i ? " " : "") + Written(tokens[i]);
  if (std::string err = ParseCommand(tokens, c); !err.empty())
    AddError(r, number, std::move(err));
  else
    r.commands.push_back(std::move(c));
}

}  // namespace

ParseResult ParseScenario(std::istream& in) {
  // Reads byte by byte so that memory stays bounded: no more than one line's limit is buffered,
  // however long a line is.
  ParseResult r;
  std::string line;
  bool tooLong = false;
  size_t total = 0;
  int number = 1;
  // The characters are taken straight from the buffer, so the stream's own state flags do not show
  // that the end was reached. A stream without a buffer reads as empty.
  std::streambuf* buf = in.rdbuf();
  auto endLine = [&] {
    if (tooLong)
      AddError(r, number, fmt::format("the line is longer than {} bytes", kMaxScenarioLineBytes));
    else
      ParseLine(line, number, r);
    // Reset here for good and bad lines alike; the number goes up for blank lines too, which keeps
    // messages in step with the file.
    line.clear();
    tooLong = false;
    ++number;
  };
  for (;;) {
    const int ch = buf ? buf->sbumpc() : std::char_traits<char>::eof();
    if (ch == std::char_traits<char>::eof()) {
      // The last line may lack a line break. When the file ends with one, line is empty here and
      // no extra line is made.
      if (!line.empty() || tooLong) endLine();
      break;
    }
    if (++total > kMaxScenarioFileBytes) {
      AddError(r, 0, TooLarge());
      break;
    }
    // A line of exactly the limit is accepted. The byte after it sets tooLong, and the rest is
    // skipped up to the line break, so that the next line is read normally.
    if (ch == '\n') endLine();
    else if (line.size() < kMaxScenarioLineBytes) line += char(ch);
    else tooLong = true;
  }
  return r;
}

ParseResult ParseScenario(const std::string& text) {
  std::istringstream in(text);
  return ParseScenario(in);
}

// ---- running ----

namespace {


struct Outcome {
  int code = 0;  // 0 go on, 1 an expectation failed or the game could not do it, 2 the file is wrong
  std::string message;
};

// One look at an expectation. When it did not hold, found says what was there instead; a nonempty
// wrong ends the run with code 2 before held is looked at.
struct Check {
  bool held = false;
  std::string found;
  std::string wrong;  // the file is wrong
};

// The object a path names for a UI check: a field's object or component, else the path's object.
engine::GameObject* UiObject(const Resolved& r) {
  if (!r.isValue) return r.go;
  // May be null, which both casts pass through as null, so an empty field ends in the null below.
  engine::Object* o = r.value.object();
  if (auto* go = dynamic_cast<engine::GameObject*>(o)) return go;
  if (auto* comp = dynamic_cast<engine::Component*>(o)) return comp->gameObject();
  return nullptr;
}

// Relies on the parser having settled the form: what is neither quoted nor one of the three words
// is a number.
Value TokenValue(const Token& t) {
  if (t.quoted) return Value(t.text);
  if (t.text == "true") return Value(true);
  if (t.text == "false") return Value(false);
  if (t.text == "null") return Value();
  long long n;
  // A whole number that fits becomes an int, so 5 is an int, while 5.5 and 3000000000 become
  // doubles.
  if (ParseInt(t, n) && n >= INT32_MIN && n <= INT32_MAX) return Value(int(n));
  double d = 0;
  ParseDouble(t, d);
  return Value(d);
}

bool CompareNumbers(double a, CompareOp op, double b) {
  // The tolerance grows with the larger value but does not drop below 1e-5. It absorbs float
  // rounding: 0.3 stored as a float differs from 0.3 by about 0.00000001 and still counts as
  // equal. Near 1000000 the tolerance is about 10. Le and Ge include it, Lt and Gt compare
  // exactly.
  double tol = 1e-5 * std::max({1.0, std::abs(a), std::abs(b)});
  switch (op) {
    case CompareOp::Eq: return std::abs(a - b) <= tol;
    case CompareOp::Ne: return std::abs(a - b) > tol;
    case CompareOp::Lt: return a < b;
    case CompareOp::Le: return a <= b + tol;
    case CompareOp::Gt: return a > b;
    case CompareOp::Ge: return a >= b - tol;
    default: return false;
  }
}

// Compares a value read from the game with the value written in the file.
Check Compare(const Value& got, CompareOp op, const Value& want) {
  // Tries numbers first, then texts, then true, false and null. The kind of both sides decides, so
  // a number on one side and a text on the other falls through to the last part.
  Check c;
  c.found = got.ToString();
  if (got.isNumber() && want.isNumber()) {
    c.held = CompareNumbers(got.number(), op, want.number());
    return c;
  }
  const std::string* gs = std::get_if<std::string>(&got.v);
  // Declared out here because gs may point at it until the texts are compared.
  std::string objectName;
  // An object compares with a text by its name, so a field that refers to an object can be checked
  // with == "Door".
  if (auto* o = got.object()) {
    if (auto* g = dynamic_cast<engine::GameObject*>(o)) objectName = g->name();
    if (auto* comp = dynamic_cast<engine::Component*>(o)) objectName = comp->name();
    gs = &objectName;
  }
  if (const std::string* ws = std::get_if<std::string>(&want.v); ws && gs) {
    if (op == CompareOp::Eq) c.held = *gs == *ws;
    else if (op == CompareOp::Ne) c.held = *gs != *ws;
    else if (op == CompareOp::Contains) c.held = gs->find(*ws) != std::string::npos;
    else c.wrong = std::string("texts compare with ==, != or contains, not ") + OpText(op);
    return c;
  }
  if (op == CompareOp::Eq || op == CompareOp::Ne) {
    bool same;
    if (auto* gb = std::get_if<bool>(&got.v); gb && std::holds_alternative<bool>(want.v))
      same = *gb == std::get<bool>(want.v);
    else if (std::holds_alternative<std::monostate>(want.v))
      same = got.isNull();
    else {
      // Two kinds that cannot match are unequal rather than an error: a true field against 5 fails
      // == and passes !=.
      c.held = op == CompareOp::Ne;
      return c;
    }
    c.held = op == CompareOp::Eq ? same : !same;
    return c;
  }
  // What is left is an order or contains on values that have neither, which no state of this value
  // could satisfy.
  c.wrong = "cannot compare " + got.ToString() + " with " + want.ToString() + " using " + OpText(op);
  return c;
}

// Looks at the game once and steps no frame. Run calls it again after each frame while an until
// waits.
Check Evaluate(const Expectation& e) {
  Check c;
  const std::string& k = e.kind;
  if (k == "pref") {
    const std::string& key = e.subject;
    Value got;
    // The store is read as the type the line names, and the value was checked against that type's
    // range by the parser.
    if (e.prefType == "int")
      got = Value(engine::PlayerPrefs::GetInt(key));
    else if (e.prefType == "float")
      got = Value(engine::PlayerPrefs::GetFloat(key));
    else
      got = Value(engine::PlayerPrefs::GetString(key));
    return Compare(got, e.op, TokenValue(e.value));
  }
  if (k == "timescale") return Compare(Value(engine::Time::timeScale), e.op, TokenValue(e.value));
  if (k == "volume") return Compare(Value(engine::AudioListener::volume), e.op, TokenValue(e.value));
  if (k == "event") {
    c.held = engine::Analytics::Find(e.subject) != nullptr;
    std::string seen;
    for (const auto& ev : engine::Analytics::Events()) seen += (seen.empty() ? "\"" : ", \"") + ev.name + "\"";
    c.found = seen.empty() ? "no events" : seen;
    return c;
  }
  if (k == "log" || k == "no-log") {
    bool seen = engine::LogContains(e.subject);
    c.held = k == "log" ? seen : !seen;
    c.found = seen ? "a line with it" : "no line with it";
    return c;
  }
  if (k == "scene") {
    c.found = "\"" + engine::SceneManager::GetActiveScene()->name() + "\"";
    c.held = engine::SceneManager::GetActiveScene()->name() == e.subject;
    return c;
  }
  PathExpr p;
  // The syntax was checked when the file was read, so the error text is not looked at here.
  ParsePath(e.subject, p);
  if (k == "count") {
    int n = int(TagMatches(p).size());
    return Compare(Value(n), e.op, TokenValue(e.value));
  }
  Resolved r = Resolve(p);
  // Tested before the missing object: a wrong class or field has to end the run at once, where a
  // missing object may still appear while an until waits.
  if (!r.wrong.empty()) {
    c.wrong = r.wrong;
    return c;
  }
  if (k == "field") {
    // A missing object leaves held false, so `field Door:Lock.key == null` does not hold when
    // there is no Door.
    if (!r.found()) {
      c.found = r.missing;
      return c;
    }
    if (!r.isValue) {
      c.wrong = "\"" + e.subject + "\" names no field";
      return c;
    }
    return Compare(r.value, e.op, TokenValue(e.value));
  }
  // A text or value check on a field checks the object the field refers to.
  if (r.isValue && (k == "text" || k == "value")) {
    if (!r.value.object()) {
      c.found = r.value.isNull() ? "the field is empty" : "the field holds " + r.value.ToString();
      return c;
    }
    // From here on the control checks work on r.go alone, whichever way the path led to it.
    r.go = UiObject(r);
  }
  // An object that is already being destroyed counts as absent, although a path can still find it.
  bool present = r.found() && r.go && !r.go->destroying();
  // Has to come before the general test for absence below, since absence is what this check wants.
  if (k == "gone") {
    c.held = !present;
    c.found = present ? (r.go->activeInHierarchy() ? "it is active" : "it is present, inactive") : "";
    return c;
  }
  // The remaining checks need an object, so even inactive, hidden and disabled fail when it is
  // absent; gone is the one that accepts that.
  if (!present) {
    c.found = r.missing.empty() ? "nothing there" : r.missing;
    return c;
  }
  if (k == "active" || k == "inactive") {
    // Takes the parents into account, unlike shown and hidden below, which read the object's own
    // flag. A switched-on child of a switched-off parent is both inactive and shown.
    bool on = r.go->activeInHierarchy();
    c.held = (k == "active") == on;
    c.found = on ? "active" : (r.go->activeSelf() ? "inactive (a parent is inactive)" : "inactive");
    return c;
  }
  if (k == "shown" || k == "hidden") {
    bool on = r.go->activeSelf();
    c.held = (k == "shown") == on;
    c.found = on ? "shown" : "hidden";
    return c;
  }
  if (k == "interactable" || k == "not-interactable") {
    std::optional<bool> on = engine::ui::Interactable(r.go);
    // With no control on the object neither check holds, so not-interactable cannot pass by naming
    // the wrong object.
    c.held = on && (k == "interactable") == *on;
    c.found = !on ? "no UI control" : *on ? "interactable" : "not interactable";
    return c;
  }
  if (k == "text") {
    // No text component and an empty text are different: the first fails whatever the operator,
    // the second is compared as "".
    std::optional<std::string> text = engine::ui::TextOf(r.go);
    if (!text) {
      c.found = "no text";
      return c;
    }
    return Compare(Value(*text), e.op, TokenValue(e.value));
  }
  if (k == "value") {
    std::optional<float> v = engine::ui::ValueOf(r.go);
    if (!v) {
      c.found = "no slider, scroll bar, drop-down, toggle or image";
      return c;
    }
    return Compare(Value(*v), e.op, TokenValue(e.value));
  }
  // enabled / disabled: the component named, or the object's canvas, camera, button or collider.
  engine::Component* comp = r.comp;
  // The order decides for an object that has several of these: a canvas goes before a camera, a
  // button or a collider.
  if (!comp)
    for (const char* cls : {"Canvas", "Camera", "Button", "Collider"})
      if ((comp = r.go->GetComponent(cls))) break;
  if (!comp) {
    // Treated as a mistake in the file, so an until does not wait for such a component to be
    // added.
    c.wrong = "\"" + e.subject + "\" is not a component, and its object has no canvas, camera, button or collider";
    return c;
  }
  c.held = (k == "enabled") == comp->enabled();
  c.found = comp->enabled() ? "enabled" : "disabled";
  return c;
}

// The prefix of echoed commands and, through SetLogPrefix, of log lines. It uses the unscaled
// clock; 1.5 seconds gives "[   1.500] ", padded so that the lines stay aligned.
std::string TimeStamp() {
  char buf[32];
  std::snprintf(buf, sizeof buf, "[%8.3f] ", engine::Time::unscaledTime());
  return buf;
}

// The ad-switch server of `remote-switch`, on 127.0.0.1. The game's switch is pointed at it
// through the deployment settings: for the run they are read from a copy of the settings file
// whose "remote_switch.base_url" names this server; the real file is read again when the run
// ends. A switch reads the address when it wakes, so the command goes before the scene that
// holds the switch.
//
// The socket is bound, and with a body listening, before the constructor returns, so a request
// can never come before the server. One thread answers every request with the body and closes
// the connection; it only ever waits in poll(), on its connections and on a wake-up pipe, so the
// destructor's wake-up always ends it at once, whatever the clients do.
class RemoteSwitchServer {
 public:
  // Serves `body` to every request, or with no body refuses connections: the port stays bound
  // but never listens.
  explicit RemoteSwitchServer(std::optional<std::string> body) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, which lets the system choose a free one; getsockname then reads back which
    // one it was. Runs side by side therefore do not compete for a port.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
      // The destructor does not run for an object whose constructor throws, so the descriptors are
      // released here.
      Close();
      throw std::runtime_error(std::string("no local port for the ad-switch server: ") + std::strerror(errno));
    }
    port_ = ntohs(a.sin_port);
    if (!body) return;
    response_ = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                std::to_string(body->size()) + "\r\nConnection: close\r\n\r\n" + *body;
    // The listening socket must not block, or the accept loop in Serve would hang once the waiting
    // connections are used up and miss the wake-up.
    if (::listen(fd_, 16) != 0 || ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0 ||
        ::fcntl(fd_, F_SETFL, O_NONBLOCK) != 0) {
      Close();
      throw std::runtime_error(std::string("the ad-switch server cannot listen: ") + std::strerror(errno));
    }
    // Started last, when the members it reads are in place. response_ is not changed afterwards,
    // so the thread needs no lock for it.
    thread_ = std::thread([this] { Serve(); });
  }
  ~RemoteSwitchServer() {
    if (thread_.joinable()) {
      const char c = 0;
      // One byte makes the pipe readable, which ends the thread's poll. A write cut short by a
      // signal is tried again, since without the byte join would not return.
      while (::write(wake_[1], &c, 1) < 0 && errno == EINTR) {
      }
      // Joined before Close, so that no descriptor is closed while the thread still uses it.
      thread_.join();
    }
    Close();
  }
  // The thread holds this object's address and the object owns its descriptors, so neither a copy
  // nor a move would do.
  RemoteSwitchServer(const RemoteSwitchServer&) = delete;
  RemoteSwitchServer& operator=(const RemoteSwitchServer&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/api/get_app/"; }

 private:
  // A client: its request is read up to the blank line that ends the headers, then the answer
  // is written.
  struct Client {
    int fd;
    std::string request;
    size_t sent = 0;
    bool answering = false;
  };
  // Limits what a client can make the server store while the end of its headers has not arrived.
  static constexpr size_t kMaxRequestBytes = 64 << 10;

  void Serve() {
    std::vector<Client> clients;
    std::vector<pollfd> polls;
    for (;;) {
      // Rebuilt each round: entry 0 is the wake-up pipe, entry 1 the listening socket, and client
      // i is entry i + 2.
      polls.assign({{wake_[0], POLLIN, 0}, {fd_, POLLIN, 0}});
      // A client is polled for one direction at a time. Asking for POLLOUT while still reading
      // would make poll return at once, again and again.
      for (const Client& c : clients) polls.push_back({c.fd, short(c.answering ? POLLOUT : POLLIN), 0});
      if (::poll(polls.data(), polls.size(), -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Checked before the clients, so that a stop is not put off by their traffic.
      if (polls[0].revents) break;
      for (size_t i = 0; i < clients.size(); ++i)
        if (polls[i + 2].revents && !Step(clients[i])) {
          ::close(clients[i].fd);
          // Marked here and removed after the loop, because erasing at once would shift the later
          // clients away from their entries in polls.
          clients[i].fd = -1;
        }
      std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
      // New clients are added after the old ones were served, so that clients and polls match in
      // length during the loop above.
      if (polls[1].revents & POLLIN)
        while (true) {
          int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
          // With the non-blocking socket this is the usual way out: no further connection is
          // waiting.
          if (fd < 0) break;
          clients.push_back({fd, {}});
        }
    }
    for (const Client& c : clients) ::close(c.fd);
  }

  // Reads or writes what the client is ready for; false when it is done with.
  bool Step(Client& c) {
    // Does a single read or write per call, so one slow client does not hold up the others.
    if (!c.answering) {
      char buf[4096];
      ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
      // Nothing to read right now or an interrupted call keeps the client; other errors drop it.
      if (n < 0) return errno == EAGAIN || errno == EINTR;
      if (n == 0) return false;
      c.request.append(buf, size_t(n));
      // Searched in the whole request and not just the new bytes, since the blank line may be
      // split between two reads. The method and the address asked for are not looked at.
      if (c.request.find("\r\n\r\n") == std::string::npos) return c.request.size() <= kMaxRequestBytes;
      c.answering = true;
      return true;
    }
    // MSG_NOSIGNAL turns a client that hung up into an error return; without it the signal would
    // end the whole process. The call may send just a part, and sent remembers where to go on.
    ssize_t n = ::send(c.fd, response_.data() + c.sent, response_.size() - c.sent, MSG_NOSIGNAL);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    c.sent += size_t(n);
    // False once the last byte is out, upon which Serve closes the connection, as the "Connection:
    // close" header announces.
    return c.sent < response_.size();
  }

  // The -1 marks a descriptor as not open, so this works after a constructor that got only halfway
  // and does no harm when called twice.
  void Close() {
    for (int* fd : {&fd_, &wake_[0], &wake_[1]})
      if (*fd >= 0) {
        ::close(*fd);
        *fd = -1;
      }
  }

  int fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::string response_;
  std::thread thread_;
};

// Carries out parsed commands one at a time. Its own state is just the ad-switch server and the
// settings it replaced, which the destructor puts back.
class Runner {
 public:
  explicit Runner(std::ostream& out) : out_(out) {}
  ~Runner() {
    if (!remote_) return;
    // The server goes first, which also stops its thread, before the settings that name it are
    // replaced.
    remote_.reset();
    // An exception leaving a destructor would end the process, so a failure is logged instead; for
    // the same reason the folder is removed with an error code.
    try {
      engine::Settings::Load(realSettings_);
    } catch (const std::exception& e) {
      engine::LogError(std::string("settings not restored: ") + e.what());
    }
    std::error_code ec;
    std::filesystem::remove_all(settingsDir_, ec);
  }

  void Frames(long long n) {
    // The path by which most timed commands advance the game; a count of 0 steps nothing.
    for (long long i = 0; i < n; ++i) HeadlessStep();
  }

  Outcome Run(const Command& c) {
    // The arguments and numbers are used without tests: their count, form and range were settled
    // by ParseCommand. A new command needs a branch both there and here.
    const auto& a = c.args;
    if (c.name == "pref") {
      const std::string& key = a[1].text;
      if (a[0].text == "int") engine::PlayerPrefs::SetInt(key, int(c.numbers[0]));
      else if (a[0].text == "float") engine::PlayerPrefs::SetFloat(key, float(c.numbers[0]));
      else engine::PlayerPrefs::SetString(key, a[2].text);
      return {};
    }
    if (c.name == "boot" || c.name == "scene") {
      try {
        if (c.name == "boot") {
          // A new process: nothing of the last launch stays but what lives outside it (the saved
          // store, the settings naming the switch's server, the ad network, the device's memory,
          // the log and the analytics service).
          engine::ResetProcess();
          engine::SceneManager::LoadSceneNow(0);
        } else {
          engine::SceneManager::LoadSceneNow(a[0].text);
        }
      } catch (const std::exception& e) {
        // A scene that fails to load counts as the game's failure, code 1, because its name was
        // already checked.
        return {1, std::string("the scene could not be loaded: ") + e.what()};
      }
      return {};
    }
    if (c.name == "level") {
      // As the level selection starts a mission, with what the start-up scene keeps alive.
      try {
        OpenLevelDirectly(int(c.numbers[0]));
      } catch (const std::exception& e) {
        return {1, std::string("the gameplay scene could not be loaded: ") + e.what()};
      }
      return {};
    }
    if (c.name == "aim") return Aim(c);
    if (c.name == "ads") {
      kit::AdsSimulation::SetFill(a[0].text == "fill");
      return {};
    }
    if (c.name == "fire") {
      // The button is down for exactly one frame. No frame follows the release here, so the game
      // sees it in the frames of a later command.
      engine::Input::InjectButton("Fire1", true);
      Frames(1);
      engine::Input::InjectButton("Fire1", false);
      return {};
    }
    if (c.name == "press" || c.name == "release") {
      bool down = c.name == "press";
      // The name is tried as a key first and taken as a button when no key is called that. The
      // state lasts until a release, and no frame is stepped here.
      if (auto key = engine::Input::KeyFromName(a[0].text))
        engine::Input::InjectKey(*key, down);
      else
        engine::Input::InjectButton(a[0].text, down);
      return {};
    }
    if (c.name == "drag") {
      // A finger from the screen centre, moving evenly over half a second.
      constexpr int kSteps = 30;
      engine::Vec2 at(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
      // The way is split evenly: "drag 300 -60" moves 10 and -2 pixels in each of the 30 steps.
      engine::Vec2 step(float(c.numbers[0]) / kSteps, float(c.numbers[1]) / kSteps);
      // Start, moves and end get a frame of their own, so that the game does not miss a phase. The
      // whole drag takes 32 frames.
      engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
      Frames(1);
      for (int i = 0; i < kSteps; ++i) {
        at += step;
        engine::Input::InjectTouch(0, engine::TouchPhase::Moved, at);
        Frames(1);
      }
      engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at);
      Frames(1);
      return {};
    }
    if (c.name == "tap" || c.name == "set" || c.name == "type") return Operate(c);
    if (c.name == "remote-switch") return RemoteSwitch(a[0]);
    if (c.name == "screenshot") return TakeScreenshot(a[0].text);
    if (c.name == "memory") {
      engine::SystemInfo::SetSystemMemorySize(int(c.numbers[0]));
      return {};
    }
    if (c.name == "wait") {
      // Rounded to the nearest frame: 0.5 seconds is 30 frames, 0.01 is 1 and 0.005 is none.
      Frames(std::llround(c.numbers[0] * 60.0));
      return {};
    }
    if (c.name == "frames") {
      Frames(std::llround(c.numbers[0]));
      return {};
    }
    if (c.name == "expect" || c.name == "until") {
      // expect is an until with no time to wait: it looks once and fails at once.
      long long budget = c.name == "until" ? std::llround(c.within * 60.0) : 0;
      // Looks before the first frame and again after each one, so "within 2" steps at most 120
      // frames and looks 121 times. A condition that already holds costs no frame.
      for (long long i = 0;; ++i) {
        Check k = Evaluate(c.expect);
        // Waiting cannot mend a wrong file, so this ends an until without using up its time.
        if (!k.wrong.empty()) return {2, k.wrong};
        if (k.held) return {};
        if (i >= budget) {
          std::string msg = c.name == "until" ? "did not hold within " + fmt::format("{}", c.within) + " s" : "failed";
          return {1, "expectation " + msg + ": " + c.expect.source + (k.found.empty() ? "" : ": found " + k.found)};
        }
        HeadlessStep();
      }
    }
    if (c.name == "call") return Call(c);
    return {2, "unknown command \"" + c.name + "\""};
  }

 private:
  // The frame as the window would show it now, drawn off-screen.
  Outcome TakeScreenshot(const std::string& file) {
    std::string why;
    // The context is made at the first screenshot and reused by later ones, so a scenario without
    // screenshots needs no OpenGL.
    if (!engine::gl::Context::Ready() && !engine::gl::Context::CreateOffscreen(&why))
      return {1, "no screenshot without OpenGL 3.3: " + why};
    // Set for each picture, since the screen's size may have changed since the last one.
    engine::gl::FrameTarget::UseOffscreen(engine::Screen::width(), engine::Screen::height());
    if (!engine::gl::SaveScreenshot(file, &why)) return {1, "the screenshot " + file + " could not be written: " + why};
    out_ << TimeStamp() << "screenshot " << file << " (" << engine::gl::FrameTarget::width() << "x"
         << engine::gl::FrameTarget::height() << ")\n";
    return {};
  }

  Outcome RemoteSwitch(const Token& answer) {
    // Stays without a value for "unreachable", which is how the server is told to refuse
    // connections. An empty quoted text is a value and is served as an empty body.
    std::optional<std::string> body;
    if (answer.quoted) body = answer.text;
    else if (answer.text == "true") body = R"({"Ad_Status": true})";
    else if (answer.text == "false") body = R"({"Ad_Status": false})";
    try {
      if (!remote_) {
        // Noted before the Load below points the settings at the copy; the destructor needs it to
        // find the real file again.
        realSettings_ = engine::Settings::File();
        // The process number and this object's address keep the folders of runs at the same time
        // apart.
        settingsDir_ = std::filesystem::temp_directory_path() /
                       ("sniper-remote-switch-" + std::to_string(::getpid()) + "-" + std::to_string(uintptr_t(this)));
        std::filesystem::create_directories(settingsDir_);
      }
      remote_.reset();
      remote_ = std::make_unique<RemoteSwitchServer>(body);
      // Read from the real file at each use, so a second remote-switch starts from the original
      // settings and changes the one address again.
      std::ifstream in(realSettings_, std::ios::binary);
      nlohmann::json settings = nlohmann::json::parse(in);
      settings["remote_switch.base_url"] = remote_->BaseUrl();
      std::filesystem::path file = settingsDir_ / "settings.json";
      // The unnamed stream is closed at the end of this statement, so the file is complete before
      // Load reads it.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << settings.dump(2);
      engine::Settings::Load(file);
    } catch (const std::exception& e) {
      return {1, std::string("the ad-switch server could not be set up: ") + e.what()};
    }
    return {};
  }

  // tap, set and type: a UI control operated the way a player would.
  Outcome Operate(const Command& c) {
    const auto& a = c.args;
    PathExpr p;
    ParsePath(a[0].text, p);
    Resolved r = Resolve(p);
    if (!r.wrong.empty()) return {2, r.wrong};
    // Also follows a field to the object it refers to, so a control can be named through the
    // component that holds it.
    engine::GameObject* go = r.found() ? UiObject(r) : nullptr;
    if (!go || go->destroying()) return {1, "cannot " + c.name + " " + a[0].text + ": " + (r.missing.empty() ? "nothing there" : r.missing)};
    std::string why;
    if (c.name == "tap")
      engine::EventSystem::Tap(go, &why);
    else if (c.name == "set")
      why = engine::ui::SetValue(go, float(c.numbers[0]));
    else
      why = engine::ui::TypeInto(go, a[1].text);
    // The three ways of operating a control report through the same text, and empty means that it
    // worked.
    if (!why.empty()) return {1, "cannot " + c.name + " " + a[0].text + ": " + why};
    return {};
  }

  Outcome Aim(const Command& c) {
    PathExpr p;
    ParsePath(c.args[0].text, p);
    Resolved r = Resolve(p);
    if (!r.wrong.empty()) return {2, r.wrong};
    if (!r.found() || !r.go || r.go->destroying()) return {1, "cannot aim at " + c.args[0].text + ": " + (r.missing.empty() ? "nothing there" : r.missing)};
    // A path that ends at a collider aims at that very one. For anything else, including no
    // component at all, the cast gives null and AimCollider chooses.
    auto* col = dynamic_cast<engine::Collider*>(r.comp);
    if (!col) col = AimCollider(r.go);
    if (!col) return {1, "cannot aim at " + c.args[0].text + ": it has no collider"};
    // The centre is read once, before aiming starts. The callback lets AimAt step frames through
    // this runner.
    std::string why = AimAt(col->bounds().center, [this] { Frames(1); });
    if (!why.empty()) return {1, "cannot aim at " + c.args[0].text + ": " + why};
    return {};
  }

  Outcome Call(const Command& c) {
    const auto& a = c.args;
    PathExpr p;
    ParsePath(a[0].text, p);
    Resolved r = Resolve(p);
    if (!r.wrong.empty()) return {2, r.wrong};
    if (!r.found()) return {1, "cannot call " + a[1].text + ": " + r.missing};
    // Set when the path names a component. Otherwise the object's components are searched for one
    // that has the operation.
    engine::Component* target = r.comp;
    const engine::OpInfo* op = nullptr;
    if (target) {
      op = target->type() ? target->type()->FindOp(a[1].text) : nullptr;
      if (!op) return {2, (target->type() ? target->type()->name : std::string("the component")) + " has no operation \"" + a[1].text + "\""};
    } else if (r.go) {
      // The first component with the operation wins. op is assigned inside the condition, so it is
      // still null after the loop when none has it.
      for (const auto& comp : r.go->components())
        if (comp->type() && (op = comp->type()->FindOp(a[1].text))) {
          target = comp.get();
          break;
        }
      if (!op) return {2, "no component of \"" + r.go->name() + "\" has an operation \"" + a[1].text + "\""};
    } else {
      return {1, "cannot call " + a[1].text + ": \"" + a[0].text + "\" names no object or component"};
    }
    // The parser may have accepted the value for another class's operation of the same name, so it
    // is checked again on the one found.
    if (std::string problem = OperationValueProblem(*op, a.size() == 3 ? &a[2] : nullptr); !problem.empty())
      return {2, problem};
    Value v = a.size() == 3 ? TokenValue(a[2]) : Value();
    try {
      op->call(target, v);
    } catch (const std::invalid_argument& e) {
      // The operation refused the value itself, which is a mistake in the file.
      return {2, std::string("bad value for ") + a[1].text + ": " + e.what()};
    } catch (const std::exception& e) {
      // Other exceptions are logged against the component and the command still counts as done, so
      // the scenario goes on.
      engine::LogHookError(target, op->name.c_str(), e.what());
    }
    return {};
  }

  // Not owned: the stream has to outlive the runner.
  std::ostream& out_;
  std::unique_ptr<RemoteSwitchServer> remote_;
  std::filesystem::path realSettings_, settingsDir_;
};

}  // namespace

int RunScenario(const RunOptions& options, std::ostream& out) {
  std::string file = options.file.string();
  std::error_code ec;
  std::ifstream in(options.file, std::ios::binary);
  // Opening a directory as a stream can succeed, so it is tested for separately.
  if (!in || std::filesystem::is_directory(options.file, ec)) {
    out << file << ": error: the scenario file cannot be read\n";
    return 2;
  }
  // A file too large is refused before it is read; the reader bounds what it reads anyway.
  if (auto size = std::filesystem::file_size(options.file, ec); !ec && size > kMaxScenarioFileBytes) {
    // Not reached when the size cannot be told, as for a pipe; then the limit inside ParseScenario
    // is the one that applies.
    out << file << ": error: " << TooLarge() << "\n";
    return 2;
  }
  ParseResult parsed = ParseScenario(in);
  // A single error keeps the whole scenario from running, so a run is not left half done by a
  // typing mistake further down.
  if (!parsed.errors.empty()) {
    for (const ScenarioError& e : parsed.errors)
      out << file << (e.line > 0 ? ":" + std::to_string(e.line) : "") << ": error: " << e.message << "\n";
    if (parsed.unlisted) out << file << ": error: " << parsed.unlisted << " more errors\n";
    out.flush();
    return 2;
  }

  // Seeded before the first command, so that runs with the same seed start from the same random
  // state.
  engine::Random::InitState(options.seed);
  // Without a folder the store lives in memory and the scenario leaves no saved values behind.
  if (options.saveDir)
    engine::PlayerPrefs::OpenDirectory(*options.saveDir);
  else
    engine::PlayerPrefs::OpenInMemory();
  engine::SetLogPrefix(&TimeStamp);

  Runner runner(out);
  int code = 0;
  for (const Command& c : parsed.commands) {
    // Echoed and flushed before the command runs, so that after a crash or a hang the last line
    // shows which command it was.
    out << TimeStamp() << "> " << c.source << "\n";
    out.flush();
    Outcome o = runner.Run(c);
    // The first failure ends the run, since later commands build on the state the earlier ones
    // left. Only code 2 gets the word "error", which tells a wrong file from a failed expectation.
    if (o.code != 0) {
      out << file << ":" << c.line << ": " << (o.code == 2 ? "error: " : "") << o.message << "\n";
      code = o.code;
      break;
    }
  }
  // Reached after success and failure alike. The runner still exists here, so whatever its
  // destructor logs comes without the time prefix.
  engine::SetLogPrefix(nullptr);
  engine::PlayerPrefs::Close();
  if (code == 0) out << "scenario passed: " << parsed.commands.size() << " commands\n";
  out.flush();
  return code;
}

}  // namespace sniper
