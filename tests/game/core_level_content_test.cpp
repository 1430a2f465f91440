// The gameplay scene's level content: created from the chosen record, one per scene, released
// after start and destroyed by the result steps.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "game/core/enemy_counter.h"
#include "game/core_test_scene.h"
#include "game/core/on_selected_level.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

// Walks the objects in the scenes and counts the name matches, so it can prove there is exactly
// one or none, which GameObject::Find cannot. Objects already marked as being destroyed are left
// out.
int CountNamed(const std::string& name) {
  int n = 0;
  GameObject::ForEachInScenes([&](GameObject* g) { n += g->name() == name && !g->destroying(); });
  return n;
}

class LevelContentTest : public coretest::MissionTest {
 protected:
  // The base fixture goes first, then the content root is pointed at the test fixtures, so a
  // record's "levels/level_1" resolves below them. Tests that call SetUp again in a loop get the
  // same root back.
  void SetUp() override {
    MissionTest::SetUp();
    Content::SetRoot(std::filesystem::path(SNIPER_TEST_FIXTURES) / "game" / "core");
  }
  // The level list as records on the list's children.
  game::Com_GPScriptable* MakeList(const std::vector<std::string>& files) {
    auto* list = Obj("LevelList")->AddComponent<game::Com_GPScriptable>();
    for (size_t i = 0; i < files.size(); ++i) {
      // The order of the children is the level index: files[0] becomes the record chosen by
      // level_num1 = 0.
      GameObject* rec = Obj("Record" + std::to_string(i));
      rec->transform()->SetParent(list->transform(), false);
      rec->AddComponent<game::Com_GP_lvl>()->CompainCurrentlvlPrefeb = files[i];
    }
    return list;
  }
  game::OnSelectedLevel* MakeSelector(game::Com_GPScriptable* list, const std::string& name = "LevelManager") {
    // The object stays inactive until Levels is set, because the selector creates its content as
    // soon as it is activated. Added to an active object, it could wake up without a list.
    GameObject* g = Obj(name, false);
    auto* sel = g->AddComponent<game::OnSelectedLevel>();
    sel->Levels = list;
    g->SetActive(true);
    return sel;
  }
};

TEST_F(LevelContentTest, CreatesTheChosenLevelsContent) {
  game::Com_GPScriptable* list = MakeList({"levels/level_1", "levels/level_2"});
  for (int chosen : {0, 1}) {
    SCOPED_TRACE(chosen);
    keys::level_num1.set(chosen);
    keys::level_num.set(5);  // not the one that chooses
    game::OnSelectedLevel* sel = MakeSelector(list);
    // The index counts from zero and the names from one: chosen 0 expects "Level_1(Clone)", chosen
    // 1 expects "Level_2(Clone)".
    const std::string name = "Level_" + std::to_string(chosen + 1) + "(Clone)";
    // No frame has run since the selector was activated, so the content has to exist by the end of
    // MakeSelector.
    GameObject* content = sel->CurrentLvlObj.get();
    ASSERT_NE(content, nullptr) << coretest::LogText();
    EXPECT_EQ(content->name(), name);
    EXPECT_EQ(GameObject::Find(name), content);
    EXPECT_TRUE(content->activeInHierarchy());
    EXPECT_FALSE(content->isTemplate());
    if (chosen == 0) {
      EXPECT_NE(GameObject::Find(name + "/Characters/Target"), nullptr);
      EXPECT_EQ(GameObject::Find("player_position")->transform()->position().y, 12.0f);
    }
    // Both go, and a frame passes, before the next round. A selector still alive would make the
    // next one a duplicate that destroys itself.
    Destroy(sel->gameObject());
    Destroy(content);
    Frames(1);
  }
}

TEST_F(LevelContentTest, ASecondSelectorDestroysItself) {
  keys::level_num1.set(0);
  game::Com_GPScriptable* list = MakeList({"levels/level_1"});
  game::OnSelectedLevel* first = MakeSelector(list);
  MakeSelector(list, "Duplicate");
  // The frame lets the duplicate's destruction take effect before the lookup by name.
  Frames(1);
  EXPECT_EQ(GameObject::Find("Duplicate"), nullptr);
  EXPECT_EQ(game::OnSelectedLevel::_instance.get(), first);
  EXPECT_EQ(CountNamed("Level_1(Clone)"), 1);
}

TEST_F(LevelContentTest, ReleasesTheListHalfASecondAfterStart) {
  keys::level_num1.set(1);
  game::OnSelectedLevel* sel = MakeSelector(MakeList({"levels/level_1", "levels/level_2"}));
  Frames(1);
  // The two runs lie on either side of the half second: the list is still held at 0.4 s and gone
  // at 0.6 s.
  coretest::MissionTest::RunFor(0.4);
  EXPECT_TRUE(sel->Levels);
  coretest::MissionTest::RunFor(0.2);
  EXPECT_FALSE(sel->Levels);
  EXPECT_TRUE(sel->CurrentLvlObj);  // the content stays
}

