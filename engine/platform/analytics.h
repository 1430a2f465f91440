#pragma once
// The analytics sink: one custom event with a name and parameters. Each event is kept in memory
// (tests and scenarios read it back), written to the log and appended as one JSON line to
// `analytics.jsonl` in the save directory: the one set here, else the saved store's directory
// when the store is on disk. With neither there is no file. Upload is not ours to do.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class AnalyticsValue {
 public:
  AnalyticsValue(bool b) : v_(b) {}
  AnalyticsValue(int i) : v_(int64_t(i)) {}
  AnalyticsValue(int64_t i) : v_(i) {}
  AnalyticsValue(double d) : v_(d) {}
  AnalyticsValue(float f) : v_(double(f)) {}
  AnalyticsValue(std::string s) : v_(std::move(s)) {}
  AnalyticsValue(const char* s) : v_(std::string(s)) {}
  const std::variant<bool, int64_t, double, std::string>& get() const { return v_; }
  bool operator==(const AnalyticsValue&) const = default;

 private:
  std::variant<bool, int64_t, double, std::string> v_;
};

using AnalyticsParams = std::map<std::string, AnalyticsValue>;

struct AnalyticsEvent {
  std::string name;
  AnalyticsParams params;
  std::string json;  // the line written to the file
};

class Analytics {
 public:
  // An empty name is refused with an error line.
  static void LogEvent(const std::string& name, const AnalyticsParams& params = {});

  // Events the service received since start-up or the last ResetAll (a new launch, ResetProcess,
  // keeps them), oldest first.
  static const std::vector<AnalyticsEvent>& Events();
  static const AnalyticsEvent* Find(std::string_view name);  // the latest of that name

  // Where events are appended; empty follows the saved store. ResetAll clears it, ResetProcess
  // keeps it.
  static void SetDirectory(std::filesystem::path dir);
  // The file the next event goes to; empty when there is none.
  static std::filesystem::path FilePath();
};

}  // namespace engine
