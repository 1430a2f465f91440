#pragma once
// The armed criminals of a mission and their guns, as the director and the return-fire scripts
// stage them: the people whose body colliders are tagged "Criminal", the guns "Enemy Gun" + k with
// their muzzle flash as child 0, and the aiming poses "Gun Pos" + k.
#include <string>
#include <vector>

#include "engine/core/gameobject.h"

namespace game {

// The people behind the colliders tagged "Criminal", in scene order.
std::vector<engine::GameObject*> TaggedCriminals();

// Turns each tagged criminal to face `target` (when given) and sets "Shoot"; the k-th one (from
// 1) raises "Enemy Gun" + k to "Gun Pos" + k when both exist.
void CriminalsOpenFire(const engine::GameObject* target, bool raiseNumberedGuns);

// Puts the gun `gun` at the position and orientation of `pose`; nothing when either is missing.
void RaiseGun(const std::string& gun, const std::string& pose);
inline void RaiseGun(int k) { RaiseGun("Enemy Gun" + std::to_string(k), "Gun Pos" + std::to_string(k)); }

// Shows or hides the muzzle flashes of "Enemy Gun1" to "Enemy Gun3", each that exists.
void ShowEnemyMuzzles(bool on);

}  // namespace game
