#pragma once
// Aiming as a player drags: the first-person view is turned by look input until the centre of
// the screen points at a point. Used by the scenario runner's `aim`.
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

namespace sniper {

// The collider `aim` points at on an object: its own, else (a character) the largest solid
// collider below it, its body. Null when there is none.
engine::Collider* AimCollider(engine::GameObject* go);

// Feeds the look axes a frame at a time (`frame` runs one) until the main camera looks at
// `point` within `tolerance` degrees (a hundredth by default), for at most two seconds. An error
// message, or empty.
std::string AimAt(engine::Vec3 point, const std::function<void()>& frame, float tolerance = 0.01f);

}  // namespace sniper
