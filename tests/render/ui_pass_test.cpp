// The UI pass in pixels: images, their fills and colours, masks, texts with their markup, and the
// batching of it all.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/gl/ui_cover.h"
#include "engine/render/gl/ui_pass.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui_fixture.h"
#include "render/ui_draw_fixture.h"

using namespace engine;
using uidraw::Draw;
using uidraw::Pixels;
using uitest::MakeWith;

namespace {

constexpr int W = 200, H = 100;

class UIPass : public uitest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    uidraw::OpenTarget(W, H);
    canvas_ = uitest::MakeCanvas("Canvas")->gameObject();
    auto* scaler = canvas_->GetComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ConstantPixelSize;  // canvas units are pixels
  }
  // An untextured image; `pos` is its centre from the screen's centre.
  Image* Box(Vec2 pos, Vec2 size, Color c, GameObject* parent = nullptr) {
    Image* img = MakeWith<Image>(parent ? parent : canvas_, "Box", pos, size);
    img->color = c;
    return img;
  }
  Text* Label(const std::string& s, Vec2 pos, Vec2 size) {
    Text* t = MakeWith<Text>(canvas_, "Label", pos, size);
    t->text = s;
    t->fontSize = 24;
    t->color = {1, 1, 1, 1};
    return t;
  }
  GameObject* canvas_ = nullptr;
};

bool Is(const uint8_t* p, int r, int g, int b, int tol = 3) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

TEST_F(UIPass, AnImageFillsItsRectWithItsColourAndNothingElse) {
  Box({0, 0}, {40, 20}, {1, 0, 0, 1});  // pixels 80..119 x 40..59
  Pixels px = Draw("ui_image");
  EXPECT_TRUE(Is(px.at(80, 40), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(119, 59), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(100, 50), 255, 0, 0));
  Rect lit = px.LitBounds();
  EXPECT_EQ(lit, (Rect{80, 40, 40, 20}));
}

TEST_F(UIPass, ASpriteShowsThroughItsColour) {
  // A circle: its middle in the image's colour, the corners of its rectangle clear.
  Image* img = Box({0, 0}, {60, 60}, {0, 1, 0, 1});
  img->sprite = "ui/circle";
  Pixels px = Draw("ui_sprite");
  EXPECT_TRUE(Is(px.at(100, 50), 0, 255, 0, 10));
  EXPECT_FALSE(px.lit(71, 21));
  EXPECT_FALSE(px.lit(128, 78));
}

