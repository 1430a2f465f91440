// Canvas scaling and the screen rectangles of UI objects.
#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UILayout : public uitest::UITest {};

void ExpectRect(const Rect& r, Rect e) {
  EXPECT_NEAR(r.x, e.x, 1e-3);
  EXPECT_NEAR(r.y, e.y, 1e-3);
  EXPECT_NEAR(r.width, e.width, 1e-3);
  EXPECT_NEAR(r.height, e.height, 1e-3);
}

TEST_F(UILayout, ScalerFollowsTheScreen) {
  CanvasScaler s;
  struct Case {
    int w, h;
    float match;
    ScreenMatchMode mode;
    float scale;
  } cases[] = {
      {1280, 720, 0, ScreenMatchMode::MatchWidthOrHeight, 1},
      {2560, 1440, 0, ScreenMatchMode::MatchWidthOrHeight, 2},
      {1920, 1080, 1, ScreenMatchMode::MatchWidthOrHeight, 1.5f},
      {1280, 1440, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},  // blended in log space
      {1280, 1440, 0, ScreenMatchMode::Expand, 1},
      {1280, 1440, 0, ScreenMatchMode::Shrink, 2},
  };
  for (const Case& c : cases) {
    s.matchWidthOrHeight = c.match;
    s.screenMatchMode = c.mode;
    EXPECT_NEAR(s.ScaleFor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h;
  }
  s.uiScaleMode = ScaleMode::ConstantPixelSize;
  s.scaleFactor = 1.25f;
  EXPECT_FLOAT_EQ(s.ScaleFor(640, 480), 1.25f);
}

TEST_F(UILayout, AnchorsPivotAndScaleUnderAScaledCanvas) {
  Screen::SetResolution(2560, 1440);  // twice the reference layout
  Canvas* canvas = uitest::MakeCanvas("Canvas");
  GameObject* root = canvas->gameObject();
  ExpectRect(root->GetComponent<RectTransform>()->screenRect(), {0, 0, 2560, 1440});
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);

  // Top-right corner, pivot at its own top-right, 10 and 20 units in.
  RectTransform* corner = uitest::MakeRect(root, "Pause", {-10, -20}, {100, 50});
  corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
  ExpectRect(corner->screenRect(), {2560 - 20 - 200, 1440 - 40 - 100, 200, 100});

  // Stretched with a 10-unit margin; a child at its bottom-left, scaled by half about its pivot.
  RectTransform* panel = uitest::MakeRect(root, "Panel", {0, 0}, {-20, -20});
  panel->anchorMin = {0, 0};
  panel->anchorMax = {1, 1};
  ExpectRect(panel->screenRect(), {20, 20, 2520, 1400});
  RectTransform* icon = uitest::MakeRect(panel->gameObject(), "Icon", {40, 40}, {80, 80});
  icon->anchorMin = icon->anchorMax = {0, 0};
  icon->transform()->set_localScale({0.5f, 0.5f, 1});
  // The pivot sits 40 units in from the panel's corner; the rect keeps it and halves around it.
  ExpectRect(icon->screenRect(), {20 + 80 - 40, 20 + 80 - 40, 80, 80});
  EXPECT_NEAR(icon->ScreenToLocal({100, 100}).x, 0, 1e-4);

  // Moving the object moves its rectangle; the screen changing size moves the corner with it.
  icon->transform()->set_localPosition({60, 40, 0});
  EXPECT_NEAR(icon->screenRect().x, 20 + 120 - 40, 1e-3);
  Screen::SetResolution(1280, 720);
  ExpectRect(corner->screenRect(), {1280 - 10 - 100, 720 - 20 - 50, 100, 50});
}

