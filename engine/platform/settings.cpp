/*
 * Loads a flat JSON object once, checks its values and serves typed lookups from it. The getters
 * go through Lookup, which fetches the loaded file from Get, finds the key and tests its type
 * before the value is converted. Load replaces the shared object, and the reset hook empties it so
 * that the next lookup reads the file again.
 */
#include "engine/platform/settings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"

namespace engine {
namespace {

struct Loaded {
  std::filesystem::path file;
  nlohmann::json values;
};
std::optional<Loaded>& Current() {
  static std::optional<Loaded> c;
  return c;
}

[[maybe_unused]] const bool kInit = [] {
  AddResetHook([] { Current().reset(); }, ResetScope::Outside);
  return true;
}();

Loaded Read(const std::filesystem::path& file) {
  nlohmann::json doc = data::ReadJsonFile(file);
  if (!doc.is_object()) throw ContentError(file.string() + ": settings must be a JSON object of keys to values");
  for (const auto& [key, v] : doc.items()) {
    // Notes skip the type check, so they may hold arrays or objects; they stay in the values, and
    // Has finds them.
    if (key.starts_with("_")) continue;
    if (!v.is_string() && !v.is_number() && !v.is_boolean())
      throw ContentError(file.string() + ": setting \"" + key + "\": expected a string, number or boolean");
  }
  return {file, std::move(doc)};
}

const Loaded& Get() {
  // If Read throws, nothing is stored and the next call tries again. The returned reference lasts
  // only until the next Load or reset, so the getters copy their value out.
  if (!Current()) Current() = Read(Content::File("settings"));
  return *Current();
}

const nlohmann::json& Lookup(std::string_view key, const char* expected, bool (nlohmann::json::*is)() const noexcept) {
  const Loaded& s = Get();
  auto it = s.values.find(key);
  if (it == s.values.end())
    throw ContentError(s.file.string() + ": setting \"" + std::string(key) + "\" is missing");
  if (!((*it).*is)())
    throw ContentError(s.file.string() + ": setting \"" + std::string(key) + "\": expected " + expected);
  return *it;
}

}  // namespace

std::string Settings::GetString(std::string_view key) {
  return Lookup(key, "a string", &nlohmann::json::is_string).get<std::string>();
}

double Settings::GetNumber(std::string_view key) {
  return Lookup(key, "a number", &nlohmann::json::is_number).get<double>();
}

int Settings::GetInt(std::string_view key) {
  double d = Lookup(key, "a whole number", &nlohmann::json::is_number).get<double>();
  // Accepts 3 and 3.0 but refuses 2.5 and 3000000000. The range test must come before the cast,
  // because converting an out-of-range double to int is undefined.
  if (d != std::floor(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
    throw ContentError(Get().file.string() + ": setting \"" + std::string(key) + "\": expected a whole number");
  return int(d);
}

bool Settings::GetBool(std::string_view key) {
  return Lookup(key, "true or false", &nlohmann::json::is_boolean).get<bool>();
}

bool Settings::Has(std::string_view key) { return Get().values.contains(key); }

// Read finishes before the assignment, so a file that throws leaves the earlier settings in place.
void Settings::Load(const std::filesystem::path& file) { Current() = Read(file); }

std::filesystem::path Settings::File() { return Current() ? Current()->file : Content::File("settings"); }

}  // namespace engine
