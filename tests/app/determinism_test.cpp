// Headless runs are a pure function of their inputs and seed: the same scenario run twice, both
// runs at once so that they race each other for the machine, prints the same transcript, line
// for line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kScenarios = fs::path(SNIPER_TEST_FIXTURES).parent_path() / "scenarios";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

struct Child {
  FILE* pipe;
  std::string out;
  int code = -1;
};

TEST(Determinism, AScenarioPrintsTheSameTranscriptEveryRun) {
  // Through the start-up scene and the menus to a won mission and back; and the first mission
  // from `level 0` through a head shot's bullet camera to the paid result.
  for (const char* name : {"menu_levels_next.scn", "bullet_headshot_won_level0.scn"}) {
    SCOPED_TRACE(name);
    const std::string cmd =
        std::string(SNIPER_BINARY) + " --headless --scenario " + (kScenarios / name).string() + " 2>&1";
    Child runs[2];
    for (Child& r : runs) r.pipe = ::popen(cmd.c_str(), "r");
    for (Child& r : runs) {
      ASSERT_NE(r.pipe, nullptr);
      char buf[4096];
      while (size_t n = std::fread(buf, 1, sizeof buf, r.pipe)) r.out.append(buf, n);
      int status = ::pclose(r.pipe);
      r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ASSERT_EQ(runs[0].code, 0) << runs[0].out;
    ASSERT_EQ(runs[1].code, 0) << runs[1].out;
    const std::vector<std::string> a = Lines(runs[0].out), b = Lines(runs[1].out);
    EXPECT_GT(a.size(), 50u);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
      ASSERT_EQ(a[i], b[i]) << "line " << i + 1 << " differs";
    EXPECT_EQ(a.size(), b.size());
  }
}

}  // namespace
