#pragma once
// Saved progress: a persistent key/value store (int, float or string per key), main thread only.
//
// The in-memory map is the source of truth: a write is visible to every later read at once. Dirty
// keys go to `<dir>/prefs.sqlite3` (SQLite, WAL, synchronous=FULL) in one transaction on Save(),
// OnPause(), Close() and from Tick() once a write has waited more than a second of real time.
// Only opening and closing wait for a lock another program holds; during frames a locked file is
// retried a second later, so no frame stalls and nothing read by the game depends on the lock.
//
// A file SQLite cannot read is moved aside and the store starts fresh. A row whose value cannot be
// read is logged and reads as unset; the file is copied as it was to `prefs.sqlite3.bad-rows-*`
// and the row removed. A file that cannot be written is still loaded; changes are kept in memory
// and written once it can be. A directory that cannot be used leaves the store in memory.
// Nothing here throws.
#include <filesystem>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // Reads return the caller's default when the key is absent or holds another type.
  static int GetInt(const std::string& key, int def = 0);
  static float GetFloat(const std::string& key, float def = 0.f);
  static std::string GetString(const std::string& key, const std::string& def = "");

  // A write replaces the key's value and type. Writing the value a key already holds is a no-op.
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);

  static bool HasKey(const std::string& key);

  // Writes every dirty key now, without waiting for a lock. A failed write is logged once and
  // retried at the next flush or a second later.
  static void Save();
  // The app is being paused: flush.
  static void OnPause();
  // Called once per frame with the real (unscaled) elapsed time; flushes writes older than 1 s.
  static void Tick(double realSeconds);

  // Closes the current store, then opens or creates `dir/prefs.sqlite3` and loads it.
  static void OpenDirectory(const std::filesystem::path& dir);
  // Closes the current store and starts an empty one that is never written to disk.
  static void OpenInMemory();
  // Flushes, waiting up to 2 s for a lock, and closes; afterwards the store is empty and in memory.
  static void Close();

  // $SNIPER_SAVE_DIR, else $XDG_DATA_HOME/sniper, else $HOME/.local/share/sniper.
  static std::filesystem::path DefaultDirectory();
  // The database file, or empty when the store is in memory (also set while it cannot be written).
  static std::filesystem::path FilePath();
};

}  // namespace engine
