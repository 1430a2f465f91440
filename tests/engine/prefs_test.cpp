/*
 * Drives the saved key-value store through its public calls and checks the results from outside,
 * with a second SQLite connection, the bytes on disk and the engine's log. The store is one global
 * object, so the fixture gives each test an empty in-memory store and a directory name of its own,
 * and closes the store before deleting that directory. Values are read back from memory; they
 * reach the file on Save, OnPause, Close, or a Tick once a change is a second old. Faults that
 * would harm the test process itself, such as a kill, dropped privileges or a file size limit, are
 * made in forked children that report back through a pipe or an exit code.
 */
#include "engine/platform/prefs.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;

// Only makes a name; the directory isn't created. The process id and counter keep names apart
// within a run, and the random number keeps them apart from leftovers of an earlier process with
// the same id.
fs::path UniqueTempDir() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  return fs::temp_directory_path() /
         ("prefs-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
          std::to_string(rd()));
}

// Replaces any file already there. The parent directory must exist, since a failed open is not
// reported.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Direct access to a database file, bypassing the store.
class RawDb {
 public:
  // SQLite creates the file on first write if it is absent, which the "foreign table" case below
  // uses to build its database.
  explicit RawDb(const fs::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawDb() { sqlite3_close(db_); }
  void Exec(const std::string& sql) {
    char* err = nullptr;
    // A fatal assertion returns only from Exec, so the calling test carries on with the failure
    // recorded.
    ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  }
  // First column of the first row, as text; nullopt when there is no row.
  std::optional<std::string> Text(const std::string& sql, const char* param = nullptr) {
    sqlite3_stmt* st = nullptr;
    std::optional<std::string> out;
    // SQLITE_STATIC makes SQLite keep the pointer without copying the text, so param must stay
    // alive until the statement is finalized.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
        (!param || sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC) == SQLITE_OK) &&
        sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      // A NULL column becomes "", which keeps it distinct from nullopt for no row. The text is
      // copied here because SQLite frees it on finalize.
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
    // Finalizing a null statement does nothing, so a failed prepare can take this same path.
    sqlite3_finalize(st);
    return out;
  }
  std::optional<std::string> Value(const std::string& key) {
    return Text("SELECT value FROM prefs WHERE key = ?1", key.c_str());
  }

 private:
  sqlite3* db_ = nullptr;
};

// Kills and reaps a forked child however the test leaves.
struct ChildGuard {
  pid_t pid;
  ~ChildGuard() {
    // kill with a pid of -1 signals every process it may reach, so this check is vital once Wait
    // has set pid to -1.
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  int Wait() {
    int status = 0;
    waitpid(pid, &status, 0);
    // The child has been reaped and its number may be given to another process, so the destructor
    // must not use it again.
    pid = -1;
    return status;
  }
};

// Counts lines that hold the text, not occurrences: two in one line count once.
int CountLines(const std::string& needle) {
  int n = 0;
  for (const std::string& l : engine::LogLines()) n += l.find(needle) != std::string::npos;
  return n;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::SetLogEcho(false);
    engine::ClearLog();
    dir_ = UniqueTempDir();
    // Drops whatever an earlier test left in the global store.
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    // Close comes first because it may still write to files in dir_. The error-code form of
    // remove_all keeps a cleanup problem from throwing out of TearDown.
    PlayerPrefs::Close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
    engine::SetLogEcho(true);
  }
  fs::path file() const { return dir_ / "prefs.sqlite3"; }
  // Stands in for a restart: Close flushes the pending changes, and opening again must load the
  // values from disk.
  void Reopen() {
    PlayerPrefs::Close();
    PlayerPrefs::OpenDirectory(dir_);
  }
  // Call this only while dir_ exists, since directory_iterator throws otherwise. Companions such
  // as "-wal" match the prefix as well; sorting puts a moved database ahead of its own companion,
  // so front() is the database.
  std::vector<fs::path> AsideFiles() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("prefs.sqlite3.corrupt-")) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(PrefsTest, TypedValuesAndDefaults) {
  EXPECT_EQ(PlayerPrefs::GetInt("absent"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("absent", 7), 7);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent"), 0.f);
  EXPECT_EQ(PlayerPrefs::GetFloat("absent", 1.5f), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("absent"), "");
  EXPECT_EQ(PlayerPrefs::GetString("absent", "Guest"), "Guest");
  EXPECT_FALSE(PlayerPrefs::HasKey("absent"));

  PlayerPrefs::SetInt("i", -5);
  PlayerPrefs::SetFloat("f", 0.25f);
  PlayerPrefs::SetString("s", "text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", 9), -5);
  EXPECT_EQ(PlayerPrefs::GetFloat("f", 9.f), 0.25f);
  EXPECT_EQ(PlayerPrefs::GetString("s", "x"), "text");
  EXPECT_TRUE(PlayerPrefs::HasKey("i"));

  // Keys are case-sensitive; a getter of another type sees the caller's default.
  EXPECT_FALSE(PlayerPrefs::HasKey("I"));
  // No conversion between types: the integer -5 is not read as -5.0 but gives the caller's
  // default.
  EXPECT_EQ(PlayerPrefs::GetFloat("i", 3.f), 3.f);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
  EXPECT_EQ(PlayerPrefs::GetInt("s", 4), 4);

  // Writing with another type replaces the key's type.
  PlayerPrefs::SetString("i", "now text");
  EXPECT_EQ(PlayerPrefs::GetInt("i", 11), 11);
  EXPECT_EQ(PlayerPrefs::GetString("i"), "now text");
  EXPECT_TRUE(PlayerPrefs::FilePath().empty());
}

