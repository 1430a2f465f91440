#include "engine/render/gl/ui_cover.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/engine.h"
#include "engine/render/sprite.h"

namespace engine::gl {

namespace {

constexpr int kCells = 32;  // along the sprite's longer side
// A sprite is drawn in parts when this share of it or less shows, its parts of one opaque colour
// apart when they make up the second share of it; one that shows more, when a rectangle of one
// opaque colour of at least the second share of it can be drawn apart.
constexpr float kWorthSplitting = 0.85f;
constexpr float kWorthSolid = 0.125f;

struct Entry {
  std::weak_ptr<const Sprite> sprite;
  std::vector<Rect> opaque;
  std::vector<SpritePart> drawn;
  bool whole = false;  // drawn whole, sampled
  bool solid = false;
};

std::unordered_map<const Sprite*, Entry>& Cache() {
  static std::unordered_map<const Sprite*, Entry> cache;
  return cache;
}

[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { Cache().clear(); });
  return true;
}();

// Cells of a sprite, k texels a side, each of a kind.
struct Cells {
  int k = 1, cols = 0, rows = 0;
  std::vector<int> kind;  // by row, then column
  int at(int c, int r) const { return kind[size_t(r) * size_t(cols) + size_t(c)]; }
};

Cells Grid(const Sprite& s) {
  Cells cells;
  cells.k = std::max(1, (std::max(s.width, s.height) + kCells - 1) / kCells);
  cells.cols = (s.width + cells.k - 1) / cells.k;
  cells.rows = (s.height + cells.k - 1) / cells.k;
  cells.kind.assign(size_t(cells.cols) * size_t(cells.rows), 0);
  return cells;
}

bool Readable(const Sprite& s) {
  return s.width > 0 && s.height > 0 && s.rgba.size() >= size_t(s.width) * size_t(s.height) * 4;
}

// The texels a sample inside cell (c, r) may blend: up to one beyond it, the edge past the border.
void Footprint(const Cells& cells, const Sprite& s, int c, int r, int* x0, int* y0, int* x1, int* y1) {
  *x0 = std::max(0, c * cells.k - 1);
  *x1 = std::min(s.width, (c + 1) * cells.k + 1);
  *y0 = std::max(0, r * cells.k - 1);
  *y1 = std::min(s.height, (r + 1) * cells.k + 1);
}

// Kind 1 for the cells whose footprint's alphas all pass `test`, or (`all` false) not all; else 0.
template <typename Test>
Cells Classify(const Sprite& s, Test test, bool all) {
  Cells cells = Grid(s);
  const int w = s.width;
  // Texels that fail, summed over the rectangle from the top-left corner.
  std::vector<int> failing(size_t(w + 1) * size_t(s.height + 1), 0);
  auto at = [&](int x, int y) -> int& { return failing[size_t(y) * size_t(w + 1) + size_t(x)]; };
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < w; ++x)
      at(x + 1, y + 1) = at(x, y + 1) + at(x + 1, y) - at(x, y) + !test(s.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]);
  for (int r = 0; r < cells.rows; ++r)
    for (int c = 0; c < cells.cols; ++c) {
      int x0, y0, x1, y1;
      Footprint(cells, s, c, r, &x0, &y0, &x1, &y1);
      const int fails = at(x1, y1) - at(x0, y1) - at(x1, y0) + at(x0, y0);
      cells.kind[size_t(r) * size_t(cells.cols) + size_t(c)] = (fails == 0) == all;
    }
  return cells;
}

constexpr int kClear = -1, kSampled = 0;  // other kinds: 1 + an index into the colours

// Each cell clear (its footprint wholly clear), one opaque colour, or sampled.
Cells ByColour(const Sprite& s, std::vector<uint32_t>* colours) {
  Cells cells = Grid(s);
  auto texel = [&](int x, int y) {
    const uint8_t* t = &s.rgba[(size_t(y) * size_t(s.width) + size_t(x)) * 4];
    return uint32_t(t[0]) | uint32_t(t[1]) << 8 | uint32_t(t[2]) << 16 | uint32_t(t[3]) << 24;
  };
  for (int r = 0; r < cells.rows; ++r)
    for (int c = 0; c < cells.cols; ++c) {
      int x0, y0, x1, y1;
      Footprint(cells, s, c, r, &x0, &y0, &x1, &y1);
      const uint32_t first = texel(x0, y0);
      bool same = true, clear = true;
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
          const uint32_t t = texel(x, y);
          same &= t == first;
          clear &= (t >> 24) == 0;
        }
      int kind = kSampled;
      if (clear) {
        kind = kClear;
      } else if (same && (first >> 24) == 255) {
        auto it = std::find(colours->begin(), colours->end(), first);
        kind = 1 + int(it - colours->begin());
        if (it == colours->end()) colours->push_back(first);
      }
      cells.kind[size_t(r) * size_t(cells.cols) + size_t(c)] = kind;
    }
  return cells;
}

