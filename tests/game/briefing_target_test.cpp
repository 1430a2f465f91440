// The target line: the entry of Texts at the level number, nothing for a level without one.
#include <gtest/gtest.h>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core_fixture.h"
#include "engine/platform/prefs.h"
#include "engine/ui/text.h"
#include "game/base/prefs_keys.h"
#include "game/effects/target_text.h"

using namespace engine;

namespace {

class TargetLine : public coretest::CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    PlayerPrefs::OpenInMemory();
  }
  // The store closes last, so whatever the base teardown still runs finds the preferences open.
  void TearDown() override {
    CoreTest::TearDown();
    PlayerPrefs::Close();
  }
};

TEST_F(TargetLine, ShowsTheLineOfTheLevelNumber) {
  struct Case {
    int level;
    const char* shown;
  };
  // With three entries, 0 and 2 are the ends of the valid range; 3 is one past the last and -1
  // lies below the first, so both must leave the placeholder alone.
  const Case cases[] = {{0, "Target: zero"}, {2, "Target: two"}, {3, "placeholder"}, {-1, "placeholder"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    ResetAll();
    PlayerPrefs::OpenInMemory();
    // The level must be stored after the store is reopened and before the frame that fills in the
    // text.
    game::keys::level_num.set(c.level);
    GameObject* go = GameObject::Create("Target Text");
    auto* text = go->AddComponent<Text>();
    text->text = "placeholder";
    auto* line = go->AddComponent<game::ShowingTargerText>();
    line->TargetText = text;
    line->Texts = {"Target: zero", "Target: one", "Target: two"};
    Frame(coretest::kFrame);
    EXPECT_EQ(text->text, c.shown);
  }
}

TEST_F(TargetLine, LevelWithoutALineKeepsTheTextAndSaysSo) {
  game::keys::level_num.set(5);
  GameObject* go = GameObject::Create("Target Text");
  auto* text = go->AddComponent<Text>();
  auto* line = go->AddComponent<game::ShowingTargerText>();
  line->TargetText = text;
  line->Texts = {"only one"};
  GameObject::Create("Unwired")->AddComponent<game::ShowingTargerText>();  // no text: quiet
  Frame(coretest::kFrame);
  EXPECT_EQ(text->text, "");
  int warnings = 0;
  // Each matching line adds 1. A warning from the component without a text would make the total 2,
  // so the exact count also proves that one quiet.
  for (const std::string& l : LogLines()) warnings += l.find("no target line for level 5") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

}  // namespace