TEST_F(PrefsTest, ValuesSurviveRestartExactly) {
  PlayerPrefs::OpenDirectory(dir_);
  ASSERT_EQ(PlayerPrefs::FilePath(), file());
  // The length is given because a plain literal would end at the NUL. The four bytes also include
  // 0xff, which is never valid UTF-8, so the store must keep strings as raw bytes.
  const std::string withNul("a\0b\xff", 4);
  PlayerPrefs::SetInt("min", std::numeric_limits<int>::min());
  PlayerPrefs::SetInt("max", std::numeric_limits<int>::max());
  PlayerPrefs::SetFloat("third", 1.f / 3.f);
  PlayerPrefs::SetFloat("negzero", -0.f);
  PlayerPrefs::SetFloat("inf", std::numeric_limits<float>::infinity());
  // SQLite turns a bound NaN into NULL, so this value does not survive as an ordinary
  // floating-point column value.
  PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  PlayerPrefs::SetString("bytes", withNul);
  PlayerPrefs::SetString("", "empty key");
  // Would break or run as SQL if the store pasted values into its statements.
  PlayerPrefs::SetString("quote", "it's; DROP TABLE prefs; --");
  PlayerPrefs::SetInt("retyped", 1);
  PlayerPrefs::Save();
  PlayerPrefs::SetFloat("retyped", 2.5f);  // written without Save: Close flushes it
  PlayerPrefs::SetInt("unsaved", 42);
  Reopen();

  EXPECT_EQ(PlayerPrefs::GetInt("min"), std::numeric_limits<int>::min());
  EXPECT_EQ(PlayerPrefs::GetInt("max"), std::numeric_limits<int>::max());
  EXPECT_EQ(PlayerPrefs::GetFloat("third"), 1.f / 3.f);
  // -0 compares equal to 0, so the sign bit is checked. The default 1.f has a clear sign, so a
  // missing key fails here too.
  EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negzero", 1.f)));
  EXPECT_EQ(PlayerPrefs::GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
  EXPECT_EQ(PlayerPrefs::GetString("bytes"), withNul);
  EXPECT_EQ(PlayerPrefs::GetString(""), "empty key");
  EXPECT_EQ(PlayerPrefs::GetString("quote"), "it's; DROP TABLE prefs; --");
  EXPECT_EQ(PlayerPrefs::GetFloat("retyped"), 2.5f);
  // The key was saved first as an integer and then as a float. The old integer must not come back
  // after the restart.
  EXPECT_EQ(PlayerPrefs::GetInt("retyped", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetInt("unsaved"), 42);
  EXPECT_TRUE(AsideFiles().empty());
  EXPECT_TRUE(engine::LogLines().empty());
}

TEST_F(PrefsTest, CloseLeavesAnEmptyMemoryStore) {
  PlayerPrefs::OpenDirectory(dir_);
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Close();
  // The key is gone from memory only; the reopen below finds it in the file.
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::FilePath().empty());
  PlayerPrefs::SetInt("b", 2);  // goes nowhere
  PlayerPrefs::Save();
  PlayerPrefs::OpenDirectory(dir_);
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

TEST_F(PrefsTest, TickFlushesWritesOlderThanASecond) {
  PlayerPrefs::OpenDirectory(dir_);
  // A second connection sees only committed data, which shows exactly when a flush happens.
  RawDb raw(file());
  PlayerPrefs::SetInt("k", 1);
  PlayerPrefs::Tick(0.6);
  EXPECT_EQ(raw.Value("k"), std::nullopt);
  PlayerPrefs::SetInt("k", 2);  // a later write does not push the deadline back
  // 0.6 + 0.3 = 0.9 s since the first unsaved write, so nothing is written yet. The next Tick
  // makes 1.1 s and must flush. A deadline restarted by the second write would stand at only 0.5 s
  // then.
  PlayerPrefs::Tick(0.3);
  EXPECT_EQ(raw.Value("k"), std::nullopt);
  PlayerPrefs::Tick(0.2);
  EXPECT_EQ(raw.Value("k"), "2");

  // Rewriting the value a key holds dirties nothing: the file keeps what another writer put there.
  raw.Exec("UPDATE prefs SET value = 99 WHERE key = 'k'");
  // 200 frames of 0.02 s make 4 s, several times the flush delay, so a rewrite that wrongly
  // counted as a change would have replaced the 99.
  for (int frame = 0; frame < 200; ++frame) {
    PlayerPrefs::SetInt("k", 2);
    PlayerPrefs::Tick(0.02);
  }
  PlayerPrefs::Save();
  EXPECT_EQ(raw.Value("k"), "99");

  PlayerPrefs::OnPause();
  PlayerPrefs::SetInt("k", 3);
  // No Tick lies between this write and the check, so OnPause itself must write the change.
  PlayerPrefs::OnPause();
  EXPECT_EQ(raw.Value("k"), "3");
}

TEST_F(PrefsTest, FileIsWalWithOurSchemaAndPassesCheck) {
  PlayerPrefs::OpenDirectory(dir_ / "nested" / "deeper");  // missing directories are created
  ASSERT_EQ(PlayerPrefs::FilePath(), dir_ / "nested" / "deeper" / "prefs.sqlite3");
  PlayerPrefs::SetInt("x", 1);
  PlayerPrefs::Save();
  RawDb raw(PlayerPrefs::FilePath());
  // WAL mode is recorded in the database file, so a separate connection reports it too.
  EXPECT_EQ(raw.Text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Text("PRAGMA quick_check"), "ok");
  EXPECT_EQ(raw.Value("x"), "1");
}

// Kills a writer with SIGKILL mid-stream; the file must open clean and hold one saved snapshot.
TEST_F(PrefsTest, KillDuringWritesLeavesConsistentPrefix) {
  constexpr int kEvery = 7;   // a Save after every kEvery iterations
  constexpr int kSlots = 32;  // slot j holds the last i written with i % kSlots == j
  int fds[2];
  // The pipe carries each saved counter from the child to the parent, so the parent knows which
  // saves had finished before it kills the child.
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // With its own read end closed, the child gets SIGPIPE on its next write if the parent dies,
    // so the endless loop cannot outlive the test.
    close(fds[0]);
    PlayerPrefs::OpenDirectory(dir_);
    // Starts at 1 so that a counter of 0 can only mean that nothing was saved.
    for (int i = 1;; ++i) {
      PlayerPrefs::SetInt("counter", i);
      PlayerPrefs::SetInt("slot" + std::to_string(i % kSlots), i);
      // Both the length and the letter follow from i, so text taken from a different iteration
      // than the counter shows up in the final check.
      PlayerPrefs::SetString("text", std::string(500 + i % 300, static_cast<char>('a' + i % 26)));
      if (i % kEvery == 0) {
        PlayerPrefs::Save();
        // Reported only after Save returns, so each number the parent reads must already be in the
        // file. _exit leaves without running the test program's cleanup in the child.
        if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
      }
    }
  }
  ChildGuard child{pid};
  // Without this the parent would hold a write end itself, and read would block forever if the
  // child died early.
  close(fds[1]);
  int lastSaved = 0;
  // The 60th report is 60 * 7 = 420. The child may be further along by the time of the kill, hence
  // the "at least" check on the counter below.
  for (int n = 0; n < 60; ++n) {
    ssize_t got = read(fds[0], &lastSaved, sizeof lastSaved);
    // Closed here because a failing ASSERT_EQ returns from the test at once.
    if (got != ssize_t(sizeof lastSaved)) close(fds[0]);
    ASSERT_EQ(got, ssize_t(sizeof lastSaved));
  }
  kill(pid, SIGKILL);
  const int status = child.Wait();
  close(fds[0]);
  // The child must have died from the signal; an ordinary exit would mean that its pipe write
  // failed.
  ASSERT_TRUE(WIFSIGNALED(status));

  {
    // The inner scope closes this connection before the store opens the file.
    RawDb raw(file());
    EXPECT_EQ(raw.Text("PRAGMA quick_check"), "ok");
  }
  PlayerPrefs::OpenDirectory(dir_);
  EXPECT_TRUE(AsideFiles().empty());
  const int c = PlayerPrefs::GetInt("counter");
  EXPECT_GE(c, lastSaved);
  // Ticks never run in the child, so only Save writes. A counter that is not a multiple of 7 would
  // mean that part of an unsaved batch reached the file.
  EXPECT_EQ(c % kEvery, 0) << "counter " << c << " was never saved";
  for (int j = 0; j < kSlots; ++j) {
    // With c = 427 and j = 5, (427 - 5) % 32 = 6, so the slot must hold 421, and 421 % 32 is 5
    // again. Adding kSlots keeps the remainder from going negative when j is larger than c.
    int expected = c - ((c - j) % kSlots + kSlots) % kSlots;  // last i <= c with i % kSlots == j
    EXPECT_EQ(PlayerPrefs::GetInt("slot" + std::to_string(j), -1), expected > 0 ? expected : -1) << j;
  }
  EXPECT_EQ(PlayerPrefs::GetString("text"), std::string(500 + c % 300, static_cast<char>('a' + c % 26)));
}

struct CorruptCase {
  const char* name;
  // Called with the directory already created and empty; it must leave a file at the given path
  // that the store cannot use.
  void (*make)(const fs::path& file);
};

const CorruptCase kCorruptCases[] = {
    {"garbage", [](const fs::path& f) {
       std::string bytes(8192, '\0');
       // A fixed seed gives the same bytes on every run, so a failure can be repeated.
       std::mt19937 rng(7);
       for (char& b : bytes) b = static_cast<char>(rng());
       WriteFile(f, bytes);
       // A companion that belongs to the bad database must move away with it, or it would sit
       // beside the fresh file that takes over the name.
       WriteFile(f.string() + "-wal", "not a wal");
     }},
    {"foreign table", [](const fs::path& f) {
       // A sound SQLite file without the store's own table counts as unusable too. An extra table
       // beside the store's own is accepted, as the bad-row test shows at its end.
       RawDb db(f);
       db.Exec("CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1)");
     }},
    {"truncated", [](const fs::path& f) {
       {
         PlayerPrefs::OpenDirectory(f.parent_path());
         // 400 values of 100 bytes are about 40,000 bytes, well over the three 4096-byte pages
         // asserted below, so cutting the file in half removes real pages and leaves the header
         // intact.
         for (int i = 0; i < 400; ++i) PlayerPrefs::SetString("k" + std::to_string(i), std::string(100, 'x'));
         PlayerPrefs::Close();
       }
       std::string bytes = ReadFile(f);
       ASSERT_GT(bytes.size(), 3 * 4096u);
       WriteFile(f, bytes.substr(0, bytes.size() / 2));
     }},
};

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndStoreStartsFresh) {
  for (const CorruptCase& c : kCorruptCases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    // Each case starts from an empty directory, so files moved aside by the case before it are not
    // counted.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_);
    c.make(file());
    // Taken before the store opens the file, to show that the moved copy is byte for byte what was
    // there.
    const std::string original = ReadFile(file());
    const bool hadWal = fs::exists(file().string() + "-wal");
    engine::ClearLog();

    PlayerPrefs::OpenDirectory(dir_);
    std::vector<fs::path> aside = AsideFiles();
    ASSERT_FALSE(aside.empty());
    const fs::path moved = aside.front();
    EXPECT_EQ(ReadFile(moved), original);
    if (hadWal) {
      EXPECT_TRUE(fs::exists(moved.string() + "-wal"));
    }
    ASSERT_EQ(engine::LogLines().size(), 1u);
    const std::string line = engine::LogLines().front();
    // The space after the path matters: the moved file's name begins with the same text, so
    // without it a line naming only the new place would match.
    EXPECT_NE(line.find(file().string() + " "), std::string::npos) << line;
    EXPECT_NE(line.find(moved.string()), std::string::npos) << line;

    EXPECT_EQ(PlayerPrefs::FilePath(), file());
    EXPECT_FALSE(PlayerPrefs::HasKey("coins"));
    PlayerPrefs::SetInt("coins", 10);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 10);
    // The fresh file must load normally on the second start, with nothing more moved aside.
    EXPECT_EQ(AsideFiles(), aside);
    // The next round deletes the directory, so the store must let go of it first.
    PlayerPrefs::Close();
  }
}

