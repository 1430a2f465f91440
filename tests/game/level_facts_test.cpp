// The table of level facts, fact kind by fact kind: against the mission tables written out again
// below (from the game's design, not from the table), and against the content that carries the
// same facts today: the level templates, the gameplay and menu scenes and the settings.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/physics/collider.h"
#include "engine/platform/settings.h"
#include "engine/render/render_settings.h"
#include "game/base/level_facts.h"
#include "game/core/enemy_counter.h"
#include "game/game_content.h"

// Readable failures: the rows' small structs as the tables write them.
namespace game {

// GoogleTest finds these PrintTo overloads by argument-dependent lookup, so they have to stand in
// the namespace of the types they print.
void PrintTo(const Children& c, std::ostream* os) {
  *os << "{";
  for (int i : c.indices) *os << i << " ";
  // A negative from means that there is no open-ended part. The indices 1 and 2 print as "{1 2 }",
  // and an open range starting at 1 prints as "{from 1}".
  if (c.from >= 0) *os << "from " << c.from;
  *os << "}";
}
void PrintTo(const Release& r, std::ostream* os) {
  PrintTo(r.who, os);
  *os << " with " << r.param;
}
// This overload for a standard vector is found as well, because the namespace of a template
// argument takes part in the lookup.
void PrintTo(const std::vector<Release>& people, std::ostream* os) {
  for (const Release& r : people) {
    PrintTo(r, os);
    *os << "; ";
  }
}
void PrintTo(const Sky& s, std::ostream* os) { *os << (s == Sky::Day ? "Day" : s == Sky::Night ? "Night" : "NightWithFog"); }
void PrintTo(const Finisher& f, std::ostream* os) {
  // Without a finisher the other fields carry no information, so printing stops here.
  if (!f.present) {
    *os << "no finisher";
    return;
  }
  *os << (f.always ? "always" : "after the target's kill") << ", log '" << f.logLine << "', paths ";
  PrintTo(f.paths, os);
  *os << ", people ";
  PrintTo(f.people, os);
  *os << " reveal '" << f.reveal << "', bike after " << f.bikeFallDelay;
}
// The crowd is printed as its size alone. When two crowds of equal size differ, the names have to
// be compared in the rows themselves.
void PrintTo(const InnocentShotReaction& r, std::ostream* os) {
  *os << "runner '" << r.runner << "'" << (r.runnerLowersWeapon ? " lowering his weapon" : "") << ", start ";
  PrintTo(r.startPaths, os);
  *os << ", crowd of " << r.crowd.size() << ", stop ";
  PrintTo(r.stopPaths, os);
}
// The people setting is printed as the number of its enumerator, so a failure message has to be
// read against the order in which PeopleOnLaunch declares its values.
void PrintTo(const LaunchStop& l, std::ostream* os) {
  *os << "paths '" << l.paths << "'" << (l.pathsHolderToo ? " and holder" : "") << ", people " << int(l.people)
      << ", freeze '" << l.freeze << "'";
}
void PrintTo(const RequirementIcon& i, std::ostream* os) { *os << int(i.feature) << ":" << int(i.test); }
void PrintTo(const Requirements& r, std::ostream* os) {
  *os << "slots";
  for (const RequirementIcon& i : r.slots) {
    *os << " ";
    PrintTo(i, os);
  }
  *os << ", hidden";
  for (Feature f : r.hidden) *os << " " << int(f);
}
void PrintTo(const ScopeOne& s, std::ostream* os) { *os << s.zoomMax << (s.redDot ? " with red dot" : " without"); }

}  // namespace game

using game::BadgeTest;
using game::Children;
using game::Feature;
using game::LevelFacts;
using game::LevelFactsOf;
using game::PeopleOnLaunch;
using game::Release;
using game::Sky;

