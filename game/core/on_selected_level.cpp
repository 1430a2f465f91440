/*
 * Builds the chosen level's content when the gameplay scene wakes. Awake looks up the record for
 * the saved level number and instantiates its template; Start then checks the outcome and either
 * lets play go on or returns the player to the menu. The level list is needed only during Awake
 * and is released half a second after Start.
 */
#include "game/core/on_selected_level.h"

#include <exception>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/data/content.h"
#include "engine/data/scene_file.h"
#include "game/base/prefs_keys.h"
#include "game/base/saturating.h"
#include "game/core/game_stat.h"

namespace game {

void Com_GP_lvl::Describe(engine::TypeBuilder<Com_GP_lvl>& t) {
  t.field("CompainCurrentlvlPrefeb", &Com_GP_lvl::CompainCurrentlvlPrefeb)
      .field("istimeActive", &Com_GP_lvl::istimeActive);
}

Com_GP_lvl* Com_GPScriptable::Record(int level) const {
  if (level < 0) return nullptr;
  // A filled lvlObjects is the only source: a level past its end gives null and does not fall back
  // to the children.
  if (!lvlObjects.empty())
    return size_t(level) < lvlObjects.size() ? lvlObjects[size_t(level)].get() : nullptr;
  // Only children that carry a record are counted. With children record, plain object, record,
  // level 1 returns the third child's record.
  int i = 0;
  for (engine::GameObject* child : gameObject()->children())
    if (Com_GP_lvl* rec = child->GetComponent<Com_GP_lvl>()) {
      if (i == level) return rec;
      ++i;
    }
  return nullptr;
}

void Com_GPScriptable::Describe(engine::TypeBuilder<Com_GPScriptable>& t) {
  t.field("lvlObjects", &Com_GPScriptable::lvlObjects);
}

std::string OnSelectedLevel::TemplateOf(int level) { return "levels/level_" + std::to_string(SatAdd(level, 1)); }

// The negative check comes first, so no path is built for an invalid level.
bool OnSelectedLevel::HasTemplate(int level) {
  return level >= 0 && std::filesystem::exists(engine::Content::File(TemplateOf(level)));
}

void OnSelectedLevel::Awake() {
  if (OnSelectedLevel* other = _instance.get(); other && other != this) {
    engine::Destroy(gameObject());
    return;
  }
  _instance = this;
  // The content follows level_num1, while GameStat reports and unlocks by level_num.
  const int level = keys::level_num1.get();
  Com_GPScriptable* list = Levels.get();
  Com_GP_lvl* record = list ? list->Record(level) : nullptr;
  if (record && !record->CompainCurrentlvlPrefeb.empty()) {
    try {
      CurrentLvlObj = engine::data::InstantiateFile(record->CompainCurrentlvlPrefeb);
    } catch (const std::exception& e) {
      // A template that fails to load is logged and leaves CurrentLvlObj null, which Start handles
      // like a level without a template.
      engine::LogError(e.what());
    }
  }
}

void OnSelectedLevel::Start() {
  // A duplicate is still being destroyed at this point and must neither release the list nor send
  // the player to the menu.
  if (_instance.get() != this) return;
  Invoke("ReleaseAllPrefabResources", 0.5f);
  if (CurrentLvlObj) return;
  // Nothing to play, an empty sky that never ends: back to the level selection, once the mission
  // controller has started (it clears the flag that opens the menu there).
  const int level = keys::level_num1.get();
  engine::LogError("Level " + std::to_string(level) + " (mission " + std::to_string(SatAdd(level, 1)) +
                   ") has no level template yet: back to the level selection");
  if (GameStat* stat = GameStat::_instance.get()) stat->NextButton();
}

// The level content is built without a kept template, so dropping the list frees the rest.
void OnSelectedLevel::ReleaseAllPrefabResources() { Levels.reset(); }

void OnSelectedLevel::Describe(engine::TypeBuilder<OnSelectedLevel>& t) {
  t.field("Levels", &OnSelectedLevel::Levels)
      .field("CurrentLvlObj", &OnSelectedLevel::CurrentLvlObj)
      .static_field("_instance", &OnSelectedLevel::_instance)
      .op("ReleaseAllPrefabResources", &OnSelectedLevel::ReleaseAllPrefabResources);
}

ENGINE_REGISTER(Com_GP_lvl, engine::Component);
ENGINE_REGISTER(Com_GPScriptable, engine::Component);
ENGINE_REGISTER(OnSelectedLevel, engine::Behaviour);

}  // namespace game
