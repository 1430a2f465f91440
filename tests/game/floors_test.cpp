// game/ folders include only folders on their floor or below, with no loop between folders
// (the floors of game/README.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder may include its own number or a lower one. A folder absent here is reported as being on
// no floor, and the floor comparison then skips it.
const std::map<std::string, int> kFloors = {
    {"base", 1}, {"weapon", 2}, {"ballistics", 2}, {"effects", 2}, {"ads", 2},
    {"core", 3}, {"ai", 4},     {"levels", 4},     {"armory", 5},  {"menus", 5},
};

// Folder -> folder it includes -> one file that does it.
using Edges = std::map<std::string, std::map<std::string, std::string>>;

// "weapon" for a line `#include "game/weapon/gun.h"`; empty for any other line.
std::string IncludedFolder(const std::string& line) {
  // Dropping blanks and tabs makes an indented line and `# include` match too. Text after the path
  // does no harm, because just the fixed head and the next slash are looked at.
  std::string t;
  for (char c : line)
    if (c != ' ' && c != '\t') t += c;
  const std::string head = "#include\"game/";
  if (t.rfind(head, 0) != 0) return {};
  const size_t slash = t.find('/', head.size());
  // `#include "game/x.h"` has no slash after the head, so it names no folder and gives an empty
  // string.
  return slash == std::string::npos ? std::string() : t.substr(head.size(), slash - head.size());
}

Edges IncludeEdges(const fs::path& game) {
  Edges edges;
  for (const auto& e : fs::recursive_directory_iterator(game)) {
    const std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    const fs::path rel = fs::relative(e.path(), game);
    const std::string folder = rel.begin()->string();
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line)) {
      const std::string to = IncludedFolder(line);
      // emplace() keeps the first file found for a pair of folders, so a pair yields at most one
      // floor fault however many files repeat it. Includes within the same folder are dropped, or
      // they would count as loops.
      if (!to.empty() && to != folder) edges[folder].emplace(to, rel.string());
    }
  }
  return edges;
}

// Every folder outside the table, include above its floor and include loop, one line each.
std::vector<std::string> FloorFaults(const fs::path& game) {
  std::vector<std::string> faults;
  for (const auto& e : fs::directory_iterator(game))
    if (e.is_directory() && !kFloors.count(e.path().filename().string()))
      faults.push_back("game/" + e.path().filename().string() + "/ is on no floor");
  const Edges edges = IncludeEdges(game);
  // Equal floors pass here: weapon and ballistics are both on 2 and may include one another one
  // way. The walk below catches them if they do it both ways.
  for (const auto& [from, tos] : edges)
    for (const auto& [to, file] : tos)
      if (kFloors.count(from) && kFloors.count(to) && kFloors.at(to) > kFloors.at(from))
        faults.push_back(file + " includes game/" + to + "/, above its floor");

  // Depth-first walk over the folders. A folder not seen yet has no entry, and operator[] then
  // gives 0.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& f) {
    state[f] = 1;
    path.push_back(f);
    if (auto it = edges.find(f); it != edges.end())
      for (const auto& [to, file] : it->second) {
        // The target is still on the path, so the path from it to the end is the loop. With the
        // path "ballistics, weapon" and an include back to ballistics, the text is "ballistics ->
        // weapon -> ballistics".
        if (state[to] == 1) {
          std::string loop;
          for (auto p = std::find(path.begin(), path.end(), to); p != path.end(); ++p) loop += *p + " -> ";
          faults.push_back("include loop " + loop + to + " (" + file + ")");
        } else if (state[to] == 0) {
          visit(to);
        }
      }
    path.pop_back();
    state[f] = 2;
  };
  // The map is sorted, so the walk starts at the lowest name, which fixes the folder a loop's text
  // begins with.
  for (const auto& [f, tos] : edges)
    if (state[f] == 0) visit(f);
  return faults;
}

TEST(GameFloors, TheGameKeepsItsFloors) {
  const fs::path game = fs::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "game";
  for (const std::string& fault : FloorFaults(game)) ADD_FAILURE() << fault;
}

TEST(GameFloors, UpwardIncludesLoopsAndStrayFoldersAreFound) {
  const fs::path dir = fs::temp_directory_path() / "sniper_floors_test";
  // Files left by an aborted run would add edges of their own.
  fs::remove_all(dir);
  for (const char* f : {"base", "weapon", "ballistics", "core", "misc"}) fs::create_directories(dir / f);
  std::ofstream(dir / "weapon" / "gun.cpp") << "#include \"game/core/stat.h\"\n#include \"game/ballistics/b.h\"\n";
  std::ofstream(dir / "ballistics" / "b.cpp") << "  #include \"game/weapon/gun.h\"\n";
  std::ofstream(dir / "core" / "stat.h") << "#include \"game/base/keys.h\"  // below: fine\n";
  const std::vector<std::string> faults = FloorFaults(dir);
  // The faults are plain strings by now, so the tree can go before an ASSERT has a chance to leave
  // the test.
  fs::remove_all(dir);
  const std::vector<std::string> expected = {
      "game/misc/ is on no floor",
      "weapon/gun.cpp includes game/core/, above its floor",
      "include loop ballistics -> weapon -> ballistics (weapon/gun.cpp)",
  };
  ASSERT_EQ(faults.size(), expected.size()) << ::testing::PrintToString(faults);
  // Directory order is unspecified, so the expected lines are looked up rather than compared by
  // position; the size check above rules out extra ones.
  for (const std::string& e : expected)
    EXPECT_NE(std::find(faults.begin(), faults.end(), e), faults.end()) << e << " in " << ::testing::PrintToString(faults);
}

}  // namespace
