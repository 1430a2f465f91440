#include "app/game_setup.h"

#include <cstdlib>

#include "engine/core/scene.h"
#include "engine/data/content.h"

namespace sniper {

std::filesystem::path ContentDir() {
  const char* env = std::getenv("SNIPER_CONTENT_DIR");
  return env && *env ? std::filesystem::path(env) : std::filesystem::path(SNIPER_CONTENT_DIR);
}

void SetUpGame() {
  engine::Content::SetRoot(ContentDir());
  engine::SceneManager::LoadBuildList(ContentDir() / "scenes" / "build.json");
}

}  // namespace sniper