TEST_F(PrefsTest, SecondCorruptionDoesNotOverwriteFirst) {
  fs::create_directories(dir_);
  WriteFile(file(), std::string(4096, 'A'));
  PlayerPrefs::OpenDirectory(dir_);
  PlayerPrefs::Close();
  // The second bad file comes moments after the first, so the name it is moved to must differ even
  // then.
  WriteFile(file(), std::string(4096, 'B'));
  PlayerPrefs::OpenDirectory(dir_);
  std::vector<fs::path> aside = AsideFiles();
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents{ReadFile(aside[0]), ReadFile(aside[1])};
  // The file names do not tell the two apart here, so the contents are sorted before comparing.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0], std::string(4096, 'A'));
  EXPECT_EQ(contents[1], std::string(4096, 'B'));
}

// Rows as text, in key order, to compare two files.
std::string Dump(const fs::path& file) {
  return RawDb(file)
      .Text("SELECT group_concat(quote(key) || ',' || quote(kind) || ',' || quote(value), ';') "
            "FROM (SELECT * FROM prefs ORDER BY key)")
      .value_or("<no rows>");
}

TEST_F(PrefsTest, BadRowReadsAsUnsetAndTheOtherKeysLoad) {
  // says must match the log text exactly. 4294967296 is 2^32, whose low 32 bits are all zero, so a
  // careless narrowing would read it as 0 without complaint instead of reporting it.
  const struct {
    const char* name;
    const char* damage;
    const char* key;
    const char* says;
  } cases[] = {
      {"text for an int", "UPDATE prefs SET value = 'lots' WHERE key = 'coins'", "coins",
       "holds the text \"lots\" where an integer belongs"},
      {"int outside 32 bits", "UPDATE prefs SET value = 4294967296 WHERE key = 'coins'", "coins",
       "holds 4294967296, outside the 32-bit integer range"},
      {"float outside float", "UPDATE prefs SET value = 1e300 WHERE key = 'MusicValue'", "MusicValue",
       "holds 1e+300, outside the float range"},
      {"number for a string", "UPDATE prefs SET value = 3 WHERE key = 'UserName'", "UserName",
       "holds the integer 3 where a string belongs"},
      {"unknown type", "UPDATE prefs SET kind = 7 WHERE key = 'level_complete'", "level_complete",
       "has the integer 7 as its type code"},
  };
  // Every key but the bad one reads as saved.
  auto expectGoodKeys = [](const std::string& bad) {
    EXPECT_FALSE(PlayerPrefs::HasKey(bad));
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), bad == "coins" ? 0 : 250);
    EXPECT_EQ(PlayerPrefs::GetString("UserName", "Guest"), bad == "UserName" ? "Guest" : "Ann");
    EXPECT_EQ(PlayerPrefs::GetFloat("MusicValue", 1.f), bad == "MusicValue" ? 1.f : 0.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("level_complete"), bad == "level_complete" ? 0 : 7);
  };
  auto copies = [&] {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("prefs.sqlite3.bad-rows-")) out.push_back(e.path());
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    PlayerPrefs::OpenDirectory(dir_);
    PlayerPrefs::SetInt("coins", 250);
    PlayerPrefs::SetString("UserName", "Ann");
    PlayerPrefs::SetFloat("MusicValue", 0.5f);
    PlayerPrefs::SetInt("level_complete", 7);
    PlayerPrefs::Close();
    // The store is closed and this connection ends with the statement, so the dump below sees the
    // finished damage.
    RawDb(file()).Exec(c.damage);
    const std::string before = Dump(file());
    engine::ClearLog();

    PlayerPrefs::OpenDirectory(dir_);
    expectGoodKeys(c.key);
    // 77 is never stored, so getting it back shows that the key reads as unset rather than as some
    // repaired value.
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, 77), 77);
    // One bad row must not cost the player the whole file: it stays in use, and only a copy is
    // made.
    EXPECT_TRUE(AsideFiles().empty());
    const std::vector<fs::path> copy = copies();
    ASSERT_EQ(copy.size(), 1u);
    EXPECT_EQ(Dump(copy.front()), before);  // the file as it was, bad row and all
    EXPECT_EQ(CountLines(fmt::format("key \"{}\" {}", c.key, c.says)), 1);
    EXPECT_EQ(CountLines(copy.front().string()), 1);
    // One line for the key and one for the copy, with nothing else logged.
    EXPECT_EQ(engine::LogLines().size(), 2u);

    // The bad row is gone from the file: the next start is quiet and makes no second copy.
    engine::ClearLog();
    Reopen();
    expectGoodKeys(c.key);
    EXPECT_TRUE(engine::LogLines().empty());
    EXPECT_EQ(copies(), copy);
    PlayerPrefs::Close();
  }

  // Another table beside ours is no damage.
  std::error_code ec;
  fs::remove_all(dir_, ec);
  PlayerPrefs::OpenDirectory(dir_);
  PlayerPrefs::SetInt("coins", 250);
  PlayerPrefs::Close();
  // Contrast with the "foreign table" case, where the store's own table is absent.
  RawDb(file()).Exec("CREATE TABLE notes (text TEXT)");
  engine::ClearLog();
  PlayerPrefs::OpenDirectory(dir_);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 250);
  EXPECT_TRUE(engine::LogLines().empty());
}