namespace {

// This count is written out apart from game::kLevelCount so that the first test can compare the
// two. A new level means changing it together with the tables and level sets below, most of which
// are checked against it.
constexpr int kLevels = 37;

// Only spaces are cut, not tabs or line ends. "  a b " has its first other character at 2 and its
// last at 4, so three characters, "a b", are kept.
std::string Trim(std::string s) {
  const auto b = s.find_first_not_of(' ');
  // Empty or all-space text has to leave here, since the arithmetic below needs a real first and
  // last position.
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Cuts s at each sep and trims the pieces, so n separators give n + 1 pieces and empty text gives
// one empty piece. The separator must not be empty, because the search position would then stop
// advancing.
std::vector<std::string> Split(const std::string& s, const std::string& sep) {
  std::vector<std::string> parts;
  size_t at = 0;
  for (size_t next; (next = s.find(sep, at)) != std::string::npos; at = next + sep.size()) parts.push_back(Trim(s.substr(at, next - at)));
  parts.push_back(Trim(s.substr(at)));
  return parts;
}

// "none", "from 1", "3", "1, 2", "4 and 5".
Children ParseChildren(const std::string& text) {
  Children c;
  // "none" yields a default Children, the same value a row holds when it names no children, so the
  // two compare equal.
  if (text == "none") return c;
  if (text.starts_with("from ")) {
    c.from = std::stoi(text.substr(5));
    return c;
  }
  // Cutting at " and " first and at commas second lets one loop read both spellings: "1, 2" gives
  // {1, 2} and "4 and 5" gives {4, 5}. A piece that does not start with a number makes std::stoi
  // throw, which fails the test.
  for (const std::string& list : Split(text, " and "))
    for (const std::string& i : Split(list, ",")) c.indices.push_back(std::stoi(i));
  return c;
}

// "1 and 2 with "Run"; 3 with "Rub"", or "none".
std::vector<Release> ParsePeople(const std::string& text) {
  std::vector<Release> people;
  if (text == "none") return people;
  for (const std::string& part : Split(text, ";")) {
    // The pattern is seven characters long, up to and including the opening quote. In the part 3
    // with "Rub" it is found at 1, so the parameter starts at 8 and its length is 12 - 1 - 8 = 3;
    // the 8 taken off also covers the closing quote.
    const size_t with = part.find(" with \"");
    EXPECT_NE(with, std::string::npos) << part;
    // A malformed part has just been reported as a failure. Skipping it keeps npos out of the
    // substr arithmetic and lets the remaining parts still be read.
    if (with == std::string::npos) continue;
    const std::string param = part.substr(with + 7, part.size() - with - 8);
    people.push_back({ParseChildren(part.substr(0, with)), param});
  }
  return people;
}

TEST(LevelFacts, OneRowPerLevelInOrderAndARowOfDefaultsOutside) {
  // Each row repeats its own level number, so a row that is missing, doubled or out of order shows
  // up as a mismatch at its index.
  for (int level = 0; level < kLevels; ++level) EXPECT_EQ(LevelFactsOf(level).level, level);
  EXPECT_EQ(game::kLevelCount, kLevels);
  // Both direct neighbours of the valid range are tried, and the extremes of int as well, where a
  // careless calculation on the level could overflow. Each of them must give the row of defaults,
  // recognisable by level -1.
  for (int outside : {-1, kLevels, 1000, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(outside);
    const LevelFacts& f = LevelFactsOf(outside);
    EXPECT_EQ(f.level, -1);
    // The default is "no count given", which differs from a count of zero.
    EXPECT_FALSE(f.enemies.has_value());
    EXPECT_EQ(f.sky, Sky::Day);
    EXPECT_TRUE(f.headline.empty());
    EXPECT_FALSE(f.handIntro || f.guidedTutorial || f.trailGlide || f.hintButton);
    EXPECT_TRUE(f.briefing.empty() && f.markedBriefing.empty() && f.targetLine.empty());
    EXPECT_TRUE(f.innocentShot.empty() && f.enemyHit.empty());
    EXPECT_EQ(f.launch, game::LaunchStop{});
    EXPECT_FALSE(f.finisher.present);
    EXPECT_EQ(f.reward, 0);
    EXPECT_TRUE(f.requirements.slots.empty());
  }
}

// ---- The tally ----

// Level, starting tally; four columns of the table, row by row.
const std::map<int, int> kTally = {
    {0, 1}, {9, 1},  {20, 3}, {29, 10},
    {1, 1}, {10, 1}, {23, 4}, {30, 1},
    {2, 1}, {11, 1}, {24, 2}, {31, 1},
    {3, 1}, {12, 3}, {25, 2}, {32, 1},
    {4, 3}, {13, 1}, {26, 3}, {33, 1},
    {5, 3}, {14, 1}, {27, 2}, {34, 4},
    {6, 1}, {15, 1}, {28, 5}, {35, 5},
    {7, 1}, {16, 2},          {36, 6},
    {8, 2}, {17, 1},
};
// These four levels have no number in kTally. Its 33 entries and these 4 make up the 37 levels.
const std::set<int> kSceneTally = {18, 19, 21, 22};

TEST(LevelFacts, StartingTallyAndTheCountThePanelPaysFor) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const LevelFacts& f = LevelFactsOf(level);
    // A level absent from kTally must be listed in kSceneTally, so a level forgotten in both is a
    // failure instead of being taken for one that uses the scene's count.
    if (auto it = kTally.find(level); it != kTally.end()) {
      // An optional compared with a plain number is unequal when it is empty, so this also proves
      // that the row has a count.
      EXPECT_EQ(f.enemies, it->second);
    } else {
      EXPECT_TRUE(kSceneTally.count(level));
      EXPECT_FALSE(f.enemies.has_value()) << "keeps the scene's count";
    }
    // Level 36 is the one row that states its paid count outright, even though the 6 equals its
    // starting tally in kTally.
    if (level == 36)
      EXPECT_EQ(f.paidEnemies, 6);
    else
      EXPECT_FALSE(f.paidEnemies.has_value()) << "pays for the starting count";
  }
}

// ---- The level set-up ----

TEST(LevelFacts, NightSkyAndFog) {
  const std::set<int> nightWithFog = {5, 6, 13, 31};
  const std::set<int> nightOnly = {14, 34, 36};
  for (int level = 0; level < kLevels; ++level) {
    // A level in neither set is expected to be a day level, so a night sky added to the table
    // without an entry here fails.
    const Sky want = nightWithFog.count(level) ? Sky::NightWithFog : nightOnly.count(level) ? Sky::Night : Sky::Day;
    EXPECT_EQ(LevelFactsOf(level).sky, want) << level;
  }
}

// ---- The result texts ----

TEST(LevelFacts, CompletionHeadlines) {
  // Three columns of the table, row by row; 31 and above keep the scene's headline.
  const std::map<int, std::string> headlines = {
      {0, "CONGRATS!"},          {11, "CONGRATS!"},          {22, "BOMB DEFUSED!"},
      {1, "GOOD JOB!"},          {12, "GOOD JOB!"},          {23, "GOOD JOB!"},
      {2, "LESS CRIMINAL!"},     {13, "LESS CRIMINAL!"},     {24, "LESS CRIMINAL!"},
      {3, "HOLY SHOT!"},         {14, "HOLY SHOT!"},         {25, "HOLY SHOT!"},
      {4, "YOU SAVED THE CITY"}, {15, "YOU SAVED THE CITY"}, {26, "YOU SAVED THE CITY"},
      {5, "IS IT LOVE?"},        {16, "HOLY SHOT!"},         {27, "HOLY SHOT!"},
      {6, "JOB DONE!"},          {17, "JOB DONE!"},          {28, "CONGRATS!"},
      {7, "SWEET DREAMS..."},    {18, "SWEET DREAMS..."},    {29, "LESS CRIMINAL!"},
      {8, "GOOD JOB!"},          {19, "GOOD JOB!"},          {30, "GOOD JOB!"},
      {9, "RESPECT CITIZENS"},   {20, "GOOD JOB!"},
      {10, "JOB DONE!"},         {21, "GOOD JOB!"},
  };
  for (int level = 0; level < kLevels; ++level) {
    // A level without an entry must have an empty headline, so the absence is checked as strictly
    // as the texts are.
    auto it = headlines.find(level);
    EXPECT_EQ(LevelFactsOf(level).headline, it == headlines.end() ? "" : it->second) << level;
  }
}

TEST(LevelFacts, FailureReasonsByLevel) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    // The texts are compared character for character. The leading spaces in " Hard Luck..." and "
    // Time Up..." therefore belong to the facts and must not be trimmed in the rows.
    const game::FailureReasons& r = LevelFactsOf(level).failure;
    // An innocent shot.
    EXPECT_EQ(r.innocent, level == 27 ? " Hard Luck..." : "You Killed an innocent.");
    // The name and the text for a target killed too early go together: level 32 has both, and in
    // the other rows both are empty.
    EXPECT_EQ(r.tooEarlyName, level == 32 ? "Real Target" : "");
    EXPECT_EQ(r.tooEarly, level == 32 ? "You killed the target too early." : "");
    // Time up: other levels keep the scene's text.
    EXPECT_EQ(r.timeUp, level == 10 || level == 24 ? " Time Up..." : "");
    // The target got away.
    const char* lost = level == 13                 ? "ATM System is hacked."
                       : level == 6 || level == 14 ? "Target is out of range of your gun, Please Upgrade Your Gun Muzzle."
                                                   : "You lost your Target";
    EXPECT_EQ(r.targetLost, lost);
  }
}

