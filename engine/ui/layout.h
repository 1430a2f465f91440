#pragma once
// Automatic placement of a rectangle's children: in a row, in a column or in a grid, from the
// top-left corner inwards. Children that are inactive are skipped. The group places them when it
// comes on and after every LateUpdate, so a child added during a frame is in place before the
// next frame's pointer events. With fitContent the group's own size grows along its layout to
// hold every child (for the content of a scroll view).
#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"

namespace engine {

// Space kept free inside a group's edges, in canvas units.
struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

// A padding in a scene file: [left, right, top, bottom].
template <>
struct FieldCodec<Padding> : PlainCodec<Padding> {
  static Value Get(const Padding& p) { return Value::List{p.left, p.right, p.top, p.bottom}; }
  static void Load(Padding& p, const nlohmann::json& j, LoadContext&) {
    if (!LoadContext::IsArray(j) || LoadContext::Size(j) != 4)
      throw ContentError("expected [left, right, top, bottom]");
    p = {LoadContext::Float(LoadContext::At(j, 0)), LoadContext::Float(LoadContext::At(j, 1)),
         LoadContext::Float(LoadContext::At(j, 2)), LoadContext::Float(LoadContext::At(j, 3))};
  }
};

// Children keep their sizes and go one after another with `spacing` between.
class HorizontalOrVerticalLayoutGroup : public Behaviour {
 public:
  Padding padding;
  float spacing = 0;
  bool fitContent = false;

  void Rebuild();
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override { Rebuild(); }

 protected:
  bool vertical_ = true;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  VerticalLayoutGroup() { vertical_ = true; }
  static void Describe(TypeBuilder<VerticalLayoutGroup>& t);
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  HorizontalLayoutGroup() { vertical_ = false; }
  static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);
};

// Children take cellSize and fill rows left to right, top to bottom: constraintCount columns, or
// as many as fit the group's width when it is 0.
class GridLayoutGroup : public Behaviour {
 public:
  Padding padding;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  int constraintCount = 0;
  bool fitContent = false;  // grow the height to hold every row

  int columns() const;
  void Rebuild();
  void OnEnable() override { Rebuild(); }
  void LateUpdate() override { Rebuild(); }
  static void Describe(TypeBuilder<GridLayoutGroup>& t);
};

}  // namespace engine
