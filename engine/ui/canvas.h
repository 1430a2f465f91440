#pragma once
// Screen-space UI: canvases, their scaling to the screen, and the rectangles of UI objects.
//
// A UI object carries a RectTransform beside its Transform. Its rectangle is placed inside the
// parent's rectangle by anchors (fractions of the parent's size), a pivot (a fraction of its own
// size) and an anchored position; the anchored position is the Transform's local x and y, and the
// Transform's local scale scales the rectangle about its pivot. Rotation is not applied. A top-level
// canvas covers the whole screen; everything resolves to screen pixels from the bottom-left
// corner, the same space as pointer positions.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/rect.h"

namespace engine {

class Graphic;

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};

  Vec2 anchoredPosition() const;
  void set_anchoredPosition(Vec2 p);

  // The rectangle in its own units, relative to the pivot.
  Rect rect() const;
  // In screen pixels.
  Rect screenRect() const;
  // Screen pixels per unit of this rectangle (canvas scale times local scales).
  Vec2 screenScale() const;
  // A screen point in this rectangle's units, relative to its pivot.
  Vec2 ScreenToLocal(Vec2 screen) const;

  static void Describe(TypeBuilder<RectTransform>& t);
};

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// Draws the UI objects below it. Canvases are drawn in increasing sortingOrder, so a higher one
// covers (and takes pointer events before) a lower one. A canvas inside another draws as part of
// it unless overrideSorting gives it its own order. Switching a canvas off hides everything below.
// Every render mode is drawn as a screen overlay.
class Canvas : public Behaviour {
 public:
  int sortingOrder = 0;
  bool overrideSorting = false;
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The order this canvas draws with: its own when top-level or overriding, else its parent's.
  int effectiveSortingOrder() const;
  // Canvas units to screen pixels (from the CanvasScaler of the top-level canvas).
  float scaleFactor() const;

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Canvas>& t);
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

// On a top-level canvas: how canvas units map to screen pixels. With ScaleWithScreenSize a layout
// made for referenceResolution keeps its proportions on any screen; matchWidthOrHeight blends
// between following the width (0) and the height (1).
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  float scaleFactor = 1;  // ConstantPixelSize
  Vec2 referenceResolution{1280, 720};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  float ScaleFor(int screenWidth, int screenHeight) const;

  static void Describe(TypeBuilder<CanvasScaler>& t);
};

// An item of the UI draw list.
struct UIDrawItem {
  Graphic* graphic;
  Rect rect;        // screen pixels
  int sortingOrder;
  Rect clip;        // the masks' intersection; the whole screen when unmasked
};

namespace ui {
// Every visible graphic of the open scenes, back to front: top-level canvases in sorting order
// (among equals, the one switched on first is drawn first: scene order for a loaded scene), within a canvas in hierarchy order (later siblings in front),
// nested canvases that override sorting by their own order.
std::vector<UIDrawItem> DrawList();
// Visible: on an active object, enabled, below a chain of enabled canvases.
bool IsVisible(const Graphic* g);
}  // namespace ui

}  // namespace engine
