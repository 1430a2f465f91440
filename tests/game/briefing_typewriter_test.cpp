// The briefing typewriters: what each one types, from which index, how the typing speeds up as
// routines pile up, the mission title, hiding; and the mission texts themselves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/time.h"
#include "engine/core_fixture.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/base/prefs_keys.h"
#include "game/effects/mission_texts.h"
#include "game/effects/typewriter.h"

using namespace engine;

namespace {

class Briefing : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PlayerPrefs::OpenInMemory();
  }
  void TearDown() override {
    CoreTest::TearDown();
    PlayerPrefs::Close();
  }

 public:
  // A typewriter on "Box" typing into "Box/Text". `list` is set before Awake (the scene's list).
  template <class T>
  T* Make(std::vector<std::string> list = {}) {
    GameObject* box = GameObject::Create("Box");
    box->SetActive(false);
    GameObject* area = GameObject::Create("Text");
    area->transform()->SetParent(box->transform());
    text = area->AddComponent<Text>();
    T* tw = box->AddComponent<T>();
    tw->TextArea = text;
    tw->MissionStateMent = std::move(list);
    box->SetActive(true);
    return tw;
  }

  void Step(double seconds) {
    for (int i = 0, n = int(seconds * 60 + 0.5); i < n; ++i) Frame(coretest::kFrame);
  }

  Text* text = nullptr;
};

std::vector<std::string> Numbered() {
  std::vector<std::string> l;
  for (int i = 0; i < 37; ++i) l.push_back("briefing " + std::to_string(i));
  return l;
}

TEST_F(Briefing, MarkedUpBriefingIsTypedCharacterByCharacterWithItsTags) {
  game::keys::level_num.set(5);
  Make<game::AnimatedText3>();
  const std::string& full = game::MarkedBriefings()[5];
  ASSERT_EQ(full, "Eliminate the <color=orange> <b>hostage taker </b></color>, be careful!");

  std::vector<std::string> seen;
  for (int i = 0; i < 240; ++i) {
    Frame(coretest::kFrame);
    if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
  }
  for (const std::string& s : seen) EXPECT_TRUE(full.starts_with(s)) << s;
  // Tags are typed like any other characters: a half-typed tag shows.
  bool partialTag = false;
  for (const std::string& s : seen) partialTag |= s.ends_with("<colo") || s.ends_with("</b") || s.ends_with("<co");
  EXPECT_TRUE(partialTag);
  EXPECT_EQ(seen.back(), full);
  // The box draws every half-typed state; once whole, the tags style the phrase and vanish.
  for (const std::string& s : seen) {
    text->text = s;
    EXPECT_NO_THROW(text->Runs()) << s;
  }
  text->text = full;
  std::string drawn;
  bool boldPhrase = false;
  for (const TextRun& r : text->Runs()) {
    drawn += r.text;
    boldPhrase |= r.text.find("hostage taker") != std::string::npos && r.style.bold;
  }
  EXPECT_EQ(drawn, "Eliminate the  hostage taker , be careful!");
  EXPECT_TRUE(boldPhrase);
  // Shown: the routines go on without changing the text, the index stops one past the end.
  Step(0.5);
  EXPECT_EQ(text->text, full);
  EXPECT_EQ(game::AnimatedText3::ani.get()->CharterIndex, int(full.size()) + 1);
}

TEST_F(Briefing, LevelNineTypesItsOwnEntry) {
  game::keys::level_num.set(9);
  Make<game::AnimatedText3>();
  Step(4);
  EXPECT_EQ(text->text, "Eliminate <color=orange> <b>the thug </b></color> trying to harm the old citizen. Teach him respect! ");
}

TEST_F(Briefing, RoutinesPileUpAndShareTheIndex) {
  game::keys::level_num.set(0);
  auto* tw = Make<game::AnimatedText2>({std::string(3000, 'x')});
  // The routine started at creation and the one started on the first frame each add one.
  Frame(coretest::kFrame);
  EXPECT_EQ(tw->CharterIndex, 0);
  Frame(coretest::kFrame);
  Frame(coretest::kFrame);
  EXPECT_EQ(tw->CharterIndex, 2);
  EXPECT_EQ(text->text, "x");  // each shows the first CharterIndex characters, then counts on

  Step(0.45);
  Frame(coretest::kFrame);
  const int early = tw->CharterIndex;  // half a second with 2..4 routines
  Step(1.0);
  const int before = tw->CharterIndex;
  Step(0.5);
  const int late = tw->CharterIndex - before;  // half a second with 9..11 routines
  EXPECT_GT(early, 30);
  EXPECT_LT(early, 60);
  EXPECT_GT(late * 2, 5 * early);
  EXPECT_EQ(int(text->text.size()), tw->CharterIndex - 1);
}

// Once the briefing is out, `write` types the next one as fast as every routine started so far
// together, as when they all kept running.
TEST_F(Briefing, WriteAfterTheBriefingIsOutTypesWithEveryRoutine) {
  game::keys::level_num.set(0);
  auto* tw = Make<game::AnimatedText2>({"short"});
  Step(3.0);  // typed out long ago; some fifteen routines started
  EXPECT_EQ(text->text, "short");
  tw->MissionStateMent = {std::string(3000, 'y')};
  tw->write();
  Step(0.1);
  EXPECT_GT(tw->CharterIndex, 15 * 2) << "about fifteen routines, each adding one per 0.03 s";
  EXPECT_EQ(text->text, std::string(size_t(tw->CharterIndex - 1), 'y'));
}

