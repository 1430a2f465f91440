/*
 * Turns mouse, touch and scripted pointer input into handler calls on game objects. Process feeds
 * each frame's input to PointerDown, PointerMove and PointerUp, which find the object under the
 * pointer through Pick, UI before world, and keep a PointerState per pointer id in S(). A press
 * records the press and drag targets, moves act on them, and the release finishes and clears them.
 * Handlers may destroy objects, so targets are held as Ref and read again between calls.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/platform/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {

// `hit` is what lies under the pointer now; `press` and `drag` are fixed at the press and may be
// parents of what was hit. A finger's entry lasts until it is lifted, while the mouse's entry
// stays.
struct PointerState {
  Vec2 pos{0, 0}, pressPos{0, 0};
  bool down = false, dragging = false, eligibleForClick = false, overWorld = false;
  Ref<GameObject> hit, press, drag;
  std::vector<Ref<GameObject>> hover;  // the hit and its parents, deepest first
};

struct State {
  std::map<int, PointerState> pointers;
  Ref<GameObject> selected;
};

// Built on first use, so a static initialiser in another source file cannot reach it too early.
State& S() {
  static State s;
  return s;
}

std::function<GameObject*(const Ray&)>& Picker() {
  static std::function<GameObject*(const Ray&)> p;
  return p;
}
std::function<GameObject*(const Ray&)>& DefaultPicker() {
  static std::function<GameObject*(const Ray&)> p;
  return p;
}

// A Behaviour must also be enabled; other components only need an active object.
bool HandlerLive(const Component* c) {
  if (c->destroying()) return false;
  if (auto* b = dynamic_cast<const Behaviour*>(c)) return b->isActiveAndEnabled();
  return c->gameObject()->activeInHierarchy();
}

// The handlers are collected before any is called, so one that adds components does not disturb
// the loop in Execute.
template <class I>
std::vector<I*> HandlersOn(GameObject* go) {
  std::vector<I*> out;
  if (!go) return out;
  for (const auto& c : go->components())
    if (auto* h = dynamic_cast<I*>(c.get()); h && HandlerLive(c.get())) out.push_back(h);
  return out;
}

// Sends to every handler on `go`; true when there was one.
template <class I, class F>
bool Execute(GameObject* go, F&& f) {
  std::vector<I*> hs = HandlersOn<I>(go);
  for (I* h : hs) {
    // A handler that throws is logged and the next ones still run, so the caller also gets to
    // finish its own state changes.
    try {
      f(h);
    } catch (const std::exception& e) {
      LogError(std::string("pointer event on ") + go->name() + " failed: " + e.what());
    }
  }
  return !hs.empty();
}

// Climbs from `start` to the root. An object whose handlers are all disabled is passed over, so a
// parent may receive the event instead.
template <class I>
GameObject* FindHandler(GameObject* start) {
  for (GameObject* g = start; g; g = g->parent())
    if (!HandlersOn<I>(g).empty()) return g;
  return nullptr;
}

// The event stops at the nearest object with a handler and goes no further up; the result tells
// the caller who took it.
template <class I, class F>
GameObject* ExecuteHierarchy(GameObject* start, F&& f) {
  GameObject* target = FindHandler<I>(start);
  if (target) Execute<I>(target, f);
  return target;
}

PointerEventData Data(int id, const PointerState& s, Vec2 delta) {
  PointerEventData d;
  d.pointerId = id;
  d.position = s.pos;
  d.delta = delta;
  d.pressPosition = s.pressPos;
  d.hit = s.hit.get();
  d.pointerPress = s.press.get();
  d.pointerDrag = s.drag.get();
  d.dragging = s.dragging;
  d.overWorld = s.overWorld;
  return d;
}

bool Contains(const std::vector<Ref<GameObject>>& chain, GameObject* g) {
  return std::any_of(chain.begin(), chain.end(), [g](const Ref<GameObject>& r) { return r.get() == g; });
}

// Only the difference between the old and new chains gets events: moving from A/B to A/C sends
// exit to B and enter to C, and nothing to A. Exits run deepest first, enters outermost first. A
// null hit leaves everything.
void UpdateHover(int id, PointerState& s, GameObject* hit) {
  std::vector<Ref<GameObject>> chain;
  for (GameObject* g = hit; g; g = g->parent()) chain.emplace_back(g);
  PointerEventData d = Data(id, s, {0, 0});
  for (const Ref<GameObject>& old : s.hover)
    if (GameObject* g = old.get(); g && !Contains(chain, g))
      Execute<IPointerExitHandler>(g, [&](IPointerExitHandler* h) { h->OnPointerExit(d); });
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    if (GameObject* g = it->get(); g && !Contains(s.hover, g))
      Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler* h) { h->OnPointerEnter(d); });
  s.hover = std::move(chain);
}

// Overwrites the previous position, so callers work out their delta first.
void Locate(PointerState& s, Vec2 pos) {
  s.pos = pos;
  bool world = false;
  s.hit = Ref<GameObject>(EventSystem::Pick(pos, &world));
  s.overWorld = world;
}

std::string PathOf(const GameObject* g) {
  std::string p = g->name();
  for (const GameObject* q = g->parent(); q; q = q->parent()) p = q->name() + "/" + p;
  return p;
}

bool IsUnder(const GameObject* g, const GameObject* ancestor) {
  for (; g; g = g->parent())
    if (g == ancestor) return true;
  return false;
}

[[maybe_unused]] const bool kRegistered = [] {
  // A reset forgets pointers and selection without sending exit or deselect events, and drops a
  // picker set by SetWorldPicker.
  AddResetHook([] {
    S() = State{};
    EventSystem::enabled = true;
    EventSystem::dragThreshold = 10;
    Picker() = DefaultPicker();
  });
  Input::AddFrameListener([] { EventSystem::Process(); });
  return true;
}();

}  // namespace

void EventSystem::SetWorldPicker(std::function<GameObject*(const Ray&)> picker) {
  Picker() = picker ? std::move(picker) : DefaultPicker();
}
// Also replaces any picker currently set through SetWorldPicker.
void EventSystem::SetDefaultWorldPicker(std::function<GameObject*(const Ray&)> picker) {
  DefaultPicker() = picker;
  Picker() = std::move(picker);
}

// The draw list runs back to front, so the reverse walk finds the frontmost graphic first. A point
// cut off by a mask falls through to whatever is behind.
GameObject* EventSystem::RaycastUI(Vec2 p) {
  std::vector<UIDrawItem> items = ui::DrawList();
  for (auto it = items.rbegin(); it != items.rend(); ++it)
    if (it->graphic->raycastTarget && it->rect.Contains(p) && it->clip.Contains(p)) return it->graphic->gameObject();
  return nullptr;
}

GameObject* EventSystem::Pick(Vec2 p, bool* overWorld) {
  if (overWorld) *overWorld = false;
  if (GameObject* ui = RaycastUI(p)) return ui;
  if (!Picker()) return nullptr;
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  GameObject* g = Picker()(cam->ScreenPointToRay(Vec3(p.x, p.y, 0)));
  if (g && overWorld) *overWorld = true;
  return g;
}

// A mouse without an entry yet is tested directly; otherwise the answer is the hit from the
// pointer's last event. An unknown finger gives false.
bool EventSystem::IsPointerOverUI(int id) {
  if (id == kMousePointer && !S().pointers.count(id)) return RaycastUI(Input::mousePosition()) != nullptr;
  auto it = S().pointers.find(id);
  return it != S().pointers.end() && it->second.hit && !it->second.overWorld;
}

GameObject* EventSystem::currentSelectedGameObject() { return S().selected.get(); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
  GameObject* old = S().selected.get();
  if (old == go) return;
  // Stored before the calls, so handlers asking for the selection already get the new object.
  S().selected = Ref<GameObject>(go);
  if (old) Execute<IDeselectHandler>(old, [](IDeselectHandler* h) { h->OnDeselect(); });
  if (go) Execute<ISelectHandler>(go, [](ISelectHandler* h) { h->OnSelect(); });
}

void EventSystem::PointerDown(Vec2 pos, int id) {
  if (PointerState& old = S().pointers[id]; old.down) PointerUp(old.pos, id);  // a lost release
  // Looked up again because PointerUp erases a finger's entry, which would leave the earlier
  // reference dangling.
  PointerState& s = S().pointers[id];
  Vec2 delta = pos - s.pos;
  Locate(s, pos);
  s.pressPos = pos;
  s.down = true;
  s.dragging = false;
  s.eligibleForClick = true;
  UpdateHover(id, s, s.hit.get());
  GameObject* hit = s.hit.get();
  PointerEventData d = Data(id, s, delta);
  GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler* h) { h->OnPointerDown(d); });
  // An object that handles only clicks still becomes the press target, or PointerUp could never
  // click it.
  if (!pressed) pressed = FindHandler<IPointerClickHandler>(hit);
  s.press = Ref<GameObject>(pressed);
  s.drag = Ref<GameObject>(FindHandler<IDragHandler>(hit));
  // Pressing where nothing can be selected passes null and clears the selection.
  SetSelectedGameObject(FindHandler<ISelectHandler>(hit));
}

void EventSystem::PointerMove(Vec2 pos, int id) {
  PointerState& s = S().pointers[id];
  Vec2 delta = pos - s.pos;
  Locate(s, pos);
  if (s.down || id == kMousePointer) UpdateHover(id, s, s.hit.get());
  if (!s.down) return;
  GameObject* drag = s.drag.get();
  if (!drag) return;
  // Measured from the press position, not per move: with a threshold of 10, going from (100, 100)
  // to (106, 108) is exactly 10 and starts the drag.
  if (!s.dragging && glm::length(pos - s.pressPos) >= dragThreshold) {
    s.dragging = true;
    PointerEventData d = Data(id, s, delta);
    Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler* h) { h->OnBeginDrag(d); });
    // When a parent takes the drag, such as a scrolling area around a button, the button is
    // released and loses its click. If one object is both, a click can still follow.
    if (GameObject* press = s.press.get(); press && press != drag) {
      Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
      s.press.reset();
      s.eligibleForClick = false;
    }
  }
  // Read again, since OnBeginDrag may have destroyed the target. The move that starts a drag also
  // sends the first OnDrag.
  if (s.dragging && (drag = s.drag.get())) {
    PointerEventData d = Data(id, s, delta);
    Execute<IDragHandler>(drag, [&](IDragHandler* h) { h->OnDrag(d); });
  }
}

void EventSystem::PointerUp(Vec2 pos, int id) {
  PointerState& s = S().pointers[id];
  if (!s.down) return;
  // A release at a new place first counts as a move, so hover and drag catch up before the final
  // events.
  if (pos != s.pos) PointerMove(pos, id);
  else Locate(s, pos);
  PointerEventData d = Data(id, s, {0, 0});
  GameObject* press = s.press.get();
  if (press) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler* h) { h->OnPointerUp(d); });
  // The click needs the release to resolve to the pressed object: sliding off cancels it, while a
  // release over a child without its own click handler still counts.
  if (press && s.eligibleForClick && FindHandler<IPointerClickHandler>(s.hit.get()) == press)
    Execute<IPointerClickHandler>(press, [&](IPointerClickHandler* h) { h->OnPointerClick(d); });
  if (GameObject* drag = s.drag.get(); drag && s.dragging)
    Execute<IEndDragHandler>(drag, [&](IEndDragHandler* h) { h->OnEndDrag(d); });
  s.down = s.dragging = s.eligibleForClick = false;
  s.press.reset();
  s.drag.reset();
  if (id != kMousePointer) {
    UpdateHover(id, s, nullptr);  // a finger leaves when lifted
    // Ends the life of `s`; nothing may use it after this.
    S().pointers.erase(id);
  }
}

void EventSystem::DragAt(Vec2 from, Vec2 to, int steps) {
  PointerDown(from);
  steps = std::max(1, steps);
  // With 4 steps the moves go to 25, 50, 75 and 100 percent of the way.
  for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (float(i) / float(steps)));
  PointerUp(to);
}

void EventSystem::ScrollAt(Vec2 pos, Vec2 notches) {
  PointerEventData d;
  d.pointerId = kMousePointer;
  d.position = pos;
  d.scrollDelta = notches;
  d.hit = Pick(pos, &d.overWorld);
  ExecuteHierarchy<IScrollHandler>(d.hit, [&](IScrollHandler* h) { h->OnScroll(d); });
}

void EventSystem::Process() {
  if (!enabled) return;
  if (Vec2 w = Input::mouseScrollDelta(); w != Vec2(0, 0)) ScrollAt(Input::mousePosition(), w);
  for (const Touch& t : Input::touches()) {
    switch (t.phase) {
      case TouchPhase::Began: PointerDown(t.position, t.fingerId); break;
      case TouchPhase::Moved: PointerMove(t.position, t.fingerId); break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: PointerUp(t.position, t.fingerId); break;
      case TouchPhase::Stationary: break;
    }
  }
  if (Input::mouseAsTouch) return;
  Vec2 m = Input::mousePosition();
  auto it = S().pointers.find(kMousePointer);
  // A still mouse is skipped, so its hover is not worked out again every frame.
  if (it == S().pointers.end() || it->second.pos != m) PointerMove(m, kMousePointer);
  if (Input::GetMouseButtonDown(0)) PointerDown(m, kMousePointer);
  if (Input::GetMouseButtonUp(0)) PointerUp(m, kMousePointer);
}

// A rectangle wins over colliders, and the object's own colliders over its children's. The centre
// is that of the combined box, so boxes spanning x 0 to 2 and 4 to 6 give 3, a point in neither.
std::optional<Vec2> EventSystem::ScreenCenter(const GameObject* go) {
  if (!go) return std::nullopt;
  if (auto* rt = go->GetComponent<RectTransform>()) return rt->screenRect().center();
  std::vector<Collider*> cs = go->GetComponents<Collider>();
  if (cs.empty()) cs = go->GetComponentsInChildren<Collider>();
  Camera* cam = Camera::main();
  if (cs.empty() || !cam) return std::nullopt;
  Bounds b = cs[0]->bounds();
  for (Collider* c : cs) {
    Bounds o = c->bounds();
    b.Encapsulate(o.min());
    b.Encapsulate(o.max());
  }
  Vec3 sp = cam->WorldToScreenPoint(b.center);
  if (sp.z <= 0) return std::nullopt;  // behind the camera
  return Vec2(sp.x, sp.y);
}

// Returns the first obstacle found, or an empty string when a tap would arrive. The last check
// accepts a hit on a child, such as a label, as well as on a parent.
std::string EventSystem::TapProblem(const GameObject* go) {
  if (!go) return "there is no such object";
  if (!go->activeInHierarchy()) return PathOf(go) + " is not active";
  for (const GameObject* g = go; g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>(); c && !c->enabled()) return "its canvas " + PathOf(g) + " is off";
  if (const Selectable* s = go->GetComponent<Selectable>(); s && !s->IsInteractable())
    return PathOf(go) + " is not interactable";
  std::optional<Vec2> c = ScreenCenter(go);
  if (!c) return PathOf(go) + " has no rectangle or collider to tap";
  if (c->x < 0 || c->y < 0 || c->x > float(Screen::width()) || c->y > float(Screen::height()))
    return PathOf(go) + " is off screen";
  GameObject* hit = Pick(*c);
  if (!hit) return "nothing at the centre of " + PathOf(go) + " takes pointer events";
  if (!IsUnder(hit, go) && !IsUnder(go, hit)) return PathOf(go) + " is covered by " + PathOf(hit);
  return {};
}

bool EventSystem::Tap(const GameObject* go, std::string* why) {
  std::string problem = TapProblem(go);
  if (!problem.empty()) {
    if (why) *why = problem;
    return false;
  }
  // ScreenCenter has a value here, because TapProblem reports an object without one.
  TapAt(*ScreenCenter(go));
  return true;
}

}  // namespace engine