TEST_F(UIPass, FilledImagesShowTheirFillAmount) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<std::pair<Vec2, bool>> probes;  // fractions of the rectangle: lit or not
  };
  const std::vector<Case> cases = {
      {"left half", FillMethod::Horizontal, 0, true, 0.5f, {{{0.2f, 0.5f}, true}, {{0.45f, 0.5f}, true}, {{0.55f, 0.5f}, false}, {{0.8f, 0.5f}, false}}},
      {"right half", FillMethod::Horizontal, 1, true, 0.5f, {{{0.2f, 0.5f}, false}, {{0.8f, 0.5f}, true}}},
      {"bottom quarter", FillMethod::Vertical, 0, true, 0.25f, {{{0.5f, 0.1f}, true}, {{0.5f, 0.4f}, false}}},
      {"top quarter", FillMethod::Vertical, 1, true, 0.25f, {{{0.5f, 0.9f}, true}, {{0.5f, 0.6f}, false}}},
      // From the top clockwise a quarter turn: the upper right.
      {"radial quarter", FillMethod::Radial360, 2, true, 0.25f,
       {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, false}, {{0.25f, 0.25f}, false}, {{0.75f, 0.25f}, false}}},
      // From the bottom clockwise half a turn: the left half.
      {"radial half", FillMethod::Radial360, 0, true, 0.5f,
       {{{0.25f, 0.8f}, true}, {{0.25f, 0.2f}, true}, {{0.75f, 0.8f}, false}, {{0.75f, 0.2f}, false}}},
      // Three quarters from the right counter-clockwise: all but the lower right.
      {"radial three quarters", FillMethod::Radial360, 1, false, 0.75f,
       {{{0.75f, 0.75f}, true}, {{0.25f, 0.75f}, true}, {{0.25f, 0.25f}, true}, {{0.75f, 0.25f}, false}}},
      {"radial empty", FillMethod::Radial360, 0, true, 0.0f, {{{0.5f, 0.5f}, false}, {{0.25f, 0.25f}, false}}},
      // A 90-degree fan from the lower-left corner, clockwise from the left edge: above the diagonal.
      {"corner fan", FillMethod::Radial90, 0, true, 0.5f, {{{0.2f, 0.8f}, true}, {{0.8f, 0.2f}, false}}},
      // Half of a half-turn fan from the bottom edge, counter-clockwise from the right: the right.
      {"edge fan", FillMethod::Radial180, 0, false, 0.5f, {{{0.8f, 0.5f}, true}, {{0.2f, 0.5f}, false}}},
  };
  Image* img = Box({0, 0}, {80, 80}, {1, 1, 1, 1});  // pixels 60..139 x 10..89
  img->type = ImageType::Filled;
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->fillClockwise = c.clockwise;
    img->set_fillAmount(c.amount);
    Pixels px = Draw(std::string("ui_fill_") + c.name);
    for (auto [f, lit] : c.probes)
      EXPECT_EQ(px.lit(60 + int(f.x * 80), 10 + int(f.y * 80)), lit) << c.name << " at " << f.x << "," << f.y;
    // Nothing outside the rectangle.
    Rect b = px.LitBounds();
    if (b.width > 0) {
      EXPECT_TRUE(b.x >= 60 && b.y >= 10 && b.x + b.width <= 140 && b.y + b.height <= 90) << c.name;
    }
  }
}

TEST_F(UIPass, AlphaBlendsOverWhatIsBelowInDrawOrder) {
  Box({0, 0}, {100, 60}, {1, 0, 0, 1});
  Box({20, 0}, {100, 60}, {0, 0, 1, 0.5f});  // later sibling: in front
  Pixels px = Draw("ui_alpha");
  EXPECT_TRUE(Is(px.at(60, 50), 255, 0, 0));   // red alone
  EXPECT_TRUE(Is(px.at(100, 50), 128, 0, 128, 4));  // half blue over red
  EXPECT_TRUE(Is(px.at(160, 50), 0, 0, 128, 4));    // half blue over black
}

TEST_F(UIPass, AMaskClipsItsChildrenAndMayHideItsOwnGraphic) {
  Image* frame = Box({0, 0}, {60, 40}, {0, 0, 1, 1});  // pixels 70..129 x 30..69
  auto* mask = frame->gameObject()->AddComponent<Mask>();
  Box({30, 0}, {60, 20}, {1, 0, 0, 1}, frame->gameObject());  // reaches to x 160
  Pixels px = Draw("ui_mask");
  EXPECT_TRUE(Is(px.at(120, 50), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(80, 50), 0, 0, 255));
  EXPECT_FALSE(px.lit(135, 50));
  EXPECT_EQ(px.LitBounds(), (Rect{70, 30, 60, 40}));

  mask->showMaskGraphic = false;
  px = Draw("ui_mask_hidden");
  EXPECT_FALSE(px.lit(80, 50));
  EXPECT_EQ(px.LitBounds(), (Rect{100, 40, 30, 20}));
}