// Runs `body` in a child process and returns its report: empty when it passed.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    const std::string report = body();
    size_t done = 0;
    while (done < report.size()) {
      // write may take only part of the text, so the loop goes on from where it stopped.
      ssize_t n = write(fds[1], report.data() + done, report.size() - done);
      if (n <= 0) _exit(2);
      done += size_t(n);
    }
    _exit(0);
  }
  ChildGuard child{pid};
  // Reading ends only when every write end is closed, including the parent's own copy.
  close(fds[1]);
  std::string report;
  char buf[512];
  // Reads to the end before waiting. The other order could hang: a report larger than the pipe's
  // buffer would block the child while the parent waits for it to exit.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, size_t(n));
  close(fds[0]);
  const int status = child.Wait();
  // Makes the report non-empty when the child crashed before writing anything, so a crash cannot
  // look like a pass.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (the child process died)";
  return report;
}

// The two ways fail with different system errors, EACCES and EROFS, and the log has to name the
// right one.
enum class Unwritable { Permission, ReadOnlyMount };

constexpr uid_t kNobody = 65534;

// In a child process: leaves `dir` readable but not writable for this process, even as root, who
// passes every permission check: root gives the folder to an ordinary user and becomes that user.
// Returns why it could not, or "skip: ..." when the system does not allow it.
std::string MakeUnwritable(const fs::path& dir, Unwritable how) {
  if (how == Unwritable::Permission) {
    if (geteuid() == 0) {
      // Ownership must change before the user does, as an ordinary user may not give files away.
      // Owning the folder also lets the child open it again with chmod later in the test.
      for (const auto& e : fs::directory_iterator(dir))
        if (chown(e.path().c_str(), kNobody, kNobody) != 0) return "chown failed";
      if (chown(dir.c_str(), kNobody, kNobody) != 0) return "chown failed";
      // Groups go first, because the right to change them is lost with the root user. The setres
      // calls replace the saved ids too, so the process cannot switch back.
      if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
          setresuid(kNobody, kNobody, kNobody) != 0)
        return std::string("cannot become an ordinary user: ") + std::strerror(errno);
    }
    if (chmod(dir.c_str(), 0500) != 0) return "chmod failed";
  } else {
    if (geteuid() != 0) return "skip: a read-only mount needs root";
    // A private mount namespace makes the read-only mount vanish with the child.
    if (unshare(CLONE_NEWNS) != 0) return std::string("skip: no mount namespace: ") + std::strerror(errno);
    // Making the tree private stops mounts from spreading to the host. The folder is then bound
    // onto itself and remounted, because Linux ignores the read-only flag on the first bind.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(dir.c_str(), dir.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, dir.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)
      return std::string("skip: cannot mount read-only: ") + std::strerror(errno);
  }
  const fs::path probe = dir / "probe";
  // Tries a real write instead of relying on the setup, since a folder that was still writable
  // would make the checks that follow meaningless.
  if (int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600); fd >= 0) {
    close(fd);
    return "the folder is still writable";
  }
  return "";
}

