/*
 * Checks the typed keys through which the game reads and writes its saved values in PlayerPrefs.
 * The fixture gives each of its tests an empty store in memory; the tests then read defaults,
 * compare built names, write through a key and read back by plain name, and add at the limits of
 * int. One test swaps in a store on disk to show that values outlive closing it. The last test
 * needs no store: it reads the source text of the key header and compares it with two scenario
 * files.
 */
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
namespace keys = game::keys;

// A store in memory keeps the tests off the disk and stops values of one test from reaching the
// next.
class PrefsKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { PlayerPrefs::OpenInMemory(); }
  void TearDown() override { PlayerPrefs::Close(); }
};

TEST_F(PrefsKeysTest, FreshInstallReadsDefaults) {
  EXPECT_EQ(keys::level_num.get(), 0);
  EXPECT_EQ(keys::level_complete.get(), 0);
  EXPECT_EQ(keys::coins.get(), 0);
  EXPECT_EQ(keys::gun.get(), 0);
  EXPECT_EQ(keys::GunScope1.get(), 0);
  EXPECT_EQ(keys::Tutorial.get(), 0);
  // The default here is 1, so an absent value must not be read as a stored 0.
  EXPECT_EQ(keys::SoundOn.get(), 1);
  EXPECT_EQ(keys::UserName.get(), "Guest");
  EXPECT_EQ(keys::UserAvatar.get(), 0);
  EXPECT_EQ(keys::MusicValue.get(), 1.0f);
  EXPECT_EQ(keys::level_failed_complete.get(), "");
  EXPECT_EQ(keys::gun_1_Zoom.get(), 0.f);
  EXPECT_EQ(keys::gun_Scope(1, 1).get(), "");
  // A caller's own default wins over the key's.
  EXPECT_EQ(keys::SoundOn.get(5), 5);
  EXPECT_EQ(keys::UserName.get("Sniper"), "Sniper");
  EXPECT_EQ(keys::MusicValue.get(0.5f), 0.5f);
}

