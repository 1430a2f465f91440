#include "engine/platform/prefs.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

using Value = std::variant<std::int32_t, float, std::string>;
using ValueMap = std::unordered_map<std::string, Value>;

// Stored in the `kind` column; a float row holding NULL is a NaN (SQLite stores NaN as NULL).
enum Kind : int { kInt = 0, kFloat = 1, kString = 2 };

constexpr const char* kFileName = "prefs.sqlite3";
constexpr int kApplicationId = 0x534e5052;  // "SNPR"
constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr double kFlushDelay = 1.0;
// How long opening and closing wait for another program's lock. Calls made during frames never
// wait: a locked write is retried on a later frame.
constexpr int kWaitMs = 2000;

bool SameValue(const Value& a, const Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a))
    return std::bit_cast<std::uint32_t>(*f) == std::bit_cast<std::uint32_t>(std::get<float>(b));
  return a == b;
}

// Owns one prepared statement.
class Stmt {
 public:
  Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  ~Stmt() { Reset(); }

  int Prepare(sqlite3* db, const char* sql) {
    Reset();
    return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
  }
  void Reset() {
    sqlite3_finalize(s_);
    s_ = nullptr;
  }
  sqlite3_stmt* get() const { return s_; }

  // Steps a statement that returns no rows, then resets it for the next use.
  int Run() {
    int rc = sqlite3_step(s_);
    sqlite3_reset(s_);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

 private:
  sqlite3_stmt* s_ = nullptr;
};

enum class Outcome { Ok, Corrupt, Unavailable };

// Errors that say nothing about the file's contents: the file is left where it is.
bool IsEnvironmentError(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
      return true;
    default:
      break;
  }
  switch (rc) {
    case SQLITE_IOERR_SHMOPEN:
    case SQLITE_IOERR_SHMSIZE:
    case SQLITE_IOERR_SHMMAP:
    case SQLITE_IOERR_SHMLOCK:
    case SQLITE_IOERR_LOCK:
    case SQLITE_IOERR_RDLOCK:
    case SQLITE_IOERR_NOMEM:
    case SQLITE_IOERR_ACCESS:
      return true;
    default:
      return false;
  }
}

std::string ErrorText(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int e = db ? sqlite3_system_errno(db) : 0; e != 0) text += fmt::format(" ({})", std::strerror(e));
  return text;
}

bool Present(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Why `file` in `dir` cannot be written, in the system's words where it has them (SQLite's own
// report may name a later, unrelated failure such as its read-only retry of a missing file).
std::string WriteProblem(const fs::path& dir, const fs::path& file, const std::string& sqliteWhy) {
  if (faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
    return fmt::format("cannot write in {}: {}", dir.string(), std::strerror(errno));
  if (Present(file) && faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) != 0)
    return fmt::format("cannot write {}: {}", file.string(), std::strerror(errno));
  return sqliteWhy;
}

// An open database with the statements a flush needs.
struct Conn {
  sqlite3* db = nullptr;
  Stmt begin, commit, rollback, upsert;
  dev_t dev = 0;  // identity of the file when opened, to notice it being removed or replaced
  ino_t ino = 0;

  Conn() = default;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;
  ~Conn() { Close(true); }

  // Whether a locked database is waited for (up to kWaitMs) or reported busy at once.
  void Wait(bool wait) { sqlite3_busy_timeout(db, wait ? kWaitMs : 0); }

  // Without a checkpoint the file and its WAL are left exactly as they are.
  void Close(bool checkpoint) {
    begin.Reset();
    commit.Reset();
    rollback.Reset();
    upsert.Reset();
    if (db && !checkpoint) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
  }
};

struct Store {
  ValueMap values;
  std::unordered_set<std::string> dirty;

  // Set while the store is backed by a file, including while that file cannot be written and
  // writes are retried.
  fs::path dir;
  fs::path file;
  std::unique_ptr<Conn> conn;

  bool failing = false;  // a write problem has been logged and not yet resolved
  double clock = 0;      // real seconds seen by Tick
  double dirtySince = 0;

  ~Store();
};

Store& S() {
  static Store store;
  return store;
}

// Reads rows of a single-column query as text.
int QueryTexts(sqlite3* db, const char* sql, std::vector<std::string>* out) {
  Stmt st;
  int rc = st.Prepare(db, sql);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st.get(), 0);
    out->emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string ColumnText(sqlite3_stmt* st, int col) {
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(st, col)))
           : std::string();
}

