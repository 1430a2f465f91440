/*
 * Turns each named event into one JSON line, then logs it, appends it to a file if there is one,
 * and keeps it in memory. All state sits in one static Sink without a lock, so calls must not
 * overlap between threads. A failed write loses only the file copy.
 */
#include "engine/platform/analytics.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/prefs.h"

namespace engine {
namespace {

constexpr const char* kFileName = "analytics.jsonl";

struct Sink {
  std::vector<AnalyticsEvent> events;
  std::filesystem::path dir;
  std::filesystem::path failedFile;  // last file a write failed on, so it is reported once
};
Sink& S() {
  static Sink s;
  return s;
}

[[maybe_unused]] const bool kInit = [] {
  // The service outlives a launch; which file this process failed to write does not.
  AddResetHook([] { S().failedFile.clear(); });
  AddResetHook(
      [] {
        S().events.clear();
        S().dir.clear();
      },
      ResetScope::Outside);
  return true;
}();

nlohmann::json ToJson(const AnalyticsParams& params) {
  // Starting from an object makes empty parameters print as {} instead of null.
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : params) std::visit([&j, &k](const auto& x) { j[k] = x; }, v.get());
  return j;
}

void Append(const std::filesystem::path& file, const std::string& line) {
  // The error code is not read: if the directory is missing, opening the file fails and the stream
  // test below reports it.
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Flushing first brings buffered write errors out before the stream is tested.
  out.flush();
  if (out) {
    // A success re-arms the warning, so a later failure on the same file is logged again.
    S().failedFile.clear();
    return;
  }
  if (S().failedFile != file)
    LogWarning(fmt::format("analytics: cannot write {}; events are kept in memory only", file.string()));
  S().failedFile = file;
}

}  // namespace

void Analytics::LogEvent(const std::string& name, const AnalyticsParams& params) {
  if (name.empty()) {
    LogError("analytics: an event needs a name; dropped");
    return;
  }
  nlohmann::json params_json = ToJson(params);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::system_clock::now().time_since_epoch()).count();
  nlohmann::json line = {{"event", name}, {"params", params_json}, {"time_ms", ms}};
  // Indent -1 keeps the event on one line, and invalid UTF-8 is replaced where dump would
  // otherwise throw.
  AnalyticsEvent e{name, params, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
  Log(fmt::format("Analytics event {} {}", name,
                  params_json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  if (auto file = FilePath(); !file.empty()) Append(file, e.json);
  S().events.push_back(std::move(e));
}

const std::vector<AnalyticsEvent>& Analytics::Events() { return S().events; }

// Searches from the newest back. The pointer goes into the vector, so a later LogEvent may
// invalidate it.
const AnalyticsEvent* Analytics::Find(std::string_view name) {
  for (auto it = S().events.rbegin(); it != S().events.rend(); ++it)
    if (it->name == name) return &*it;
  return nullptr;
}

void Analytics::SetDirectory(std::filesystem::path dir) { S().dir = std::move(dir); }

std::filesystem::path Analytics::FilePath() {
  if (!S().dir.empty()) return S().dir / kFileName;
  // A store at saves/a.json gives saves/analytics.jsonl.
  if (auto store = PlayerPrefs::FilePath(); !store.empty()) return store.parent_path() / kFileName;
  return {};
}

}  // namespace engine
