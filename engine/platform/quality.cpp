/*
 * Holds the preset table and the clamped setters for the quality level and the refresh count; a
 * level is an index into the table, so it is clamped before a row is read.
 */
#include "engine/platform/quality.h"

#include <algorithm>
#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {
namespace {

constexpr std::array<QualityPreset, QualitySettings::kLevelCount> kPresets = {{
    {"Low", 0, false, 0.f, 0.5f, 64, 0.75f},
    {"Medium", 2, true, 60.f, 0.8f, 128, 1.f},
    {"High", 4, true, 150.f, 1.f, 256, 1.f},
    {"Ultra", 8, true, 400.f, 2.f, 512, 1.f},
}};

}  // namespace

// Declared outside the unnamed namespace so that it is the type the header befriends, which lets
// the hook write the private members.
struct QualityReset {
  QualityReset() {
    AddResetHook([] {
      QualitySettings::level_ = QualitySettings::kDefaultLevel;
      QualitySettings::vSyncCount_ = 1;
    });
  }
};
namespace {
const QualityReset kReset;
}

void QualitySettings::SetQualityLevel(int level) {
  int clamped = std::clamp(level, 0, kLevelCount - 1);
  if (clamped != level) LogWarning(fmt::format("quality level {} out of range 0..{}; using {}", level, kLevelCount - 1, clamped));
  // Compared before the assignment, so setting the current level again logs no change.
  if (clamped != level_) Log(fmt::format("quality level {} ({})", clamped, kPresets[size_t(clamped)].name));
  level_ = clamped;
}

const QualityPreset& QualitySettings::preset(int level) {
  return kPresets[size_t(std::clamp(level, 0, kLevelCount - 1))];
}

void QualitySettings::set_vSyncCount(int n) { vSyncCount_ = std::clamp(n, 0, 4); }

}  // namespace engine
