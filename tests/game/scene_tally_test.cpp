// The starting tally a level template sets for the missions whose level facts leave it to the
// scene.
#include <gtest/gtest.h>

#include "game/core/enemy_counter.h"
#include "game/levels_fixture.h"

using namespace levelstest;

namespace {

class SceneTallyTest : public LevelsTest {
 protected:
  // A template's SceneTally of `count`, made as a template's objects are: fields first, then it
  // comes alive.
  void Place(int count) {
    GameObject* g = Obj("Level Scripts", false);
    g->AddComponent<game::SceneTally>()->TotalEnemies = count;
    g->SetActive(true);
  }
};

TEST_F(SceneTallyTest, SetsTheCountTheLevelFactsLeaveToTheSceneAndPaysForIt) {
  struct Case {
    int level, count;
    int total, paid;  // the tally after, and the count the completion panel pays for
  };
  // Level numbers 21 and 22 leave the count to the scene; level number 4 fixes it at 3.
  for (const Case& c : {Case{21, 1, 1, 1}, Case{22, 2, 2, 2}, Case{4, 5, 3, 3}}) {
    SCOPED_TRACE(c.level);
    Fresh();
    MakeManager(c.level, 0);
    tally->TotalEnemies = c.level == 4 ? 3 : 0;  // what the tally's own start left
    tally->a = tally->TotalEnemies;
    Place(c.count);
    EXPECT_EQ(tally->TotalEnemies, c.total);
    EXPECT_EQ(tally->a, c.paid);
  }
}

TEST_F(SceneTallyTest, TheMissionGoesOnUntilTheSetCountHasFallen) {
  MakeManager(22, 0);
  Place(2);
  Frames(3);
  EXPECT_TRUE(tally->flag) << "not completed at once";
  tally->TotalEnemies = 0;
  Frames(1);
  EXPECT_FALSE(tally->flag) << "completed";
}

}  // namespace
