#pragma once
// The mission briefings of the level facts as lists by level number (0..36): plain, and with the
// target phrase marked up in orange bold.
#include <string>
#include <vector>

namespace game {

const std::vector<std::string>& PlainBriefings();
const std::vector<std::string>& MarkedBriefings();

}  // namespace game
