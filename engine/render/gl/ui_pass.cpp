#include "engine/render/gl/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/platform/screen.h"
#include "engine/render/gl/context.h"
#include "engine/render/gl/frame.h"
#include "engine/render/gl/ui_atlas.h"
#include "engine/render/gl/ui_batch.h"
#include "engine/render/gl/ui_cover.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine::gl {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kItalicSlant = 0.2f;  // horizontal shift per unit of height above the baseline

UIBatch& Batch() {
  static UIBatch b;
  return b;
}
UIPassStats stats;
bool gathered = false;  // since the last draw
std::vector<Rect> cover;
// The cover of each item, in drawing order: an item's quads are trimmed of what later items
// cover (the scope's ring under the masks beside it).
struct ItemCover {
  int item;
  Rect rect;
};
std::vector<ItemCover> itemCovers;
int current = 0;          // the item being gathered
size_t laterFrom = 0;     // the first of itemCovers after it
bool noting = false;      // gathering covers only

Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A vertex colour `c` times a texel `t` in whole steps of 1/255, rounded as the textured program
// rounds that product.
Color Through(const Color& c, const Color& t) {
  auto step = [](float v) { return float(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  auto times = [&](float a, float b) { return float(std::lround(step(a) * step(b) / 255)) / 255; };
  return {times(c.r, t.r), times(c.g, t.g), times(c.b, t.b), times(c.a, t.a)};
}

// Texture coordinates of a point of `r` showing the region `t` (whose v0 is its top edge).
Vec2 UvOf(const Rect& r, Vec2 p, const AtlasRegion& t) {
  float fx = r.width > 0 ? (p.x - r.x) / r.width : 0, fy = r.height > 0 ? (p.y - r.y) / r.height : 0;
  return {t.u0 + (t.u1 - t.u0) * fx, t.v1 + (t.v0 - t.v1) * fy};
}

void RectQuad(UIBatch& b, const Rect& shown, const Rect& full, const AtlasRegion& t, const Color& c) {
  Vec2 p[4] = {{shown.x, shown.y}, {shown.x + shown.width, shown.y},
               {shown.x + shown.width, shown.y + shown.height}, {shown.x, shown.y + shown.height}};
  Vec2 uv[4] = {UvOf(full, p[0], t), UvOf(full, p[1], t), UvOf(full, p[2], t), UvOf(full, p[3], t)};
  b.Quad(p, uv, c);
}

// ---- radial fills ----

// Where a ray from `c` (inside or on the edge of `r`) at `deg` degrees leaves the rectangle.
Vec2 RayExit(const Rect& r, Vec2 c, float deg) {
  float a = deg * kPi / 180;
  Vec2 d{std::cos(a), std::sin(a)};
  constexpr float eps = 1e-5f;
  float t = 1e30f;
  if (d.x > eps) t = std::min(t, (r.x + r.width - c.x) / d.x);
  if (d.x < -eps) t = std::min(t, (r.x - c.x) / d.x);
  if (d.y > eps) t = std::min(t, (r.y + r.height - c.y) / d.y);
  if (d.y < -eps) t = std::min(t, (r.y - c.y) / d.y);
  return c + d * std::max(t, 0.0f);
}

// The shown sector of a radially filled rectangle as a fan about its centre point.
void RadialFill(UIBatch& b, const Image& img, const Rect& r, const AtlasRegion& t, const Color& c) {
  float amount = img.fillAmount();
  int origin = img.fillOrigin & 3;
  Vec2 centre;
  float lo = 0, span = 360;  // the directions that cover the rectangle, counter-clockwise
  switch (img.fillMethod) {
    case FillMethod::Radial90: {
      // From a corner: 0 lower-left, 1 upper-left, 2 upper-right, 3 lower-right.
      const Vec2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
      const float los[4] = {0, -90, 180, 90};
      centre = corners[origin];
      lo = los[origin];
      span = 90;
      break;
    }
    case FillMethod::Radial180: {
      // From an edge's middle: 0 bottom, 1 left, 2 top, 3 right.
      const Vec2 mids[4] = {{r.x + r.width / 2, r.y}, {r.x, r.y + r.height / 2},
                            {r.x + r.width / 2, r.y + r.height}, {r.x + r.width, r.y + r.height / 2}};
      const float los[4] = {0, -90, 180, 90};
      centre = mids[origin];
      lo = los[origin];
      span = 180;
      break;
    }
    default: {
      // From the centre, starting at 0 bottom, 1 right, 2 top, 3 left.
      const float starts[4] = {-90, 0, 90, 180};
      centre = r.center();
      lo = starts[origin];
      span = 360;
      break;
    }
  }
  float sweep = span * amount;
  float a0 = span < 360 && img.fillClockwise ? lo + span : lo;
  float a1 = img.fillClockwise ? a0 - sweep : a0 + sweep;
  float from = std::min(a0, a1), to = std::max(a0, a1);
  std::vector<float> angles{from};
  const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
  for (Vec2 k : corners) {
    Vec2 d = k - centre;
    if (glm::length(d) < 1e-4f) continue;
    float deg = std::atan2(d.y, d.x) * 180 / kPi;
    while (deg <= from) deg += 360;
    while (deg > from + 360) deg -= 360;
    if (deg < to) angles.push_back(deg);
  }
  angles.push_back(to);
  std::sort(angles.begin(), angles.end());
  Vec2 prev = RayExit(r, centre, angles[0]);
  for (size_t i = 1; i < angles.size(); ++i) {
    Vec2 next = RayExit(r, centre, angles[i]);
    Vec2 p[3] = {centre, prev, next};
    Vec2 uv[3] = {UvOf(r, centre, t), UvOf(r, prev, t), UvOf(r, next, t)};
    b.Triangle(p, uv, c);
    prev = next;
  }
}

// ---- images ----

// A rectangle of sprite texels (y down from its top row) in the screen rectangle the sprite fills.
Rect ScreenOf(const Rect& texels, const Rect& full, const Sprite& sprite) {
  const float w = float(sprite.width), h = float(sprite.height);
  return {full.x + texels.x / w * full.width, full.y + (1 - (texels.y + texels.height) / h) * full.height,
          texels.width / w * full.width, texels.height / h * full.height};
}

Rect Intersection(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Whether the sprite fills `full` with at least a target pixel per texel: a minified mipmapped
// sprite blends wider than a texel's neighbours.
bool AtScale(const UIBatch& b, const Rect& full, const Sprite& sprite) {
  return full.width * b.scale().x >= float(sprite.width) && full.height * b.scale().y >= float(sprite.height);
}

// Notes the target pixels an image quad showing `shown` of `full` paints fully opaque: the
// sprite's opaque parts (or all of it, untextured) in a colour without transparency.
void NoteCover(const UIBatch& b, const Rect& shown, const Rect& full, const std::shared_ptr<const Sprite>& sprite,
               const Color& c) {
  if (c.a < 254.5f / 255.0f) return;  // a vertex alpha below 255
  // Pixel centres exactly on an edge may fall to either side of it.
  constexpr float kInset = 1.0f / 64;
  auto note = [&](const Rect& screen) {
    Rect t = b.InTarget(screen);
    if (t.width <= 2 * kInset || t.height <= 2 * kInset) return;
    itemCovers.push_back({current, {t.x + kInset, t.y + kInset, t.width - 2 * kInset, t.height - 2 * kInset}});
  };
  if (!sprite) {
    note(shown);
    return;
  }
  if (!AtScale(b, full, *sprite)) return;
  for (const Rect& p : OpaqueParts(sprite))
    if (Rect s = Intersection(ScreenOf(p, full, *sprite), shown); s.width > 0 && s.height > 0) note(s);
}

// A quad (screen pixels) less what the cover of a later item hides across all of its rows or
// columns of pixel centres; empty when nothing of it shows.
Rect Uncovered(const UIBatch& b, const Rect& q) {
  const Vec2 k = b.scale();
  float x0 = q.x * k.x, y0 = q.y * k.y, x1 = (q.x + q.width) * k.x, y1 = (q.y + q.height) * k.y;
  // The first and last target pixel centres from an edge inwards.
  auto first = [](float a) { return std::ceil(a - 0.5f) + 0.5f; };
  auto last = [](float a) { return std::floor(a - 0.5f) + 0.5f; };
  for (size_t i = laterFrom; i < itemCovers.size(); ++i) {
    const Rect& c = itemCovers[i].rect;
    const float cx1 = c.x + c.width, cy1 = c.y + c.height;
    if (c.y <= first(y0) && cy1 >= last(y1)) {
      if (c.x <= first(x0) && cx1 > x0) x0 = cx1;
      else if (cx1 >= last(x1) && c.x < x1) x1 = c.x;
    } else if (c.x <= first(x0) && cx1 >= last(x1)) {
      if (c.y <= first(y0) && cy1 > y0) y0 = cy1;
      else if (cy1 >= last(y1) && c.y < y1) y1 = c.y;
    }
    if (x1 <= x0 || y1 <= y0) return {};
  }
  return {x0 / k.x, y0 / k.y, (x1 - x0) / k.x, (y1 - y0) / k.y};
}

// `shown` of an image quad that fills `full` with the region `t` of its sprite (null:
// untextured): only the parts where the sprite is not clear and no later item covers it, those
// of one opaque colour untextured; its own cover noted.
void ImageQuad(UIBatch& b, const Rect& shown, const Rect& full, const AtlasRegion& t,
               const std::shared_ptr<const Sprite>& sprite, const Color& c) {
  if (noting) {
    NoteCover(b, shown, full, sprite, c);
    return;
  }
  auto quad = [&](const Rect& part, const SpritePart* solid) {
    if (Rect q = Uncovered(b, part); q.width > 0 && q.height > 0) {
      b.SetTexture(solid ? 0 : t.texture);
      RectQuad(b, q, full, t, solid ? Through(c, solid->colour) : c);
    }
  };
  const std::vector<SpritePart>* parts = sprite && AtScale(b, full, *sprite) ? DrawnParts(sprite) : nullptr;
  if (!parts) {
    quad(shown, nullptr);
  } else {
    for (const SpritePart& p : *parts)
      if (Rect s = Intersection(ScreenOf(p.texels, full, *sprite), shown); s.width > 0 && s.height > 0)
        quad(s, p.samples ? nullptr : &p);
  }
}

void DrawImage(UIBatch& b, const Image& img, Rect r, const Color& c) {
  AtlasRegion tex = SpriteRegion(img.sprite);
  std::shared_ptr<const Sprite> sprite = tex.texture ? Sprite::Find(img.sprite) : nullptr;
  if (img.preserveAspect && sprite && (img.type == ImageType::Simple || img.type == ImageType::Filled)) {
    if (const auto& s = sprite; s->width > 0 && s->height > 0 && r.width > 0 && r.height > 0) {
      // The largest rectangle of the sprite's shape that fits, about the rectangle's pivot.
      float aspect = float(s->width) / float(s->height);
      const RectTransform* rt = img.rectTransform();
      Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
      float w = r.width, h = r.height;
      if (w / h > aspect) w = h * aspect;
      else h = w / aspect;
      r = {r.x + (r.width - w) * pivot.x, r.y + (r.height - h) * pivot.y, w, h};
    }
  }
  // A solid white sprite draws as no sprite: its colour alone, no texel fetched.
  if (Solid(sprite)) {
    tex = {};
    sprite = nullptr;
  }
  b.SetTexture(tex.texture);
  if (img.type != ImageType::Filled || img.fillAmount() >= 1) {
    ImageQuad(b, r, r, tex, sprite, c);
    return;
  }
  if (img.fillAmount() <= 0) return;
  float f = img.fillAmount();
  switch (img.fillMethod) {
    case FillMethod::Horizontal: {
      float w = r.width * f;
      const Rect shown{img.fillOrigin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
      ImageQuad(b, shown, r, tex, sprite, c);
      break;
    }
    case FillMethod::Vertical: {
      float h = r.height * f;
      const Rect shown{r.x, img.fillOrigin == 1 ? r.y + r.height - h : r.y, r.width, h};
      ImageQuad(b, shown, r, tex, sprite, c);
      break;
    }
    default:
      RadialFill(b, img, r, tex, c);
  }
}

// ---- texts ----

bool IsSpace(uint32_t cp) { return cp == ' '; }

// Draws the text as Text::Layout lays it out: each line's runs glyph by glyph, advancing and
// kerning exactly as the font measures words and the spaces between them.
void DrawText(UIBatch& b, const Text& t, const Rect& r, Vec2 offset, const Color* override) {
  const RectTransform* rt = t.rectTransform();
  const Font* regular = Font::Get(t.font, false);
  if (!rt || !regular) return;
  Vec2 sc = rt->screenScale();
  std::vector<TextLine> lines = t.Layout();
  float total = 0;
  for (const TextLine& l : lines) total += l.height;
  total *= sc.y;
  int row = int(t.alignment) / 3, col = int(t.alignment) % 3;
  float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + total) / 2 : r.y + total;
  top += offset.y;
  float perSize = regular->LineHeight(1) * t.lineSpacing;
  for (const TextLine& line : lines) {
    float lineSize = perSize > 0 ? line.height / perSize : float(t.fontSize);
    float baseline = top - regular->Ascent(lineSize) * sc.y;
    top -= line.height * sc.y;
    float w = line.width * sc.x;
    float pen = (col == 0 ? r.x : col == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w) + offset.x;
    for (const TextRun& run : line.runs) {
      const Font* f = Font::Get(t.font, run.style.bold);
      if (!f) continue;
      float size = float(run.style.size);
      int px = std::max(1, int(std::lround(size * sc.y)));
      float k = size * sc.y / float(px);  // bitmap pixels to screen pixels
      Color c = override ? *override : Times(run.style.color, t.tint);
      uint32_t prev = 0;
      bool prevSpace = false;
      for (uint32_t cp : utf8::Decode(run.text)) {
        bool space = IsSpace(cp);
        if (prev && space == prevSpace) pen += f->Kerning(prev, cp, size) * sc.x;
        const AtlasGlyph& g = Glyph(*f, px, cp);
        if (g.region.texture) {
          float x0 = std::round(pen) + float(g.x0) * k;
          float y0 = std::round(baseline) - float(g.y0) * k;  // top edge
          float x1 = x0 + float(g.width) * k, y1 = y0 - float(g.height) * k;
          float slantTop = 0, slantBottom = 0;
          if (run.style.italic) {
            slantTop = (y0 - baseline) * kItalicSlant;
            slantBottom = (y1 - baseline) * kItalicSlant;
          }
          Vec2 p[4] = {{x0 + slantBottom, y1}, {x1 + slantBottom, y1}, {x1 + slantTop, y0}, {x0 + slantTop, y0}};
          const AtlasRegion& t = g.region;
          Vec2 uv[4] = {{t.u0, t.v1}, {t.u1, t.v1}, {t.u1, t.v0}, {t.u0, t.v0}};
          b.SetTexture(t.texture);
          b.Quad(p, uv, c);
        }
        pen += f->Advance(cp, size) * sc.x;
        prev = cp;
        prevSpace = space;
      }
    }
  }
}

// ---- the pass ----

void DrawGraphic(UIBatch& b, Graphic* g, const Rect& r, Vec2 offset, const Color* override) {
  if (auto* img = dynamic_cast<Image*>(g)) {
    Color c = override ? *override : img->drawColor();
    DrawImage(b, *img, {r.x + offset.x, r.y + offset.y, r.width, r.height}, c);
  } else if (auto* text = dynamic_cast<Text*>(g)) {
    DrawText(b, *text, r, offset, override);
  }
}

void Pass() { DrawUI(); }

[[maybe_unused]] const bool kPass = [] {
  AddPass(kUIGatherPass, GatherUI);
  AddPass(kUIPass, Pass);
  return true;
}();

}  // namespace

void GatherUI() {
  stats = {};
  cover.clear();
  itemCovers.clear();
  gathered = false;
  if (!Context::Ready()) return;
  gathered = true;
  UIBatch& b = Batch();
  // The UI's rectangles are in the screen's pixels; a target of another size shows it scaled.
  b.Begin(Screen::width(), Screen::height(), FrameTarget::width(), FrameTarget::height());
  const std::vector<UIDrawItem> items = ui::DrawList();
  // Twice: what each image covers, then the triangles, trimmed of what later items cover.
  for (noting = true;; noting = false) {
    laterFrom = 0;
    for (size_t i = 0; i < items.size(); ++i) {
      const UIDrawItem& item = items[i];
      Graphic* g = item.graphic;
      if (noting && !dynamic_cast<Image*>(g)) continue;
      current = int(i);
      while (laterFrom < itemCovers.size() && itemCovers[laterFrom].item <= current) ++laterFrom;
      GameObject* go = g->gameObject();
      if (Mask* m = go->GetComponent<Mask>(); m && m->enabled() && !m->showMaskGraphic) continue;
      if (item.clip.width <= 0 || item.clip.height <= 0) continue;
      Outline* o = go->GetComponent<Outline>();
      if (o && !o->enabled()) o = nullptr;
      // Scrolled out of its mask: nothing of an image shows (a text's letters may reach past its box).
      if (!o && !item.rect.Overlaps(item.clip) && dynamic_cast<Image*>(g)) continue;
      b.SetClip(item.clip);
      // An outline is the graphic in the effect's colour at the four diagonal offsets, beneath it.
      if (o) {
        Color oc = o->effectColor;
        if (o->useGraphicAlpha) oc.a *= g->drawColor().a;
        Vec2 sc = g->rectTransform() ? g->rectTransform()->screenScale() : Vec2{1, 1};
        Vec2 d = o->effectDistance * sc;
        for (Vec2 off : {Vec2{d.x, d.y}, Vec2{d.x, -d.y}, Vec2{-d.x, d.y}, Vec2{-d.x, -d.y}})
          DrawGraphic(b, g, item.rect, off, &oc);
      }
      DrawGraphic(b, g, item.rect, {0, 0}, nullptr);
      if (!noting) ++stats.items;
    }
    if (!noting) break;
  }
  for (const ItemCover& c : itemCovers) cover.push_back(c.rect);
  stats.vertices = b.vertexCount();
}

void DrawUI() {
  if (!gathered) GatherUI();
  if (!gathered) return;
  gathered = false;
  cover.clear();
  UIBatch& b = Batch();
  b.Flush();
  stats.drawCalls = b.drawCalls();
}

UIPassStats LastUIPassStats() { return stats; }

const std::vector<Rect>& UICover() { return cover; }

}  // namespace engine::gl
