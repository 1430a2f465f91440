#pragma once
// A scroll view: dragging inside the viewport moves the content along the enabled axes. With
// Clamped movement the content never leaves a gap inside the viewport; Unrestricted lets it go
// anywhere. normalizedPosition is 0 at the content's left/bottom edge and 1 at its right/top.
// The content should be a child of the viewport. Content that a script moves is kept in bounds
// and followed by the scroll bars at the end of the frame, as a drag is at once.
#include "engine/ui/slider.h"

namespace engine {

enum class MovementType { Unrestricted = 0, Clamped = 2 };

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // its own rectangle when empty
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Clamped;
  float scrollSensitivity = 40;  // canvas units a wheel notch moves the content
  Ref<Scrollbar> horizontalScrollbar;
  Ref<Scrollbar> verticalScrollbar;
  Event<> onValueChanged;  // after the content moved

  Vec2 normalizedPosition() const;
  void set_normalizedPosition(Vec2 n);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void set_horizontalNormalizedPosition(float v) { set_normalizedPosition({v, normalizedPosition().y}); }
  void set_verticalNormalizedPosition(float v) { set_normalizedPosition({normalizedPosition().x, v}); }

  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

  static void Describe(TypeBuilder<ScrollRect>& t);

 private:
  RectTransform* View() const;
  // The content's rectangle in the viewport's units, relative to the viewport's pivot.
  Rect ContentInView() const;
  void MoveContentTo(Vec2 anchored);
  void SyncScrollbars();
  void ClampContent();
  Vec2 dragStartPointer_{0, 0};
  Vec2 dragStartContent_{0, 0};
  bool dragging_ = false;
  bool syncing_ = false;
  Vec2 seen_{0, 0};  // the content's position when this view last moved it or looked
  int hListener_ = 0, vListener_ = 0;
};

}  // namespace engine
