/*
 * Draws all random values from one Mersenne Twister. The last seed is kept apart from the
 * generator, so a reset hook can restart the same sequence.
 */
#include "engine/core/random.h"

#include <random>

#include "engine/core/engine.h"

namespace engine {
namespace {
uint32_t& Seed() {
  static uint32_t seed = 1;
  return seed;
}
std::mt19937& Gen() {
  static std::mt19937 gen(Seed());
  return gen;
}
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Gen().seed(Seed()); });
  return true;
}();
}  // namespace

void Random::InitState(uint32_t seed) {
  Seed() = seed;
  Gen().seed(seed);
}

float Random::value() { return std::uniform_real_distribution<float>(0.0f, 1.0f)(Gen()); }

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  return min + (max - min) * value();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: Range(0, 3) gives 0, 1 or 2.
  return std::uniform_int_distribution<int>(min, max - 1)(Gen());
}

}  // namespace engine