// ---- The opening ----

TEST(LevelFacts, HandIntroTutorialAndTrailingCamera) {
  const std::set<int> intro = {0, 1, 3, 6, 7, 8, 10, 11, 14, 16, 17, 18, 20, 24};
  // The levels without an intro are listed on their own instead of being derived from the first
  // set. The sizes must add up, 14 + 23 = 37, and the check inside the loop puts each level in
  // exactly one set, so a level cannot be left undecided.
  std::set<int> without = {2, 4, 5, 9, 12, 13, 15, 19};
  for (int l = 21; l <= 23; ++l) without.insert(l);
  for (int l = 25; l <= 36; ++l) without.insert(l);
  ASSERT_EQ(intro.size(), 14u);
  ASSERT_EQ(intro.size() + without.size(), size_t(kLevels));
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const LevelFacts& f = LevelFactsOf(level);
    ASSERT_NE(intro.count(level), without.count(level));
    EXPECT_EQ(f.handIntro, intro.count(level) == 1);
    // The picture and the intro imply each other: a picture without an intro fails just like an
    // intro without a picture.
    EXPECT_EQ(f.targetPicture.empty(), !f.handIntro) << "an intro shows its target's picture";
    EXPECT_EQ(f.guidedTutorial, level == 0);
    EXPECT_EQ(f.trailGlide, level == 0);
    EXPECT_FALSE(f.targetLine.empty());
  }
}

// ---- The rifle ----

TEST(LevelFacts, RifleReactionsToInnocentsEnemiesAndTheLaunch) {
  // The same four names serve as the crowd of an innocent shot and as the people who run on a
  // wound in level 12. They must be spelled as in the templates, where the content test further
  // down looks them up by exact name.
  const std::vector<std::string> crowd = {"Civilian_Mother", "Blue Shirt2", "Beared", "Female With Coat"};
  std::map<int, game::InnocentShotReaction> innocent;
  // The inner braces are the list of indices, so this means child 0 alone. The open-ended from
  // keeps its default.
  innocent[0] = {.runner = "Real Target", .startPaths = {{0}}};
  innocent[5] = {.runner = "Cap Target", .startPaths = {{0}}};
  innocent[9] = {.runner = "Cap Target Grey Level 10", .runnerLowersWeapon = true};
  innocent[12] = {.crowd = crowd};
  innocent[30] = {.stopPaths = {{0, 1}}};

  std::map<int, game::LaunchStop> launch;
  // These levels share one reaction. Level 19 is among them and gets its freeze name added further
  // down, so that line has to come after this loop, which assigns the whole entry.
  for (int l : {5, 7, 9, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21, 22, 23, 25, 26, 29, 31, 32, 34, 6})
    launch[l] = {.paths = "Paths Run"};
  launch[0] = launch[3] = {.paths = "Paths Run", .people = PeopleOnLaunch::StopRunning};
  launch[1] = {.paths = "Target Running Path"};
  launch[2] = {.paths = "Paths Run", .people = PeopleOnLaunch::StopWalkerAndRunners};
  launch[10] = {.paths = "Paths Run", .pathsHolderToo = true};
  launch[19].freeze = "Real Target";
  // Level 24 names no paths at all; its launch only affects the people.
  launch[24] = {.people = PeopleOnLaunch::Wake};

  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const LevelFacts& f = LevelFactsOf(level);
    EXPECT_EQ(f.innocentShot, innocent.count(level) ? innocent[level] : game::InnocentShotReaction{});
    // Levels that are missing from the map, such as 4, 8 and 17, must hold a default LaunchStop,
    // so an unexpected reaction in a row fails too.
    EXPECT_EQ(f.launch, launch.count(level) ? launch[level] : game::LaunchStop{});
    if (level == 12) {
      EXPECT_EQ(f.enemyHit.runOnWound, crowd);
      EXPECT_EQ(f.enemyHit.stopOnLastEnemy, (Children{{0, 1, 2}}));
    } else {
      EXPECT_TRUE(f.enemyHit.empty());
    }
  }
}

// ---- The bullet camera ----

struct FinisherLine {
  // The name only serves as a cross-check. It carries the mission number, which is the level plus
  // one: "DoThis1" belongs to level 0.
  const char* name;
  int level;
  // Two things are read from this prose: whether it begins with "always", and the text between its
  // quotes, if there are any. The rest is there for the reader.
  const char* condition;
  // Takes the forms ParseChildren reads, plus two additions that the test cuts off first: a bike
  // fall with its delay, and a scene object to reveal in place of paths.
  const char* paths;
  const char* people;
};

