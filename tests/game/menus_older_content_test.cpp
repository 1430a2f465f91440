// The two older level screens as content: their controllers reach every panel and button, the
// buttons call what their labels say, and at 1280x720 every text fits its box and no button
// overlaps another or leaves its frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/gameobject.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/data/content.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/base/prefs_keys.h"
#include "game/core_test_scene.h"
#include "game/menus/older_screens.h"
#include "game/game_content.h"

using namespace engine;
namespace keys = game::keys;

namespace {

class MenusOlderContent : public coretest::MissionTest {
 protected:
  gametest::GameContent content_;

  void SetUp() override {
    MissionTest::SetUp();
    SceneManager::LoadBuildList(gametest::GameContentDir() / "scenes" / "build.json");
    Screen::SetResolution(1280, 720);
  }

  template <class T>
  static T* Only() {
    std::vector<T*> found;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
      for (T* c : root->GetComponentsInChildren<T>(true)) found.push_back(c);
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found[0];
  }

  static std::string PathOf(const GameObject* g) {
    std::string p = g->name();
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
    return p;
  }

  // Whether two objects can show together: every object below their common ancestor, down to
  // each, is shown as the scene starts (panels and icons that take turns are not).
  static bool ShowTogether(const GameObject* a, const GameObject* b) {
    std::vector<const Transform*> upA;
    for (const Transform* t = a->transform(); t; t = t->parent()) upA.push_back(t);
    const Transform* common = nullptr;
    for (const Transform* t = b->transform(); t && !common; t = t->parent())
      if (std::find(upA.begin(), upA.end(), t) != upA.end()) common = t;
    for (const GameObject* g : {a, b})
      for (const Transform* t = g->transform(); t && t != common; t = t->parent())
        if (!t->gameObject()->activeSelf()) return false;
    return true;
  }

  // Every text's lines fit its rectangle; every button lies inside its parent and clear of every
  // button that can show with it.
  static void ExpectTidyLayout() {
    std::vector<Button*> buttons;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects()) {
      for (Text* text : root->GetComponentsInChildren<Text>(true)) {
        const Rect box = text->gameObject()->GetComponent<RectTransform>()->rect();
        float height = 0;
        for (const TextLine& line : text->Layout()) {
          EXPECT_LE(line.width, box.width + 0.5f) << PathOf(text->gameObject()) << ": \"" << text->text << "\"";
          height += line.height;
        }
        EXPECT_LE(height, box.height + 0.5f) << PathOf(text->gameObject()) << ": \"" << text->text << "\"";
      }
      for (Button* button : root->GetComponentsInChildren<Button>(true)) buttons.push_back(button);
    }
    for (Button* button : buttons) {
      GameObject* g = button->gameObject();
      const Rect r = g->GetComponent<RectTransform>()->screenRect();
      const Rect parent = g->transform()->parent()->gameObject()->GetComponent<RectTransform>()->screenRect();
      EXPECT_TRUE(parent.Contains(r.min()) && parent.Contains(r.max())) << PathOf(g) << " leaves its frame";
      for (Button* other : buttons) {
        if (other != button && ShowTogether(g, other->gameObject())) {
          EXPECT_FALSE(r.Overlaps(other->GetComponent<RectTransform>()->screenRect()))
              << PathOf(g) << " overlaps " << PathOf(other->gameObject());
        }
      }
    }
  }
};

TEST_F(MenusOlderContent, SoldierScreenButtonsDriveItsController) {
  SceneManager::LoadSceneNow("Soldier Missions");
  ASSERT_EQ(SceneManager::buildList()[3].name, "Soldier Missions");
  game::levelSelection* s = Only<game::levelSelection>();
  ASSERT_NE(s, nullptr);
  for (auto* ref : {&s->main, &s->mission, &s->levelsel, &s->SoundOn, &s->SoundOff, &s->loding})
    EXPECT_TRUE(ref->get()) << "an unset panel";
  ASSERT_EQ(s->b.size(), 50u);
  ASSERT_EQ(s->mis.size(), 5u);
  ASSERT_EQ(s->level.size(), 5u);
  ExpectTidyLayout();  // as loaded, before the buttons below switch panels

  // Chapter k's button opens panel k, and that panel holds missions 10k+1..10k+10, each of which
  // saves its own number.
  for (size_t k = 0; k < 5; ++k) {
    ASSERT_TRUE(s->mis[k].get());
    s->mis[k]->onClick.Invoke();
    EXPECT_TRUE(s->level[k]->activeSelf()) << "chapter " << k + 1;
    for (size_t j = 0; j < 10; ++j) {
      const size_t i = k * 10 + j;
      ASSERT_TRUE(s->b[i].get()) << "mission " << i + 1;
      EXPECT_EQ(s->b[i]->transform()->parent()->parent()->gameObject(), s->level[k].get()) << "mission " << i + 1;
      s->b[i]->onClick.Invoke();
      EXPECT_EQ(keys::Level.get(), int(i) + 1);
    }
  }
  // Each sound icon switches to the other.
  s->SoundOn->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(keys::SoundCheck.get(), 2);
  s->SoundOff->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(keys::SoundCheck.get(), 1);
}

TEST_F(MenusOlderContent, LevelButtonsCarryTheirMarksAndSaveTheirLevel) {
  SceneManager::LoadSceneNow("Level Buttons");
  ASSERT_EQ(SceneManager::buildList()[4].name, "Level Buttons");
  game::unlock_level* u = Only<game::unlock_level>();
  ASSERT_NE(u, nullptr);
  for (auto* marks : {&u->lock_btn, &u->current_btn, &u->cleared_btn, &u->locked_btn}) ASSERT_EQ(marks->size(), 22u);
  ExpectTidyLayout();
  for (size_t i = 0; i < 22; ++i) {
    GameObject* lock = u->lock_btn[i].get();
    ASSERT_TRUE(lock && u->current_btn[i].get() && u->cleared_btn[i].get() && u->locked_btn[i].get()) << i;
    // All four marks sit beside the level's own button.
    GameObject* level = lock->transform()->parent()->gameObject();
    for (auto* marks : {&u->current_btn, &u->cleared_btn, &u->locked_btn})
      EXPECT_EQ((*marks)[i]->transform()->parent()->gameObject(), level) << i;
    Button* button = level->GetComponentInChildren<Button>(true);
    ASSERT_NE(button, nullptr) << i;
    button->onClick.Invoke();
    EXPECT_EQ(keys::level_num.get(), int(i));
    EXPECT_EQ(keys::level_name.get(), "Level " + std::to_string(i + 1));
  }
}

TEST_F(MenusOlderContent, ALockedLevelCannotBePressed) {
  keys::level_complete.set(5);
  SceneManager::LoadSceneNow("Level Buttons");
  coretest::Frames(1);
  keys::level_num.set(-1);
  GameObject* locked = GameObject::Find("Level 7")->transform()->Find("Button")->gameObject();
  ASSERT_NE(locked, nullptr);
  EXPECT_NE(EventSystem::TapProblem(locked).find("Lock"), std::string::npos) << EventSystem::TapProblem(locked);
  EventSystem::TapAt(*EventSystem::ScreenCenter(locked));
  EXPECT_EQ(keys::level_num.get(), -1);
  ASSERT_TRUE(EventSystem::Tap(GameObject::Find("Level 6")->transform()->Find("Button")->gameObject()));
  EXPECT_EQ(keys::level_num.get(), 5);
}

}  // namespace
