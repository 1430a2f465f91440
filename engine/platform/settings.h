#pragma once
// Deployment settings: ad unit ids, the remote switch's address, the application identifier,
// store and policy links. They live in one file, content/settings.json, a flat JSON object of
// keys to strings, numbers or booleans; keys starting with "_" are notes.
//
// The file is read on first use (and again after ResetAll, which forgets it; a new launch,
// ResetProcess, keeps what was loaded, as the file on disk stays). A file that cannot
// be read, is not an object or holds another kind of value throws ContentError naming the file
// and the key; so does asking for a missing key or for the wrong type.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Settings {
 public:
  static std::string GetString(std::string_view key);
  static double GetNumber(std::string_view key);
  static int GetInt(std::string_view key);  // a whole number in int range
  static bool GetBool(std::string_view key);
  static bool Has(std::string_view key);

  // Reads another settings file in place of content/settings.json.
  static void Load(const std::filesystem::path& file);
  // The file the settings come from.
  static std::filesystem::path File();
};

}  // namespace engine
