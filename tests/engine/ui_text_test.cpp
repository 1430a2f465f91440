// Rich-text markup, and text measured with the game's font.
#include <gtest/gtest.h>

#include "engine/ui/font.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

// The green channel is a fraction of 255 because expected and parsed runs are compared with
// EXPECT_EQ.
constexpr Color kOrange{1.0f, 165 / 255.0f, 0.0f, 1.0f};

TextStyle Base() {
  TextStyle s;
  s.color = {1, 1, 1, 1};
  s.size = 20;
  return s;
}
// Starts from Base and sets the four properties these tests vary. The default size repeats the one
// in Base, so the two must change together.
TextStyle With(Color c, bool bold = false, bool italic = false, int size = 20) {
  TextStyle s = Base();
  s.color = c;
  s.bold = bold;
  s.italic = italic;
  s.size = size;
  return s;
}

TEST(RichText, BriefingMarkupBecomesStyledRuns) {
  const char* briefing = "<color=orange> <b> Mr. Blue Jacket </b> </color> is a double agent. Eliminate him.";
  // A new run starts where the style changes, and spaces beside tags are kept. The space between
  // the colour and bold tags is therefore a run of its own, and the stripped text has three spaces
  // after Jacket, one before each closing tag and one after the last.
  std::vector<TextRun> expected = {
      {" ", With(kOrange)},
      {" Mr. Blue Jacket ", With(kOrange, true)},
      {" ", With(kOrange)},
      {" is a double agent. Eliminate him.", Base()},
  };
  EXPECT_EQ(ParseRichText(briefing, Base()), expected);
  EXPECT_EQ(StripRichText(briefing), "  Mr. Blue Jacket   is a double agent. Eliminate him.");
}

TEST(RichText, TagCases) {
  // Eight hex digits carry alpha last: 80 is 128, hence 128/255. In the nesting case c is white
  // again but still 40 in size, because only the colour has closed.
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      // nesting: each tag changes only its own property
      {"<size=40><color=#ff000080>a<i>b</i></color>c</size>",
       {{"a", With({1, 0, 0, 128 / 255.0f}, false, false, 40)},
        {"b", With({1, 0, 0, 128 / 255.0f}, false, true, 40)},
        {"c", With({1, 1, 1, 1}, false, false, 40)}}},
      {"<color=#00ff00>g</color>", {{"g", With({0, 1, 0, 1})}}},
      // not markup: shown as written
      {"<u>under</u>", {{"<u>under</u>", Base()}}},
      {"<b>never closed", {{"<b>never closed", Base()}}},
      {"closed </b> only", {{"closed </b> only", Base()}}},
      {"<color=notacolour>x</color>", {{"<color=notacolour>x</color>", Base()}}},
      {"<color=#12345>x</color>", {{"<color=#12345>x</color>", Base()}}},
      {"<size=0>x</size>", {{"<size=0>x</size>", Base()}}},
      {"a < b > c", {{"a < b > c", Base()}}},
      // crossed tags: the inner pair holds, the stray outer tags are text
      {"<b><i>x</b></i>", {{"<b>", Base()}, {"x</b>", With({1, 1, 1, 1}, false, true)}}},
      // half-typed briefing: the open tags have no closing tags yet
      {"<color=orange> <b> Mr", {{"<color=orange> <b> Mr", Base()}}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, Base()), c.runs) << c.text;
}

TEST(RichText, TypedPrefixCountsMarkupAsCharacters) {
  std::string s = "Eliminate the <color=orange> <b>hostage taker </b></color>, be careful!";
  EXPECT_EQ(utf8::Length(s), s.size());
  // The 14 characters before the tag and six of the tag itself make 20, so a prefix can end inside
  // a tag.
  EXPECT_EQ(utf8::Prefix(s, 20), "Eliminate the <color");
  // The last letter takes two bytes, but it counts as one character and is dropped whole.
  EXPECT_EQ(utf8::Length("caf\xc3\xa9"), 4u);
  EXPECT_EQ(utf8::DropLast("caf\xc3\xa9"), "caf");
}

class TextMeasure : public uitest::UITest {};

