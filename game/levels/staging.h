#pragma once
// What the level scripts share: the people and paths they stage (an empty reference is a person
// who died, and touching him does nothing), the mission's state on "GameManager", and the
// loadout rule of the missions a better rifle changes.
#include <cstddef>
#include <string_view>

#include "engine/core/gameobject.h"
#include "game/base/prefs_keys.h"

namespace game {

class GameStat;
class MissionTally;

// Sets a bool parameter on the person's animation state machine; nothing for one who is gone or
// has none.
void SetParam(engine::GameObject* person, std::string_view param, bool value);
inline void SetParam(const engine::Ref<engine::GameObject>& person, std::string_view param, bool value) {
  SetParam(person.get(), param, value);
}

// A path object's own switch: on sets its follower going, off stops it.
inline bool PathOn(const engine::Ref<engine::GameObject>& path) {
  engine::GameObject* g = path.get();
  return g && g->activeSelf();
}

// Child `index` of the scene object named `holder` ("Paths Run", "Characters"); null when either
// is missing.
engine::GameObject* ChildOf(std::string_view holder, size_t index);

// The once-watcher of the scripts whose people react to a kill: while `flag` is armed, the tally
// standing at `left` disarms it and answers true, once.
bool TallyReached(const engine::Ref<MissionTally>& tally, bool& flag, int left);

// The mission state controller: its instance, else the one on "GameManager"; null without either.
GameStat* TheGameStat();

// The lost-target failure of the mission on "GameManager"; nothing without one.
void FailLostTarget();

// The equipped rifle outclasses a mission's stock stage: rifle 1 or 2 always, the starter rifle
// (0) with `attachment` above `above`, any other rifle never.
bool LoadoutOutclasses(const keys::IntKey& attachment, int above);

}  // namespace game
