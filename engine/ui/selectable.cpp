/*
 * Turns pointer events into a control's state and tint, and builds clicks, toggles and exclusive
 * groups on that. Events set the flags pointerInside_ and pointerDown_; ApplyState then derives
 * the state afresh from them and the interactable flag and writes the colour. Toggles reach their
 * group through a Ref, and the group finds its members by searching, so neither side keeps a list
 * to maintain.
 */
#include "engine/ui/selectable.h"

#include "engine/core/gameobject.h"

ENGINE_ENUM_NAMES(engine::Transition, {"None", engine::Transition::None}, {"ColorTint", engine::Transition::ColorTint});

namespace engine {

void Selectable::set_interactable(bool on) {
  interactable_ = on;
  ApplyState();
}

// The order of the tests is the priority: a held control stays Pressed even after the pointer
// leaves it. Disabled depends on the interactable flag alone, not on the component being enabled.
SelectionState Selectable::currentSelectionState() const {
  if (!interactable_) return SelectionState::Disabled;
  if (pointerDown_) return SelectionState::Pressed;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::ApplyState() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) g = GetComponent<Graphic>();
  if (!g) return;
  Color c = normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Normal: c = normalColor; break;
    case SelectionState::Highlighted: c = highlightedColor; break;
    case SelectionState::Pressed: c = pressedColor; break;
    case SelectionState::Disabled: c = disabledColor; break;
  }
  // Alpha is multiplied as well, and each channel stops at 1: with a multiplier of 2, 0.78 becomes
  // 1 and a disabled alpha of 0.5 becomes 1.
  auto m = [&](float v) { return std::min(1.0f, v * colorMultiplier); };
  g->tint = {m(c.r), m(c.g), m(c.b), m(c.a)};
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  // Forgets the pointer, so a control enabled again does not come back highlighted or pressed.
  pointerInside_ = pointerDown_ = false;
  ApplyState();
}

// Tracked even while not interactable, so the right state shows as soon as the control is switched
// on under the pointer.
void Selectable::OnPointerEnter(PointerEventData&) {
  pointerInside_ = true;
  ApplyState();
}
void Selectable::OnPointerExit(PointerEventData&) {
  pointerInside_ = false;
  ApplyState();
}
void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  ApplyState();
}
// Not guarded like the press: a control switched off while held must still lose its pressed flag.
void Selectable::OnPointerUp(PointerEventData&) {
  pointerDown_ = false;
  ApplyState();
}

void Selectable::Describe(TypeBuilder<Selectable>& t) {
  t.property("interactable", &Selectable::interactable, &Selectable::set_interactable)
      .field("transition", &Selectable::transition)
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("highlightedColor", &Selectable::highlightedColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("colorMultiplier", &Selectable::colorMultiplier);
}

void Button::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::Describe(TypeBuilder<Button>& t) { t.field("onClick", &Button::onClick); }

// ---- toggles ----

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  // Searched on each call, so a change to a toggle's group field counts at once.
  for (Toggle* t : GameObject::FindObjectsOfType<Toggle>())
    if (t->group.get() == this) out.push_back(t);
  return out;
}

bool ToggleGroup::AnyTogglesOn() const {
  for (Toggle* t : toggles())
    if (t->isOn()) return true;
  return false;
}

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& t) { t.field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void Toggle::set_isOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

// Order matters when switching on. isOn_ is set before the others are switched off, because each
// of them runs the check below and may go off only if it finds another toggle on. With A on and B
// being set, A sees B on, goes off and reports false, then B reports true. The notify flag is
// passed along, so a quiet change stays quiet for the whole group.
void Toggle::Set(bool on, bool notify) {
  ToggleGroup* g = group.get();
  if (!on && g && !g->allowSwitchOff && isOn_ && isActiveAndEnabled()) {
    bool another = false;
    for (Toggle* t : g->toggles()) another |= t != this && t->isOn();
    if (!another) return;  // the group keeps one on
  }
  if (on == isOn_) return;
  isOn_ = on;
  ShowGraphic();
  if (on && g)
    for (Toggle* t : g->toggles())
      if (t != this && t->isOn()) t->Set(false, notify);
  if (notify) onValueChanged.Invoke(on);
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.get()) g->tint.a = isOn_ ? 1.0f : 0.0f;
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  // Needed because Set returns early when the value is unchanged, so a toggle still at its default
  // has not drawn its mark yet.
  ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  set_isOn(!isOn_);
}

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.field("graphic", &Toggle::graphic)
      .field("group", &Toggle::group)
      .property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
      .field("onValueChanged", &Toggle::onValueChanged);
}

ENGINE_REGISTER(Selectable, Behaviour);
ENGINE_REGISTER(Button, Selectable);
ENGINE_REGISTER(ToggleGroup, Behaviour);
ENGINE_REGISTER(Toggle, Selectable);

}  // namespace engine