// The cells are kept as prose and parsed into Finisher values, which are then compared as a whole
// with the rows. A change of wording in a cell therefore has to stay within what the parsing below
// understands.
TEST(LevelFacts, FinishersAsTheirTableReads) {
  const FinisherLine table[] = {
      {"DoThis1", 0, "`Var1` is 1", "1", "1 with \"Run\""},
      {"DoThis3", 2, "always", "from 1", "from 1 with \"Run\""},
      {"DoThis4", 3, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis5", 4, "`Var1` is 1", "from 1", "1 with \"Run\""},
      {"DoThis7", 6, "`Var1` is 1", "from 1", "from 0 with \"Run\""},
      {"DoThis8", 7, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis10", 9, "always; writes the log line \"iam in 10.......\" first", "1", "1 with \"Run\""},
      {"DoThis11", 10, "`Var1` is 1", "none; instead child 0 of the scene object \"Limo Car\" is shown", "none"},
      {"DoThis12", 11, "`Var1` is 1", "from 0", "from 0 with \"Run\""},
      {"DoThis14", 13, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis15", 14, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis16", 15, "`Var1` is 1", "1, 2", "1 and 2 with \"Run\"; 3 and 4 with \"Nervous\""},
      {"DoThis18", 17, "`Var1` is 1", "from 0", "1 and 2 with \"Run\"; 3 with \"Rub\"; 4 and 5 with \"Run\""},
      {"DoThis19", 18, "`Var1` is 1", "from 1", "1 and 2 with \"Run\"; 3 with \"Rub\"; 4 and 5 with \"Run\""},
      {"DoThis20", 19, "`Var1` is 1", "0, 1, 2, 3; and `BikeFall` 0.5 s later", "0 and 1 with \"Run\"; 2 with \"Rub\"; 3 with \"Run\""},
      {"DoThis22", 21, "`Var1` is 1", "from 1", "1 and 2 with \"Run\"; 3 with \"Rub\"; 4 with \"Run\""},
      {"DoThis23", 22, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis32", 31, "always", "from 1", "from 0 with \"Run\""},
      {"DoThis33", 32, "always", "from 1", "from 0 with \"Run\""},
      {"DoThis34", 33, "`Var1` is 1", "from 1", "from 1 with \"Run\""},
      {"DoThis35", 34, "always", "from 1", "from 0 with \"Run\""},
  };
  // The 21 lines of the table and these 16 levels must account for all 37, and the loop at the end
  // checks that no level is in both.
  const std::set<int> without = {1, 5, 8, 12, 16, 20, 23, 24, 25, 26, 27, 28, 29, 30, 35, 36};
  ASSERT_EQ(std::size(table) + without.size(), size_t(kLevels));

  std::map<int, game::Finisher> want;
  for (const FinisherLine& line : table) {
    SCOPED_TRACE(line.name);
    EXPECT_EQ(line.name, "DoThis" + std::to_string(line.level + 1)) << "named after the mission number";
    game::Finisher f{.present = true};
    const std::string condition = line.condition;
    f.always = condition.starts_with("always");
    // For level 9 this takes what stands between the first and the last quote, "iam in 10.......".
    // Conditions without quotes leave the log line empty.
    if (auto q = condition.find('"'); q != std::string::npos) f.logLine = condition.substr(q + 1, condition.rfind('"') - q - 1);
    std::string paths = line.paths;
    // The searched text is 17 characters long, so the number starts right behind it, and std::stof
    // reads 0.5 and stops at the following space. The tail has to be cut off before ParseChildren,
    // which would otherwise try to read it as an index.
    if (auto bike = paths.find("; and `BikeFall` "); bike != std::string::npos) {
      f.bikeFallDelay = std::stof(paths.substr(bike + 17));
      paths = paths.substr(0, bike);
    }
    // For level 10 the quoted name "Limo Car" becomes the object to reveal. The cell is then
    // replaced by "none" so that ParseChildren returns no paths.
    if (paths.starts_with("none; instead child 0 of the scene object \"")) {
      const size_t open = paths.find('"');
      f.reveal = paths.substr(open + 1, paths.find('"', open + 1) - open - 1);
      paths = "none";
    }
    f.paths = ParseChildren(paths);
    f.people = ParsePeople(line.people);
    want[line.level] = f;
  }
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const game::Finisher& f = LevelFactsOf(level).finisher;
    // The two counts are 0 or 1, so being unequal means that the level is in exactly one of the
    // two lists.
    ASSERT_NE(want.count(level), without.count(level));
    EXPECT_EQ(f, want.count(level) ? want[level] : game::Finisher{});
  }
}

// ---- The briefings ----

