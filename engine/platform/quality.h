#pragma once
// Render quality presets and frame synchronisation. The renderer reads the current preset; the
// start-up scene picks one by device memory.
#include <string_view>

namespace engine {

struct QualityPreset {
  std::string_view name;
  int antiAliasing;        // MSAA samples: 0, 2, 4 or 8
  bool shadows;
  float shadowDistance;    // world units
  float lodBias;           // > 1 keeps detailed meshes further away
  int maxParticles;        // per particle system
  float renderScale;       // of the window's pixel size
};

class QualitySettings {
 public:
  static constexpr int kLevelCount = 4;  // 0 "Low" .. 3 "Ultra"
  static constexpr int kDefaultLevel = 3;

  static int GetQualityLevel() { return level_; }
  // Out-of-range levels are clamped to 0..3 with a warning.
  static void SetQualityLevel(int level);
  static const QualityPreset& preset(int level);  // clamped
  static const QualityPreset& current() { return preset(level_); }
  static std::string_view name(int level) { return preset(level).name; }

  // Display refreshes per frame: 0 no sync, 1 every refresh, 2 every second one (halves the
  // frame rate). Clamped to 0..4.
  static int vSyncCount() { return vSyncCount_; }
  static void set_vSyncCount(int n);

 private:
  friend struct QualityReset;
  static inline int level_ = kDefaultLevel;
  static inline int vSyncCount_ = 1;
};

}  // namespace engine
