#pragma once
// Int arithmetic on saved values. A saved int may hold anything from INT_MIN to INT_MAX, so a
// counter, a coin sum or a level number + 1 stops at the edge of int's range instead of
// overflowing; every result inside the range is the plain one.
#include <cstdint>
#include <limits>

namespace game {

constexpr int Saturate(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<int>::min();
  constexpr std::int64_t hi = std::numeric_limits<int>::max();
  return int(v < lo ? lo : v > hi ? hi : v);
}

constexpr int SatAdd(int a, int b) { return Saturate(std::int64_t(a) + b); }
constexpr int SatSub(int a, int b) { return Saturate(std::int64_t(a) - b); }

}  // namespace game