// A column's value in words, for a log line.
std::string Describe(sqlite3_stmt* st, int col) {
  switch (sqlite3_column_type(st, col)) {
    case SQLITE_INTEGER:
      return fmt::format("the integer {}", sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
      return fmt::format("the number {}", sqlite3_column_double(st, col));
    case SQLITE_TEXT: {
      std::string t = ColumnText(st, col);
      if (t.size() > 40) t = t.substr(0, 40) + "...";
      return fmt::format("the text \"{}\"", t);
    }
    case SQLITE_BLOB:
      return fmt::format("a {}-byte blob", sqlite3_column_bytes(st, col));
    default:
      return "NULL";
  }
}

// A row whose value cannot be read: the key reads as absent. `raw` is the key column as stored,
// to find the row again.
struct BadRow {
  std::string key;
  std::string why;
  std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> raw{nullptr, sqlite3_value_free};
};

// The value of a row of `SELECT key, kind, value`, or why it has none.
std::variant<Value, std::string> ReadRow(sqlite3_stmt* r) {
  if (sqlite3_column_type(r, 0) != SQLITE_TEXT) return fmt::format("has {} as its key", Describe(r, 0));
  const int type = sqlite3_column_type(r, 2);
  const sqlite3_int64 kind = sqlite3_column_type(r, 1) == SQLITE_INTEGER ? sqlite3_column_int64(r, 1) : -1;
  switch (kind) {
    case kInt:
      if (type == SQLITE_INTEGER) {
        const sqlite3_int64 i = sqlite3_column_int64(r, 2);
        if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
          return fmt::format("holds {}, outside the 32-bit integer range", i);
        return Value(static_cast<std::int32_t>(i));
      }
      return fmt::format("holds {} where an integer belongs", Describe(r, 2));
    case kFloat:
      if (type == SQLITE_NULL) return Value(std::numeric_limits<float>::quiet_NaN());
      if (type == SQLITE_FLOAT) {
        const double d = sqlite3_column_double(r, 2);
        if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
          return fmt::format("holds {}, outside the float range", d);
        return Value(static_cast<float>(d));
      }
      return fmt::format("holds {} where a float belongs", Describe(r, 2));
    case kString:
      if (type == SQLITE_TEXT) return Value(ColumnText(r, 2));
      return fmt::format("holds {} where a string belongs", Describe(r, 2));
    default:
      return fmt::format("has {} as its type code", Describe(r, 1));
  }
}

// Checks the file is a store of ours that SQLite can read; loads its rows into `load` when given,
// listing in `bad` the rows whose value cannot be read. `fresh` is set when the file holds no
// tables yet.
Outcome Validate(sqlite3* db, ValueMap* load, std::vector<BadRow>* bad, bool* fresh, std::string* why) {
  auto fail = [&](int rc) {
    *why = ErrorText(db, rc);
    return IsEnvironmentError(rc) ? Outcome::Unavailable : Outcome::Corrupt;
  };

  std::vector<std::string> check;
  if (int rc = QueryTexts(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return fail(rc);
  if (check.empty() || check.front() != "ok") {
    *why = "integrity check failed: " + (check.empty() ? std::string("no result") : check.front());
    return Outcome::Corrupt;
  }

  std::vector<std::string> appId;
  if (int rc = QueryTexts(db, "PRAGMA application_id", &appId); rc != SQLITE_OK) return fail(rc);
  Stmt master;
  if (int rc = master.Prepare(db, "SELECT type, name, sql FROM sqlite_master"); rc != SQLITE_OK)
    return fail(rc);
  int objects = 0;
  bool ours = false;
  int rc;
  while ((rc = sqlite3_step(master.get())) == SQLITE_ROW) {
    ++objects;
    // Other objects beside the table do not stop it being read.
    if (ColumnText(master.get(), 0) == "table" && ColumnText(master.get(), 1) == "prefs")
      ours = ColumnText(master.get(), 2) == kSchema;
  }
  if (rc != SQLITE_DONE) return fail(rc);
  if (objects == 0 && !appId.empty() &&
      (appId.front() == std::to_string(kApplicationId) || appId.front() == "0")) {
    *fresh = true;
    return Outcome::Ok;
  }
  if (!ours) {
    *why = "not a saved-progress database (unexpected schema)";
    return Outcome::Corrupt;
  }
  *fresh = false;
  if (!load) return Outcome::Ok;

  Stmt rows;
  if (rc = rows.Prepare(db, "SELECT key, kind, value FROM prefs"); rc != SQLITE_OK) return fail(rc);
  sqlite3_stmt* r = rows.get();
  while ((rc = sqlite3_step(r)) == SQLITE_ROW) {
    std::variant<Value, std::string> v = ReadRow(r);
    if (Value* value = std::get_if<Value>(&v)) {
      (*load)[ColumnText(r, 0)] = std::move(*value);
    } else {
      BadRow b{ColumnText(r, 0), std::move(std::get<std::string>(v))};
      b.raw.reset(sqlite3_value_dup(sqlite3_column_value(r, 0)));
      if (!b.raw) throw std::bad_alloc();
      bad->push_back(std::move(b));
    }
  }
  if (rc != SQLITE_DONE) return fail(rc);
  return Outcome::Ok;
}

// Opens `file` for writing, checks it and readies it. With `wait`, a lock held by another
// program is waited for.
Outcome Connect(const fs::path& file, ValueMap* load, std::vector<BadRow>* bad, std::unique_ptr<Conn>* out,
                std::string* why, bool wait) {
  auto c = std::make_unique<Conn>();
  int rc = sqlite3_open_v2(file.c_str(), &c->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE, nullptr);
  auto bail = [&](int code, Outcome o) {
    if (why->empty()) *why = ErrorText(c->db, code);
    c->Close(false);  // leave a rejected file exactly as it was
    return o;
  };
  if (rc != SQLITE_OK) return bail(rc, Outcome::Unavailable);
  sqlite3* db = c->db;
  c->Wait(wait);
  // SQLite falls back to reading a file it may not write.
  if (sqlite3_db_readonly(db, "main") == 1) {
    *why = "the file is read-only";
    return bail(SQLITE_READONLY, Outcome::Unavailable);
  }

  bool fresh = false;
  if (Outcome o = Validate(db, load, bad, &fresh, why); o != Outcome::Ok) return bail(rc, o);

  std::vector<std::string> mode;
  if (rc = QueryTexts(db, "PRAGMA journal_mode = WAL", &mode); rc != SQLITE_OK)
    return bail(rc, Outcome::Unavailable);
  if (mode.empty() || mode.front() != "wal") {
    *why = "cannot switch the journal to WAL";
    return bail(rc, Outcome::Unavailable);
  }
  if (rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr); rc != SQLITE_OK)
    return bail(rc, Outcome::Unavailable);
  if (fresh) {
    const std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id = {}; COMMIT",
                                           kSchema, kApplicationId);
    if (rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK) {
      *why = ErrorText(db, rc);
      if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      return bail(rc, Outcome::Unavailable);
    }
  }
  if ((rc = c->begin.Prepare(db, "BEGIN IMMEDIATE")) != SQLITE_OK ||
      (rc = c->commit.Prepare(db, "COMMIT")) != SQLITE_OK ||
      (rc = c->rollback.Prepare(db, "ROLLBACK")) != SQLITE_OK ||
      (rc = c->upsert.Prepare(db, kUpsert)) != SQLITE_OK)
    return bail(rc, Outcome::Unavailable);
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    *why = std::strerror(errno);
    return bail(rc, Outcome::Unavailable);
  }
  c->dev = st.st_dev;
  c->ino = st.st_ino;
  *out = std::move(c);
  return Outcome::Ok;
}

