/*
 * Looks for a live clone by name alone: each gun's template names get "(Clone)" appended and are
 * searched for, empty templates are skipped, and the first match ends the search.
 */
#include "game/weapon/bullets_in_flight.h"

#include <string>

#include "engine/core/gameobject.h"
#include "game/weapon/gun.h"

namespace game {

namespace {

bool CloneFlies(const engine::GameObject* bullet) {
  return bullet && engine::GameObject::Find(bullet->name() + "(Clone)");
}

}  // namespace

bool PlayerBulletInFlight() {
  for (Gun* gun : engine::GameObject::FindObjectsOfType<Gun>(true)) {
    if (CloneFlies(gun->Bullets.get())) return true;
    for (const auto& bullet : gun->my_Bullet)
      if (CloneFlies(bullet.get())) return true;
  }
  return false;
}

}  // namespace game
