#pragma once
// The children of a holder ("Paths Run", "Characters") that a level fact names by index.
#include <vector>

#include "engine/core/gameobject.h"
#include "game/base/level_facts.h"

namespace game {

// In the order the fact lists them. A missing child (or holder) is skipped; with `strict` it
// throws engine::NullReferenceError instead, so the step ends through the log.
std::vector<engine::GameObject*> ChildrenOf(engine::GameObject* holder, const Children& which, bool strict);

}  // namespace game