// `file:` URI of a path, for opening with URI parameters.
std::string FileUri(const fs::path& file, const char* query) {
  std::string uri = "file:";
  for (unsigned char ch : file.string()) {
    if (std::isalnum(ch) || std::strchr("/-._~", ch)) uri += static_cast<char>(ch);
    else uri += fmt::format("%{:02X}", ch);
  }
  return uri + "?" + query;
}

// Reads `file` without writing anything to it or beside it. A WAL-mode file needs companions
// that a read-only folder cannot hold; while it has no WAL with changes in it, the file alone
// holds every value and is read as immutable.
Outcome LoadReadOnly(const fs::path& file, ValueMap* load, std::vector<BadRow>* bad, std::string* why) {
  auto attempt = [&](const std::string& name, int flags) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_READONLY | SQLITE_OPEN_EXRESCODE, nullptr);
    Outcome o = Outcome::Unavailable;
    why->clear();
    if (rc != SQLITE_OK) {
      *why = ErrorText(db, rc);
    } else {
      sqlite3_busy_timeout(db, kWaitMs);
      ValueMap values;
      std::vector<BadRow> rows;
      bool fresh = false;
      o = Validate(db, &values, &rows, &fresh, why);
      if (o == Outcome::Ok) {
        *load = std::move(values);
        *bad = std::move(rows);
      }
    }
    sqlite3_close_v2(db);
    return o;
  };
  Outcome o = attempt(file.string(), 0);
  if (o != Outcome::Unavailable) return o;
  std::error_code ec;
  const auto walSize = fs::file_size(file.string() + "-wal", ec);
  if (!ec && walSize > 0) return o;
  return attempt(FileUri(file, "immutable=1"), SQLITE_OPEN_URI);
}

