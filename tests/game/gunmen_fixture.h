#pragma once
// A small mission for the AI director and the return-fire scripts: "GameManager" with GameStat
// and the tally, "Levels" with a switched-off director and its warning panel, the fire button,
// the player's marker, "Characters" (people with the director's animation parameters, each with
// four children), "Paths Run" (straight 10 m paths whose followers carry the people) and armed
// criminals with numbered guns and aiming poses.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ai/level_ai_script.h"
#include "game/ballistics/hit_zones.h"
#include "game/core/enemy_counter.h"
#include "game/core_test_scene.h"
#include "kit/fps/damage_manager.h"
#include "kit/spline/spline_follower.h"
#include "kit/spline/spline_path.h"

namespace gunmentest {

using namespace engine;
using coretest::Frames;

inline Animator* AddPersonAnimator(GameObject* go) {
  auto* anim = go->AddComponent<Animator>();
  anim->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
        {"name": "Run", "type": "bool"}, {"name": "Nervous", "type": "bool"}, {"name": "Shoot", "type": "bool"},
        {"name": "Rifle Run", "type": "bool"}, {"name": "Laptop Close", "type": "bool"},
        {"name": "Die", "type": "bool"}],
      "states": [{"name": "Idle", "length": 1}]})"),
                                                "person.json"));
  return anim;
}

inline bool Param(GameObject* g, const char* name) { return g->GetComponent<Animator>()->GetBool(name); }

class GunmenTest : public coretest::MissionTest {
 protected:
  static GameObject* Under(GameObject* parent, const std::string& name, bool active = true) {
    GameObject* g = Obj(name, active);
    if (parent) g->transform()->SetParent(parent->transform(), false);
    return g;
  }

  // Everything but the people; level number `level`.
  void BuildMission(int level) {
    game::keys::level_num.set(level);
    stat = MakeGameStat();
    counter = stat->gameObject()->AddComponent<game::EnemyCounter>();
    counter->TotalEnemies = 9;  // no completion

    player = Obj("Player Marker");
    player->set_tag("PlayerCube");
    player->transform()->set_position(Vec3(0, 20, 0));
    fireButton = Obj("FireButton");

    warning = Obj("Warning Panel", false);
    GameObject* box = Under(warning, "Box");
    Under(box, "Icon");
    label = Under(box, "Message")->AddComponent<Text>();
    label->text = "scene warning";
    label->color = Color(1, 1, 1, 1);
    marker = Under(box, "Marker", false);
    crack = Obj("Crack", false);

    characters = Obj("Characters");
    paths = Obj("Paths Run");

    GameObject* levels = Obj("Levels");
    director = levels->AddComponent<game::LevelAIScript>();
    director->set_enabled(false);
    director->WarningImage = warning;
    director->CrackImage = crack;
    director->FireButton = fireButton;
  }

  // A character of "Characters" at (x, 0, 40) with children 0..3 (child 3 hidden), carried by a
  // new escape path from z 40 to z 50 when `withPath`.
  GameObject* AddPerson(const std::string& name, float x, bool withPath = true) {
    GameObject* p = Under(characters, name);
    p->transform()->set_position(Vec3(x, 0, 40));
    AddPersonAnimator(p);
    for (int i = 0; i < 4; ++i) Under(p, name + " part " + std::to_string(i), i != 3);
    if (withPath) {
      GameObject* path = Under(paths, name + " Run", false);
      path->AddComponent<kit::SplinePath>()->points = {Vec3(x, 0, 40), Vec3(x, 0, 50)};
      auto* f = path->AddComponent<kit::SplineFollower>();
      f->target = p;
      f->speed = 2;  // 5 s end to end
    }
    return p;
  }

  // An armed criminal, counted from 1 in scene order: his body collider is tagged "Criminal";
  // "Enemy Gun" + k hangs at his side with its flash hidden, "Gun Pos" + k is held in front.
  GameObject* AddGunman(int k, float x, int hp = 100) {
    const std::string n = std::to_string(k);
    GameObject* man = AddPerson("Gunman " + n, x, false);
    man->AddComponent<kit::DamageManager>()->hp = hp;
    GameObject* body = Under(man, "Body");
    body->set_tag("Criminal");
    body->AddComponent<game::GetParent>()->parentobj = man;
    GameObject* gun = Under(man, "Enemy Gun" + n);
    gun->transform()->set_localPosition(Vec3(0.3f, 0.9f, 0.1f));
    Under(gun, "Flash " + n, false);
    GameObject* pose = Under(man, "Gun Pos" + n);
    pose->transform()->set_localPosition(Vec3(0.2f, 1.4f, 0.5f));
    pose->transform()->set_localEulerAngles(Vec3(-15, 0, 0));
    return man;
  }

  static bool FlashOn(int k) {
    return GameObject::Find("Enemy Gun" + std::to_string(k))->children()[0]->activeSelf();
  }
  static bool GunAtPose(int k) {
    const std::string n = std::to_string(k);
    Transform* gun = GameObject::Find("Enemy Gun" + n)->transform();
    Transform* pose = GameObject::Find("Gun Pos" + n)->transform();
    return glm::length(gun->position() - pose->position()) < 1e-4f &&
           std::abs(glm::dot(gun->rotation(), pose->rotation())) > 0.9999f;
  }
  // Faces the player's marker, upright.
  bool FacesPlayer(GameObject* man) const {
    Vec3 to = player->transform()->position() - man->transform()->position();
    to.y = 0;
    const Vec3 f = man->transform()->forward();
    return glm::dot(f, glm::normalize(to)) > 0.999f && std::abs(f.y) < 1e-4f;
  }

  static kit::SplineFollower* Follower(GameObject* path) { return path->GetComponent<kit::SplineFollower>(); }

  game::GameStat* stat = nullptr;
  game::EnemyCounter* counter = nullptr;
  game::LevelAIScript* director = nullptr;
  GameObject *player = nullptr, *fireButton = nullptr, *warning = nullptr, *marker = nullptr, *crack = nullptr,
             *characters = nullptr, *paths = nullptr;
  Text* label = nullptr;
};

}  // namespace gunmentest
