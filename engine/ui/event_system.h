#pragma once
// Pointer events for UI elements and world objects.
//
// Each frame, right after input is read (in the frame's begin step), every pointer is hit-tested:
// each touch (the mouse is touch 0 when Input::mouseAsTouch is on), else the mouse. The hit is the
// front-most raycast-target graphic on an active object under enabled canvases: higher sorting
// order first, then later in the hierarchy. Any such graphic blocks what is below it, whether or
// not it handles anything. When no UI element is hit, the world picker (a camera ray from
// Camera::main()) may name a world object.
//
// The mouse wheel sends scroll events to what is under the mouse.
// Events go to the hit object, or bubble up to the nearest parent with a handler: down when
// pressed, up when released, click when released over the element that took the down, drag begin
// (after the pointer moved dragThreshold pixels), drag, drag end; enter and exit as the pointer
// comes over and leaves an object and its parents (touches enter on press and exit on release).
// A drag taken by another element than the pressed one ends the press: no click follows.
// Handlers are components (enabled, on active objects) that implement the interfaces below.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/gameobject.h"
#include "engine/core/math.h"

namespace engine {

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0, 0};
  Vec2 delta{0, 0};          // since the last event of this pointer
  Vec2 pressPosition{0, 0};
  GameObject* hit = nullptr;           // what the pointer is over now (UI or world)
  GameObject* pointerPress = nullptr;  // what took the down
  GameObject* pointerDrag = nullptr;   // what takes the drag
  bool dragging = false;
  bool overWorld = false;              // the hit is a world object, not a UI element
  Vec2 scrollDelta{0, 0};              // wheel notches, for scroll events
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
// The mouse wheel over an element (desktop).
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// The selected object (an input field being edited) is the last pressed one that handles these.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

class EventSystem {
 public:
  static inline bool enabled = true;
  static inline float dragThreshold = 10;  // pixels
  // The pointer id the programmatic helpers use; apart from touches and the mouse.
  static constexpr int kScriptedPointer = -100;
  static constexpr int kMousePointer = -1;

  // Names the world object a camera ray meets (null for none). Physics installs the default (the
  // nearest collider's object); a picker set here replaces it until ResetAll or until null is set.
  static void SetWorldPicker(std::function<GameObject*(const Ray&)> picker);
  static void SetDefaultWorldPicker(std::function<GameObject*(const Ray&)> picker);

  // The front-most raycast-target UI element at a screen point, or null.
  static GameObject* RaycastUI(Vec2 screen);
  // The UI element, else the world object, at a screen point.
  static GameObject* Pick(Vec2 screen, bool* overWorld = nullptr);
  static bool IsPointerOverUI(int pointerId);

  static GameObject* currentSelectedGameObject();
  static void SetSelectedGameObject(GameObject* go);

  // Reads this frame's touches or mouse (called after input each frame).
  static void Process();

  // A pointer driven by code, applied at once (scenario runner, tests).
  static void PointerDown(Vec2 screen, int pointerId = kScriptedPointer);
  static void PointerMove(Vec2 screen, int pointerId = kScriptedPointer);
  static void PointerUp(Vec2 screen, int pointerId = kScriptedPointer);
  static void TapAt(Vec2 screen) {
    PointerDown(screen);
    PointerUp(screen);
  }
  // The wheel turned over a point: a scroll event to the nearest handler there.
  static void ScrollAt(Vec2 screen, Vec2 notches);
  // Press at `from`, move to `to` in `steps` equal moves, release.
  static void DragAt(Vec2 from, Vec2 to, int steps = 10);

  // The screen point at the centre of a UI element (its rectangle) or of a world object (its
  // colliders' bounds, through the main camera); nothing when it has neither.
  static std::optional<Vec2> ScreenCenter(const GameObject* go);
  // Why a tap on `go` would not reach it: inactive, its canvas off, not interactable, off screen,
  // or covered by another element (named). Empty when it would.
  static std::string TapProblem(const GameObject* go);
  // Taps the centre of `go`; false (with the reason in `why`) when TapProblem says no.
  static bool Tap(const GameObject* go, std::string* why = nullptr);
};

}  // namespace engine
