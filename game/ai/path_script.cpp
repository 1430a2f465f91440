/*
 * Refills the stored waypoint list from this object's own transform; the list keeps its old
 * contents until RebuildPath runs again.
 */
#include "game/ai/path_script.h"

#include "game/ai/ai_car_new.h"

namespace game {

void PathScript::RebuildPath() { path = WaypointsUnder(transform()); }

void PathScript::Describe(engine::TypeBuilder<PathScript>& t) {
  t.field("rayColor", &PathScript::rayColor).field("path", &PathScript::path).op("RebuildPath", &PathScript::RebuildPath);
}

ENGINE_REGISTER(PathScript, engine::Behaviour);

}  // namespace game