TEST_F(UILayout, DrawOrderBySortingThenHierarchy) {
  Canvas* low = uitest::MakeCanvas("Low", 0);
  Canvas* high = uitest::MakeCanvas("High", 101);
  Image* top = uitest::MakeWith<Image>(high->gameObject(), "Top", {0, 0}, {10, 10});
  Image* a = uitest::MakeWith<Image>(low->gameObject(), "A", {0, 0}, {10, 10});
  Image* b = uitest::MakeWith<Image>(low->gameObject(), "B", {0, 0}, {10, 10});
  Image* aChild = uitest::MakeWith<Image>(a->gameObject(), "AChild", {0, 0}, {10, 10});
  // A nested canvas that sorts on its own draws above the high canvas.
  Image* popup = uitest::MakeWith<Image>(a->gameObject(), "Popup", {0, 0}, {10, 10});
  Canvas* popupCanvas = popup->gameObject()->AddComponent<Canvas>();
  popupCanvas->overrideSorting = true;
  popupCanvas->sortingOrder = 200;

  auto order = [] {
    std::vector<std::string> names;
    for (const UIDrawItem& d : ui::DrawList()) names.push_back(d.graphic->gameObject()->name());
    return names;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"A", "AChild", "B", "Top", "Popup"}));

  a->set_enabled(false);
  b->gameObject()->SetActive(false);
  high->sortingOrder = -1;
  EXPECT_EQ(order(), (std::vector<std::string>{"Top", "AChild", "Popup"}));
  low->set_enabled(false);  // a switched-off canvas hides everything below it
  EXPECT_EQ(order(), (std::vector<std::string>{"Top"}));
  EXPECT_FALSE(ui::IsVisible(aChild));
  EXPECT_TRUE(ui::IsVisible(top));
}

TEST_F(UILayout, FillAmountIsClampedAndShapesTheFill) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  Image* bar = uitest::MakeWith<Image>(c->gameObject(), "Bar", {0, 0}, {200, 20});
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->set_fillAmount(1.5f);
  EXPECT_EQ(bar->fillAmount(), 1);
  bar->set_fillAmount(-0.2f);
  EXPECT_EQ(bar->fillAmount(), 0);
  bar->set_fillAmount(0.25f);
  ExpectRect(bar->FilledRect(), {540, 350, 50, 20});
  bar->fillOrigin = 1;
  ExpectRect(bar->FilledRect(), {690, 350, 50, 20});
}

TEST_F(UILayout, GroupsPlaceTheirChildren) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  // A level list: a grid that grows downwards from its top edge to hold every row.
  RectTransform* content = uitest::MakeRect(c->gameObject(), "Content", {0, 360}, {600, 100});
  content->pivot = {0.5f, 1};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 37; ++i) cells.push_back(uitest::MakeRect(content->gameObject(), "L" + std::to_string(i), {0, 0}, {5, 5}));
  auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 80};
  grid->spacing = {20, 20};
  grid->padding = {10, 10, 10, 10};
  grid->fitContent = true;
  grid->Rebuild();
  EXPECT_EQ(grid->columns(), 5);  // (580 + 20) / 120
  ExpectRect(content->screenRect(), {340, 720 - 800, 600, 800});  // 8 rows; the top edge stays
  // Cell 6: row 1, column 1.
  ExpectRect(cells[6]->screenRect(), {340 + 10 + 120, 720 - 10 - 100 - 80, 100, 80});

  // A hidden cell leaves no gap once the group has placed them again.
  cells[0]->gameObject()->SetActive(false);
  Step();
  ExpectRect(cells[6]->screenRect(), {340 + 10, 720 - 10 - 100 - 80, 100, 80});
  EXPECT_NEAR(content->screenRect().height, 800, 1e-3);  // 36 cells: still 8 rows
  cells[1]->gameObject()->SetActive(false);
  Step();
  EXPECT_NEAR(content->screenRect().height, 700, 1e-3);  // 35 cells: 7 rows

  // A column keeps each child's size, spacing them apart.
  RectTransform* col = uitest::MakeRect(c->gameObject(), "Column", {0, 0}, {200, 400});
  RectTransform* a = uitest::MakeRect(col->gameObject(), "A", {0, 0}, {50, 30});
  RectTransform* b = uitest::MakeRect(col->gameObject(), "B", {0, 0}, {80, 60});
  auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 5;
  v->padding = {4, 0, 8, 0};
  v->Rebuild();
  Rect top = col->screenRect();
  ExpectRect(a->screenRect(), {top.x + 4, top.y + top.height - 8 - 30, 50, 30});
  ExpectRect(b->screenRect(), {top.x + 4, top.y + top.height - 8 - 30 - 5 - 60, 80, 60});
}

}  // namespace
