/*
 * Gives UI code a plain float rectangle with y up, plus point, overlap and corner helpers.
 */
#pragma once
#include <algorithm>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle: x, y is its lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // All four edges count as inside.
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  // Rectangles that merely touch overlap too.
  bool Overlaps(const Rect& o) const {
    return x <= o.x + o.width && o.x <= x + width && y <= o.y + o.height && o.y <= y + height;
  }
  // Takes two opposite corners in either order, so width and height are not negative.
  static Rect MinMax(Vec2 a, Vec2 b) {
    Vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
