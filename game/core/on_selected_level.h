#pragma once
// The gameplay scene's level content: OnSelectedLevel creates the chosen level's template (by
// "level_num1") from the level list and keeps it as CurrentLvlObj. The list (Com_GPScriptable)
// holds one record (Com_GP_lvl) per level number naming the level's template file.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/gameobject.h"
#include "engine/core/reflect.h"

namespace game {

// One level's record.
class Com_GP_lvl : public engine::Component {
 public:
  std::string CompainCurrentlvlPrefeb;  // content path of the level template ("levels/level_1")
  bool istimeActive = false;

  static void Describe(engine::TypeBuilder<Com_GP_lvl>& t);
};

// The level list: records by level number; when lvlObjects is empty, the records on this
// object's children in order.
class Com_GPScriptable : public engine::Component {
 public:
  std::vector<engine::Ref<Com_GP_lvl>> lvlObjects;

  // The record of a level number, or null.
  Com_GP_lvl* Record(int level) const;

  static void Describe(engine::TypeBuilder<Com_GPScriptable>& t);
};

class OnSelectedLevel : public engine::Behaviour {
 public:
  engine::Ref<Com_GPScriptable> Levels;
  engine::Ref<engine::GameObject> CurrentLvlObj;

  static inline engine::Ref<OnSelectedLevel> _instance;

  // The content path of a level number's template ("levels/level_1" for level number 0), and
  // whether the content has it: a mission without one cannot be played yet.
  static std::string TemplateOf(int level);
  static bool HasTemplate(int level);

  void Awake() override;
  void Start() override;
  void ReleaseAllPrefabResources();

  static void Describe(engine::TypeBuilder<OnSelectedLevel>& t);
};

}  // namespace game
