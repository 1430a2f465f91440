#pragma once
// Points the content folder at the game's own content (content/ of the source tree) for as long
// as the object lives, and puts the previous folder back afterwards.
#include <filesystem>

#include "engine/data/content.h"

namespace gametest {

inline std::filesystem::path GameContentDir() {
  return std::filesystem::path(SNIPER_TEST_FIXTURES).parent_path().parent_path() / "content";
}

class GameContent {
 public:
  GameContent() : saved_(engine::Content::Root()) { engine::Content::SetRoot(GameContentDir()); }
  ~GameContent() { engine::Content::SetRoot(saved_); }
  GameContent(const GameContent&) = delete;
  GameContent& operator=(const GameContent&) = delete;

 private:
  std::filesystem::path saved_;
};

}  // namespace gametest
