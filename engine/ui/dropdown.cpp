/*
 * Builds the open list from plain UI objects each time it is shown and destroys it when it closes,
 * so nothing of it outlives a closing. While open, a blocker canvas covers the screen and a list
 * canvas hangs below the control; both send clicks to DropdownItem, which closes the list and
 * passes a row's index on to set_value. Value changes at run time go through Set, which keeps the
 * caption in step.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/gameobject.h"

namespace engine {

void Dropdown::set_value(int v) { Set(v, true); }
void Dropdown::SetValueWithoutNotify(int v) { Set(v, false); }

// Both sides of the comparison are clamped: with 3 options a stored 7 already reads as 2, so
// Set(5, true) ends at 2 and raises nothing. The caption is refreshed first, so listeners see the
// new state.
void Dropdown::Set(int v, bool notify) {
  v = options.empty() ? 0 : std::clamp(v, 0, int(options.size()) - 1);
  bool changed = v != value();
  value_ = v;
  RefreshShownValue();
  if (notify && changed) onValueChanged.Invoke(v);
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get()) t->text = options.empty() ? std::string() : options[size_t(value())];
}

// LoadValue only stores the number, so the caption first catches up here.
void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // The blocker is not a child of this object, so it would otherwise stay behind and cover the
  // screen.
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded()) Hide();
  else Show();
}

namespace {
RectTransform* AddRect(GameObject* go, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->sizeDelta = size;
  rt->set_anchoredPosition(pos);
  return rt;
}
}  // namespace

void Dropdown::Show() {
  if (expanded() || options.empty()) return;
  // Behind the list, over everything else: a click there closes the list.
  GameObject* blocker = GameObject::Create("Blocker");
  AddRect(blocker, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  blocker->AddComponent<Canvas>()->sortingOrder = 29999;
  // Alpha 0 hides the blocker from view only; picking looks at rectangles and raycastTarget, not
  // at colour.
  blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
  // Its index stays -1, so a click closes the list without choosing.
  DropdownItem* bi = blocker->AddComponent<DropdownItem>();
  bi->owner = Ref<Dropdown>(this);
  blocker_ = Ref<GameObject>(blocker);

  // Below the drop-down, as wide as it, one row per option.
  GameObject* list = GameObject::Create("Dropdown List");
  list->transform()->SetParent(transform(), false);
  float h = itemHeight * float(options.size());
  // Anchored to the control's bottom edge with the pivot on top, so it hangs downwards; 3 options
  // of 40 units give a height of 120.
  AddRect(list, {0, 0}, {1, 0}, {0.5f, 1}, {0, 0}, {0, h});
  Canvas* c = list->AddComponent<Canvas>();
  c->overrideSorting = true;
  c->sortingOrder = 30000;
  list->AddComponent<Image>();
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i]);
    item->transform()->SetParent(list->transform(), false);
    // Offsets count down from the list's top: at height 40, row 2 spans 80 to 120 units below it.
    AddRect(item, {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * float(i)}, {0, itemHeight});
    Image* bg = item->AddComponent<Image>();
    bg->color = int(i) == value() ? Color{0.8f, 0.8f, 0.8f, 1} : Color{1, 1, 1, 1};
    DropdownItem* di = item->AddComponent<DropdownItem>();
    di->owner = Ref<Dropdown>(this);
    di->index = int(i);
    GameObject* label = GameObject::Create("Item Label");
    label->transform()->SetParent(item->transform(), false);
    AddRect(label, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    Text* t = label->AddComponent<Text>();
    t->text = options[i];
    t->raycastTarget = false;
    t->alignment = TextAnchor::MiddleLeft;
    if (Text* cap = captionText.get()) {
      t->font = cap->font;
      t->fontSize = cap->fontSize;
      t->color = cap->color;
    }
  }
  list_ = Ref<GameObject>(list);
}

void Dropdown::Hide() {
  // Switched off at once so it takes no more pointer events this frame.
  for (GameObject* g : {list_.get(), blocker_.get()})
    if (g && !g->destroying()) {
      g->SetActive(false);
      Destroy(g);
    }
  list_.reset();
  blocker_.reset();
}

std::vector<GameObject*> Dropdown::items() const {
  std::vector<GameObject*> out;
  if (GameObject* l = list_.get())
    for (GameObject* c : l->children()) out.push_back(c);
  return out;
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
  // Loading through LoadValue raises no event and does not need options to be read first.
  t.field("options", &Dropdown::options)
      .field("captionText", &Dropdown::captionText)
      .field("itemHeight", &Dropdown::itemHeight)
      .property("value", &Dropdown::value, &Dropdown::LoadValue)
      .field("onValueChanged", &Dropdown::onValueChanged);
}

void DropdownItem::OnPointerClick(PointerEventData&) {
  Dropdown* d = owner.get();
  if (!d) return;
  // Copied because Hide destroys this item. Hiding first also lets a listener of onValueChanged
  // find the list closed.
  int i = index;
  d->Hide();
  if (i >= 0) d->set_value(i);
}

ENGINE_REGISTER(Dropdown, Selectable);
ENGINE_REGISTER(DropdownItem, Behaviour);

}  // namespace engine
