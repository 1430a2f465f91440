#pragma once
// Shared pieces of the engine core tests: a fixture that starts and ends each test from a clean
// world, an event journal the test components write to, and frame stepping.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/content.h"

namespace coretest {

inline constexpr double kFrame = 1.0 / 60.0;

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}
// "label.Hook@frame"
inline void Note(const std::string& label, std::string_view what) {
  Journal().push_back(label + "." + std::string(what) + "@" + std::to_string(engine::Time::frameCount()));
}
inline void NotePlain(std::string s) { Journal().push_back(std::move(s)); }

// The journal entries that start with `prefix`, in order.
inline std::vector<std::string> JournalOf(std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& e : Journal())
    if (e.starts_with(prefix)) out.push_back(e);
  return out;
}
inline int CountOf(std::string_view entry) {
  int n = 0;
  for (const std::string& e : Journal()) n += e == entry;
  return n;
}

inline void Frames(int n, double dt = kFrame) {
  for (int i = 0; i < n; ++i) engine::Frame(dt);
}

inline std::filesystem::path Fixtures() { return std::filesystem::path(SNIPER_TEST_FIXTURES) / "core"; }

// Error lines logged so far, joined, for failure messages.
inline std::string LogText() {
  std::string s;
  for (const std::string& l : engine::LogLines()) s += l + "\n";
  return s;
}

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    contentRoot_ = engine::Content::Root();
    engine::ResetAll();
    Journal().clear();
  }
  void TearDown() override {
    engine::ResetAll();
    engine::Content::SetRoot(contentRoot_);
    Journal().clear();
  }

 private:
  std::filesystem::path contentRoot_;
};

}  // namespace coretest
