#pragma once
#include <cstdint>

namespace engine {

void Frame(double realSeconds);
void ResetProcess();

// Frame time. Scaled time is real time multiplied by the time scale; at scale 0 it stands still.
class Time {
 public:
  static inline float timeScale = 1.0f;
  static inline float fixedDeltaTime = 0.02f;
  // A frame longer than this counts as this long, so a stall does not run a burst of steps.
  static inline float maximumDeltaTime = 1.0f / 3.0f;

  static float time() { return float(time_); }
  static double timeAsDouble() { return time_; }
  // The scaled length of this frame (the fixed step inside FixedUpdate).
  static float deltaTime() { return inFixed_ ? fixedDeltaTime : deltaTime_; }
  static float unscaledTime() { return float(unscaledTime_); }
  static double unscaledTimeAsDouble() { return unscaledTime_; }
  static float unscaledDeltaTime() { return unscaledDeltaTime_; }
  static float fixedTime() { return float(fixedTime_); }
  static float realtimeSinceStartup() { return float(unscaledTime_); }
  static int64_t frameCount() { return frameCount_; }
  static bool inFixedTimeStep() { return inFixed_; }

 private:
  friend class World;
  friend void Frame(double);
  friend void ResetProcess();
  static void Reset();
  static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, fixedAccumulator_ = 0;
  static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0;
  static inline int64_t frameCount_ = 0;
  static inline bool inFixed_ = false;
};

}  // namespace engine