const char* const kPlainBriefings[] = {
    /*  0 */ "Mr. Blue Shirt is a double agent. Eliminate him.",
    /*  1 */ "The Guy wearing cap  is responsible for a concert massacre last year. Kill him!",
    /*  2 */ "Three men are planning that where to sell their drugs. Kill  the guy with Black shirt, he is boss of this Plan.",
    /*  3 */ "Mr. Ashtonis out to sell a Black Bag full of drugs, kill him!",
    /*  4 */ "Eliminate all terrorists on the rooftop.",
    /*  5 */ "Some Robbers have robbed a building and now they are going to escape from the scene. Eliminate all of them.",
    /*  6 */ "Stop the serial killer wearing a Green shirt. Get him before he harms anyone.",
    /*  7 */ "The guy carrying the briefcase just stole some intelligence documents. Eliminate him.",
    /*  8 */ "Eliminate the men with the guns , before they can harm innocent civilians.",
    /*  9 */ "Eliminate the thug trying to harm the old citizen. Teach him respect! ",
    /* 10 */ "The drug mafia boss  is holding an all present secret meeting in his Car. Take a clean shot.",
    /* 11 */ "Steve a celebrated spare parts dealer is stealing the sports car. Shoot the guy with the car keys before he can get in to the car.",
    /* 12 */ "A local grocery store has been robbed, the robbers are escaping with the loot and cash. Eliminate all three of them .",
    /* 13 */ "An IT guy  is hacking into the bank ATM machine with his laptop. Eliminate him before he suceeds.",
    /* 14 */ "An intelligence exchange is taking place at the street cafe. The meeting is underthreat of being cut short. Kill the guy in Dark blue hat to prevent an intelligence leak.",
    /* 15 */ "Dress purchase gone wrong The lady is threatining the shop staff outside the shop, kill the culprit.",
    /* 16 */ "Some criminals are on the run from police. Shoot the tyre of the car and eliminate the people getting out of the car.",
    /* 17 */ "Agent Kazim  is out on the streets mingling with civilians. Somehow one of the enemies have recognized him and is in pursuit to kill our agent. Eliminate the assasin.",
    /* 18 */ "Kill the Woman with important national security breach news . She will walk towards the media van parked near the curb.",
    /* 19 */ "The street thug  has just vandalized a local grocery store afterhours. Eliminate him before he vanishes out of sight.",
    /* 20 */ "Three persons  are detected, planning terrorism crime. Kill them before they send their plan to their leader.",
    /* 21 */ "After a meeting with his boss  a gangster is dropped off, from a car. Kill that person.",
    /* 22 */ "A suicide bomber is seen in the city, kill him to protect your city.",
    /* 23 */ "Four known Gangsters are present in the street. They have charges of street gang works. Kill them before they leave the area.",
    /* 24 */ "Kill the person with body guard. He is a blackmailer.",
    /* 25 */ "Two criminals will meet in a place to decide where to sell endangered things. Take them out.",
    /* 26 */ "Kill three Assasins on the rooftop waiting for the rich businessman to kill.",
    /* 27 */ "The Brave cops need your help to eliminate the gangsters.",
    /* 28 */ "Kill four bandits  and their boss without being spotted.",
    /* 29 */ "There is a mass prison break out! Eliminate all the inmates  .",
    /* 30 */ "Shoot the helicopter which is in the scene to take the deadbodies of prisoners.",
    /* 31 */ "It is illegal to holding a handgun and making innocent people hostages. Put the Criminal down who is  Holding a Gun.",
    /* 32 */ "A person will pickup a bag from a dog. The bag is full of exlosive. Kill the guy who will pickup the bag .",
    /* 33 */ "Eliminate the hostage taker , be careful!",
    /* 34 */ "After being arrested for a crime,John and his gang are now threatening innocent citizen. Its time to kill all of them before they hurt the people.",
    /* 35 */ "After being frustrated some  Criminals are using brute-force to plant the bombs on a government building. Eliminate all of them before they fulfill their plan.",
    /* 36 */ "City has been occupied by the  gangsters  and they are harassing the women. Set the women free by killing the gangsters.",
};
// The marked texts are written out in full because they are not the plain ones with tags added:
// level 0 says "Mr. Blue Shirt" in one and "Mr. Blue Jacket" in the other, and the texts of level
// 5 describe different missions. Neither list can be generated from the other.
const char* const kMarkedBriefings[] = {
    /*  0 */ "<color=orange> <b> Mr. Blue Jacket </b> </color> is a double agent. Eliminate him.",
    /*  1 */ "<color=orange> <b>The Guy wearing cap </b></color> is responsible for a concert massacre last year. Kill him!",
    /*  2 */ "Three men are planning that where to sell their drugs. Kill  <color=orange> <b> the guy with blue shirt </b> </color> , he is boss of this Plan. .",
    /*  3 */ "<color=orange> <b>Mr. Ashton </b></color> is out to sell a briefcase full of drugs, kill him!",
    /*  4 */ "Eliminate all <color=orange> <b>terrorists on the rooftop </b></color>.",
    /*  5 */ "Eliminate the <color=orange> <b>hostage taker </b></color>, be careful!",
    /*  6 */ "Stop the serial killer wearing a <color=orange> <b>Green shirt </b> </color>. Get him before he harms anyone.",
    /*  7 */ "<color=orange> <b>The guy carrying the briefcase </b></color> just stole some intellignence documents. Eliminate him.",
    /*  8 */ "Eliminate <color=orange> <b>the men with the guns </b></color>, before they can harm innocent civilians.",
    /*  9 */ "Eliminate <color=orange> <b>the thug </b></color> trying to harm the old citizen. Teach him respect! ",
    /* 10 */ "<color=orange> <b>The drug mafia boss </b></color> is holding an all present secret meeting in his Car. Take a clean shot.",
    /* 11 */ "<color=orange> <b>Steve </b></color>, a celebrated spare parts dealer is stealing the sports car. Shoot the guy with the car keys before he can get in to the car.",
    /* 12 */ "A local grocery store has been robbed, the robbers are escaping with the loot and cash. Eliminate <color=orange> <b>all three of them </b> </color>.",
    /* 13 */ "<color=orange> <b>An IT guy </b></color> is hacking into the bank ATM machine with his laptop. Eliminate him before he suceeds.",
    /* 14 */ "An intelligence exchange is taking place at the street cafe. The meeting is underthreat of being cut short. Kill the guy in <color=orange> <b>blue hat </b></color> to prevent an intelligence leak.",
    /* 15 */ "Dress purchase gone wrong - <color=orange> <b>The lady </b></color> is threatining the shop staff outside the shop, kill the culprit.",
    /* 16 */ "Some criminals are on the run from police. Shoot <color=orange> <b>the tyre of the car </b></color> and eliminate the people getting out of the car.",
    /* 17 */ "<color=orange> <b>Agent Kazim </b></color> is out on the streets mingling with civilians. Somehow one of the enemies have recognized him and is in pursuit to kill our agent. Eliminate the assasin.",
    /* 18 */ "Kill <color=orange> <b>the man with important national security breach news </b></color>. He will walk towards the media van parked near the curb.",
    /* 19 */ "<color=orange> <b>The street thug </b></color> has just vandalized a local grocery store afterhours. Eliminate him before he vanishes out of sight.",
    /* 20 */ "<color=orange> <b>Three persons </b></color> are detected, planning terrorism crime. Kill them before they send their plan to their leader.",
    /* 21 */ "After a meeting with his boss <color=orange> <b> a gangster </b></color> is dropped off, from a car. Kill that person.",
    /* 22 */ "A <color=orange> <b>suicide bomber </b></color> is seen in the city, kill him to protect your city.",
    /* 23 */ "<color=orange> <b>Four known Gangsters </b></color> are present in the street. They have charges of street gang works. Kill them before they leave the area.",
    /* 24 */ "<color=orange> <b>Kill the person with body guard </b></color>. He is a blackmailer.",
    /* 25 */ "<color=orange> <b> Two criminals </b></color> will meet in a place to decide where to sell endangered things. Take them out.",
    /* 26 */ "Kill <color=orange> <b> three Assasins </b></color> on the rooftop waiting for the rich businessman to kill.",
    /* 27 */ "The Brave cops need your help to eliminate <color=orange> <b>the gangsters </b></color>.",
    /* 28 */ "Kill <color=orange> <b>four bandits </b></color> and their boss without being spotted.",
    /* 29 */ "There is a mass prison break out! Eliminate all <color=orange> <b>the inmates </b></color> .",
    /* 30 */ "Shoot the <color=orange> <b> helicopter </b></color> which is in the scene to take the deadbodies of prisoners.",
    /* 31 */ "It is illegal to holding a handgun and making innocent people hostages. Put the Criminal down who is  <color=orange> <b>Holding a Gun.</b></color>.",
    /* 32 */ "A person will pickup a bag from a dog. The bag is full of exlosive. <color=orange> <b>Kill the guy who will pickup the bag </b></color>.",
    /* 33 */ "<color=orange> <b> Some Robbers </b></color> have robbed a building and now they are going to escape from the scene. Eliminate all of them.",
    /* 34 */ "After being arrested for a crime, <color=orange> <b> John and his gang </b> </color> are now threatening innocent citizen. Its time to kill all of them before they hurt the people.",
    /* 35 */ "After being frustrated some <color=orange> <b> Criminals </b> </color> are using brute-force to plant the bombs on a government building. Eliminate all of them before they fulfill their plan.",
    /* 36 */ "City has been occupied by the <color=orange> <b> gangsters </b> </color> and they are harassing the women. Set the women free by killing the <color=orange>  <b> gangsters </b> </color>.",
};