// A save folder the game may read but not write, with saved progress in it or empty: the progress
// shows, one line says why it cannot be saved, and changes live on in memory.
TEST_F(PrefsTest, UnwritableFolderStillShowsItsProgress) {
  for (Unwritable how : {Unwritable::Permission, Unwritable::ReadOnlyMount}) {
    for (bool saved : {true, false}) {
      const bool permission = how == Unwritable::Permission;
      SCOPED_TRACE(std::string(permission ? "permission" : "read-only mount") + (saved ? ", saved" : ", empty"));
      std::error_code ec;
      fs::remove_all(dir_, ec);
      fs::create_directories(dir_);
      if (saved) {
        PlayerPrefs::OpenDirectory(dir_);
        PlayerPrefs::SetInt("coins", 250);
        PlayerPrefs::SetString("UserName", "Ann");
        PlayerPrefs::Close();
      }
      // Taken from strerror so that the expected wording matches the system's own.
      const std::string cause = std::strerror(permission ? EACCES : EROFS);

      const std::string report = InChild([&]() -> std::string {
        if (std::string why = MakeUnwritable(dir_, how); !why.empty()) return why;
        std::string fails;
        auto check = [&](bool ok, const std::string& what) {
          if (!ok) fails += what + "; ";
        };
        engine::ClearLog();
        PlayerPrefs::OpenDirectory(dir_);
        const std::vector<std::string> lines = engine::LogLines();
        check(lines.size() == 1, fmt::format("{} log lines", lines.size()));
        const std::string line = lines.empty() ? "" : lines.front();
        check(line.find("cannot be saved") != std::string::npos && line.find(cause) != std::string::npos &&
                  line.find(dir_.string()) != std::string::npos,
              "the line does not say why progress cannot be saved: " + line);
        // In the empty folder there is no database either, and "no such file" would hide the real
        // reason, which is that none can be created.
        check(line.find(std::strerror(ENOENT)) == std::string::npos, "the line names the wrong cause: " + line);
        if (saved) {
          check(PlayerPrefs::GetInt("coins") == 250, fmt::format("coins {}", PlayerPrefs::GetInt("coins")));
          check(PlayerPrefs::GetString("UserName") == "Ann", "UserName lost");
        }
        PlayerPrefs::SetInt("coins", 300);
        PlayerPrefs::Save();
        // 1.5 s is past the one-second delay, so Save, Tick and OnPause each get a chance to fail,
        // and together they must add no log line.
        PlayerPrefs::Tick(1.5);
        PlayerPrefs::OnPause();
        check(PlayerPrefs::GetInt("coins") == 300, "the change is lost");
        check(engine::LogLines().size() == 1, "a failed save is logged again");
        if (permission) {
          // Once the folder can be written, the changes reach the file.
          chmod(dir_.c_str(), 0700);
          // The next timed retry is enough to recover; no new change or Save is needed.
          PlayerPrefs::Tick(1.5);
          check(engine::LogContains("works again"), "no write after the folder became writable");
          PlayerPrefs::Close();
          PlayerPrefs::OpenDirectory(dir_);
          check(PlayerPrefs::GetInt("coins") == 300, "the change was not written");
          // When progress was saved earlier, the untouched name must still be there after the late
          // write.
          check(!saved || PlayerPrefs::GetString("UserName") == "Ann", "UserName not written back");
        }
        PlayerPrefs::Close();
        return fails;
      });
      // Gives the owner full rights again so that the directory can be emptied for the next round.
      fs::permissions(dir_, fs::perms::owner_all, ec);
      if (report.starts_with("skip:")) {
        std::cout << "[  SKIPPED ] " << report << "\n";
        // Skips just this combination; the others still run on a system that forbids mounts.
        continue;
      }
      EXPECT_EQ(report, "");
      if (saved && !permission) {
        // Progress changed to 300 in memory only, so the file on the read-only mount must still
        // hold 250.
        EXPECT_EQ(RawDb(file()).Value("coins"), "250");  // nothing was written
      }
    }
  }
}

