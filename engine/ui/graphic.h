#pragma once
// Things a canvas draws: images and texts, and the effects and masks that go with them.
#include <string>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/ui/canvas.h"

namespace engine {

class Graphic : public Behaviour {
 public:
  Color color{1, 1, 1, 1};
  // Takes pointer events (and blocks what is below it), whether or not anything handles them.
  bool raycastTarget = true;

  // Multiplies color when drawn: a selectable's tint state, a toggle's check mark fade.
  Color tint{1, 1, 1, 1};
  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

  RectTransform* rectTransform() const;
  Canvas* canvas() const;  // the nearest canvas above, or null
  Rect screenRect() const;

  static void Describe(TypeBuilder<Graphic>& t);
};

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// A sprite, by its content name, tinted by color. A filled image shows fillAmount of itself:
// horizontal from fillOrigin 0 left / 1 right, vertical from 0 bottom / 1 top, radial360 from
// 0 bottom, 1 right, 2 top, 3 left, sweeping clockwise or not.
class Image : public Graphic {
 public:
  std::string sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void set_fillAmount(float f);  // clamped to [0, 1]

  // For drawing a horizontal or vertical fill: the part of the rectangle shown.
  Rect FilledRect() const;

  static void Describe(TypeBuilder<Image>& t);

 private:
  float fillAmount_ = 1;
};

// Hides what lies outside its rectangle, for drawing and for pointer events; its own graphic is
// drawn only with showMaskGraphic.
class Mask : public Behaviour {
 public:
  bool showMaskGraphic = true;
  static void Describe(TypeBuilder<Mask>& t);
};

// An outline drawn around the graphic of its object.
class Outline : public Behaviour {
 public:
  Color effectColor{0, 0, 0, 0.5f};
  Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  static void Describe(TypeBuilder<Outline>& t);
};

}  // namespace engine
