// Scroll views, drop-downs and input fields, operated through pointer and keyboard.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui_driver.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class UIViews : public uitest::UITest {};

Vec2 Px(float x, float y) { return {640 + x, 360 + y}; }

TEST_F(UIViews, DraggingAScrollViewMovesItsContentWithinBounds) {
  Screen::SetResolution(1920, 1080);  // canvas scale 1.5: drags are in pixels, content in units
  Canvas* c = uitest::MakeCanvas("Canvas");
  Image* view = uitest::MakeWith<Image>(c->gameObject(), "Levels", {0, 0}, {400, 300});
  view->gameObject()->AddComponent<Mask>();
  ScrollRect* sr = view->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = uitest::MakeRect(view->gameObject(), "Content", {0, 0}, {0, 1200});
  content->anchorMin = {0, 1};
  content->anchorMax = {1, 1};
  content->pivot = {0.5f, 1};
  int clicks = 0;
  Image* level = uitest::MakeWith<Image>(content->gameObject(), "Level1", {0, -50}, {100, 50});
  level->gameObject()->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
  Image* hidden = uitest::MakeWith<Image>(content->gameObject(), "Level20", {0, -1000}, {100, 50});
  for (Image* row : {level, hidden}) row->rectTransform()->anchorMin = row->rectTransform()->anchorMax = {0.5f, 1};
  Image* barImg = uitest::MakeWith<Image>(c->gameObject(), "Bar", {300, 0}, {20, 300});
  Scrollbar* bar = barImg->gameObject()->AddComponent<Scrollbar>();
  bar->direction = SliderDirection::BottomToTop;
  sr->content = Ref<RectTransform>(content);
  sr->horizontal = false;
  sr->verticalScrollbar = Ref<Scrollbar>(bar);
  sr->OnDisable();  // wire the scroll bar set after enabling
  sr->OnEnable();
  int moved = 0;
  sr->onValueChanged.AddListener([&] { ++moved; });

  EXPECT_NEAR(sr->verticalNormalizedPosition(), 1, 1e-4);  // at the top
  EXPECT_NEAR(bar->size(), 0.25f, 1e-4);
  // Masked out: a row below the viewport takes no taps.
  std::string why;
  EXPECT_FALSE(EventSystem::Tap(hidden->gameObject(), &why));

  // A drag from a row scrolls, and is no click on the row: 450 pixels are 300 units.
  Vec2 at = level->screenRect().center();
  EventSystem::DragAt(at, at + Vec2(80, 450), 6);
  EXPECT_EQ(clicks, 0);
  EXPECT_NEAR(content->anchoredPosition().y, 300, 1e-3);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-6);  // horizontal is off
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 600.0f / 900.0f, 1e-4);
  EXPECT_NEAR(bar->value(), 600.0f / 900.0f, 1e-4);
  EXPECT_GT(moved, 0);

  // Clamped: the content stops with its bottom at the viewport's bottom.
  EventSystem::DragAt(Px(0, 0) * 1.5f, Px(0, 0) * 1.5f + Vec2(0, 3000), 3);
  EXPECT_NEAR(content->anchoredPosition().y, 900, 1e-3);
  EXPECT_NEAR(sr->verticalNormalizedPosition(), 0, 1e-4);

  // The wheel turned up two notches over the list brings it 80 units back.
  Input::mouseAsTouch = false;
  Input::InjectMouseMove(Px(0, 0) * 1.5f);
  Input::InjectWheel({0, 2});
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 820, 1e-3);

  // The scroll bar moves the content back; then the row can be tapped again.
  bar->set_value(1);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3);
  EXPECT_TRUE(EventSystem::Tap(level->gameObject()));
  EXPECT_EQ(clicks, 1);

  // Content a script moves: at the end of the frame it is kept in bounds and the bar follows.
  moved = 0;
  content->set_anchoredPosition({0, 450});
  Step();
  EXPECT_NEAR(bar->value(), 0.5f, 1e-4);
  EXPECT_EQ(moved, 1);
  content->set_anchoredPosition({0, 5000});
  Step();
  EXPECT_NEAR(content->anchoredPosition().y, 900, 1e-3);
  EXPECT_NEAR(bar->value(), 0, 1e-4);
  EXPECT_EQ(moved, 2);
  Step();
  EXPECT_EQ(moved, 2);  // unmoved: nothing more
}

