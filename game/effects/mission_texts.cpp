/*
 * Builds each list on its first request by copying one text per level, then returns a reference to
 * that same list.
 */
#include "game/effects/mission_texts.h"

#include "game/base/level_facts.h"

namespace game {

namespace {

// The member pointer selects the text; pushing in level order makes index equal level.
std::vector<std::string> Collect(std::string LevelFacts::*text) {
  std::vector<std::string> out;
  for (int level = 0; level < kLevelCount; ++level) out.push_back(LevelFactsOf(level).*text);
  return out;
}

}  // namespace

const std::vector<std::string>& PlainBriefings() {
  static const std::vector<std::string> texts = Collect(&LevelFacts::briefing);
  return texts;
}

const std::vector<std::string>& MarkedBriefings() {
  static const std::vector<std::string> texts = Collect(&LevelFacts::markedBriefing);
  return texts;
}

}  // namespace game