TEST(LevelFacts, PlainAndMarkedBriefings) {
  // The arrays take their length from their entries, so a text that is missing or added stops the
  // build here, before the loop could read past an end.
  static_assert(std::size(kPlainBriefings) == kLevels && std::size(kMarkedBriefings) == kLevels);
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    // The comparison is exact, with double spaces, spelling and trailing blanks included, so
    // tidying a text has to be done in the row and here together.
    EXPECT_EQ(LevelFactsOf(level).briefing, kPlainBriefings[level]);
    EXPECT_EQ(LevelFactsOf(level).markedBriefing, kMarkedBriefings[level]);
  }
}

// ---- The result panels, the director, the armory and the older menu ----

TEST(LevelFacts, HintWarningScopeAndOlderMenuAmmo) {
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    const LevelFacts& f = LevelFactsOf(level);
    EXPECT_EQ(f.hintButton, level <= 30) << "the hint button is hidden above 30";
    // The key is built from the level and is present in each row, also above 30 where the button
    // is hidden. Level 0 has "links.hint.0".
    EXPECT_EQ(f.hintLinkKey, "links.hint." + std::to_string(level));
    // A real level pays something, which sets it apart from the row of defaults, whose reward is
    // 0.
    EXPECT_GT(f.reward, 0);
    EXPECT_EQ(f.warningPanel, level != 1);
    // The first scope on the starter rifle: 12 with the red dot up to level 9, then 14 without.
    EXPECT_EQ(f.scopeOne, (level <= 9 ? game::ScopeOne{12, true} : game::ScopeOne{14, false}));
    // The conditional binds more loosely than the two comparisons, so levels 5 and 8 expect 3 and
    // the others 1.
    EXPECT_EQ(f.olderMenuAmmo, level == 5 || level == 8 ? 3 : 1);
  }
}

struct IconLine {
  int level;
  // A slot holds a feature name, optionally followed by the attachment and the test it must pass,
  // as in "Zoom: scope test A1". An empty string means that the slot is not used.
  const char* slot1;
  const char* slot2;
  const char* slot3;
  // A comma-separated list with at least one name: an empty text would still split into one empty
  // piece, which FeatureNamed reports as a failure.
  const char* hidden;
};

Feature FeatureNamed(const std::string& name) {
  static const std::map<std::string, Feature> features = {
      {"Damage", Feature::Damage}, {"Range", Feature::Range}, {"Zoom", Feature::Zoom}, {"Magazine", Feature::Magazine}};
  auto it = features.find(name);
  EXPECT_NE(it, features.end()) << name;
  // An unknown name has already been recorded as a failure. Damage is returned merely to let the
  // test go on without reading past the end of the map.
  return it == features.end() ? Feature::Damage : it->second;
}

// "Zoom" or "Zoom: scope test A1"; the attachment named must be the one the feature's badges read.
game::RequirementIcon ParseIcon(const std::string& text) {
  const size_t colon = text.find(": ");
  // Without a colon the position is npos and substr returns the whole text, so a plain "Zoom"
  // passes through the same line. The icon's test then keeps its default.
  game::RequirementIcon icon{FeatureNamed(text.substr(0, colon))};
  if (colon == std::string::npos) return icon;
  // "scope test A1" gives three words: the attachment, the word "test" and the badge test. Only
  // the first and the third are looked at.
  const std::vector<std::string> words = Split(text.substr(colon + 2), " ");
  EXPECT_EQ(words.size(), 3u) << text;
  if (words.size() != 3) return icon;
  const std::map<Feature, std::string> attachment = {
      {Feature::Zoom, "scope"}, {Feature::Range, "muzzle"}, {Feature::Magazine, "magazine"}, {Feature::Damage, "ammunition"}};
  EXPECT_EQ(words[0], attachment.at(icon.feature)) << text;
  const std::map<std::string, BadgeTest> tests = {{"A1", BadgeTest::A1}, {"B1", BadgeTest::B1}, {"C2", BadgeTest::C2}};
  EXPECT_TRUE(tests.count(words[2])) << text;
  // The guard keeps at() from throwing on a badge test that is not in the map; the line above has
  // already reported it.
  if (tests.count(words[2])) icon.test = tests.at(words[2]);
  return icon;
}