TEST_F(LevelContentTest, MissingOrBrokenContentIsLoggedAndLeavesNothing) {
  struct Case {
    const char* file;
    const char* names;  // what the error names
  };
  for (const Case& c : {Case{"levels/level_7", "level_7.json"}, Case{"levels/level_broken", "colour"}}) {
    SCOPED_TRACE(c.file);
    // Each case starts from a rebuilt fixture, so no selector from the round before is left as the
    // live instance. The SetUp called next is this class's own, which also restores the content
    // root.
    coretest::CoreTest::TearDown();
    SetUp();
    keys::level_num1.set(0);
    game::OnSelectedLevel* sel = MakeSelector(MakeList({c.file}));
    Frames(1);
    EXPECT_FALSE(sel->CurrentLvlObj);
    EXPECT_EQ(CountNamed("Level_9"), 0);
    EXPECT_NE(coretest::LogText().find(c.names), std::string::npos) << coretest::LogText();
  }
  // No record for the chosen level: no content (the scene then goes back to the menu).
  keys::level_num1.set(4);
  game::OnSelectedLevel* sel = MakeSelector(MakeList({"levels/level_1"}), "Other");
  EXPECT_FALSE(sel->CurrentLvlObj);
}

TEST_F(LevelContentTest, ResultAdStepsDestroyTheContent) {
  struct Case {
    const char* op;
    double before, after;  // the ad step runs 1 s after the panel
  };
  // CompleteFun opens its panel after 4 s and FailFun3 after 1 s, so their ad steps fall at 5 s
  // and 2 s. The checks stand at 4.9 and 5.2 s, and at 1.9 and 2.2 s.
  for (const Case& c : {Case{"CompleteFun", 4.9, 0.3}, Case{"FailFun3", 1.9, 0.3}}) {
    SCOPED_TRACE(c.op);
    coretest::CoreTest::TearDown();
    SetUp();
    keys::level_num1.set(0);
    game::OnSelectedLevel* sel = MakeSelector(MakeList({"levels/level_1"}));
    game::GameStat* stat = MakeGameStat();
    Frames(1);
    // The step is looked up by its name in the type's table of operations and called with an empty
    // value, which lets one loop drive different methods.
    stat->type()->FindOp(c.op)->call(stat, Value());
    RunFor(c.before);
    EXPECT_TRUE(sel->CurrentLvlObj);
    RunFor(c.after);
    EXPECT_FALSE(sel->CurrentLvlObj);
    EXPECT_EQ(CountNamed("Level_1(Clone)"), 0);
  }
}

}  // namespace

namespace {

// Takes over the fixture content root unchanged; only the test's group name differs.
class MissionSceneTest : public LevelContentTest {};

TEST_F(MissionSceneTest, SceneFileWiresTheMissionPieces) {
  // The two keys differ on purpose: level_num = 4 selects the headline "YOU SAVED THE CITY", while
  // level_num1 = 1 selects the second record's content, Level_2.
  keys::level_num.set(4);
  keys::level_num1.set(1);
  const auto file = Content::Root() / "mission_scene.json";
  data::BuildScene(data::ReadJsonFile(file), file.string(), SceneManager::CreateScene("Gameplay"));
  GameObject* content = GameObject::Find("Level_2(Clone)");
  ASSERT_NE(content, nullptr) << coretest::LogText();
  EXPECT_EQ(game::OnSelectedLevel::_instance->CurrentLvlObj.get(), content);
  auto* tally = GameObject::Find("GameManager")->GetComponent<game::EnemyCounter>();
  EXPECT_EQ(tally->TotalEnemies, 3);
  Frames(1);
  EXPECT_EQ(GameObject::Find("Canvas/TimeText")->GetComponent<Text>()->text, "0:30");
  RunFor(3.1);
  EXPECT_TRUE(GameObject::Find("Canvas/Timer"));
  // Completion is not called directly here: emptying the enemy count has to set it off through the
  // components wired in the scene file.
  tally->TotalEnemies = 0;
  // 4 s until the panel and 1 s more until the ad step make 5 s; the extra 0.2 s leaves room for
  // the frames in between.
  RunFor(5.2);
  EXPECT_TRUE(GameObject::Find("Canvas/CompletePanel"));
  EXPECT_EQ(GameObject::Find("Canvas/CompleteText")->GetComponent<Text>()->text, "YOU SAVED THE CITY");
  EXPECT_EQ(GameObject::Find("Canvas")->GetComponent<Canvas>()->sortingOrder, 101);
  EXPECT_EQ(GameObject::Find("Level_2(Clone)"), nullptr);  // destroyed by the ad step
  // The clock read 0:30 at the start, and about 8.3 s have been run since. A value of 29 shows
  // that it did not go on counting down through the completion.
  EXPECT_EQ(GameObject::Find("GameManager")->GetComponent<game::LevelTimer>()->time, 29);
}

}  // namespace
