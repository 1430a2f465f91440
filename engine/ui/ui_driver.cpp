/*
 * Reads and operates UI controls for callers that hold only a GameObject. The reading functions
 * probe the object for one component type after another and answer nullopt when none fits or the
 * object is null. SetValue and TypeInto find the control, pass it through Usable and then work it
 * through its own methods, so they return either an empty string for success or a sentence saying
 * why nothing was done.
 */
#include "engine/ui/ui_driver.h"

#include "engine/core/gameobject.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"

namespace engine::ui {

namespace {
// The checks go from the widest cause to the narrowest, so an inactive object is reported as
// inactive even when its control is switched off too.
std::string Usable(const GameObject* go, const Selectable* s) {
  if (!go->activeInHierarchy()) return go->name() + " is not active";
  if (!s->isActiveAndEnabled()) return go->name() + ": its control is switched off";
  if (!s->interactable()) return go->name() + " is not interactable";
  return {};
}
}  // namespace

std::optional<bool> Interactable(const GameObject* go) {
  if (!go) return std::nullopt;
  if (const Selectable* s = go->GetComponent<Selectable>()) return s->interactable();
  return std::nullopt;
}

std::optional<std::string> TextOf(const GameObject* go) {
  if (!go) return std::nullopt;
  if (const Text* t = go->GetComponent<Text>()) return t->text;
  if (const InputField* f = go->GetComponent<InputField>()) return f->text();
  return std::nullopt;
}

std::optional<float> ValueOf(const GameObject* go) {
  if (!go) return std::nullopt;
  // Image comes last, so a slider object that also carries an Image reports the slider's value and
  // not the fill amount.
  if (const Slider* s = go->GetComponent<Slider>()) return s->value();
  if (const Scrollbar* s = go->GetComponent<Scrollbar>()) return s->value();
  if (const Dropdown* d = go->GetComponent<Dropdown>()) return float(d->value());
  if (const Toggle* t = go->GetComponent<Toggle>()) return t->isOn() ? 1.0f : 0.0f;
  if (const Image* i = go->GetComponent<Image>()) return i->fillAmount();
  return std::nullopt;
}

std::string SetValue(GameObject* go, float value) {
  if (!go) return "there is no such object";
  Selectable* control = nullptr;
  // Other Selectables on the object, such as an input field, are passed over; the first of the
  // four value controls is the one moved.
  for (Selectable* s : go->GetComponents<Selectable>())
    if (dynamic_cast<Slider*>(s) || dynamic_cast<Scrollbar*>(s) || dynamic_cast<Dropdown*>(s) ||
        dynamic_cast<Toggle*>(s)) {
      control = s;
      break;
    }
  if (!control) return go->name() + " has no slider, scroll bar, drop-down or toggle";
  if (std::string p = Usable(go, control); !p.empty()) return p;
  if (auto* s = dynamic_cast<Slider*>(control)) s->set_value(value);
  else if (auto* b = dynamic_cast<Scrollbar*>(control)) b->set_value(value);
  else if (auto* d = dynamic_cast<Dropdown*>(control)) {
    int i = int(value);
    // Converting back to float catches fractions: 2.5 becomes 2, which differs, so it is refused.
    // With three options only 0, 1 and 2 pass.
    if (float(i) != value || i < 0 || i >= int(d->options.size()))
      return go->name() + " has no option " + std::to_string(value) + " (it has " +
             std::to_string(d->options.size()) + ")";
    d->set_value(i);
  } else if (auto* t = dynamic_cast<Toggle*>(control)) {
    if (value != 0 && value != 1) return "a toggle takes 0 or 1";
    t->set_isOn(value == 1);
  }
  return {};
}

std::string TypeInto(GameObject* go, std::string_view text) {
  if (!go) return "there is no such object";
  InputField* f = go->GetComponent<InputField>();
  if (!f) return go->name() + " has no input field";
  if (std::string p = Usable(go, f); !p.empty()) return p;
  f->ActivateInputField();
  f->ProcessTyped(text);
  f->DeactivateInputField();
  return {};
}

}  // namespace engine::ui
