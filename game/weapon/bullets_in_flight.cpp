#include "game/weapon/bullets_in_flight.h"

#include <string>

#include "engine/core/gameobject.h"
#include "game/weapon/gun.h"

namespace game {

bool PlayerBulletInFlight() {
  for (Gun* gun : engine::GameObject::FindObjectsOfType<Gun>(true)) {
    engine::GameObject* bullet = gun->Bullets.get();
    if (bullet && engine::GameObject::Find(bullet->name() + "(Clone)")) return true;
  }
  return false;
}

}  // namespace game
