/*
 * Points the engine at the content folder and brings a mission up without the menus. SetUpGame has
 * to run first, because scenes are loaded by their index in the list it reads.
 */
#include "app/game_setup.h"

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/core/gameobject.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "engine/core/engine.h"
#include "engine/platform/prefs.h"
#include "game/core/tutorial.h"

#include <nlohmann/json.hpp>

namespace sniper {

std::filesystem::path ContentDir() {
  const char* env = std::getenv("SNIPER_CONTENT_DIR");
  // An empty variable counts as unset. The second SNIPER_CONTENT_DIR is a macro fixed at build
  // time, not the variable.
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(SNIPER_CONTENT_DIR);
}

void SetUpGame() {
  engine::Content::SetRoot(ContentDir());
  engine::SceneManager::LoadBuildList(ContentDir() / "scenes" / "build.json");
}

void KeepStartUpObjects() {
  static const char* const kKept[] = {"prefabs/ads/remote_switch", "prefabs/ads/ad_manager"};
  for (const char* path : kKept) {
    if (!std::filesystem::exists(engine::Content::File(path))) continue;
    const std::string name = engine::data::ReadJsonFile(engine::Content::File(path)).value("name", "");
    // An object already there under the file's name is left alone, so opening several missions in
    // one run adds no duplicates.
    if (!name.empty() && engine::GameObject::Find(name)) continue;
    engine::DontDestroyOnLoad(engine::data::InstantiateFile(path));
  }
}

void OpenLevelDirectly(int level) {
  // Both keys are stored before the load, so the scene's objects can read them as they start.
  engine::PlayerPrefs::SetInt("level_num", level);
  engine::PlayerPrefs::SetInt("level_num1", level);
  KeepStartUpObjects();
  engine::SceneManager::LoadSceneNow(2);
}

bool TargetIntroWaits() {
  game::HandAnimationScript* hand = game::HandAnimationScript::instance.get();
  return hand && hand->isActiveAndEnabled() && hand->TapAnywhere && hand->TapAnywhere->activeInHierarchy();
}

bool PassTargetIntro(int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (TargetIntroWaits()) {
      game::HandAnimationScript::instance->SetTimeScaleOne();
      return true;
    }
    // Steps the engine directly and not through HeadlessStep, so the hook set by SetAfterFrame
    // does not run for these frames.
    engine::Frame(1.0 / 60.0);
  }
  return false;
}

}  // namespace sniper
