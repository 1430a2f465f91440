#pragma once
// Controls a pointer can operate: the shared interactable flag and colour tint, buttons and
// toggles.
#include "engine/core/reflect.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/core/event.h"

namespace engine {

enum class SelectionState { Normal, Highlighted, Pressed, Disabled };
enum class Transition { None = 0, ColorTint = 1 };

// Tints its target graphic (its own graphic unless set) by state. A control that is not
// interactable still takes (and so blocks) pointer events but does nothing with them.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler {
 public:
  Transition transition = Transition::ColorTint;
  Ref<Graphic> targetGraphic;
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  float colorMultiplier = 1;

  bool interactable() const { return interactable_; }
  void set_interactable(bool on);
  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  SelectionState currentSelectionState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  static void Describe(TypeBuilder<Selectable>& t);

 protected:
  void ApplyState();
  bool pointerInside_ = false;
  bool pointerDown_ = false;

 private:
  bool interactable_ = true;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<> onClick;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Button>& t);
};

class Toggle;

// At most one of its toggles is on; with allowSwitchOff also none.
class ToggleGroup : public Behaviour {
 public:
  bool allowSwitchOff = false;
  std::vector<Toggle*> toggles() const;  // live toggles of the group, in scene order
  bool AnyTogglesOn() const;
  static void Describe(TypeBuilder<ToggleGroup>& t);
};

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  Ref<Graphic> graphic;  // the check mark, shown while on
  Ref<ToggleGroup> group;
  Event<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  void set_isOn(bool on);  // raises onValueChanged when it changes
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Toggle>& t);

 private:
  void Set(bool on, bool notify);
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