TEST_F(UIPass, TextDrawsInsideItsRectAndCentredTextIsCentred) {
  Text* t = Label("Hello UI", {0, 0}, {180, 40});  // pixels 10..189 x 30..69
  t->color = {0, 1, 0, 1};
  t->alignment = TextAnchor::UpperLeft;
  Pixels px = Draw("ui_text_left");
  Rect b = px.LitBounds();
  ASSERT_GT(b.width, 0);
  EXPECT_TRUE(b.x >= 10 && b.y >= 30 && b.x + b.width <= 190 && b.y + b.height <= 70) << b.x << "," << b.y;
  EXPECT_LT(b.x, 14);  // starts at the left edge
  EXPECT_GT(b.y + b.height, 60);  // hangs from the top
  // Its pixels are the text's colour.
  bool green = false;
  for (int x = int(b.x); x < int(b.x + b.width); ++x)
    for (int y = int(b.y); y < int(b.y + b.height); ++y) {
      const uint8_t* p = px.at(x, y);
      EXPECT_LE(std::max(p[0], p[2]), 1);
      green |= p[1] > 250;
    }
  EXPECT_TRUE(green);

  t->alignment = TextAnchor::MiddleCenter;
  b = Draw("ui_text_centre").LitBounds();
  EXPECT_NEAR(b.x + b.width / 2, 100, 2);
  EXPECT_NEAR(b.y + b.height / 2, 50, 3);
  // As wide as the engine measures it, less the side bearings of the end letters.
  EXPECT_LE(b.width, t->preferredWidth() + 1);
  EXPECT_GT(b.width, t->preferredWidth() * 0.9f);

  t->alignment = TextAnchor::LowerRight;
  b = Draw("ui_text_right").LitBounds();
  EXPECT_GT(b.x + b.width, 186);
  EXPECT_LT(b.y, 36);
}

TEST_F(UIPass, WrappedLinesStackDownwards) {
  Text* t = Label("one two three", {0, 0}, {120, 90});
  t->alignment = TextAnchor::UpperCenter;
  std::vector<TextLine> lines = t->Layout();
  ASSERT_EQ(lines.size(), 2u);
  Rect b = Draw("ui_text_wrap").LitBounds();
  // Two lines tall, the first (wider) line's width.
  EXPECT_GT(lines[0].width, lines[1].width);
  EXPECT_LE(b.width, lines[0].width + 1);
  EXPECT_GT(b.width, lines[0].width * 0.9f);
  EXPECT_GT(b.height, lines[0].height * 1.4f);
  EXPECT_LT(b.height, lines[0].height * 2.0f);
  EXPECT_LE(b.y + b.height, 95);  // from the box's top
}

TEST_F(UIPass, ARichTextColourTagDrawsThatColourAndNotTheTag) {
  Text* t = Label("<color=#ff0000>Red</color> plain", {0, 0}, {190, 40});
  t->alignment = TextAnchor::MiddleLeft;
  Pixels rich = Draw("ui_rich");
  int red = 0, white = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const uint8_t* p = rich.at(x, y);
      red += p[0] > 250 && p[1] < 5 && p[2] < 5;
      white += p[0] > 250 && p[1] > 250 && p[2] > 250;
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(white, 20);
  t->text = "Red plain";
  Pixels plain = Draw("ui_rich_plain");
  EXPECT_EQ(rich.LitBounds(), plain.LitBounds());
}

TEST_F(UIPass, BoldIsWiderThanRegularAndSizeTagsGrow) {
  Text* t = Label("Wide words", {0, 0}, {190, 60});
  t->alignment = TextAnchor::MiddleLeft;
  Pixels regularPx = Draw("ui_regular");
  Rect regular = regularPx.LitBounds();
  t->fontStyle = FontStyle::Bold;
  Rect bold = Draw("ui_bold").LitBounds();
  EXPECT_GT(bold.width, regular.width + 3);
  // Italic leans: the same letters, their tops further right.
  t->fontStyle = FontStyle::Italic;
  Pixels italicPx = Draw("ui_italic");
  EXPECT_EQ(italicPx.LitBounds().height, regular.height);
  auto leftmostInTopRow = [&](const Pixels& px) {
    int top = int(regular.y + regular.height) - 2;
    for (int x = 0; x < W; ++x)
      if (px.lit(x, top)) return x;
    return W;
  };
  EXPECT_GT(leftmostInTopRow(italicPx), leftmostInTopRow(regularPx) + 1);
  t->fontStyle = FontStyle::Normal;
  t->text = "<b>Wide words</b>";
  EXPECT_EQ(Draw("ui_bold_tag").LitBounds().width, bold.width);
  t->text = "<size=40>Wide</size> words";
  Rect big = Draw("ui_size_tag").LitBounds();
  EXPECT_GT(big.height, regular.height * 1.4f);
}

