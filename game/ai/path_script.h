#pragma once
// A waypoint loop as a scene editor shows it: the loop through its own descendants in the order
// a car drives them. The game has no editor and its renderer no debug lines, so in play it only
// keeps `path`, rebuilt on request.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/transform.h"

namespace game {

class PathScript : public engine::Behaviour {
 public:
  engine::Color rayColor{1, 1, 1, 1};
  std::vector<engine::Ref<engine::Transform>> path;

  // What an editor does when the loop is selected, before it draws the lines in rayColor.
  void RebuildPath();

  static void Describe(engine::TypeBuilder<PathScript>& t);
};

}  // namespace game
