#pragma once
// A UI text. `text` is kept exactly as set, markup included; with supportRichText its tags style
// the runs it is drawn with (see rich_text.h).
#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

// One line of laid-out text: its runs, left to right, and its size in canvas units.
struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;
  float height = 0;
};

class Text : public Graphic {
 public:
  Text() { color = {0.196f, 0.196f, 0.196f, 1}; }

  std::string text;
  bool supportRichText = true;
  std::string font = "DejaVuSans";
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

  // The styled runs to draw, markup removed (one run of the whole string without rich text).
  // Line breaks stay in the runs' text.
  std::vector<TextRun> Runs() const;
  // Size of the text laid out without wrapping, in canvas units.
  float preferredWidth() const;
  float preferredHeight() const;
  // The lines as drawn in a box `width` units wide: broken at line breaks and, with Wrap, before
  // a word that would cross the box's edge (a word wider than the box gets a line of its own).
  // Spaces at a wrap are dropped.
  std::vector<TextLine> Layout(float width) const;
  // Layout in its own rectangle's width.
  std::vector<TextLine> Layout() const;

  static void Describe(TypeBuilder<Text>& t);
};

}  // namespace engine
