/*
 * Positions the children of a layout group by rewriting their anchors, sizes and anchored
 * positions. Each Rebuild collects the children that take part, walks them in hierarchy order with
 * offsets measured right and down from the group's top-left corner, and may then resize the group
 * itself. Since children are anchored to that corner and the resize holds it in place, they need
 * no second pass.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/gameobject.h"

namespace engine {
namespace {

// Skipped children leave no gap. One being destroyed is dropped here even while it is still listed
// under its parent.
std::vector<RectTransform*> LaidOutChildren(const Component* group) {
  std::vector<RectTransform*> out;
  for (GameObject* c : group->gameObject()->children())
    if (c->activeSelf() && !c->destroying())
      if (auto* rt = c->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// Places a child's top-left corner at (x, -y) from its parent's top-left corner.
void PlaceTopLeft(RectTransform* rt, float x, float y, Vec2 size) {
  // With both anchors on one point, sizeDelta is the size itself.
  rt->anchorMin = rt->anchorMax = {0, 1};
  rt->sizeDelta = size;
  // The anchored position refers to the pivot and y points up. For x 10, y 20, size 100 by 40 and
  // a centred pivot this gives (60, -40).
  rt->set_anchoredPosition({x + size.x * rt->pivot.x, -(y + size.y * (1 - rt->pivot.y))});
}

// Grows a rectangle to `length` along one axis, keeping its top (or left) edge where it is.
void FitLength(RectTransform* rt, int axis, float length) {
  float have = rt->rect().size()[axis];
  // Rebuild runs every frame, so tiny rounding differences are ignored rather than written back.
  if (std::abs(have - length) < 1e-4f) return;
  float grow = length - have;
  // Adding the difference, instead of setting the length, also works when the anchors are apart. A
  // negative difference shrinks the rectangle.
  rt->sizeDelta[axis] += grow;
  Vec2 p = rt->anchoredPosition();
  // The pivot moves with the grown edge: down for a column, not at all for a left-anchored row.
  if (axis == 1) p.y -= grow * (1 - rt->pivot.y);
  else p.x += grow * rt->pivot.x;
  rt->set_anchoredPosition(p);
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::Rebuild() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  int axis = vertical_ ? 1 : 0;
  float at = vertical_ ? padding.top : padding.left;
  bool first = true;
  for (RectTransform* c : LaidOutChildren(this)) {
    // Read before placing, because PlaceTopLeft changes the anchors on which a stretched child's
    // size depends.
    Vec2 size = c->rect().size();
    if (!first) at += spacing;
    first = false;
    if (vertical_) PlaceTopLeft(c, padding.left, at, size);
    else PlaceTopLeft(c, at, padding.top, size);
    at += size[axis];
  }
  // For a column with top and bottom padding 10, spacing 5 and children 20 and 30 high, the offset
  // ends at 10 + 20 + 5 + 30 = 65 and the length is 75.
  if (fitContent) FitLength(self, axis, at + (vertical_ ? padding.bottom : padding.right));
}

int GridLayoutGroup::columns() const {
  if (constraintCount > 0) return constraintCount;
  const RectTransform* self = GetComponent<RectTransform>();
  float room = (self ? self->rect().width : 0) - padding.left - padding.right;
  // The last column needs no spacing after it, so one spacing is added to the room: 320 wide with
  // cells of 100 and spacing 10 gives 330 / 110 = 3. At least one column is returned, because
  // Rebuild divides by the result.
  return std::max(1, int(std::floor((room + spacing.x) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::Rebuild() {
  RectTransform* self = GetComponent<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> kids = LaidOutChildren(this);
  int cols = columns();
  for (size_t i = 0; i < kids.size(); ++i) {
    // With 3 columns, child 5 lands in column 2 of row 1, both counted from 0.
    int col = int(i) % cols, row = int(i) / cols;
    PlaceTopLeft(kids[i], padding.left + float(col) * (cellSize.x + spacing.x),
                 padding.top + float(row) * (cellSize.y + spacing.y), cellSize);
  }
  if (fitContent) {
    // Rounds up so that a partly filled row counts: 7 children in 3 columns make (7 + 2) / 3 = 3
    // rows.
    int rows = int((kids.size() + size_t(cols) - 1) / size_t(cols));
    // Spacing lies between rows, and the max keeps it from going negative when there are no
    // children.
    float h = padding.top + padding.bottom + float(rows) * cellSize.y + float(std::max(0, rows - 1)) * spacing.y;
    FitLength(self, 1, h);
  }
}

// The direction is not described, since each group's constructor fixes it.
void VerticalLayoutGroup::Describe(TypeBuilder<VerticalLayoutGroup>& t) {
  t.field("padding", &VerticalLayoutGroup::padding)
      .field("spacing", &VerticalLayoutGroup::spacing)
      .field("fitContent", &VerticalLayoutGroup::fitContent);
}
void HorizontalLayoutGroup::Describe(TypeBuilder<HorizontalLayoutGroup>& t) {
  t.field("padding", &HorizontalLayoutGroup::padding)
      .field("spacing", &HorizontalLayoutGroup::spacing)
      .field("fitContent", &HorizontalLayoutGroup::fitContent);
}
void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.field("padding", &GridLayoutGroup::padding)
      .field("cellSize", &GridLayoutGroup::cellSize)
      .field("spacing", &GridLayoutGroup::spacing)
      .field("constraintCount", &GridLayoutGroup::constraintCount)
      .field("fitContent", &GridLayoutGroup::fitContent);
}

ENGINE_REGISTER(HorizontalOrVerticalLayoutGroup, Behaviour);
ENGINE_REGISTER(VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup);
ENGINE_REGISTER(HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup);
ENGINE_REGISTER(GridLayoutGroup, Behaviour);

}  // namespace engine