TEST_F(UIPass, DrawCallsOnlyForANewTextureClipOrWayOfDrawing) {
  for (int i = 0; i < 50; ++i) Box({float(i * 3 - 75), 0}, {2, 40}, {1, 1, 1, 1});
  Draw("ui_batch");
  EXPECT_EQ(gl::LastUIPassStats().items, 50);
  EXPECT_EQ(gl::LastUIPassStats().drawCalls, 1);
  // Texts and sprites share the atlas; untextured images draw apart from them, opaque ones apart
  // from translucent ones (unblended), and a solid white sprite draws untextured. A mask's clip
  // starts a new call, and so does leaving it.
  Label("abc", {0, 0}, {50, 30});
  MakeWith<Image>(canvas_, "Round", {40, 0}, {20, 20})->sprite = "ui/rounded";
  Box({60, 0}, {10, 10}, {1, 1, 1, 1});
  MakeWith<Image>(canvas_, "Tile", {60, 20}, {10, 10})->sprite = "ui/tile";
  Draw("ui_batch_text");
  EXPECT_EQ(gl::LastUIPassStats().drawCalls, 3);
  Box({60, -20}, {10, 10}, {1, 1, 1, 0.5f});
  Image* masked = Box({0, 30}, {10, 10}, {1, 1, 1, 0.5f});
  masked->gameObject()->AddComponent<Mask>();
  MakeWith<Image>(canvas_, "Scope", {-40, 0}, {20, 20})->sprite = "ui/scope";
  Draw("ui_batch_mixed");
  EXPECT_EQ(gl::LastUIPassStats().drawCalls, 6);
}

TEST_F(UIPass, ASolidWhiteSpriteDrawsAsNoSprite) {
  Box({0, 0}, {float(W), float(H)}, {1, 0, 0, 1});
  Image* img = Box({10, 5}, {70, 45}, {0.2f, 0.6f, 1, 0.5f});
  Pixels plain = Draw("ui_untextured");
  img->sprite = "ui/tile";
  Pixels tiled = Draw("ui_tile");
  EXPECT_EQ(plain.rgba, tiled.rgba);
  EXPECT_EQ(gl::LastUIPassStats().drawCalls, 2);
}

TEST_F(UIPass, ASpritesSolidMiddleDrawsUntexturedWithoutSeams) {
  // A rounded panel far larger than its sprite, translucent over red: its middle untextured, its
  // edges sampled. Every pixel of the middle is the same, as the sampled sprite draws it small.
  Box({0, 0}, {float(W), float(H)}, {1, 0, 0, 1});
  const Color c{0.2f, 0.6f, 1, 0.5f};
  Image* small = MakeWith<Image>(canvas_, "Small", {-85, 0}, {24, 24});
  small->sprite = "ui/rounded";
  small->color = c;
  Image* big = MakeWith<Image>(canvas_, "Big", {15, 0}, {163.3f, 91.7f});
  big->sprite = "ui/rounded";
  big->color = c;
  Pixels px = Draw("ui_rounded");
  EXPECT_GT(gl::LastUIPassStats().vertices, size_t(6 * 3)) << "drawn in parts";
  const uint8_t* middle = px.at(-85 + W / 2, H / 2);
  EXPECT_TRUE(Is(middle, 153, 77, 128, 2));
  for (int y = 15; y < 86; ++y)
    for (int x = 45; x < 186; ++x) ASSERT_TRUE(Is(px.at(x, y), middle[0], middle[1], middle[2], 0)) << x << "," << y;
  // Its rounded corner is still the sprite's: the red shows through clear texels.
  EXPECT_TRUE(Is(px.at(15 + W / 2 - 81, H / 2 + 45), 255, 0, 0));
}

