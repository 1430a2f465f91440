/*
 * Keeps the edited text, its display and the focus state of a text field in step. Text changes
 * pass through Set, which applies the limit, refreshes the display and then notifies. Selection
 * and focus drive each other: being selected starts the edit and being deselected ends it, so both
 * directions are guarded against repeating themselves.
 */
#include "engine/ui/input_field.h"

#include "engine/core/gameobject.h"
#include "engine/input/input.h"
#include "engine/ui/utf8.h"

namespace engine {

void InputField::set_text(std::string t) { Set(std::move(t), true); }
void InputField::SetTextWithoutNotify(std::string t) { Set(std::move(t), false); }

void InputField::Set(std::string t, bool notify) {
  // The limit counts decoded characters, not bytes, so a multi-byte character is not cut in half.
  if (characterLimit > 0 && utf8::Length(t) > size_t(characterLimit)) t = utf8::Prefix(t, size_t(characterLimit));
  bool changed = t != text_;
  text_ = std::move(t);
  Show();
  // Raised last, so a listener that reads text() already sees the new value.
  if (notify && changed) onValueChanged.Invoke(text_);
}

void InputField::Show() {
  if (Text* t = textComponent.get()) t->text = text_;
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // When the call comes from OnSelect with this object already selected, the check avoids
  // selecting it again.
  if (EventSystem::currentSelectedGameObject() != gameObject()) EventSystem::SetSelectedGameObject(gameObject());
  focused_ = true;
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection changes: the deselect calls back into this method, which then
  // returns at once, and onEndEdit is raised a single time.
  focused_ = false;
  if (EventSystem::currentSelectedGameObject() == gameObject()) EventSystem::SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::ProcessTyped(std::string_view typed) {
  if (!focused_) return;
  // Edits a copy, so a batch raises onValueChanged at most once. With no limit, "ab" plus
  // "c\bd\nx" becomes "abd"; the return ends the edit and drops the x.
  std::string t = text_;
  for (uint32_t cp : utf8::Decode(typed)) {
    if (cp == '\b') {
      t = utf8::DropLast(t);
    } else if (cp == '\n' || cp == '\r') {
      set_text(t);
      DeactivateInputField();
      return;
    } else if (cp >= 0x20 && cp != 0x7f) {
      // Skips the character but keeps reading, since a later backspace or return must still take
      // effect.
      if (characterLimit > 0 && utf8::Length(t) >= size_t(characterLimit)) continue;
      utf8::Append(t, cp);
    }
  }
  set_text(t);
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void InputField::OnDisable() {
  // Ends a running edit first, so onEndEdit is raised before the base class is disabled.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::Update() {
  if (focused_ && !Input::inputString().empty()) ProcessTyped(Input::inputString());
}

void InputField::OnSelect() { ActivateInputField(); }
void InputField::OnDeselect() { DeactivateInputField(); }

// text is written through SetTextWithoutNotify, so setting it by reflection raises no
// onValueChanged.
void InputField::Describe(TypeBuilder<InputField>& t) {
  t.field("characterLimit", &InputField::characterLimit)
      .field("textComponent", &InputField::textComponent)
      .field("placeholder", &InputField::placeholder)
      .property("text", &InputField::text, &InputField::SetTextWithoutNotify)
      .field("onValueChanged", &InputField::onValueChanged)
      .field("onEndEdit", &InputField::onEndEdit);
}

ENGINE_REGISTER(InputField, Selectable);

}  // namespace engine