TEST(LevelFacts, RequirementIconsAsTheirTableReads) {
  const IconLine table[] = {
      {0, "Damage", "Range", "", "Zoom, Magazine"},
      {1, "Damage", "Magazine", "Zoom", "Range"},
      {2, "Damage", "Zoom: scope test A1", "", "Range, Magazine"},
      {3, "Damage", "Magazine", "", "Zoom, Range"},
      {4, "Magazine: magazine test A1", "Range", "", "Zoom, Damage"},
      {5, "Damage", "Zoom", "", "Range, Magazine"},
      {6, "Zoom", "Range: muzzle test B1", "", "Magazine, Damage"},
      {7, "Damage", "Range", "", "Magazine, Zoom"},
      {8, "Damage: ammunition test B1", "Zoom", "Magazine", "Range"},
      {9, "Damage", "Magazine", "Range", "Zoom"},
      {10, "Zoom: scope test C2", "Range", "", "Magazine, Damage"},
      {11, "Damage", "Zoom", "", "Range, Magazine"},
      {12, "Magazine: magazine test C2", "Range", "", "Zoom, Damage"},
      {13, "Damage", "Magazine", "", "Zoom, Range"},
      {14, "Zoom", "Range: muzzle test C2", "", "Magazine, Damage"},
      {15, "Magazine", "Zoom", "", "Range"},
      {16, "Damage: ammunition test C2", "Zoom", "Range", "Magazine"},
  };
  std::map<int, game::Requirements> want;
  for (const IconLine& line : table) {
    // Indexing creates the level's entry, which the slots and then the hidden features fill in
    // table order. That order counts when the lists are compared, so the rows must use the same
    // one.
    game::Requirements& r = want[line.level];
    for (const char* slot : {line.slot1, line.slot2, line.slot3})
      if (*slot) r.slots.push_back(ParseIcon(slot));
    // The hidden list is read as written and not worked out from the slots. The two need not add
    // up to the four features: level 15 shows Magazine and Zoom, hides Range and does not mention
    // Damage.
    for (const std::string& h : Split(line.hidden, ",")) r.hidden.push_back(FeatureNamed(h));
  }
  for (int level = 0; level < kLevels; ++level) {
    SCOPED_TRACE(level);
    // From 17 on nothing changes.
    EXPECT_EQ(LevelFactsOf(level).requirements, want.count(level) ? want[level] : game::Requirements{});
  }
}

// ---- Against the content ----

class LevelFactsContent : public coretest::CoreTest {
 protected:
  gametest::GameContent content_;
};

// Returns the first object with this exact name in the order the search delivers, inactive ones
// included, or null when there is none. Callers have to check the result.
engine::GameObject* FindIn(engine::GameObject* root, const std::string& name) {
  for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
    if (t->gameObject()->name() == name) return t->gameObject();
  return nullptr;
}

// One tagged collider anywhere below the person is enough, since the tags sit on body parts and
// not on the person. The comparison is exact, so "floor" counts only in lower case.
bool WearsCountedTags(engine::GameObject* person) {
  for (engine::Collider* c : person->GetComponentsInChildren<engine::Collider>(true)) {
    const std::string& tag = c->gameObject()->tag();
    if (tag == "Head" || tag == "floor" || tag == "Head1" || tag == "Criminal") return true;
  }
  return false;
}

// Every index a row names exists among the holder's children.
void ExpectChildrenOf(engine::GameObject* holder, const Children& c, const std::string& what) {
  // A row that names no children needs no holder, so this comes before the null check.
  if (c.empty()) return;
  // A failed ASSERT leaves only this helper, and the caller carries on with its other checks.
  ASSERT_NE(holder, nullptr) << what;
  const int count = int(holder->children().size());
  for (int i : c.indices) EXPECT_LT(i, count) << what << " #" << i;
  // An open range must start at an existing child. With three children, from 2 passes and from 3
  // fails, because it would reach nobody.
  if (c.from >= 0) {
    EXPECT_LT(c.from, count) << what << " from " << c.from;
  }
}

// The rows of the levels that have a template agree with it: the tally counts its counted people,
// a night level brings its own night look, every name and index the rifle and the finisher
// reach is there, and the bullet camera sees the whole template.
TEST_F(LevelFactsContent, TemplatesAgreeWithTheirRows) {
  int templates = 0;
  for (int level = 0; level < kLevels; ++level) {
    // Template files are numbered from 1 and levels from 0, so level 0 is read from
    // levels/level_1.
    const std::string file = "levels/level_" + std::to_string(level + 1);
    // Levels without a template are passed over in silence. The count checked at the end keeps the
    // test from succeeding when no template is found at all, for example with a wrong content
    // root.
    if (!std::filesystem::exists(engine::Content::Root() / (file + ".json"))) continue;
    SCOPED_TRACE(file);
    ++templates;
    const LevelFacts& f = LevelFactsOf(level);
    engine::GameObject* root = engine::Instantiate(engine::data::LoadPrefab(file));
    ASSERT_NE(root, nullptr);
    engine::GameObject* characters = FindIn(root, "Characters");
    engine::GameObject* paths = FindIn(root, "Paths Run");
    ASSERT_TRUE(characters && paths);

    int counted = 0;
    for (engine::GameObject* person : characters->children()) {
      const bool watched = person->GetComponent<game::DecreaseCounter>() != nullptr;
      // The bool adds 1 for each direct child of "Characters" that carries a DecreaseCounter. The
      // tag check below works in one direction only: a tagged person must be counted, while a
      // counted person without these tags is accepted.
      counted += watched;
      if (WearsCountedTags(person)) {
        EXPECT_TRUE(watched) << person->name() << " is a target but not counted";
      }
    }
    // Rows that leave the tally to the scene have no number to compare with the template.
    if (f.enemies) {
      EXPECT_EQ(counted, *f.enemies) << "counted people";
    }

    auto* look = root->GetComponentInChildren<engine::SceneRenderSettings>(true);
    // A day template may leave out the render settings or bring them with fog off. A night
    // template must have them, and their fog has to match the kind of night.
    if (f.sky == Sky::Day) {
      EXPECT_TRUE(!look || !look->fog) << "a day level brings no fog";
    } else {
      ASSERT_NE(look, nullptr) << "a night level brings its night look";
      EXPECT_EQ(look->fog, f.sky == Sky::NightWithFog);
    }

    // Every object name that the row's reactions can reach is gathered into one list, so a single
    // loop looks them all up. Names that are not set are empty and skipped.
    std::vector<std::string> names = {f.innocentShot.runner, f.launch.paths, f.launch.freeze, f.finisher.reveal};
    names.insert(names.end(), f.innocentShot.crowd.begin(), f.innocentShot.crowd.end());
    names.insert(names.end(), f.enemyHit.runOnWound.begin(), f.enemyHit.runOnWound.end());
    for (const std::string& name : names) {
      if (name.empty()) continue;
      EXPECT_NE(FindIn(root, name), nullptr) << name;
    }
    // A missing reveal object was already reported by the loop above, so a null here only skips
    // the check for its child.
    if (engine::GameObject* shown = f.finisher.reveal.empty() ? nullptr : FindIn(root, f.finisher.reveal)) {
      EXPECT_FALSE(shown->children().empty()) << f.finisher.reveal << " has no child 0 to show";
    }
    ExpectChildrenOf(paths, f.innocentShot.startPaths, "innocent shot, paths started");
    ExpectChildrenOf(paths, f.innocentShot.stopPaths, "innocent shot, paths stopped");
    ExpectChildrenOf(paths, f.enemyHit.stopOnLastEnemy, "last enemy, paths stopped");
    ExpectChildrenOf(paths, f.finisher.paths, "finisher paths");
    for (const Release& r : f.finisher.people) ExpectChildrenOf(characters, r.who, "finisher people");

    engine::GameObject* marker = FindIn(root, "player_position");
    ASSERT_NE(marker, nullptr);
    // The distance runs from the player's marker to the origin of each transform, hidden ones
    // included. An object moved further out than the far clip fails under its own name.
    for (engine::Transform* t : root->GetComponentsInChildren<engine::Transform>(true))
      EXPECT_LE(glm::length(t->position() - marker->transform()->position()), f.bulletCameraFarClip) << t->gameObject()->name();

    engine::Destroy(root);
    // Gives the destruction a frame to take effect before the next template is instantiated.
    coretest::Frames(1);
  }
  EXPECT_GT(templates, 0);
}

