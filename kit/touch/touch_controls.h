#pragma once
// On-screen touch controls. Each sits on a UI object with a RectTransform and a raycast-target
// graphic (an Image, transparent for a look pad) under a Canvas. A control works only while it
// is enabled, its object active and every canvas above it switched on; otherwise it produces
// nothing, and a control that was producing stops at once.
//
// Fingers: a touch that begins on a control (it is the front-most element under the finger) is
// that control's until lifted. A stick follows the first such finger and ignores the others; a
// pad follows the first one still down, so a second finger takes over when the first lifts.
// Pointers driven by code (EventSystem::PointerDown / DragAt), and the mouse when it is not
// standing in for touch 0, arrive through pointer events instead. While the pointer is locked
// (desktop play) the mouse looks and fires by itself, and no control takes it.
//
// The controls' canvas (content/prefabs/ui/touch_controls.json, "CFCanvas") draws at sorting
// order -1, behind the scene's own canvases, so its full-screen look pad only gets the touches
// no other element takes.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"

namespace kit {

namespace touch_detail {
class Hub;
}

// A look pad: while its finger moves, the look axes for that frame are the finger's movement
// since the last frame, in canvas units (pixels of the 1280x720 layout), times `sensitivity`:
// right gives "Mouse X" > 0, up gives "Mouse Y" > 0. Zero on a frame the finger does not move.
class TouchPad : public engine::Behaviour,
                 public engine::IPointerDownHandler,
                 public engine::IDragHandler,
                 public engine::IPointerUpHandler {
 public:
  float sensitivity = 0.1f;  // axis units per canvas unit of movement
  std::string horizontalAxis = "Mouse X";
  std::string verticalAxis = "Mouse Y";

  // The finger (touch id) it follows, or -1; the last frame's output.
  int fingerId() const { return fingers_.empty() ? -1 : fingers_.front(); }
  engine::Vec2 output() const { return output_; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<TouchPad>& t);

 private:
  friend class touch_detail::Hub;
  std::vector<int> fingers_;  // fingers that began on it and are down, first come first
  int scripted_ = 0;          // a code-driven pointer id while one is down on it, else 0
  engine::Vec2 pending_{0, 0};
  engine::Vec2 output_{0, 0};
};

// A button producing a named button and/or a key while a pointer holds it (down on it until up
// or cancel; with several fingers on it, until the last lets go). Disabled, deactivated or with its canvas off it releases at once and produces
// nothing; if the finger is still down when it comes back, it presses again.
class TouchButton : public engine::Behaviour,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
 public:
  std::string buttonName;  // e.g. "Fire1", "Jump", "key"; empty for none

  // A key name as Input::KeyFromName reads it ("P", "R", "space"); empty for none. Setting an
  // unknown name throws engine::ContentError.
  const std::string& keyName() const { return keyName_; }
  void set_keyName(std::string k);

  // Held now (a pointer is on it and it is live), as the controls see it this frame.
  bool pressed() const { return producing_; }

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<TouchButton>& t);

 private:
  friend class touch_detail::Hub;
  void Produce(bool on);
  void Tick();
  std::string keyName_;
  std::vector<int> pointers_;  // pointers down on it
  bool producing_ = false;
  // What a press holds, so a rename while held releases the right names.
  std::string heldButton_, heldKey_;
};

// A stick: the offset of its finger from the centre of its rectangle, clamped to `radius`
// (canvas units), scaled to -1..1 on "Horizontal" and "Vertical"; 0 when released. An optional
// `knob` follows the clamped offset.
class TouchJoystick : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IDragHandler,
                      public engine::IPointerUpHandler {
 public:
  float radius = 60;
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  engine::Ref<engine::RectTransform> knob;

  int fingerId() const { return finger_; }
  engine::Vec2 output() const { return output_; }

  void Awake() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<TouchJoystick>& t);

 private:
  friend class touch_detail::Hub;
  void Follow(engine::Vec2 screen);
  void Center();
  int finger_ = -1;
  int scripted_ = 0;
  engine::Vec2 output_{0, 0};
};

// True when `c` is on an active object below canvases that are all switched on.
bool ControlLive(const engine::Behaviour* c);

}  // namespace kit
