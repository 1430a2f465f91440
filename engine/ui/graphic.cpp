/*
 * Resolves where a graphic sits on screen, works out the visible part of a filled image, and
 * describes the graphic, image, mask and outline components to the reflection system. An image
 * takes its rectangle from Graphic::screenRect and then cuts it by its fill settings.
 */
#include "engine/ui/graphic.h"

#include <algorithm>

#include "engine/core/gameobject.h"

ENGINE_ENUM_NAMES(engine::ImageType, {"Simple", engine::ImageType::Simple}, {"Sliced", engine::ImageType::Sliced},
               {"Tiled", engine::ImageType::Tiled}, {"Filled", engine::ImageType::Filled});
ENGINE_ENUM_NAMES(engine::FillMethod, {"Horizontal", engine::FillMethod::Horizontal},
               {"Vertical", engine::FillMethod::Vertical}, {"Radial90", engine::FillMethod::Radial90},
               {"Radial180", engine::FillMethod::Radial180}, {"Radial360", engine::FillMethod::Radial360});

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }
Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

// The result is an empty rectangle at the origin when neither the object nor an ancestor has a
// RectTransform.
Rect Graphic::screenRect() const {
  if (RectTransform* rt = rectTransform()) return rt->screenRect();
  // No rectangle of its own: the nearest one above.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (RectTransform* rt = g->GetComponent<RectTransform>()) return rt->screenRect();
  return {};
}

// tint is left out of the described fields; it is a run-time factor that drawColor multiplies in.
void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}

void Image::set_fillAmount(float f) { fillAmount_ = std::clamp(f, 0.0f, 1.0f); }

// For types other than Filled, the fill settings are ignored and the whole rectangle is returned.
Rect Image::FilledRect() const {
  Rect r = screenRect();
  if (type != ImageType::Filled) return r;
  if (fillMethod == FillMethod::Horizontal) {
    float w = r.width * fillAmount_;
    // Origin 1 keeps the right edge fixed: x 100, width 200 and fill 0.25 give w = 50 starting at
    // x = 250. Other origins keep the left edge.
    return {fillOrigin == 1 ? r.x + r.width - w : r.x, r.y, w, r.height};
  }
  if (fillMethod == FillMethod::Vertical) {
    float h = r.height * fillAmount_;
    // Rectangles have y up, so origin 1 keeps the top edge and other values keep the bottom.
    return {r.x, fillOrigin == 1 ? r.y + r.height - h : r.y, r.width, h};
  }
  return r;  // radial fills cover a sector of the whole rectangle
}

// fillAmount is described through its setter, so values written by reflection are clamped like
// those set in code.
void Image::Describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .property("fillAmount", &Image::fillAmount, &Image::set_fillAmount);
}

void Mask::Describe(TypeBuilder<Mask>& t) { t.field("showMaskGraphic", &Mask::showMaskGraphic); }

void Outline::Describe(TypeBuilder<Outline>& t) {
  t.field("effectColor", &Outline::effectColor)
      .field("effectDistance", &Outline::effectDistance)
      .field("useGraphicAlpha", &Outline::useGraphicAlpha);
}

ENGINE_REGISTER(Graphic, Behaviour);
ENGINE_REGISTER(Image, Graphic);
ENGINE_REGISTER(Mask, Behaviour);
ENGINE_REGISTER(Outline, Behaviour);

}  // namespace engine