// The fields of every component of `type` anywhere in a scene file.
void FieldsOf(const nlohmann::json& j, const std::string& type, std::vector<const nlohmann::json*>& out) {
  if (j.is_object()) {
    // The pointers lead into the document itself, so they hold only as long as it lives unchanged.
    // Where an object has a "type", it must be text, because value() throws when the stored kind
    // does not fit.
    if (j.value("type", "") == type && j.contains("fields")) out.push_back(&j["fields"]);
    // The search also goes on inside an object that matched, so components nested in its fields
    // are found too. Numbers, texts and nulls end the recursion.
    for (const auto& item : j.items()) FieldsOf(item.value(), type, out);
  } else if (j.is_array()) {
    for (const auto& v : j) FieldsOf(v, type, out);
  }
}

const nlohmann::json& OnlyFieldsOf(const nlohmann::json& scene, const std::string& type) {
  std::vector<const nlohmann::json*> found;
  FieldsOf(scene, type, found);
  // Anything but exactly one match is a failure, since a second copy of the component could hold
  // other values unnoticed. The first match is still returned so that the comparisons can run.
  EXPECT_EQ(found.size(), 1u) << type;
  // The fallback is static because a reference to it is returned. Being an empty object, it lets
  // the callers' value() calls give their defaults. In the normal case the reference points into
  // the scene, which the caller must keep alive.
  static const nlohmann::json none = nlohmann::json::object();
  return found.empty() ? none : *found.front();
}

// Where a scene or the settings still carry a copy of a fact by level number, it is the row's.
TEST_F(LevelFactsContent, ScenesAndSettingsAgreeWithTheRows) {
  const std::filesystem::path root = engine::Content::Root();
  const nlohmann::json gameplay = engine::data::ReadJsonFile(root / "scenes" / "gameplay.json");
  const nlohmann::json menu = engine::data::ReadJsonFile(root / "scenes" / "menu.json");

  // The scenes store these facts as lists indexed by level, so the rows are gathered into the same
  // form and compared in one go, which checks the length as well.
  std::vector<int> rewards;
  std::vector<std::string> lines;
  for (int level = 0; level < kLevels; ++level) {
    rewards.push_back(LevelFactsOf(level).reward);
    lines.push_back(LevelFactsOf(level).targetLine);
  }
  // A missing field reads as an empty list and fails the comparison instead of throwing.
  EXPECT_EQ(OnlyFieldsOf(menu, "MyLevelSelection").value("LevelRewards", std::vector<int>{}), rewards) << "level selection";
  EXPECT_EQ(OnlyFieldsOf(gameplay, "CompleteMissionAnimatedScore").value("LevelRewards", std::vector<int>{}), rewards)
      << "completion panel";
  EXPECT_EQ(OnlyFieldsOf(gameplay, "ShowingTargerText").value("Texts", std::vector<std::string>{}), lines);

  const nlohmann::json bullet = engine::data::ReadJsonFile(root / "prefabs" / "bullet" / "bullet_camera.json");
  const auto farClips = OnlyFieldsOf(bullet, "SettingFOVforBulletCam").value("FOVForLevels", std::vector<float>{});
  // The loop below indexes the list by level, so a wrong length has to end the test here.
  ASSERT_EQ(farClips.size(), size_t(kLevels)) << "bullet camera far clips";
  for (int level = 0; level < kLevels; ++level)
    EXPECT_EQ(farClips[size_t(level)], LevelFactsOf(level).bulletCameraFarClip) << "bullet camera far clip, level " << level;

  // Both scripts carry their own copy of the picture list, and each must agree with the rows.
  for (const char* intro : {"ShowImageOfTarget", "HandAnimationScript"}) {
    SCOPED_TRACE(intro);
    const auto pictures = OnlyFieldsOf(gameplay, intro).value("ImagesOfTarget", std::vector<std::string>{});
    for (int level = 0; level < kLevels; ++level) {
      const LevelFacts& f = LevelFactsOf(level);
      // Places in the list that belong to levels without an intro are not compared, so their
      // content is free.
      if (!f.handIntro) continue;
      ASSERT_LT(size_t(level), pictures.size());
      EXPECT_EQ(pictures[size_t(level)], f.targetPicture) << level;
      // The row holds the picture's name without folder or extension, so both are added to find
      // the file under the sprites folder.
      EXPECT_TRUE(std::filesystem::exists(root / "sprites" / (f.targetPicture + ".png"))) << f.targetPicture;
    }
  }

  for (int level = 0; level < kLevels; ++level) {
    const LevelFacts& f = LevelFactsOf(level);
    if (!f.hintButton) continue;
    // The key is confirmed before it is read, so a missing link is reported by its key and not as
    // an empty address.
    ASSERT_TRUE(engine::Settings::Has(f.hintLinkKey)) << f.hintLinkKey;
    const std::string url = engine::Settings::GetString(f.hintLinkKey);
    // Only the beginning of the address is checked; nothing is opened, so the test needs no
    // network.
    EXPECT_TRUE(url.starts_with("https://") || url.starts_with("http://")) << f.hintLinkKey << ": " << url;
  }
}

}  // namespace