TEST_F(UIViews, DropdownOpensChoosesAndCloses) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  Image* img = uitest::MakeWith<Image>(c->gameObject(), "Sound", {0, 0}, {200, 40});
  Dropdown* d = img->gameObject()->AddComponent<Dropdown>();
  Text* caption = uitest::MakeWith<Text>(img->gameObject(), "Label", {0, 0}, {200, 40});
  caption->raycastTarget = false;
  d->captionText = Ref<Text>(caption);
  d->options = {"On", "Off"};
  std::vector<int> seen;
  d->onValueChanged.AddListener([&](int v) { seen.push_back(v); });
  Step();  // Start shows the caption
  EXPECT_EQ(caption->text, "On");

  ASSERT_TRUE(EventSystem::Tap(d->gameObject()));
  ASSERT_TRUE(d->expanded());
  std::vector<GameObject*> items = d->items();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(ui::TextOf(items[1]->transform()->GetChild(0)->gameObject()), "Off");
  // The list opens below the drop-down, above everything else.
  EXPECT_LT(items[1]->GetComponent<RectTransform>()->screenRect().y, img->screenRect().y);
  ASSERT_TRUE(EventSystem::Tap(items[1]));
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(caption->text, "Off");
  Step();
  EXPECT_EQ(GameObject::Find("Blocker"), nullptr);

  // A tap beside the open list closes it and changes nothing.
  EventSystem::Tap(d->gameObject());
  EventSystem::TapAt(Px(400, 300));
  EXPECT_FALSE(d->expanded());
  EXPECT_EQ(seen, std::vector<int>{1});

  EXPECT_EQ(ui::SetValue(d->gameObject(), 0), "");
  EXPECT_EQ(ui::SetValue(d->gameObject(), 2), "Sound has no option 2.000000 (it has 2)");
  EXPECT_EQ(ui::ValueOf(d->gameObject()), 0.0f);
  EXPECT_EQ(seen, (std::vector<int>{1, 0}));

  // Left open when the world goes away.
  EventSystem::Tap(d->gameObject());
  EXPECT_TRUE(d->expanded());
}

TEST_F(UIViews, InputFieldTakesTypedTextUntilTheEditEnds) {
  Canvas* c = uitest::MakeCanvas("Canvas");
  Image* box = uitest::MakeWith<Image>(c->gameObject(), "UserName", {0, 0}, {300, 40});
  InputField* f = box->gameObject()->AddComponent<InputField>();
  Text* shown = uitest::MakeWith<Text>(box->gameObject(), "Text", {0, 0}, {300, 40});
  shown->raycastTarget = false;
  Text* hint = uitest::MakeWith<Text>(box->gameObject(), "Placeholder", {0, 0}, {300, 40});
  hint->raycastTarget = false;
  f->textComponent = Ref<Text>(shown);
  f->placeholder = Ref<Graphic>(hint);
  f->characterLimit = 5;
  std::vector<std::string> ended;
  f->onEndEdit.AddListener([&](std::string s) { ended.push_back(s); });

  Input::InjectText("ignored");  // not selected yet
  Step();
  EXPECT_EQ(f->text(), "");
  ASSERT_TRUE(EventSystem::Tap(box->gameObject()));
  EXPECT_TRUE(f->isFocused());
  Input::InjectText("Sniper");  // cut at the limit
  Step();
  EXPECT_EQ(shown->text, "Snipe");
  EXPECT_FALSE(hint->enabled());
  Input::InjectText("\b\b");
  Input::InjectText("\n");
  Step();
  EXPECT_EQ(f->text(), "Sni");
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Sni"});

  // A tap elsewhere also ends the edit.
  EventSystem::Tap(box->gameObject());
  EventSystem::TapAt(Px(500, 300));
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ended.size(), 2u);

  EXPECT_EQ(ui::TypeInto(box->gameObject(), "\b\b\bGuest"), "");
  EXPECT_EQ(ui::TextOf(box->gameObject()), "Guest");
  EXPECT_EQ(ended.back(), "Guest");
  f->set_interactable(false);
  EXPECT_EQ(ui::TypeInto(box->gameObject(), "x"), "UserName is not interactable");
}

}  // namespace