// Wraps the default VFS to count the waits SQLite makes on the test's thread: its busy handler
// sleeps through the VFS. The sleep here returns at once, so a wait costs no time.
class WaitCounter {
 public:
  WaitCounter() {
    real_ = sqlite3_vfs_find(nullptr);
    // Copies the default table and changes only the name and the sleep, so file access works as
    // usual.
    vfs_ = *real_;
    vfs_.zName = "wait-counter";
    vfs_.xSleep = &Sleep;
    thread_ = std::this_thread::get_id();
    waits_ = 0;
    // The 1 makes it the default, so connections opened from now on use it. One opened earlier
    // keeps the VFS it had.
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~WaitCounter() {
    sqlite3_vfs_unregister(&vfs_);
    // Makes the original the default again for later tests.
    sqlite3_vfs_register(real_, 1);
  }
  int waits() const { return waits_; }

 private:
  static int Sleep(sqlite3_vfs*, int microseconds) {
    // Waits on other threads are let through uncounted, because only a wait on the thread that
    // runs the frames would stall the game.
    if (std::this_thread::get_id() == thread_) ++waits_;
    // Tells SQLite that the full time was slept, so its own timeout still counts down and ends.
    return microseconds;
  }
  // Static: connections opened through it may outlive the counter.
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_vfs* real_ = nullptr;
  static inline std::thread::id thread_;
  static inline std::atomic<int> waits_{0};
};

// Another program holds the write lock: frames go on without waiting, the game reads its own
// values, and the writes land once the lock is released.
TEST_F(PrefsTest, LockedStoreNeverWaitsDuringFrames) {
  // Must come before OpenDirectory, because a connection picks its VFS when it opens.
  WaitCounter counter;
  PlayerPrefs::OpenDirectory(dir_);
  PlayerPrefs::SetInt("coins", 1);
  PlayerPrefs::Save();
  RawDb other(file());
  // Takes the write lock at once and holds it until COMMIT. In WAL mode others can still read, so
  // only the store's writes are blocked.
  other.Exec("BEGIN IMMEDIATE");
  engine::ClearLog();

  PlayerPrefs::SetInt("coins", 2);
  // 180 frames make 3 s, enough for repeated retries, yet the log may hold only one line about the
  // lock.
  for (int frame = 0; frame < 180; ++frame) PlayerPrefs::Tick(1.0 / 60);
  PlayerPrefs::Save();
  PlayerPrefs::OnPause();
  EXPECT_EQ(counter.waits(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 2);
  // The lock holder still sees the old value, so nothing slipped past the lock.
  EXPECT_EQ(other.Value("coins"), "1");
  ASSERT_EQ(engine::LogLines().size(), 1u);
  EXPECT_NE(engine::LogLines().front().find("locked"), std::string::npos) << engine::LogLines().front();

  other.Exec("COMMIT");
  // 61 frames are just over 1 s, which leaves time for one more retry after the lock is gone.
  for (int frame = 0; frame < 61; ++frame) PlayerPrefs::Tick(1.0 / 60);
  EXPECT_EQ(other.Value("coins"), "2");
  EXPECT_TRUE(engine::LogContains("works again"));
  EXPECT_EQ(counter.waits(), 0);
  PlayerPrefs::Close();
}

TEST_F(PrefsTest, UnusableDirectoryRunsInMemory) {
  fs::create_directories(dir_);
  // A regular file as a parent gives ENOTDIR for any user, root included, so this works wherever
  // the tests run.
  WriteFile(dir_ / "file", "x");
  const fs::path bad = dir_ / "file" / "saves";
  PlayerPrefs::OpenDirectory(bad);
  ASSERT_EQ(engine::LogLines().size(), 1u);
  const std::string line = engine::LogLines().front();
  EXPECT_NE(line.find(bad.string()), std::string::npos) << line;
  EXPECT_NE(line.find(std::strerror(ENOTDIR)), std::string::npos) << line;

  EXPECT_TRUE(PlayerPrefs::FilePath().empty());
  PlayerPrefs::SetInt("coins", 3);
  PlayerPrefs::Save();
  // Several retry periods pass. The store has settled for memory, so it must not log again.
  PlayerPrefs::Tick(5.0);
  EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3);
  EXPECT_EQ(engine::LogLines().size(), 1u);
}

// The save directory vanishes while the game runs: one error, values kept, written once possible.
TEST_F(PrefsTest, LostFileIsRetriedAndRewritten) {
  PlayerPrefs::OpenDirectory(dir_);
  PlayerPrefs::SetInt("early", 1);
  PlayerPrefs::Save();
  // On Linux an open file goes on working after it is deleted, so writes could seem to succeed
  // while going nowhere. The store has to notice that its path is gone.
  fs::remove_all(dir_);
  // A regular file under the directory's name keeps the store from simply creating the directory
  // again.
  WriteFile(dir_, "blocks the directory");

  PlayerPrefs::SetInt("late", 2);
  PlayerPrefs::Save();
  PlayerPrefs::Tick(1.5);
  PlayerPrefs::Save();
  EXPECT_EQ(CountLines(dir_.string()), 2);  // the warning that the file went, one error
  EXPECT_EQ(PlayerPrefs::GetInt("late"), 2);

  fs::remove(dir_);
  // The next retry must build a whole new file. "early" was saved only in the deleted one, so
  // writing just the pending changes would lose it.
  PlayerPrefs::Tick(1.5);
  EXPECT_TRUE(engine::LogContains("works again"));
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("early"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("late"), 2);
}

// A full disk, made with a file size limit in a child process.
TEST_F(PrefsTest, FailedWriteIsLoggedOnceAndRetried) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal kills the process. Ignored, it lets the oversized write fail with an
    // error that the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    PlayerPrefs::OpenDirectory(dir_);
    PlayerPrefs::SetInt("small", 1);
    PlayerPrefs::Save();
    rlimit lim{};
    getrlimit(RLIMIT_FSIZE, &lim);
    rlimit tight = lim;
    // Only the soft limit is lowered, so the child may raise it again without special rights. 64
    // KiB is far below the 1 MiB string written next.
    tight.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &tight);
    engine::ClearLog();
    PlayerPrefs::SetString("big", std::string(1 << 20, 'z'));
    PlayerPrefs::SetInt("small", 2);
    // Two Saves and a Tick all fail, but only the first failure may be logged.
    PlayerPrefs::Save();
    PlayerPrefs::Save();
    PlayerPrefs::Tick(2.0);
    // Each failed check has its own exit code, so the parent's message shows which one it was: 10
    // for the number of lines, 11 for the text, 12 for the value in memory.
    if (engine::LogLines().size() != 1) _exit(10);
    if (!engine::LogContains("cannot write")) _exit(11);
    if (PlayerPrefs::GetInt("small") != 2) _exit(12);
    setrlimit(RLIMIT_FSIZE, &lim);
    // With the limit lifted, the same pending values must go through without being set again.
    PlayerPrefs::Save();
    PlayerPrefs::Close();
    _exit(0);
  }
  const int status = ChildGuard{pid}.Wait();
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // Read back in the parent, whose store has never seen these values, so they can only come from
  // the file.
  PlayerPrefs::OpenDirectory(dir_);
  EXPECT_EQ(PlayerPrefs::GetInt("small"), 2);
  EXPECT_EQ(PlayerPrefs::GetString("big").size(), 1u << 20);
}

