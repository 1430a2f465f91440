/*
 * Builds the ads' UI objects in code and hands them to the caller, keeping no state of its own.
 * Both builders start from a canvas root that outlives scene loads, hang rectangles under it and
 * wire the caller's callbacks to buttons. Nothing here destroys a root, so that is left to the
 * caller. A full-screen cover comes back complete except for its blank countdown, while a banner
 * strip still has to be positioned with PlaceBannerStrip.
 */
#include "kit/ads/overlay.h"

#include <utility>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace kit::ads_detail {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;

GameObject* MakeCanvasRoot(const std::string& name, int order) {
  GameObject* root = GameObject::Create(name);
  root->AddComponent<RectTransform>();
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = order;
  auto* scaler = root->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  // Because the height is matched, the canvas stays 360 units tall and its width varies: a
  // 2400x1080 screen gives a scale of 3 and 800 units across, not 640. Place things by anchors,
  // not by kRefWidth.
  scaler->referenceResolution = {kRefWidth, kRefHeight};
  scaler->matchWidthOrHeight = 1;  // follow the height: a landscape phone
  engine::DontDestroyOnLoad(root);
  return root;
}

RectTransform* MakeChild(GameObject* parent, const std::string& name) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetParent(parent->transform(), false);
  return go->AddComponent<RectTransform>();
}

void Stretch(RectTransform* rt) {
  // With the anchors on opposite corners, sizeDelta is the difference from the parent's size, so
  // zero means exactly as large, even after the parent is resized.
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  rt->set_anchoredPosition({0, 0});
}

// A rectangle `size` units big whose `corner` (fractions of itself) sits at the same fractions of
// the parent, moved by `offset`.
void Pin(RectTransform* rt, Vec2 corner, Vec2 size, Vec2 offset) {
  // On a 640x360 canvas, corner {1, 1}, size 36 and offset -10 cover x 594 to 630 and y 314 to
  // 350.
  rt->anchorMin = rt->anchorMax = rt->pivot = corner;
  rt->sizeDelta = size;
  rt->set_anchoredPosition(offset);
}

engine::Text* MakeLabel(RectTransform* rt, const std::string& text, int fontSize) {
  auto* t = rt->gameObject()->AddComponent<engine::Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = {1, 1, 1, 1};
  // Labels let the pointer through, so a press on the text reaches the button behind it.
  t->raycastTarget = false;
  return t;
}

engine::Button* MakeButton(RectTransform* rt, engine::Color color, std::function<void()> onClick) {
  auto* img = rt->gameObject()->AddComponent<engine::Image>();
  img->color = color;
  auto* b = rt->gameObject()->AddComponent<engine::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener(std::move(onClick));
  return b;
}

}  // namespace

FullScreenParts MakeFullScreenOverlay(const std::string& kind, const std::string& unitId,
                                      std::function<void()> onClick, std::function<void()> onClose) {
  FullScreenParts parts;
  parts.root = MakeCanvasRoot("Ad Overlay (" + kind + ")", kFullScreenOrder);

  // The panel takes every pointer event, so nothing below the ad can be pressed.
  RectTransform* panel = MakeChild(parts.root, "Panel");
  Stretch(panel);
  engine::Button* ad = MakeButton(panel, {0.06f, 0.06f, 0.08f, 0.94f}, std::move(onClick));
  ad->transition = engine::Transition::None;

  RectTransform* title = MakeChild(panel->gameObject(), "Title");
  Pin(title, {0.5f, 0.5f}, {480, 60}, {0, 50});
  MakeLabel(title, "Test Ad", 40)->fontStyle = engine::FontStyle::Bold;

  RectTransform* kindText = MakeChild(panel->gameObject(), "Kind");
  Pin(kindText, {0.5f, 0.5f}, {480, 30}, {0, 0});
  MakeLabel(kindText, kind, 22);

  RectTransform* unit = MakeChild(panel->gameObject(), "Unit");
  Pin(unit, {0.5f, 0.5f}, {560, 24}, {0, -30});
  MakeLabel(unit, unitId, 12)->color = {0.7f, 0.7f, 0.7f, 1};

  RectTransform* countdown = MakeChild(panel->gameObject(), "Countdown");
  Pin(countdown, {0.5f, 0}, {480, 30}, {0, 20});
  parts.countdown = MakeLabel(countdown, "", 16);

  // A child of the root rather than of the panel, and created after it: it is drawn on top, and
  // pressing it does not count as a click on the ad.
  RectTransform* close = MakeChild(parts.root, "Close");
  Pin(close, {1, 1}, {36, 36}, {-10, -10});
  MakeButton(close, {0.85f, 0.85f, 0.85f, 1}, std::move(onClose));
  RectTransform* x = MakeChild(close->gameObject(), "Label");
  Stretch(x);
  MakeLabel(x, "X", 20)->color = {0.1f, 0.1f, 0.1f, 1};
  return parts;
}

GameObject* MakeBannerStrip(const std::string& label, Vec2 size, std::function<void()> onClick) {
  GameObject* root = MakeCanvasRoot("Ad Banner (" + label + ")", kBannerOrder);
  // BannerRect looks this child up by name, so both strings must change together.
  RectTransform* rect = MakeChild(root, "Banner");
  rect->sizeDelta = size;
  MakeButton(rect, {0.18f, 0.2f, 0.24f, 0.96f}, std::move(onClick))->transition = engine::Transition::None;
  RectTransform* text = MakeChild(rect->gameObject(), "Label");
  Stretch(text);
  MakeLabel(text, "Test Ad - " + label, 12);
  return root;
}

RectTransform* BannerRect(GameObject* strip) {
  for (GameObject* c : strip->children())
    if (c->name() == "Banner") return c->GetComponent<RectTransform>();
  return nullptr;
}

void PlaceBannerStrip(GameObject* strip, Vec2 anchor, Vec2 offset) {
  // The current size is passed back in, so moving a strip never resizes it.
  if (RectTransform* rt = BannerRect(strip)) Pin(rt, anchor, rt->sizeDelta, offset);
}

}  // namespace kit::ads_detail
