#pragma once
// The level templates that exist: content/levels/level_N.json is the template of level number
// N - 1. Tests and benchmarks that must cover every mission take their list from here, so a
// template is covered the moment its file lands.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace leveltest {

struct TemplateFiles {
  std::vector<int> levels;          // level numbers, ascending
  std::vector<std::string> strays;  // files in content/levels/ that no level number loads
};

// N of "level_N.json" (N written without leading zeros), else 0.
inline int NumberOf(const std::string& file) {
  const std::string head = "level_", tail = ".json";
  if (!file.starts_with(head) || !file.ends_with(tail)) return 0;
  const std::string digits = file.substr(head.size(), file.size() - head.size() - tail.size());
  if (digits.empty() || digits.size() > 2 || digits[0] == '0') return 0;
  for (char ch : digits)
    if (ch < '0' || ch > '9') return 0;
  return std::stoi(digits);
}

inline TemplateFiles FindTemplates(const std::filesystem::path& contentDir, int levelCount) {
  TemplateFiles found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(contentDir / "levels", ec)) {
    const std::string file = entry.path().filename().string();
    const int n = NumberOf(file);
    if (n >= 1 && n <= levelCount)
      found.levels.push_back(n - 1);
    else
      found.strays.push_back(file);
  }
  std::sort(found.levels.begin(), found.levels.end());
  std::sort(found.strays.begin(), found.strays.end());
  return found;
}

// "level_5" for level number 4: the template's file name, as test names show it.
inline std::string TemplateName(int level) { return "level_" + std::to_string(level + 1); }

}  // namespace leveltest