std::string UtcStamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

// `<file><tag><stamp>`, numbered when that name or one of its companions is taken.
fs::path UnusedName(const fs::path& file, const char* tag) {
  const std::string base = file.string() + tag + UtcStamp();
  for (int n = 1;; ++n) {
    fs::path p = n == 1 ? base : fmt::format("{}-{}", base, n);
    bool taken = Present(p);
    for (const char* c : kCompanions) taken = taken || Present(p.string() + c);
    if (!taken) return p;
  }
}

// Renames `file` and its -wal/-shm/-journal companions to an unused `<file>.corrupt-<stamp>`.
std::optional<fs::path> MoveAside(const fs::path& file, std::string* why) {
  const fs::path aside = UnusedName(file, ".corrupt-");
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    *why = ec.message();
    return std::nullopt;
  }
  std::vector<std::pair<fs::path, fs::path>> moved{{file, aside}};
  for (const char* c : kCompanions) {
    fs::path from = file.string() + c;
    if (!Present(from)) continue;
    fs::path to = aside.string() + c;
    fs::rename(from, to, ec);
    if (ec) {
      // A stale journal next to a fresh file would be replayed into it: undo and give up.
      *why = fmt::format("{}: {}", from.string(), ec.message());
      for (auto& [f, t] : moved) fs::rename(t, f, ec);
      return std::nullopt;
    }
    moved.emplace_back(from, to);
  }
  return aside;
}

