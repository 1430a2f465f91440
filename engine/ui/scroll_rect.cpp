/*
 * Scrolls a content rectangle behind a viewport and keeps two optional scroll bars in step with
 * it. Drags, the wheel, the bars and set_normalizedPosition all end in MoveContentTo, which
 * applies the axis switches, clamps, and then tells the bars and listeners. A position changed
 * from outside is noticed in LateUpdate by comparing it with seen_, the last position this view
 * knows. The bars both drive the view and are driven by it, so syncing_ breaks that loop. The bar
 * listeners live from OnEnable to OnDisable.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>

#include "engine/core/gameobject.h"

ENGINE_ENUM_NAMES(engine::MovementType, {"Unrestricted", engine::MovementType::Unrestricted},
               {"Clamped", engine::MovementType::Clamped});

namespace engine {

// Null when neither rectangle exists, so callers check the result.
RectTransform* ScrollRect::View() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Converts two opposite corners of the content's screen rectangle into viewport units. Without a
// view or content the result is an empty rectangle, whose zero size makes SyncScrollbars leave the
// bar sizes alone.
Rect ScrollRect::ContentInView() const {
  RectTransform* v = View();
  RectTransform* c = content.get();
  if (!v || !c) return {};
  Rect s = c->screenRect();
  return Rect::MinMax(v->ScreenToLocal(s.min()), v->ScreenToLocal(s.max()));
}

// Room is how much longer the content is than the view. With a view from 0 to 100 and content from
// -50 to 250, room is 200 and the position 50 / 200 = 0.25. An axis without room reads 0, which
// also avoids dividing by zero.
Vec2 ScrollRect::normalizedPosition() const {
  RectTransform* v = View();
  if (!v || !content) return {0, 0};
  Rect view = v->rect(), c = ContentInView();
  Vec2 out;
  for (int a = 0; a < 2; ++a) {
    float room = c.size()[a] - view.size()[a];
    out[a] = room > 0 ? (view.min()[a] - c.min()[a]) / room : 0;
  }
  return out;
}

// The inverse of normalizedPosition: it finds where the content's lower edge has to be and shifts
// anchoredPosition by the difference, so the content's own anchors and pivot need not be known.
// For 0.25 with a room of 200 and the view starting at 0, the edge goes to -50.
void ScrollRect::set_normalizedPosition(Vec2 n) {
  RectTransform* v = View();
  RectTransform* c = content.get();
  if (!v || !c) return;
  Rect view = v->rect(), in = ContentInView();
  Vec2 pos = c->anchoredPosition();
  // Units of the content's parent per viewport unit (1 when the viewport is the parent).
  GameObject* parent = c->gameObject()->parent();
  RectTransform* prt = parent ? parent->GetComponent<RectTransform>() : nullptr;
  Vec2 k = prt ? v->screenScale() / prt->screenScale() : Vec2(1, 1);
  for (int a = 0; a < 2; ++a) {
    float room = in.size()[a] - view.size()[a];
    if (room <= 0) continue;
    float wantMin = view.min()[a] - n[a] * room;
    pos[a] += (wantMin - in.min()[a]) * k[a];
  }
  MoveContentTo(pos);
}

// A disabled axis keeps its old coordinate whoever asks for the move, scroll bars and
// set_normalizedPosition included.
void ScrollRect::MoveContentTo(Vec2 anchored) {
  RectTransform* c = content.get();
  if (!c) return;
  Vec2 old = c->anchoredPosition();
  Vec2 next(horizontal ? anchored.x : old.x, vertical ? anchored.y : old.y);
  c->set_anchoredPosition(next);
  ClampContent();
  // Read back after clamping, so LateUpdate does not take this move for one made by a script.
  seen_ = c->anchoredPosition();
  if (seen_ != old) {
    SyncScrollbars();
    onValueChanged.Invoke();
  }
}

void ScrollRect::ClampContent() {
  if (movementType != MovementType::Clamped) return;
  Vec2 n = normalizedPosition();
  Vec2 clamped = glm::clamp(n, Vec2(0, 0), Vec2(1, 1));
  if (clamped == n) return;
  // Placed at the edge through the unclamped path.
  movementType = MovementType::Unrestricted;
  // This leads back through MoveContentTo into ClampContent, which returns at once while the type
  // is Unrestricted. Otherwise a rounding error that leaves the position just outside 0 to 1 could
  // recurse again.
  set_normalizedPosition(clamped);
  movementType = MovementType::Clamped;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c || c->anchoredPosition() == seen_) return;
  ClampContent();  // a clamp moves it through MoveContentTo, which tells the bars and listeners
  // Equal here means the clamp has already moved and reported the content; a position that was
  // within bounds is reported below.
  if (c->anchoredPosition() == seen_) return;
  seen_ = c->anchoredPosition();
  SyncScrollbars();
  onValueChanged.Invoke();
}

// Without syncing_ a stepped bar would pull the content to its own steps: at 0.3 a bar with 5
// steps snaps to 0.25, and its listener would scroll the view there.
void ScrollRect::SyncScrollbars() {
  Vec2 n = normalizedPosition();
  RectTransform* v = View();
  Rect view = v ? v->rect() : Rect{}, c = ContentInView();
  // The bars tell their own listeners; this view ignores them while it sets them.
  syncing_ = true;
  if (Scrollbar* h = horizontalScrollbar.get()) {
    if (c.width > 0) h->set_size(std::min(1.0f, view.width / c.width));
    h->set_value(n.x);
  }
  if (Scrollbar* s = verticalScrollbar.get()) {
    if (c.height > 0) s->set_size(std::min(1.0f, view.height / c.height));
    s->set_value(n.y);
  }
  syncing_ = false;
}

void ScrollRect::OnEnable() {
  if (Scrollbar* h = horizontalScrollbar.get())
    hListener_ = h->onValueChanged.AddListener([this](float v) {
      if (!syncing_) set_horizontalNormalizedPosition(v);
    });
  if (Scrollbar* s = verticalScrollbar.get())
    vListener_ = s->onValueChanged.AddListener([this](float v) {
      if (!syncing_) set_verticalNormalizedPosition(v);
    });
  // The starting position counts as known, so the first LateUpdate does not report it as a change.
  if (RectTransform* c = content.get()) seen_ = c->anchoredPosition();
  SyncScrollbars();
}

void ScrollRect::OnDisable() {
  if (Scrollbar* h = horizontalScrollbar.get()) h->onValueChanged.RemoveListener(hListener_);
  if (Scrollbar* s = verticalScrollbar.get()) s->onValueChanged.RemoveListener(vListener_);
  dragging_ = false;
}

// The bar listeners capture this view, so they must be gone before it is.
void ScrollRect::OnDestroy() { OnDisable(); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  RectTransform* v = View();
  if (!v || !content) return;
  dragging_ = true;
  dragStartPointer_ = e.pressPosition;  // the content follows the finger from where it went down
  dragStartContent_ = content->anchoredPosition();
}

// Works from the drag's start rather than adding up steps, so a pointer that overshoots a clamped
// edge must come back before the content follows again. Screen distance is divided by the parent's
// scale: 60 pixels at scale 2 move the content 30 units.
void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  RectTransform* parent =
      content->gameObject()->parent() ? content->gameObject()->parent()->GetComponent<RectTransform>() : nullptr;
  Vec2 scale = parent ? parent->screenScale() : Vec2(1, 1);
  MoveContentTo(dragStartContent_ + (e.position - dragStartPointer_) / scale);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& e) {
  // During a drag the next OnDrag would overwrite a wheel move, since it places the content from
  // the drag's start.
  if (!content || dragging_) return;
  Vec2 d = e.scrollDelta;
  if (!vertical && d.x == 0) d.x = d.y;  // a plain wheel scrolls a sideways list
  // The wheel turned up (away from you) shows what is further up: the content moves down.
  MoveContentTo(content->anchoredPosition() + Vec2(-d.x, -d.y) * scrollSensitivity);
}

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.field("content", &ScrollRect::content)
      .field("viewport", &ScrollRect::viewport)
      .field("horizontal", &ScrollRect::horizontal)
      .field("vertical", &ScrollRect::vertical)
      .field("movementType", &ScrollRect::movementType)
      .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
      .field("horizontalScrollbar", &ScrollRect::horizontalScrollbar)
      .field("verticalScrollbar", &ScrollRect::verticalScrollbar)
      .field("onValueChanged", &ScrollRect::onValueChanged);
}

ENGINE_REGISTER(ScrollRect, Behaviour);

}  // namespace engine