TEST_F(Briefing, EachVariantPicksItsIndex) {
  struct Case {
    const char* name;
    std::function<game::Typewriter*(Briefing&)> make;
    int atStart, onWrite;
  };
  const Case cases[] = {
      {"AnimatedText", [](Briefing& f) { return f.Make<game::AnimatedText>(); }, 7, 11},
      {"AnimatedText1", [](Briefing& f) { return f.Make<game::AnimatedText1>(Numbered()); }, 7, 11},
      {"AnimatedText2", [](Briefing& f) { return f.Make<game::AnimatedText2>(Numbered()); }, 12, 12},
      {"AnimatedText3", [](Briefing& f) { return f.Make<game::AnimatedText3>(); }, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    game::keys::level_complete.set(7);
    game::keys::level_num.set(12);
    game::Typewriter* tw = c.make(*this);
    Frame(coretest::kFrame);
    EXPECT_EQ(tw->stringIndex, c.atStart);
    Step(1);
    tw->write();
    EXPECT_EQ(tw->CharterIndex, 0);
    EXPECT_EQ(tw->stringIndex, c.onWrite);
    Step(3);
    EXPECT_EQ(text->text, tw->MissionStateMent[size_t(c.onWrite)]);
  }
}

TEST_F(Briefing, EachClassKeepsItsLatestInstance) {
  auto* a = Make<game::AnimatedText1>(Numbered());
  auto* b = Make<game::AnimatedText1>(Numbered());
  auto* c = Make<game::AnimatedText2>(Numbered());
  EXPECT_EQ(game::AnimatedText1::ani.get(), b);
  EXPECT_EQ(game::AnimatedText2::ani.get(), c);
  EXPECT_NE(a, b);
}

TEST_F(Briefing, PlainTypewriterWritesTheMissionTitle) {
  GameObject* title = GameObject::Create("Title");
  title->set_tag("mission_text");
  auto* titleText = title->AddComponent<Text>();
  game::keys::level_complete.set(36);
  auto* tw = Make<game::AnimatedText>();
  EXPECT_EQ(titleText->text, "MISSION  37");
  Step(4);
  EXPECT_EQ(text->text, game::PlainBriefings()[36]);

  game::keys::level_num.set(5);
  titleText->text.clear();
  tw->misson_text_set();
  EXPECT_EQ(titleText->text, "MISSION  5");
}

TEST_F(Briefing, WriteAtTheFirstLevelNumberHasNoBriefing) {
  game::keys::level_num.set(0);
  auto* tw = Make<game::AnimatedText>();  // no "mission_text" object: quiet
  Frame(coretest::kFrame);
  tw->write();
  Step(2);
  EXPECT_EQ(tw->stringIndex, -1);
  EXPECT_EQ(tw->CharterIndex, 0);
  EXPECT_EQ(text->text, "");
}

TEST_F(Briefing, EraseHidesTheBoxFiveSecondsLaterEvenWhileTyping) {
  Time::timeScale = 0.5f;
  auto* tw = Make<game::AnimatedText2>({std::string(20000, 'x')});
  tw->timer();
  EXPECT_EQ(Time::timeScale, 1.f);
  Step(0.5);
  tw->erase();
  Step(4.9);
  EXPECT_TRUE(tw->gameObject()->activeSelf());
  Step(0.2);
  EXPECT_FALSE(tw->gameObject()->activeSelf());
  const int typed = tw->CharterIndex;
  EXPECT_LT(typed, 20000);
  Step(1);
  EXPECT_EQ(tw->CharterIndex, typed);
}

TEST(MissionTexts, ListsHoldOneExactBriefingPerLevel) {
  const auto& plain = game::PlainBriefings();
  const auto& marked = game::MarkedBriefings();
  ASSERT_EQ(plain.size(), 37u);
  ASSERT_EQ(marked.size(), 37u);
  EXPECT_EQ(plain[0], "Mr. Blue Shirt is a double agent. Eliminate him.");
  EXPECT_EQ(plain[1], "The Guy wearing cap  is responsible for a concert massacre last year. Kill him!");
  EXPECT_EQ(plain[3], "Mr. Ashtonis out to sell a Black Bag full of drugs, kill him!");
  EXPECT_EQ(plain[29], "There is a mass prison break out! Eliminate all the inmates  .");
  EXPECT_EQ(plain[36], "City has been occupied by the  gangsters  and they are harassing the women. Set the women free by killing the gangsters.");
  EXPECT_EQ(marked[0], "<color=orange> <b> Mr. Blue Jacket </b> </color> is a double agent. Eliminate him.");
  EXPECT_EQ(marked[15], "Dress purchase gone wrong - <color=orange> <b>The lady </b></color> is threatining the shop staff outside the shop, kill the culprit.");
  EXPECT_EQ(marked[31], "It is illegal to holding a handgun and making innocent people hostages. Put the Criminal down who is  <color=orange> <b>Holding a Gun.</b></color>.");
  EXPECT_EQ(marked[36], "City has been occupied by the <color=orange> <b> gangsters </b> </color> and they are harassing the women. Set the women free by killing the <color=orange>  <b> gangsters </b> </color>.");
  // Every marked-up entry opens and closes its orange bold phrase.
  for (size_t i = 0; i < marked.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string& m = marked[i];
    EXPECT_NE(m.find("<color=orange>"), std::string::npos);
    EXPECT_NE(m.find("</color>"), std::string::npos);
    EXPECT_LT(m.find("<b>"), m.find("</b>"));
  }
}

}  // namespace