TEST_F(PrefsKeysTest, KeysBuiltFromNumbers) {
  // Saved values are found by these exact names, so a changed spelling would lose what a player
  // has stored. Some builders differ only in case and form: gun_scope_(1, 3) joins the digits into
  // gun_scope_13, while gun_Scope(1, 4) gives gun_1_Scope_4.
  const std::pair<std::string, std::string> cases[] = {
      {keys::gun_purchase_(3).name, "gun_purchase_3"},
      {keys::LevelFailed(12).name, "12"},
      {keys::LevelFailed(0).name, "0"},
      {keys::Gun_money_(2).name, "Gun_money_2"},
      {keys::gun_scope_purchase(1).name, "gun_scope_purchase1"},
      {keys::gun_ammo_purchase(0).name, "gun_ammo_purchase0"},
      {keys::gun_scope_(2).name, "gun_scope_2"},
      {keys::gun_scope_(1, 3).name, "gun_scope_13"},
      {keys::gun_magazine_(4).name, "gun_magazine_4"},
      {keys::gun_Scope(1, 4).name, "gun_1_Scope_4"},
      {keys::gun_Muzzle(2, 1).name, "gun_2_Muzzle_1"},
      {keys::gun_Magazine(1, 2).name, "gun_1_Magazine_2"},
      {keys::gun_Ammo(2, 2).name, "gun_2_Ammo_2"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST_F(PrefsKeysTest, KeysReadAndWriteTheStore) {
  keys::coins.set(1500);
  keys::gun_purchase_(3).set(1);
  keys::LevelFailed(12).set(0);
  keys::UserName.set("Ace");
  keys::gun_2_Damage.set(0.4f);
  keys::gun_Scope(1, 2).set("true");

  // Read by literal name, because a get() through the same key would agree with set() even if the
  // name were wrong.
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1500);
  EXPECT_EQ(PlayerPrefs::GetInt("gun_purchase_3"), 1);
  // The stored value is 0, which reading alone can't tell from an absent key.
  EXPECT_TRUE(PlayerPrefs::HasKey("12"));
  EXPECT_EQ(PlayerPrefs::GetString("UserName"), "Ace");
  EXPECT_EQ(keys::gun_2_Damage.get(), 0.4f);
  EXPECT_EQ(PlayerPrefs::GetString("gun_1_Scope_2"), "true");

  PlayerPrefs::SetInt("SoundOn", 0);  // an explicit 0 is not the absent default
  EXPECT_EQ(keys::SoundOn.get(), 0);
}

TEST_F(PrefsKeysTest, ProgressSurvivesRestart) {
  // Together with the process id this gives each run its own directory, also when the test is
  // repeated within one process.
  static std::atomic<int> n{0};
  const fs::path dir =
      fs::temp_directory_path() / ("prefs-keys-test-" + std::to_string(getpid()) + "-" + std::to_string(n++));
  PlayerPrefs::OpenDirectory(dir);
  keys::level_complete.set(5);
  keys::SoundOn.set(0);
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  // A closed store answers with the default, which shows that the 5 read next comes from the disk
  // and not from memory.
  EXPECT_EQ(keys::level_complete.get(), 0);
  PlayerPrefs::OpenDirectory(dir);
  EXPECT_EQ(keys::level_complete.get(), 5);
  EXPECT_EQ(keys::SoundOn.get(), 0);
  PlayerPrefs::Close();
  std::error_code ec;
  // With the error code a failed clean-up doesn't throw and so can't fail the test.
  fs::remove_all(dir, ec);
}

// Counters and balances are read, added to and written back; at the edges of int they stay there.
TEST_F(PrefsKeysTest, AddingStopsAtTheEdgesOfInt) {
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // Sums that fit are exact, even from one edge to the other: kMax + kMin is -1. Those that don't
  // fit stop at the nearer edge, as kMin + 5 - 500 does at kMin.
  struct Case {
    int stored, d, expected;
  } cases[] = {
      {0, 1, 1}, {-3, 500, 497}, {kMax - 1, 1, kMax}, {kMax, 1, kMax}, {kMax, 10000, kMax},
      {kMin, 1, kMin + 1}, {kMin, -1, kMin}, {kMin + 5, -500, kMin}, {kMax, kMin, -1},
  };
  for (const Case& c : cases) {
    keys::coins.set(c.stored);
    // The returned sum and the stored one are checked separately, as add() has to deliver both.
    EXPECT_EQ(keys::coins.add(c.d), c.expected) << c.stored << " + " << c.d;
    EXPECT_EQ(keys::coins.get(), c.expected) << c.stored << " + " << c.d;
  }
  EXPECT_EQ(game::SatSub(kMin, 1), kMin);
  EXPECT_EQ(game::SatSub(kMax, -1), kMax);
  // The true result is 2147483648, one more than int holds. Subtracting by adding the negated
  // value would fail here, since -kMin overflows by itself.
  EXPECT_EQ(game::SatSub(0, kMin), kMax);
  EXPECT_EQ(game::SatSub(5, -3), 8);
}

// The two scenarios that run the game with every saved int at one edge set each key listed in
// prefs_keys.h to that edge, so a new key is run there too.
TEST(SavedIntEdges, TheEdgeScenariosSetEveryIntKey) {
  const fs::path root = fs::path(SNIPER_TEST_FIXTURES).parent_path().parent_path();
  // A file that can't be opened reads as an empty string, which the two ASSERT checks below turn
  // into a failure.
  auto read = [](const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string header = read(root / "game/base/prefs_keys.h");
  std::vector<std::string> names;
  // Keys are found by this exact text, so an int key declared in another form is not checked.
  const std::string decl = "inline const IntKey ";
  for (size_t at = header.find(decl); at != std::string::npos; at = header.find(decl, at + 1)) {
    // Skips the brace and the quote, then reads to the closing quote: {"coins" yields coins.
    const size_t open = header.find("{\"", at) + 2, close = header.find('"', open);
    names.push_back(header.substr(open, close - open));
  }
  // If the declarations changed form, the list would be empty and the loops below would pass
  // without checking a thing.
  ASSERT_GT(names.size(), 50u);
  const std::pair<const char*, const char*> edges[] = {{"saved_int_max.scn", "2147483647"},
                                                       {"saved_int_min.scn", "-2147483648"}};
  for (const auto& [file, edge] : edges) {
    const std::string scenario = read(root / "tests/scenarios" / file);
    ASSERT_FALSE(scenario.empty()) << file;
    // The line breaks on both sides make it a match of the whole line, so an entry for a longer
    // name can't stand in for a shorter one.
    for (const std::string& name : names)
      EXPECT_NE(scenario.find("\npref int " + name + " " + edge + "\n"), std::string::npos)
          << file << " leaves out " << name;
  }
}

}  // namespace