TEST(UICover, ASpritesPartsKeepClearOfTheTexelsFilteringBlendsIn) {
  // 64 x 64: the left half opaque white, the right half clear; cells of 2 texels.
  auto s = std::make_shared<Sprite>();
  s->width = s->height = 64;
  s->rgba.assign(64 * 64 * 4, 255);
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) s->rgba[size_t(y * 64 + x) * 4 + 3] = 0;
  const Color white{1, 1, 1, 1};
  using Parts = std::vector<gl::SpritePart>;
  // A cell is opaque (or of one colour) when the texels beyond it are too, and shown when a texel
  // beyond it is.
  EXPECT_EQ(gl::OpaqueParts(s), (std::vector<Rect>{{0, 0, 30, 64}}));
  ASSERT_NE(gl::DrawnParts(s), nullptr);
  EXPECT_EQ(*gl::DrawnParts(s), (Parts{{{0, 0, 30, 64}, false, white}, {{30, 0, 4, 64}, true, {}}}));
  EXPECT_FALSE(gl::Solid(s));
  // One translucent texel breaks the opaque part it is in, and its neighbour's.
  s->rgba[size_t(10 * 64 + 0) * 4 + 3] = 128;
  auto t = std::make_shared<Sprite>(*s);
  EXPECT_EQ(gl::OpaqueParts(t), (std::vector<Rect>{{0, 0, 30, 8}, {2, 8, 28, 4}, {0, 12, 30, 52}}));
  ASSERT_NE(gl::DrawnParts(t), nullptr);
  EXPECT_EQ(*gl::DrawnParts(t), (Parts{{{0, 0, 30, 8}, false, white},
                                       {{2, 8, 28, 4}, false, white},
                                       {{0, 12, 30, 52}, false, white},
                                       {{30, 0, 4, 64}, true, {}},
                                       {{0, 8, 2, 4}, true, {}}}));
  // Mostly shown: its largest white rectangle apart, the rest around it sampled.
  for (int y = 0; y < 64; ++y)
    for (int x = 32; x < 64; ++x) t->rgba[size_t(y * 64 + x) * 4 + 3] = 1;
  auto u = std::make_shared<Sprite>(*t);
  ASSERT_NE(gl::DrawnParts(u), nullptr);
  EXPECT_EQ(*gl::DrawnParts(u), (Parts{{{2, 0, 28, 64}, false, white}, {{0, 0, 2, 64}, true, {}}, {{30, 0, 34, 64}, true, {}}}));
  // With little of one colour: drawn whole. All white: solid, drawn as no sprite.
  for (size_t i = 3; i < u->rgba.size(); i += 4) u->rgba[i] = 200;
  EXPECT_EQ(gl::DrawnParts(std::make_shared<Sprite>(*u)), nullptr);
  for (uint8_t& v : u->rgba) v = 255;
  EXPECT_TRUE(gl::Solid(std::make_shared<Sprite>(*u)));
}

TEST_F(UIPass, AMostlyClearSpriteDrawsOnlyItsShownPartsAndLooksTheSame) {
  // The scope's ring around its clear lens (at a pixel a texel or more), over a red box: the
  // lens shows the box, beside the cross hairs.
  Box({0, 0}, {float(W), float(H)}, {1, 0, 0, 1});
  // Centred on the screen's left edge: 148 pixels right of it is the ring.
  MakeWith<Image>(canvas_, "Scope", {-float(W) / 2, 0}, {300, 300})->sprite = "ui/scope";
  Pixels px = Draw("ui_scope");
  EXPECT_TRUE(Is(px.at(60, 60), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(148, H / 2 + 20), 0, 0, 0));
  // Drawn whole, the ring and lens would take 6 vertices.
  EXPECT_GT(gl::LastUIPassStats().vertices, size_t(6 + 6 * 4));
}