TEST_F(TextMeasure, PreferredSizeFollowsRunsAndFont) {
  GameObject* go = GameObject::Create("T");
  Text* t = go->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "Kill him";
  float plain = t->preferredWidth();
  // Loose bounds, averaging 5 to 15 units for each of the eight characters; a font that failed to
  // load would measure 0 and fail here.
  EXPECT_GT(plain, 40);
  EXPECT_LT(plain, 120);

  t->text = "<size=40>Kill him</size>";
  EXPECT_NEAR(t->preferredWidth(), 2 * plain, 1e-3);
  t->text = "<b>Kill him</b>";
  float bold = t->preferredWidth();
  EXPECT_GT(bold, plain);  // the bold face is wider
  t->supportRichText = false;  // the tags are measured as characters
  EXPECT_GT(t->preferredWidth(), bold);
  EXPECT_EQ(t->Runs().size(), 1u);
  EXPECT_EQ(t->Runs()[0].text, "<b>Kill him</b>");

  t->supportRichText = true;
  t->text = "one\ntwo\nthree";
  float h3 = t->preferredHeight();
  t->text = "one";
  EXPECT_NEAR(h3, 3 * t->preferredHeight(), 1e-3);
  EXPECT_TRUE(LogLines().empty()) << uitest::LogText();
}

TEST_F(TextMeasure, WrapsAtWordsAndKeepsStylesAcrossLines) {
  GameObject* go = GameObject::Create("Briefing");
  Text* t = go->AddComponent<Text>();
  t->fontSize = 20;
  t->text = "Eliminate the <color=orange> <b>hostage taker </b></color>, be careful!";
  float box = 150;
  std::vector<TextLine> lines = t->Layout(box);
  ASSERT_GE(lines.size(), 3u);
  std::string words;
  bool boldTaker = false;
  for (const TextLine& l : lines) {
    EXPECT_LE(l.width, box);
    EXPECT_GT(l.height, 20);
    float w = 0;
    for (const TextRun& r : l.runs) {
      // Each run is measured again with the face its own style asks for. The text's font is left
      // at its default, so the name here has to match that default.
      w += Font::Get("DejaVuSans", r.style.bold)->LineWidth(r.text, float(r.style.size));
      if (r.text.find("taker") != std::string::npos) boldTaker = r.style.bold && r.style.color.g < 1;
      words += r.text;
    }
    EXPECT_NEAR(l.width, w, 0.5f);  // kerning across runs is left out
    // Marks the line end, so that words parted only by a wrap, where the space is dropped, do not
    // join in the comparison below.
    words += "|";
    EXPECT_FALSE(l.runs.empty() || l.runs.front().text.starts_with(" "));  // no line starts with a wrapped space
  }
  EXPECT_TRUE(boldTaker);
  // Nothing but the spaces at the wraps is lost: the same words in the same order.
  auto split = [](const std::string& s) {
    // Starts with one empty word and opens another only after a filled one, so separators in a row
    // count once: "a |b|" gives a and b. An empty word left at the end is removed.
    std::vector<std::string> w(1);
    for (char c : s)
      if (c == ' ' || c == '|') {
        if (!w.back().empty()) w.emplace_back();
      } else {
        w.back() += c;
      }
    if (w.back().empty()) w.pop_back();
    return w;
  };
  EXPECT_EQ(split(words), split(StripRichText(t->text)));

  // Without wrapping only line breaks end lines; a word wider than the box stands alone.
  t->horizontalOverflow = HorizontalWrapMode::Overflow;
  EXPECT_EQ(t->Layout(box).size(), 1u);
  t->horizontalOverflow = HorizontalWrapMode::Wrap;
  t->text = "a\nIntelligence b";
  lines = t->Layout(30);
  // The line break ends the first line, the long word overflows the 30 units uncut, and b moves to
  // a line of its own.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].runs[0].text, "Intelligence");
  EXPECT_GT(lines[1].width, 30);
}

TEST_F(TextMeasure, MissingFontIsLoggedOnce) {
  GameObject* go = GameObject::Create("T");
  Text* t = go->AddComponent<Text>();
  t->font = "NoSuchFont";
  t->text = "abc";
  EXPECT_EQ(t->preferredWidth(), 0);
  // The second call must measure 0 again without adding a second log line.
  EXPECT_EQ(t->preferredWidth(), 0);
  int lines = 0;
  for (const std::string& l : LogLines()) lines += l.find("NoSuchFont.ttf") != std::string::npos;
  EXPECT_EQ(lines, 1) << uitest::LogText();
}

}  // namespace
