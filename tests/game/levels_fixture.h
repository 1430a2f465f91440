#pragma once
// A mission stage for the level scripts built in code: "GameManager" with the state controller
// (its panels and warning banner) and the tally, people with health and an animation state
// machine, paths, and a rifle whose bullet template tells whether a shot is in flight.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "engine/anim/animator.h"
#include "engine/anim/controller.h"
#include "engine/core/gameobject.h"
#include "game/base/prefs_keys.h"
#include "game/core/enemy_counter.h"
#include "game/core/game_stat.h"
#include "game/core_test_scene.h"
#include "game/weapon/gun.h"
#include "kit/fps/damage_manager.h"

namespace levelstest {

using namespace engine;
using coretest::Frames;
namespace keys = game::keys;

class LevelsTest : public coretest::MissionTest {
 protected:
  // A clean world and store for the next row of a table.
  void Fresh() {
    MissionTest::TearDown();
    MissionTest::SetUp();
  }

  // "GameManager" for level number `level` with `enemies` left; Start runs on the next frame.
  void MakeManager(int level, int enemies = 1) {
    keys::level_num.set(level);
    GameObject* gm = Obj("GameManager");
    stat = MakeGameStat(gm);
    stat->WarningImage = Obj("WarningImage", false);
    tally = gm->AddComponent<game::EnemyCounter>();
    tally->TotalEnemies = enemies;
  }

  // A person with 100 hit points (no dead bodies: a death leaves him standing at 0) and the
  // animation parameters the level scripts set.
  static GameObject* Person(const std::string& name, int hp = 100) {
    GameObject* g = Obj(name);
    g->AddComponent<kit::DamageManager>()->hp = hp;
    auto* anim = g->AddComponent<Animator>();
    anim->SetController(AnimatorController::Parse(nlohmann::json::parse(R"({"parameters": [
          {"name": "Run", "type": "bool"}, {"name": "Walk", "type": "bool"},
          {"name": "Pick", "type": "bool"}, {"name": "Barking", "type": "bool"},
          {"name": "Die", "type": "bool"}, {"name": "Entering Car", "type": "bool"},
          {"name": "Nervous", "type": "bool"}],
        "states": [{"name": "Idle", "length": 1}]})"),
                                                  "person.json"));
    return g;
  }
  static bool Param(GameObject* person, const char* name) {
    return person->GetComponent<Animator>()->GetBool(name);
  }

  // An inactive rifle whose bullet templates are "Tracer" (a plain shot) and "Bullet Camera" (a
  // killing one): a live clone of either is a shot in flight. It is the scene's rifle.
  game::Gun* MakeRifle() {
    GameObject* holder = Obj("Rifle", false);
    tracer = Obj("Tracer", false);
    bulletCamera = Obj("Bullet Camera", false);
    auto* gun = holder->AddComponent<game::Gun>();
    gun->Bullets = Ref<GameObject>(tracer);
    gun->my_Bullet = {{}, {}, {}, {}, Ref<GameObject>(bulletCamera)};
    game::Gun::instance = Ref<game::GunShared>(gun);
    return gun;
  }

  // The failure panel is up (a fail step has run its course).
  bool Failed() const { return stat->FailPanel->activeSelf(); }

  game::GameStat* stat = nullptr;
  game::EnemyCounter* tally = nullptr;
  GameObject* tracer = nullptr;
  GameObject* bulletCamera = nullptr;
};

}  // namespace levelstest
