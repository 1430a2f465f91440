#pragma once
// A drop-down: shows the chosen option in its caption; a click opens a list of the options above
// everything else (its own canvas, sorting order 30000) with a screen-wide blocker behind it; a
// click on an option chooses it, a click elsewhere closes the list.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  std::vector<std::string> options;
  Ref<Text> captionText;
  float itemHeight = 40;  // canvas units per option in the open list
  Event<int> onValueChanged;

  int value() const { return options.empty() ? 0 : std::clamp(value_, 0, int(options.size()) - 1); }
  void set_value(int v);  // clamped to the options; raises onValueChanged when it changes
  void SetValueWithoutNotify(int v);
  void RefreshShownValue();

  void Show();
  void Hide();
  bool expanded() const { return static_cast<bool>(list_); }
  // The open list's option objects, in order (empty when closed).
  std::vector<GameObject*> items() const;

  void Start() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Dropdown>& t);

 private:
  void Set(int v, bool notify);
  void LoadValue(int v) { value_ = v; }  // clamped when read
  int value_ = 0;
  Ref<GameObject> list_, blocker_;
};

// An option of an open drop-down list, and the blocker behind it.
class DropdownItem : public Behaviour, public IPointerDownHandler, public IPointerClickHandler {
 public:
  Ref<Dropdown> owner;
  int index = -1;  // -1: the blocker
  void OnPointerDown(PointerEventData&) override {}  // takes the press from the drop-down
  void OnPointerClick(PointerEventData& e) override;
};

}  // namespace engine
