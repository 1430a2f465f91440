/*
 * Places UI rectangles on the screen and lists the graphics to draw. A placement maps an object's
 * local units to pixels and is derived from its parent's, starting afresh at a root canvas, which
 * covers the screen. RectTransform queries resolve this chain on each call, while ui::DrawList
 * walks down from the live root canvases and hands placement, clip and sorting order to the
 * children. Canvases enter the live list in OnEnable and leave it in OnDisable.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/gameobject.h"
#include "engine/platform/screen.h"
#include "engine/ui/graphic.h"

ENGINE_ENUM_NAMES(engine::RenderMode, {"ScreenSpaceOverlay", engine::RenderMode::ScreenSpaceOverlay},
               {"ScreenSpaceCamera", engine::RenderMode::ScreenSpaceCamera},
               {"WorldSpace", engine::RenderMode::WorldSpace});
ENGINE_ENUM_NAMES(engine::ScaleMode, {"ConstantPixelSize", engine::ScaleMode::ConstantPixelSize},
               {"ScaleWithScreenSize", engine::ScaleMode::ScaleWithScreenSize});
ENGINE_ENUM_NAMES(engine::ScreenMatchMode, {"MatchWidthOrHeight", engine::ScreenMatchMode::MatchWidthOrHeight},
               {"Expand", engine::ScreenMatchMode::Expand}, {"Shrink", engine::ScreenMatchMode::Shrink});

namespace engine {
namespace {

// How an object's own units map to the screen: screen = origin + scale * local, and its
// rectangle in local units (relative to its pivot).
struct Placement {
  Vec2 origin{0, 0};
  Vec2 scale{1, 1};
  Rect local;
};

Placement ScreenPlacement() {
  Vec2 size(float(Screen::width()), float(Screen::height()));
  return {size * 0.5f, {1, 1}, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

// A top-level canvas covers the screen.
Placement RootPlacement(const Canvas* c) {
  float s = c->scaleFactor();
  // On a 1600 x 900 screen with scale 2 the canvas is 800 x 450 units, starting at (-400, -225)
  // around an origin at pixel (800, 450).
  Vec2 size(Screen::width() / s, Screen::height() / s);
  return {Vec2(Screen::width(), Screen::height()) * 0.5f, {s, s}, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}};
}

// A rectangle inside its parent's placement.
Placement PlaceRect(const RectTransform* rt, const Placement& p) {
  Vec2 pmin = p.local.min(), psize = p.local.size();
  Vec2 amin = pmin + psize * rt->anchorMin, amax = pmin + psize * rt->anchorMax;
  // sizeDelta is added to the span between the anchors. In an 800 x 600 parent, anchors (0, 0) and
  // (1, 1) with a sizeDelta of (-20, -20) give 780 x 580; equal anchors give sizeDelta itself.
  Vec2 size = (amax - amin) + rt->sizeDelta;
  // Where the pivot sits in the parent's units: the same fraction of the anchor span, moved by
  // anchoredPosition.
  Vec2 pivotAt = amin + (amax - amin) * rt->pivot + rt->anchoredPosition();
  Vec3 ls = rt->gameObject()->transform()->localScale();
  Placement out;
  out.origin = p.origin + p.scale * pivotAt;
  // Scales multiply down the hierarchy; the transform's rotation is not read.
  out.scale = p.scale * Vec2(ls.x, ls.y);
  out.local = {-size.x * rt->pivot.x, -size.y * rt->pivot.y, size.x, size.y};
  return out;
}

// The placement of `go` given its parent's.
Placement Place(const GameObject* go, const Placement& p) {
  // A root canvas ignores its parent and its own RectTransform. An object with no RectTransform
  // passes its parent's placement on unchanged.
  if (const Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) return RootPlacement(c);
  const RectTransform* rt = go->GetComponent<RectTransform>();
  return rt ? PlaceRect(rt, p) : p;
}

// Recurses to the top of the hierarchy and places objects on the way back. Nothing is cached, so
// the result follows the current transforms.
Placement Resolve(const GameObject* go) {
  return Place(go, go->parent() ? Resolve(go->parent()) : ScreenPlacement());
}

Rect ToScreen(const Placement& p) {
  return Rect::MinMax(p.origin + p.scale * p.local.min(), p.origin + p.scale * p.local.max());
}

Rect Intersect(const Rect& a, const Rect& b) {
  Vec2 lo = glm::max(a.min(), b.min()), hi = glm::min(a.max(), b.max());
  // Rectangles that do not meet would give a negative size; this makes it zero.
  hi = glm::max(hi, lo);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect WholeScreen() { return {0, 0, float(Screen::width()), float(Screen::height())}; }

// Canvases that are on, in the order they came on.
std::vector<Ref<Canvas>>& LiveCanvases() {
  static std::vector<Ref<Canvas>> l;
  return l;
}
[[maybe_unused]] const bool kReset = [] {
  AddResetHook([] { LiveCanvases().clear(); });
  return true;
}();

template <class T>
const TypeInfo* Type() {
  static const TypeInfo* t = TypeOf<T>();
  return t;
}

// A component's class by its registered type (cheaper than a cast); classes never registered
// fall back to a cast.
template <class T>
T* As(Component* c) {
  if (const TypeInfo* t = c->type()) return t->IsA(*Type<T>()) ? static_cast<T*>(c) : nullptr;
  return dynamic_cast<T*>(c);
}

}  // namespace

// ---- RectTransform ----

Vec2 RectTransform::anchoredPosition() const {
  Vec3 p = transform()->localPosition();
  return {p.x, p.y};
}
void RectTransform::set_anchoredPosition(Vec2 v) {
  Vec3 p = transform()->localPosition();
  transform()->set_localPosition(Vec3(v.x, v.y, p.z));
}
Rect RectTransform::rect() const { return Resolve(gameObject()).local; }
Rect RectTransform::screenRect() const { return ToScreen(Resolve(gameObject())); }
Vec2 RectTransform::screenScale() const { return Resolve(gameObject()).scale; }
Vec2 RectTransform::ScreenToLocal(Vec2 screen) const {
  Placement p = Resolve(gameObject());
  // The inverse of screen = origin + scale * local.
  return (screen - p.origin) / p.scale;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin)
      .field("anchorMax", &RectTransform::anchorMax)
      .field("pivot", &RectTransform::pivot)
      .field("sizeDelta", &RectTransform::sizeDelta)
      .property("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::set_anchoredPosition);
}

// ---- Canvas ----

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject()->parent();
  return !p || !p->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Keeps replacing root on the way up, so the outermost canvas wins over the nearest.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (Canvas* c = g->GetComponent<Canvas>()) root = c;
  return root;
}

int Canvas::effectiveSortingOrder() const {
  if (overrideSorting || isRootCanvas()) return sortingOrder;
  // isRootCanvas() was false, so a canvas above exists. The call climbs until a canvas overrides
  // sorting or is the root.
  return gameObject()->parent()->GetComponentInParent<Canvas>()->effectiveSortingOrder();
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const CanvasScaler* s = root->GetComponent<CanvasScaler>();
  float f = s ? s->ScaleFor(Screen::width(), Screen::height()) : 1.0f;
  // RootPlacement divides by this, so zero and negative scales become 1.
  return f > 0 ? f : 1.0f;
}

void Canvas::OnEnable() { LiveCanvases().emplace_back(this); }
void Canvas::OnDisable() {
  std::erase_if(LiveCanvases(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.field("sortingOrder", &Canvas::sortingOrder)
      .field("overrideSorting", &Canvas::overrideSorting)
      .field("renderMode", &Canvas::renderMode);
}

float CanvasScaler::ScaleFor(int w, int h) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float sx = float(w) / referenceResolution.x, sy = float(h) / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      // With a reference of 800 x 600 on a 1600 x 900 screen, sx is 2 and sy 1.5. Taking 1.5
      // leaves about 1067 x 600 units, so the reference area fits; Shrink takes 2 and leaves 800 x
      // 450, within the reference.
      return std::min(sx, sy);
    case ScreenMatchMode::Shrink:
      return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blended in log space so that halving one side and doubling the other cancel out.
  float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // With sx = 2, sy = 0.5 and m = 0.5 the exponent is 0.5 - 0.5 = 0 and the scale 1; a plain
  // average would give 1.25.
  return std::pow(2.0f, std::log2(sx) * (1 - m) + std::log2(sy) * m);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

// ---- draw list ----

namespace ui {

namespace {
struct Walk {
  std::vector<UIDrawItem>& out;
  // Placements are handed down, so each object is placed once.
  void Visit(GameObject* go, int order, Rect clip, const Placement& parent, bool root) {
    if (!go->activeInHierarchy()) return;
    size_t first = out.size();
    bool masked = false;
    const Canvas* canvas = nullptr;
    const RectTransform* rt = nullptr;
    for (const auto& comp : go->components()) {
      Component* c = comp.get();
      if (c->destroying()) continue;
      if (auto* r = As<RectTransform>(c)) {
        rt = r;
      } else if (Canvas* cv = As<Canvas>(c)) {
        canvas = cv;
        if (!cv->enabled()) {
          // A switched-off canvas hides its whole subtree, including graphics that came before it
          // among this object's components.
          out.resize(first);
          return;
        }
        if (cv->overrideSorting) order = cv->sortingOrder;
      } else if (Mask* m = As<Mask>(c)) {
        masked |= m->enabled();
      } else if (Graphic* g = As<Graphic>(c); g && g->enabled()) {
        // Rectangle, order and clip are provisional here: a Canvas, Mask or RectTransform may come
        // later in the component list, so the loop below fills in the final values.
        out.push_back({g, {}, order, clip});
      }
    }
    Placement here = root && canvas ? RootPlacement(canvas) : rt ? PlaceRect(rt, parent) : parent;
    Rect rect = ToScreen(here);
    // Done before the items are updated, so a mask clips the graphics on its own object as well as
    // its children.
    if (masked) clip = Intersect(clip, rect);
    for (size_t i = first; i < out.size(); ++i) {
      out[i].rect = rect;
      out[i].sortingOrder = order;
      out[i].clip = clip;
    }
    for (GameObject* child : go->children()) Visit(child, order, clip, here, false);
  }
};
}  // namespace

std::vector<UIDrawItem> DrawList() {
  std::vector<UIDrawItem> out;
  Walk w{out};
  std::vector<Ref<Canvas>> live = LiveCanvases();
  for (const Ref<Canvas>& r : live) {
    Canvas* c = r.get();
    // Nested canvases are reached through their root; starting from them too would list their
    // graphics twice.
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas() || c->gameObject()->isTemplate()) continue;
    w.Visit(c->gameObject(), c->sortingOrder, WholeScreen(), ScreenPlacement(), true);
  }
  // A stable sort, so that equal orders keep the order of the walk, with a parent before its
  // children.
  std::stable_sort(out.begin(), out.end(),
                   [](const UIDrawItem& a, const UIDrawItem& b) { return a.sortingOrder < b.sortingOrder; });
  return out;
}

bool IsVisible(const Graphic* g) {
  if (!g->isActiveAndEnabled()) return false;
  bool underCanvas = false;
  for (GameObject* go = g->gameObject(); go; go = go->parent())
    if (Canvas* c = go->GetComponent<Canvas>()) {
      // One disabled canvas anywhere up the chain hides the graphic, just as Visit cuts off the
      // subtree.
      if (!c->enabled()) return false;
      underCanvas = true;
    }
  return underCanvas;
}

}  // namespace ui

ENGINE_REGISTER(RectTransform, Component);
ENGINE_REGISTER(Canvas, Behaviour);
ENGINE_REGISTER(CanvasScaler, Component);

}  // namespace engine
