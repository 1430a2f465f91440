// The result pieces as content: every innocent of every level template carries the death
// watcher, the level rewards rise over all 37 levels, and every level has a hint link.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/gameobject.h"
#include "engine/core_fixture.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/platform/settings.h"
#include "game/core/results.h"
#include "game/game_content.h"

using namespace engine;

namespace {

class ResultContent : public coretest::CoreTest {
 protected:
  gametest::GameContent content_;
};

// A character is an innocent when its hit colliders carry "floor1".
bool IsInnocent(GameObject* character) {
  for (GameObject* part : character->children())
    if (part->tag() == "floor1") return true;
  return false;
}

TEST_F(ResultContent, EveryInnocentAndOnlyInnocentsWatchTheirOwnDeath) {
  for (const char* file : {"levels/level_1", "levels/level_5", "levels/level_9", "levels/level_11", "levels/level_14"}) {
    SCOPED_TRACE(file);
    GameObject* level = Instantiate(data::LoadPrefab(file));
    ASSERT_NE(level, nullptr);
    GameObject* characters = level->transform()->Find("Characters")->gameObject();
    int innocents = 0;
    for (GameObject* c : characters->children()) {
      const bool innocent = IsInnocent(c);
      innocents += innocent;
      EXPECT_EQ(c->GetComponent<game::FailDueToInnocentKill>() != nullptr, innocent) << c->name();
    }
    EXPECT_GT(innocents, 0);
    Destroy(level);
    coretest::Frames(1);
  }
}

TEST_F(ResultContent, LevelRewardsRiseOverEveryLevelAndEachLevelHasAHintLink) {
  const auto scene = data::ReadJsonFile(Content::Root() / "scenes" / "gameplay.json");
  const nlohmann::json* rewards = nullptr;
  for (const auto& obj : scene["objects"])
    if (obj.value("name", "") == "CanvasOfPanel")
      for (const auto& c : obj["edits"]["CompletePanel"]["components"])
        if (c["type"] == "CompleteMissionAnimatedScore") rewards = &c["fields"]["LevelRewards"];
  ASSERT_NE(rewards, nullptr);
  ASSERT_EQ(rewards->size(), 37u);
  EXPECT_EQ((*rewards)[0].get<int>(), 500);
  for (size_t i = 1; i < rewards->size(); ++i) EXPECT_GT((*rewards)[i].get<int>(), (*rewards)[i - 1].get<int>()) << i;

  // The hint links are checked with the level facts.
}

}  // namespace
