#pragma once
// A one-line text entry. A press selects it for editing; while selected it takes the frame's
// typed text (Input::inputString): characters are added up to characterLimit (0: no limit), a
// backspace removes the last one, return ends the edit. Selecting something else also ends it.
// Ending raises onEndEdit with the text.
#include <string>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class InputField : public Selectable, public ISelectHandler, public IDeselectHandler {
 public:
  int characterLimit = 0;
  Ref<Text> textComponent;  // shows the text
  Ref<Graphic> placeholder;  // shown while the text is empty
  Event<std::string> onValueChanged;
  Event<std::string> onEndEdit;

  const std::string& text() const { return text_; }
  void set_text(std::string t);  // cut to the limit; raises onValueChanged when it changes
  void SetTextWithoutNotify(std::string t);
  bool isFocused() const { return focused_; }

  void ActivateInputField();
  void DeactivateInputField();  // ends the edit
  // Applies typed text as if it came from the keyboard ('\b' backspace, '\n' return).
  void ProcessTyped(std::string_view typed);

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnSelect() override;
  void OnDeselect() override;
  static void Describe(TypeBuilder<InputField>& t);

 private:
  void Set(std::string t, bool notify);
  void Show();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