// Copies the open database, as it is, to an unused `<file>.bad-rows-<stamp>`.
std::optional<fs::path> KeepCopy(sqlite3* db, const fs::path& file, std::string* why) {
  const fs::path copy = UnusedName(file, ".bad-rows-");
  sqlite3* dst = nullptr;
  int rc = sqlite3_open_v2(copy.c_str(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXRESCODE,
                           nullptr);
  if (rc == SQLITE_OK) {
    if (sqlite3_backup* b = sqlite3_backup_init(dst, "main", db, "main")) {
      rc = sqlite3_backup_step(b, -1);
      const int finish = sqlite3_backup_finish(b);
      rc = rc == SQLITE_DONE ? finish : rc;
    } else {
      rc = sqlite3_errcode(dst);
    }
  }
  if (rc != SQLITE_OK) *why = ErrorText(dst, rc);
  if (sqlite3_close_v2(dst) != SQLITE_OK && rc == SQLITE_OK) rc = SQLITE_IOERR;
  if (rc != SQLITE_OK) {
    std::error_code ec;
    fs::remove(copy, ec);
    return std::nullopt;
  }
  return copy;
}

// Deletes the bad rows in one transaction.
int DeleteRows(Conn& c, const std::vector<BadRow>& bad, std::string* why) {
  Stmt del;
  int rc = del.Prepare(c.db, "DELETE FROM prefs WHERE key = ?1");
  if (rc == SQLITE_OK) rc = c.begin.Run();
  if (rc == SQLITE_OK) {
    for (const BadRow& b : bad) {
      sqlite3_bind_value(del.get(), 1, b.raw.get());
      if ((rc = del.Run()) != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = c.commit.Run();
  }
  if (rc != SQLITE_OK) {
    *why = ErrorText(c.db, rc);
    if (!sqlite3_get_autocommit(c.db)) c.rollback.Run();
  }
  return rc;
}

void ReportBadRows(const fs::path& file, const std::vector<BadRow>& bad) {
  for (const BadRow& b : bad)
    LogWarning(fmt::format("saved store {}: key \"{}\" {}; it reads as unset", file.string(), b.key, b.why));
}

// Keeps a copy of the file with its bad rows, then removes them from it so that the next start
// does not find them again.
void SetAsideBadRows(Conn& c, const fs::path& file, const std::vector<BadRow>& bad) {
  ReportBadRows(file, bad);
  std::string why;
  std::optional<fs::path> copy = KeepCopy(c.db, file, &why);
  if (!copy) {
    LogError(fmt::format("saved store {}: cannot keep a copy of the file as it was ({}); its unreadable "
                         "row(s) are left in it",
                         file.string(), why));
    return;
  }
  if (DeleteRows(c, bad, &why) != SQLITE_OK) {
    LogWarning(fmt::format("saved store {}: kept a copy of the file as it was at {}; cannot remove its "
                           "unreadable row(s) ({})",
                           file.string(), copy->string(), why));
    return;
  }
  LogWarning(fmt::format("saved store {}: kept a copy of the file as it was at {} and removed its {} "
                         "unreadable row(s)",
                         file.string(), copy->string(), bad.size()));
}

// The file cannot be written: loads what it holds and keeps every change in memory; each later
// flush tries to open it for writing again. A file that cannot be read either is not written
// later, so that a run that showed none of its values cannot overwrite them.
void AttachReadOnly(Store& s, const fs::path& dir, const fs::path& file, const std::string& writeWhy) {
  const std::string cause = WriteProblem(dir, file, writeWhy);
  ValueMap loaded;
  std::vector<BadRow> bad;
  if (Present(file)) {
    std::string why;
    if (LoadReadOnly(file, &loaded, &bad, &why) != Outcome::Ok) {
      LogError(fmt::format("saved store: cannot read {} ({}) nor write it ({}); progress is kept in memory only",
                           file.string(), why, cause));
      return;
    }
  }
  LogError(fmt::format("saved store: progress cannot be saved to {} ({}); {}changes are kept in memory only",
                       file.string(), cause,
                       loaded.empty() ? "" : fmt::format("loaded its {} saved value(s), ", loaded.size())));
  if (!bad.empty()) {
    ReportBadRows(file, bad);
    LogWarning(fmt::format("saved store {}: its unreadable row(s) stay in it while it cannot be written",
                           file.string()));
  }
  s.values = std::move(loaded);
  s.dir = dir;
  s.file = file;
  s.failing = true;
}

// Backs the store with `dir/prefs.sqlite3`. With `load`, loads its rows, and a file that cannot be
// written is still read. Logs failures when `report`; waits for another program's lock when `wait`.
bool Attach(Store& s, const fs::path& dir, bool load, bool report, bool wait) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!ec && !fs::is_directory(dir, ec) && !ec) ec = std::make_error_code(std::errc::not_a_directory);
  if (ec) {
    if (report)
      LogError(fmt::format("saved store: cannot use directory {}: {}; progress is kept in memory only",
                           dir.string(), ec.message()));
    return false;
  }
  const fs::path file = dir / kFileName;
  ValueMap loaded;
  std::vector<BadRow> bad;
  std::string why;
  std::unique_ptr<Conn> conn;
  Outcome o = Connect(file, load ? &loaded : nullptr, &bad, &conn, &why, wait);
  if (o == Outcome::Corrupt) {
    std::string moveWhy;
    std::optional<fs::path> aside = MoveAside(file, &moveWhy);
    if (!aside) {
      if (report)
        LogError(fmt::format("saved store {} is unreadable ({}) and cannot be moved aside ({}); "
                             "progress is kept in memory only",
                             file.string(), why, moveWhy));
      return false;
    }
    LogWarning(fmt::format("saved store {} is unreadable ({}); moved it to {} and starting fresh",
                           file.string(), why, aside->string()));
    loaded.clear();
    bad.clear();
    why.clear();
    o = Connect(file, load ? &loaded : nullptr, &bad, &conn, &why, wait);
  }
  if (o == Outcome::Unavailable && load) {
    AttachReadOnly(s, dir, file, why);
    return false;
  }
  if (o != Outcome::Ok) {
    if (report)
      LogError(fmt::format("saved store: cannot open {}: {}; progress is kept in memory only",
                           file.string(), why));
    return false;
  }
  if (!bad.empty()) SetAsideBadRows(*conn, file, bad);
  conn->Wait(false);
  s.conn = std::move(conn);
  s.dir = dir;
  s.file = file;
  if (load) s.values = std::move(loaded);
  return true;
}

bool FileReplaced(const Store& s) {
  struct stat st {};
  return ::stat(s.file.c_str(), &st) != 0 || st.st_dev != s.conn->dev || st.st_ino != s.conn->ino;
}

int BindValue(sqlite3_stmt* st, const Value& v) {
  switch (v.index()) {
    case 0:
      sqlite3_bind_int(st, 2, kInt);
      return sqlite3_bind_int(st, 3, std::get<std::int32_t>(v));
    case 1: {
      sqlite3_bind_int(st, 2, kFloat);
      const float f = std::get<float>(v);
      return std::isnan(f) ? sqlite3_bind_null(st, 3) : sqlite3_bind_double(st, 3, f);
    }
    default: {
      sqlite3_bind_int(st, 2, kString);
      const std::string& str = std::get<std::string>(v);
      return sqlite3_bind_text64(st, 3, str.data(), str.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
}

// One transaction upserting every dirty key. Returns an SQLite code; on failure nothing is written.
int WriteDirty(Store& s, std::string* why) {
  Conn& c = *s.conn;
  int rc = c.begin.Run();
  if (rc == SQLITE_OK) {
    sqlite3_stmt* up = c.upsert.get();
    for (const std::string& key : s.dirty) {
      auto it = s.values.find(key);
      if (it == s.values.end()) continue;
      sqlite3_bind_text64(up, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      rc = BindValue(up, it->second);
      if (rc == SQLITE_OK) rc = c.upsert.Run();
      sqlite3_clear_bindings(up);
      if (rc != SQLITE_OK) break;
    }
    if (rc == SQLITE_OK) rc = c.commit.Run();
  }
  if (rc != SQLITE_OK) {
    *why = ErrorText(c.db, rc);
    if (!sqlite3_get_autocommit(c.db)) c.rollback.Run();
  }
  return rc;
}

void MarkAllDirty(Store& s) {
  for (const auto& [key, v] : s.values) s.dirty.insert(key);
}

// Writes the dirty keys. Without `wait` nothing here waits for another program's lock: a locked
// file fails at once and the keys stay dirty for a later try.
bool Flush(Store& s, bool wait) {
  if (s.dirty.empty()) return true;
  if (s.dir.empty()) {
    s.dirty.clear();
    return true;
  }
  if (s.conn && FileReplaced(s)) {
    LogWarning(fmt::format("saved store {} was removed or replaced; writing all progress to a new file",
                           s.file.string()));
    s.conn.reset();
    // A WAL whose database is gone would be replayed into the new file: drop it.
    if (!Present(s.file))
      for (const char* c : {"-wal", "-shm"}) {
        std::error_code ec;
        fs::remove(s.file.string() + c, ec);
      }
  }
  if (!s.conn) {
    if (!Attach(s, s.dir, false, !s.failing, wait)) {
      s.failing = true;
      return false;
    }
    MarkAllDirty(s);
  }
  std::string why;
  if (wait) s.conn->Wait(true);
  const int rc = WriteDirty(s, &why);
  if (wait) s.conn->Wait(false);
  if (rc != SQLITE_OK) {
    if (!s.failing)
      LogError(fmt::format("saved store: cannot write {} changed value(s) to {}: {}; keeping them and "
                           "retrying",
                           s.dirty.size(), s.file.string(), why));
    s.failing = true;
    return false;
  }
  if (s.failing) Log(fmt::format("saved store: writing to {} works again", s.file.string()));
  s.failing = false;
  s.dirty.clear();
  return true;
}

// Closing may wait for another program's lock: no frame is drawn any more.
void Reset(Store& s) {
  if (!Flush(s, true))
    LogError(fmt::format("saved store: closing with {} value(s) not written to {}", s.dirty.size(),
                         s.file.string()));
  s.conn.reset();
  s.values.clear();
  s.dirty.clear();
  s.dir.clear();
  s.file.clear();
  s.failing = false;
}

// At exit, without a Close: write what can be written to the open file, silently.
Store::~Store() {
  std::string why;
  if (conn && !dirty.empty() && !FileReplaced(*this)) {
    conn->Wait(true);
    WriteDirty(*this, &why);
  }
}

void Put(const std::string& key, Value v) {
  Store& s = S();
  auto it = s.values.find(key);
  if (it != s.values.end()) {
    if (SameValue(it->second, v)) return;
    it->second = std::move(v);
  } else {
    s.values.emplace(key, std::move(v));
  }
  if (s.dir.empty()) return;
  if (s.dirty.empty()) s.dirtySince = s.clock;
  s.dirty.insert(key);
}

template <class T>
T Get(const std::string& key, const T& def) {
  const Store& s = S();
  auto it = s.values.find(key);
  if (it == s.values.end()) return def;
  const T* v = std::get_if<T>(&it->second);
  return v ? *v : def;
}

// The public API never throws: an allocation failure is logged and the call does nothing.
template <class R, class F>
R Guard(R fallback, F&& f) noexcept {
  try {
    return f();
  } catch (const std::exception& e) {
    try { LogError(fmt::format("saved store: {}", e.what())); } catch (...) {}
  } catch (...) {
  }
  return fallback;
}

template <class F>
void Guard(F&& f) noexcept {
  Guard(0, [&] { f(); return 0; });
}

std::string EnvVar(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int def) {
  return Guard(def, [&] { return Get<std::int32_t>(key, def); });
}
float PlayerPrefs::GetFloat(const std::string& key, float def) {
  return Guard(def, [&] { return Get<float>(key, def); });
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& def) {
  try {
    return Get<std::string>(key, def);
  } catch (...) {
    return {};
  }
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Guard([&] { Put(key, value); }); }
void PlayerPrefs::SetFloat(const std::string& key, float value) { Guard([&] { Put(key, value); }); }
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  Guard([&] { Put(key, value); });
}

bool PlayerPrefs::HasKey(const std::string& key) {
  return Guard(false, [&] { return S().values.count(key) != 0; });
}

void PlayerPrefs::Save() { Guard([] { Flush(S(), false); }); }
void PlayerPrefs::OnPause() { Save(); }

void PlayerPrefs::Tick(double realSeconds) {
  Guard([&] {
    Store& s = S();
    if (!(realSeconds > 0) || !std::isfinite(realSeconds)) return;
    s.clock += realSeconds;
    if (s.dirty.empty() || s.clock - s.dirtySince <= kFlushDelay) return;
    if (!Flush(s, false)) s.dirtySince = s.clock;  // retry a second later
  });
}

void PlayerPrefs::OpenDirectory(const std::filesystem::path& dir) {
  Guard([&] {
    Store& s = S();
    Reset(s);
    Attach(s, dir, true, true, true);
  });
}

void PlayerPrefs::OpenInMemory() { Guard([] { Reset(S()); }); }
void PlayerPrefs::Close() { Guard([] { Reset(S()); }); }

std::filesystem::path PlayerPrefs::DefaultDirectory() {
  try {
    if (std::string v = EnvVar("SNIPER_SAVE_DIR"); !v.empty()) return v;
    // Per XDG, an empty or relative XDG_DATA_HOME is ignored.
    if (std::string v = EnvVar("XDG_DATA_HOME"); !v.empty() && fs::path(v).is_absolute())
      return fs::path(v) / "sniper";
    std::string home = EnvVar("HOME");
    if (home.empty()) {
      if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return fs::path(home) / ".local" / "share" / "sniper";
  } catch (...) {
    return {};
  }
}

std::filesystem::path PlayerPrefs::FilePath() {
  try {
    return S().file;
  } catch (...) {
    return {};
  }
}

}  // namespace engine

namespace engine {
namespace {
// Writes older than a second reach the disk even when nothing calls Save.
[[maybe_unused]] const int kTickSystem =
    AddSystem(Phase::EndFrame, "saved store", [] { PlayerPrefs::Tick(Time::unscaledDeltaTime()); });
}  // namespace
}  // namespace engine