TEST_F(UIPass, WhatALaterOpaqueImageCoversOfAnEarlierOneIsNotDrawn) {
  Box({0, 0}, {80, 40}, {1, 0, 0, 1});
  Image* over = Box({0, 0}, {100, 50}, {0, 0, 1, 1});
  Pixels px = Draw("ui_covered");
  EXPECT_EQ(gl::LastUIPassStats().vertices, size_t(6)) << "only the one on top";
  EXPECT_TRUE(Is(px.at(100, 50), 0, 0, 255));
  // Over its right half only: the red box keeps its left half.
  over->rectTransform()->set_anchoredPosition({40, 0});
  px = Draw("ui_half_covered");
  EXPECT_EQ(gl::LastUIPassStats().vertices, size_t(12));
  EXPECT_TRUE(Is(px.at(70, 50), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(100, 50), 0, 0, 255));
  // See-through, it covers nothing.
  over->color.a = 0.5f;
  Draw("ui_not_covered");
  EXPECT_EQ(gl::LastUIPassStats().vertices, size_t(12));
}

TEST_F(UIPass, AnOutlineDrawsBeneathInItsColour) {
  Image* img = Box({0, 0}, {40, 20}, {1, 1, 1, 1});
  auto* o = img->gameObject()->AddComponent<Outline>();
  o->effectColor = {1, 0, 0, 1};
  o->effectDistance = {3, -3};
  Pixels px = Draw("ui_outline");
  EXPECT_TRUE(Is(px.at(100, 50), 255, 255, 255));
  EXPECT_TRUE(Is(px.at(78, 50), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(121, 61), 255, 0, 0));
  EXPECT_EQ(px.LitBounds(), (Rect{77, 37, 46, 26}));
}

TEST_F(UIPass, ANewContextDrawsTheSameAfterTheOldOneIsGone) {
  Label("Again", {0, 0}, {180, 40});
  MakeWith<Image>(canvas_, "Round", {60, 0}, {30, 30})->sprite = "ui/circle";
  Pixels first = Draw("ui_context_first");
  gl::Context::Destroy();
  uidraw::OpenTarget(W, H);
  Pixels second = Draw("ui_context_second");
  EXPECT_GT(first.LitCount(), 100);
  EXPECT_EQ(first.rgba, second.rgba);
}

TEST_F(UIPass, ATargetOfAnotherSizeShowsTheScreenScaled) {
  Image* frame = Box({0, 0}, {40, 20}, {1, 0, 0, 1});
  frame->gameObject()->AddComponent<Mask>();
  Box({30, 0}, {40, 20}, {0, 0, 1, 1}, frame->gameObject());  // clipped at the frame's right edge
  gl::FrameTarget::UseOffscreen(W * 2, H * 2);
  Pixels px = Draw("ui_target_double");
  EXPECT_EQ(px.LitBounds(), (Rect{160, 80, 80, 40}));
  EXPECT_TRUE(Is(px.at(170, 100), 255, 0, 0));
  EXPECT_TRUE(Is(px.at(230, 100), 0, 0, 255));
}

TEST_F(UIPass, ADisabledGraphicOrCanvasDrawsNothing) {
  Image* img = Box({0, 0}, {40, 20}, {1, 1, 1, 1});
  img->set_enabled(false);
  EXPECT_EQ(Draw("ui_off").LitCount(), 0);
  img->set_enabled(true);
  canvas_->GetComponent<Canvas>()->set_enabled(false);
  EXPECT_EQ(Draw("ui_canvas_off").LitCount(), 0);
}

}  // namespace
