/*
 * Stages the criminals by finding objects by tag and name on each call, so nothing is cached
 * between calls. CriminalsOpenFire walks the list from TaggedCriminals and gives each position in
 * it to RaiseGun as the gun's number.
 */
#include "game/ai/gunmen.h"

#include "engine/anim/animator.h"
#include "game/ballistics/hit_zones.h"
#include "game/base/face.h"

namespace game {

using engine::GameObject;

std::vector<GameObject*> TaggedCriminals() {
  std::vector<GameObject*> out;
  for (GameObject* collider : GameObject::FindGameObjectsWithTag("Criminal")) out.push_back(OwnerOf(collider));
  return out;
}

void CriminalsOpenFire(const GameObject* target, bool raiseNumberedGuns) {
  int k = 0;
  for (GameObject* man : TaggedCriminals()) {
    // Counted before the animator test, so a man without an Animator still uses up his number.
    ++k;
    if (target) FaceTowards(man, target);
    if (auto* anim = man->GetComponent<engine::Animator>()) anim->SetBool("Shoot", true);
    if (raiseNumberedGuns) RaiseGun(k);
  }
}

void RaiseGun(const std::string& gun, const std::string& pose) {
  GameObject* g = GameObject::Find(gun);
  GameObject* p = GameObject::Find(pose);
  if (!g || !p) return;
  // The pose is copied once; the gun does not follow it afterwards.
  g->transform()->set_position(p->transform()->position());
  g->transform()->set_eulerAngles(p->transform()->eulerAngles());
}

void ShowEnemyMuzzles(bool on) {
  for (const char* name : {"Enemy Gun1", "Enemy Gun2", "Enemy Gun3"})
    if (GameObject* g = GameObject::Find(name))
      if (!g->children().empty()) g->children()[0]->SetActive(on);
}

}  // namespace game
