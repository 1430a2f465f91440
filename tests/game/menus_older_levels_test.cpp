// The 22-level button screen: the marks each level shows for the saved progress.
#include <gtest/gtest.h>

#include <string>

#include "game/base/prefs_keys.h"
#include "game/core_test_scene.h"
#include "game/menus/older_screens.h"

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

namespace {

class MenusOlderLevels : public coretest::MissionTest {
 protected:
  // 22 levels, every mark shown, so the start's hiding shows too. Start runs on the next frame.
  game::unlock_level* Make() {
    auto* u = Obj("Manager")->AddComponent<game::unlock_level>();
    for (int i = 0; i < 22; ++i) {
      const std::string n = std::to_string(i);
      u->lock_btn.push_back(Obj("Lock " + n));
      u->current_btn.push_back(Obj("Current " + n));
      u->cleared_btn.push_back(Obj("Cleared " + n));
      u->locked_btn.push_back(Obj("Locked " + n));
    }
    return u;
  }
};

TEST_F(MenusOlderLevels, MarksFollowTheHighestUnlockedLevel) {
  struct Case {
    int saved;
    int current;  // the level marked as the next to play; below it cleared, above it locked
  } cases[] = {{0, 0}, {5, 5}, {21, 21}, {22, 21}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level_complete " + std::to_string(c.saved));
    keys::level_complete.set(c.saved);
    game::unlock_level* u = Make();
    Frames(1);
    EXPECT_EQ(keys::level_complete.get(), c.current);
    for (int i = 0; i < 22; ++i) {
      const size_t k = size_t(i);
      EXPECT_EQ(u->lock_btn[k]->activeSelf(), i > c.current) << "lock " << i;
      EXPECT_EQ(u->locked_btn[k]->activeSelf(), i > c.current) << "locked " << i;
      EXPECT_EQ(u->cleared_btn[k]->activeSelf(), i < c.current) << "cleared " << i;
      EXPECT_EQ(u->current_btn[k]->activeSelf(), i == c.current) << "current " << i;
    }
  }
}

TEST_F(MenusOlderLevels, ProgressPastTheLastButtonClearsThemAllAndKeepsTheSave) {
  keys::level_complete.set(30);
  game::unlock_level* u = Make();
  Frames(1);
  EXPECT_EQ(keys::level_complete.get(), 30);
  for (size_t i = 0; i < 22; ++i) {
    EXPECT_TRUE(u->cleared_btn[i]->activeSelf()) << i;
    EXPECT_FALSE(u->current_btn[i]->activeSelf() || u->lock_btn[i]->activeSelf()) << i;
  }
}

}  // namespace