// Columns [c0, c1) of rows [r0, r1) in the sprite's texels.
Rect TexelsOf(const Cells& cells, const Sprite& s, int c0, int r0, int c1, int r1) {
  const int k = cells.k;
  const int x0 = c0 * k, y0 = r0 * k, x1 = std::min(s.width, c1 * k), y1 = std::min(s.height, r1 * k);
  return {float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

// The cells of each kind that `keep` accepts, merged into few rectangles: (rectangle, kind).
template <typename Keep>
std::vector<std::pair<Rect, int>> Merged(const Cells& cells, const Sprite& s, Keep keep) {
  std::vector<std::pair<Rect, int>> parts;
  // Runs of one kind along each row; a run the row above had too grows that rectangle.
  std::map<std::pair<int, int>, size_t> open;
  for (int r = 0; r < cells.rows; ++r) {
    std::map<std::pair<int, int>, size_t> next;
    for (int c = 0; c < cells.cols;) {
      const int kind = cells.at(c, r);
      int end = c + 1;
      while (end < cells.cols && cells.at(end, r) == kind) ++end;
      if (keep(kind)) {
        const std::pair<int, int> run{c, end};
        const Rect row = TexelsOf(cells, s, c, r, end, r + 1);
        if (auto it = open.find(run); it != open.end() && parts[it->second].second == kind) {
          Rect& grown = parts[it->second].first;
          grown.height = row.y + row.height - grown.y;
          next[run] = it->second;
        } else {
          next[run] = parts.size();
          parts.push_back({row, kind});
        }
      }
      c = end;
    }
    open = std::move(next);
  }
  return parts;
}

// The largest rectangle of cells of `kind` (empty when there is none): for each row, the height
// of the column of such cells ending there, and the widest span under each height.
Rect Largest(const Cells& cells, const Sprite& s, int kind) {
  std::vector<int> height(size_t(cells.cols) + 1, 0);  // a zero past the end closes every span
  int best = 0;
  Rect found;
  for (int r = 0; r < cells.rows; ++r) {
    for (int c = 0; c < cells.cols; ++c) height[size_t(c)] = cells.at(c, r) == kind ? height[size_t(c)] + 1 : 0;
    std::vector<int> rising;  // columns of increasing height
    for (int c = 0; c <= cells.cols; ++c) {
      while (!rising.empty() && height[size_t(rising.back())] >= height[size_t(c)]) {
        const int hgt = height[size_t(rising.back())];
        rising.pop_back();
        const int left = rising.empty() ? 0 : rising.back() + 1;
        if (hgt * (c - left) > best) {
          best = hgt * (c - left);
          found = TexelsOf(cells, s, left, r + 1 - hgt, c, r + 1);
        }
      }
      rising.push_back(c);
    }
  }
  return found;
}

// `a` less `b`, in up to four rectangles: the rows above and below `b`, then beside it.
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>* out) {
  const float ax1 = a.x + a.width, ay1 = a.y + a.height, bx1 = b.x + b.width, by1 = b.y + b.height;
  const float x0 = std::max(a.x, b.x), x1 = std::min(ax1, bx1), y0 = std::max(a.y, b.y), y1 = std::min(ay1, by1);
  if (x1 <= x0 || y1 <= y0) {
    out->push_back(a);
    return;
  }
  if (y0 > a.y) out->push_back({a.x, a.y, a.width, y0 - a.y});
  if (ay1 > y1) out->push_back({a.x, y1, a.width, ay1 - y1});
  if (x0 > a.x) out->push_back({a.x, y0, x0 - a.x, y1 - y0});
  if (ax1 > x1) out->push_back({x1, y0, ax1 - x1, y1 - y0});
}

float Area(const Rect& r) { return r.width * r.height; }

Color ColourOf(uint32_t rgba) {
  return {float(rgba & 255) / 255, float(rgba >> 8 & 255) / 255, float(rgba >> 16 & 255) / 255, float(rgba >> 24) / 255};
}

const Entry& Parts(const std::shared_ptr<const Sprite>& sprite) {
  Entry& e = Cache()[sprite.get()];
  if (e.sprite.lock() == sprite) return e;
  e = Entry();
  e.sprite = sprite;
  const Sprite& s = *sprite;
  if (!Readable(s)) {
    e.whole = true;
    return e;
  }
  for (const auto& [r, kind] : Merged(Classify(s, [](uint8_t a) { return a == 255; }, true), s, [](int k) { return k == 1; }))
    e.opaque.push_back(r);
  std::vector<uint32_t> colours;
  const Cells cells = ByColour(s, &colours);
  const float area = float(s.width) * float(s.height);
  float shown = 0;
  for (int r = 0; r < cells.rows; ++r)
    for (int c = 0; c < cells.cols; ++c)
      if (cells.at(c, r) != kClear) shown += Area(TexelsOf(cells, s, c, r, c + 1, r + 1));
  Rect solid;
  int solidKind = kSampled;
  for (int k = 1; k <= int(colours.size()); ++k)
    if (Rect r = Largest(cells, s, k); Area(r) > Area(solid)) {
      solid = r;
      solidKind = k;
    }
  e.solid = colours.size() == 1 && colours[0] == 0xffffffffu && Area(solid) >= area;
  const bool worthSolid = Area(solid) >= kWorthSolid * area;
  const SpritePart solidPart{solid, false, worthSolid ? ColourOf(colours[size_t(solidKind - 1)]) : Color{}};
  // `rects` sampled, less the largest rectangle of one colour drawn apart when that is worth it.
  auto around = [&](const std::vector<Rect>& rects) {
    std::vector<SpritePart> parts;
    if (worthSolid) parts.push_back(solidPart);
    std::vector<Rect> rest;
    for (const Rect& r : rects) worthSolid ? Subtract(r, solid, &rest) : rest.push_back(r);
    for (const Rect& r : rest) parts.push_back({r, true, {}});
    return parts;
  };
  if (shown < kWorthSplitting * area) {
    // Mostly clear: what shows. By colour, every part of one colour untextured, unless that takes
    // more than twice the triangles of drawing only the largest such rectangle apart.
    std::vector<SpritePart> byColour;
    float coloured = 0;
    for (const auto& [r, kind] : Merged(cells, s, [](int k) { return k != kClear; })) {
      byColour.push_back(kind == kSampled ? SpritePart{r, true, {}} : SpritePart{r, false, ColourOf(colours[size_t(kind - 1)])});
      if (kind != kSampled) coloured += Area(r);
    }
    Cells shownCells = cells;
    for (int& k : shownCells.kind) k = k == kClear ? kClear : kSampled;
    std::vector<Rect> shownRects;
    for (const auto& [r, kind] : Merged(shownCells, s, [](int k) { return k != kClear; })) shownRects.push_back(r);
    e.drawn = around(shownRects);
    if (coloured >= kWorthSolid * area && byColour.size() <= 2 * e.drawn.size()) e.drawn = std::move(byColour);
  } else if (worthSolid) {
    // Mostly shown: its largest rectangle of one colour apart, the rest around it sampled.
    e.drawn = around({{0, 0, float(s.width), float(s.height)}});
  } else {
    e.whole = true;
  }
  // The parts do not overlap: those drawn alike next to each other, so they share draw calls.
  std::stable_sort(e.drawn.begin(), e.drawn.end(), [](const SpritePart& a, const SpritePart& b) {
    return std::tie(a.samples, a.colour.r, a.colour.g, a.colour.b) < std::tie(b.samples, b.colour.r, b.colour.g, b.colour.b);
  });
  return e;
}

}  // namespace

const std::vector<Rect>& OpaqueParts(const std::shared_ptr<const Sprite>& sprite) {
  static const std::vector<Rect> none;
  return sprite ? Parts(sprite).opaque : none;
}

const std::vector<SpritePart>* DrawnParts(const std::shared_ptr<const Sprite>& sprite) {
  if (!sprite) return nullptr;
  const Entry& e = Parts(sprite);
  return e.whole ? nullptr : &e.drawn;
}

bool Solid(const std::shared_ptr<const Sprite>& sprite) { return sprite && Parts(sprite).solid; }

}  // namespace engine::gl
