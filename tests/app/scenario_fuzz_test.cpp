// The scenario parser under a seeded mutation loop: the real scenario files, cut short, with odd
// numbers, odd paths, stray quotes, random bytes and long lines. Every input is parsed or refused
// line by line; none throws, crashes or hangs, and what it accepts keeps its numbers in range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenario.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/data/content.h"

namespace {

namespace fs = std::filesystem;
using namespace sniper;

std::vector<std::string> Corpus() {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(SNIPER_TEST_FIXTURES) / ".." / "scenarios"))
    if (e.path().extension() == ".scn") {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      files.push_back(ss.str());
    }
  std::sort(files.begin(), files.end());  // a fixed order, whatever the folder's
  return files;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

const char* const kNumbers[] = {"1e10", "1e300", "-1e300", "1.6e17", "nan", "-nan", "inf", "-inf", "infinity",
                                "3000000000", "-2147483648", "-2147483649", "2147483647", "2147483648", "1e39",
                                "-0", "0x10", "1e-400", "1e", ".", "+1", "1..2", "00000000000000000000000001",
                                "99999999999999999999999", "3600.0000001", "216001", "37", "-1", "0", "1e30",
                                "4.9e-324"};
const char* const kPaths[] = {"", "@", "tag:", "type:", "a//b", "a#99999999999", ":", "@X.", "#", "a:b.c#-1",
                              "@Gun.Var1#4294967296", "tag:Criminal#", "/../../etc/passwd", "/dev/null/x.png",
                              "a:b:c:d.e.f", "type:MyLevelSelection", "@MyLevelSelection", "\\", "a\tb"};
const char* const kCommands[] = {"wait", "frames", "level", "until", "expect", "call", "pref", "memory", "drag",
                                 "set", "scene", "screenshot", "remote-switch", "tap", "aim", "type", "ads"};

// One change to the text, picked by the random draws.
std::string Mutate(std::string text, const std::vector<std::string>& corpus, std::mt19937& rng) {
  auto pick = [&](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng) : 0; };
  std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) lines.push_back("");
  std::string& line = lines[pick(lines.size())];
  switch (pick(9)) {
    case 0:  // cut short
      return text.substr(0, pick(text.size() + 1));
    case 1: {  // a word for an odd number
      std::vector<size_t> starts;
      for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == ' ') starts.push_back(i + 1);
      size_t at = starts.empty() ? line.size() : starts[pick(starts.size())];
      size_t end = std::min(line.find(' ', at), line.size());
      line.replace(at, end - at, kNumbers[pick(std::size(kNumbers))]);
      break;
    }
    case 2: {  // a quoted text for an odd path
      size_t open = line.find('"');
      size_t close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) line += " \"" + std::string(kPaths[pick(std::size(kPaths))]) + "\"";
      else line.replace(open + 1, close - open - 1, kPaths[pick(std::size(kPaths))]);
      break;
    }
    case 3: {  // random bytes
      std::string bytes;
      for (size_t n = 1 + pick(16); n > 0; --n) bytes += char(pick(256));
      text.insert(pick(text.size() + 1), bytes);
      return text;
    }
    case 4:  // an unbalanced quote or a trailing escape
      line.insert(pick(line.size() + 1), pick(2) ? "\"" : "\\");
      break;
    case 5:  // a long line, or a long number
      line = pick(2) ? std::string(kMaxScenarioLineBytes - 2 + pick(8), 'w')
                     : "wait " + std::string(3000 + pick(2000), '9');
      break;
    case 6: {  // another file's line, or a line twice
      const std::vector<std::string> other = SplitLines(corpus[pick(corpus.size())]);
      lines.insert(lines.begin() + long(pick(lines.size() + 1)), other.empty() ? line : other[pick(other.size())]);
      break;
    }
    case 7:  // another command before the same arguments
      line = std::string(kCommands[pick(std::size(kCommands))]) + line.substr(std::min(line.find(' '), line.size()));
      break;
    default:  // lines swapped
      std::swap(line, lines[pick(lines.size())]);
  }
  return JoinLines(lines);
}

// What the parser accepted keeps every number within its command's range.
void ExpectInRange(const Command& c) {
  auto within = [&](double lo, double hi, bool whole) {
    for (double v : c.numbers) {
      EXPECT_TRUE(v >= lo && v <= hi && (!whole || std::floor(v) == v)) << c.source << ": " << v;
    }
  };
  if (c.name == "wait") within(0, 3600, false);
  if (c.name == "frames") within(0, 216000, true);
  if (c.name == "level") within(0, 36, true);
  if (c.name == "memory") within(1, 2147483647, true);
  if (c.name == "drag") within(-10000, 10000, false);
  if (c.name == "set") within(-1e6, 1e6, false);
  if (c.name == "pref" && c.args[0].text == "int") within(-2147483648.0, 2147483647, true);
  if (c.name == "until") {
    EXPECT_TRUE(c.within > 0 && c.within <= 3600) << c.source;
  }
}

TEST(ScenarioFuzz, MutatedFilesAreParsedOrRefusedLineByLine) {
  engine::ResetAll();
  engine::SetLogEcho(false);
  engine::Content::SetRoot(SNIPER_CONTENT_DIR);
  engine::SceneManager::LoadBuildList(fs::path(SNIPER_CONTENT_DIR) / "scenes" / "build.json");
  const std::vector<std::string> corpus = Corpus();
  ASSERT_GE(corpus.size(), 20u);
  std::mt19937 rng(17);
  constexpr int kInputs = 3000;
  int refused = 0;
  for (int i = 0; i < kInputs; ++i) {
    std::string text = corpus[size_t(i) % corpus.size()];
    for (int n = 1 + int(rng() % 4); n > 0; --n) text = Mutate(std::move(text), corpus, rng);
    const int lines = int(std::count(text.begin(), text.end(), '\n')) + 1;
    SCOPED_TRACE("input " + std::to_string(i) + ":\n" + text.substr(0, 2000));
    ParseResult r;
    try {
      r = ParseScenario(text);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "the parser threw: " << e.what();
      continue;
    }
    for (const ScenarioError& e : r.errors) {
      EXPECT_TRUE(e.line >= 1 && e.line <= lines) << e.line << ": " << e.message;
      EXPECT_FALSE(e.message.empty());
    }
    for (const Command& c : r.commands) {
      EXPECT_TRUE(c.line >= 1 && c.line <= lines) << c.line;
      ExpectInRange(c);
    }
    refused += !r.errors.empty();
    if (::testing::Test::HasFailure()) break;  // one input's report is enough
  }
  // The mutations reach both sides.
  EXPECT_GT(refused, kInputs / 4);
  EXPECT_LT(refused, kInputs);
  engine::ResetAll();
  engine::SetLogEcho(true);
}

}  // namespace
