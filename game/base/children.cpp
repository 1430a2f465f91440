/*
 * Turns a level fact's child indices into object pointers: the listed ones first, then the tail,
 * without removing duplicates.
 */
#include "game/base/children.h"

#include <string>

namespace game {

std::vector<engine::GameObject*> ChildrenOf(engine::GameObject* holder, const Children& which, bool strict) {
  std::vector<engine::GameObject*> out;
  if (!holder) {
    if (strict && !which.empty()) throw engine::NullReferenceError("missing holder of the children");
    return out;
  }
  const std::vector<engine::GameObject*>& kids = holder->children();
  // With five children, indices {1, 9} and `from` 3 give children 1, 3 and 4; strict throws at 9.
  for (int i : which.indices) {
    if (i >= 0 && size_t(i) < kids.size()) out.push_back(kids[size_t(i)]);
    else if (strict) throw engine::NullReferenceError("missing child " + std::to_string(i));
  }
  if (which.from >= 0)
    for (size_t i = size_t(which.from); i < kids.size(); ++i) out.push_back(kids[i]);
  return out;
}

}  // namespace game