TEST(PrefsDefaultDirectory, FollowsEnvironment) {
  struct Env {
    const char* name;
    std::optional<std::string> saved;
  };
  // An empty optional records that the variable was not set, which is different from set but
  // empty, so each can be put back as it was.
  std::vector<Env> env{{"SNIPER_SAVE_DIR", {}}, {"XDG_DATA_HOME", {}}, {"HOME", {}}};
  for (Env& e : env)
    if (const char* v = std::getenv(e.name)) e.saved = v;

  struct Case {
    const char* save;
    const char* xdg;
    const char* home;
    // SNIPER_SAVE_DIR is used as it is, while the others get a sniper folder added. An empty
    // variable counts as unset, and a relative XDG_DATA_HOME is passed over in favour of HOME.
    const char* expected;
  } cases[] = {
      {"/saves/here", "/xdg", "/home/p", "/saves/here"},
      {nullptr, "/xdg", "/home/p", "/xdg/sniper"},
      {"", "", "/home/p", "/home/p/.local/share/sniper"},
      {nullptr, nullptr, "/home/p", "/home/p/.local/share/sniper"},
      {nullptr, "relative/xdg", "/home/p", "/home/p/.local/share/sniper"},
  };
  for (const Case& c : cases) {
    // A null pointer removes the variable and "" sets it empty, so the table can express both.
    auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
    put("SNIPER_SAVE_DIR", c.save);
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(PlayerPrefs::DefaultDirectory(), fs::path(c.expected));
  }
  // The environment belongs to the whole process, so it is restored for the tests that run after
  // this one.
  for (const Env& e : env) e.saved ? setenv(e.name, e.saved->c_str(), 1) : unsetenv(e.name);
}

}  // namespace
