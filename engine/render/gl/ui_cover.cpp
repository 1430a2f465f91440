#include "engine/render/gl/ui_cover.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"

namespace engine::gl {

namespace {

constexpr int kCells = 32;  // along the sprite's longer side
// A sprite is drawn in parts when this share of it or less shows.
constexpr float kWorthSplitting = 0.85f;

struct Entry {
  std::weak_ptr<const Sprite> sprite;
  std::vector<Rect> opaque, shown;
  float shownShare = 1;
};

std::unordered_map<const Sprite*, Entry>& Cache() {
  static std::unordered_map<const Sprite*, Entry> cache;
  return cache;
}

[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Cache().clear(); });
  return true;
}();

// The cells of the sprite whose texels, and those filtering blends in with them, all pass `test`
// (on their alpha), or (`all` false) not all; merged into rectangles.
template <typename Test>
std::vector<Rect> Find(const Sprite& s, Test test, bool all) {
  const int w = s.width, h = s.height;
  std::vector<Rect> parts;
  if (w <= 0 || h <= 0 || s.rgba.size() < size_t(w) * size_t(h) * 4) return parts;
  // Texels that fail, summed over the rectangle from the top-left corner.
  std::vector<int> failing(size_t(w + 1) * size_t(h + 1), 0);
  auto at = [&](int x, int y) -> int& { return failing[size_t(y) * size_t(w + 1) + size_t(x)]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      at(x + 1, y + 1) =
          at(x, y + 1) + at(x + 1, y) - at(x, y) + !test(s.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]);
  auto failIn = [&](int x0, int y0, int x1, int y1) { return at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0); };

  const int k = std::max(1, (std::max(w, h) + kCells - 1) / kCells);
  const int cols = (w + k - 1) / k, rows = (h + k - 1) / k;
  // Runs of opaque cells along each row; a run the row above had too grows that rectangle.
  std::map<std::pair<int, int>, size_t> open;
  for (int r = 0; r < rows; ++r) {
    std::map<std::pair<int, int>, size_t> next;
    const int y0 = r * k, y1 = std::min(h, y0 + k);
    for (int c = 0; c < cols;) {
      auto passes = [&](int col) {
        // A sample inside the cell blends texels up to one beyond it; past the border, the edge.
        int x0 = std::max(0, col * k - 1), x1 = std::min(w, (col + 1) * k + 1);
        return (failIn(x0, std::max(0, y0 - 1), x1, std::min(h, y1 + 1)) == 0) == all;
      };
      if (!passes(c)) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < cols && passes(end)) ++end;
      const std::pair<int, int> run{c, end};
      if (auto it = open.find(run); it != open.end()) {
        parts[it->second].height = float(y1) - parts[it->second].y;
        next[run] = it->second;
      } else {
        next[run] = parts.size();
        const int x0 = c * k, x1 = std::min(w, end * k);
        parts.push_back({float(x0), float(y0), float(x1 - x0), float(y1 - y0)});
      }
      c = end;
    }
    open = std::move(next);
  }
  return parts;
}

const Entry& Parts(const std::shared_ptr<const Sprite>& sprite) {
  Entry& e = Cache()[sprite.get()];
  if (e.sprite.lock() != sprite) {
    e.sprite = sprite;
    e.opaque = Find(*sprite, [](uint8_t a) { return a == 255; }, true);
    e.shown = Find(*sprite, [](uint8_t a) { return a == 0; }, false);
    float area = 0;
    for (const Rect& r : e.shown) area += r.width * r.height;
    e.shownShare = area / float(std::max(1, sprite->width * sprite->height));
  }
  return e;
}

}  // namespace

const std::vector<Rect>& OpaqueParts(const std::shared_ptr<const Sprite>& sprite) {
  static const std::vector<Rect> none;
  return sprite ? Parts(sprite).opaque : none;
}

const std::vector<Rect>* ShownParts(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite) return nullptr;
  const Entry& e = Parts(sprite);
  return e.shownShare < kWorthSplitting ? &e.shown : nullptr;
}


}  // namespace engine::gl
