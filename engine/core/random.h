#pragma once
// The game's random draws, from one seeded generator so that a run replays the same way.
#include <cstdint>

namespace engine {

class Random {
 public:
  static void InitState(uint32_t seed);
  // In [0, 1].
  static float value();
  // Floats in [min, max]; ints in [min, max) (max exclusive, min when the range is empty).
  static float Range(float min, float max);
  static int Range(int min, int max);
};

}  // namespace engine
